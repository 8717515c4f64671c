// The chain of issued records: each record's 記録ハッシュ is the SHA-256 of
// its own content and of the record before it, so that a record changed,
// taken out or moved shows where the chain no longer holds.
//
// The content hashed, as bytes, is one item after the other, each item
// written as its length in bytes (decimal digits), a colon and the item's
// bytes (e.g. "3:abc", "0:" for an empty one):
//   1. to 26. the log's fields in column order from 発行日時 to 訂正理由
//             (every column but 記録ハッシュ), as UTF-8;
//   then      the SHA-256 of the kept copy's bytes as 64 lower-case hex
//             digits, or empty when the record has no copy;
//   last      the previous record's 記録ハッシュ, 64 lower-case hex digits;
//             the first record's previous hash is 64 zeros.
// 記録ハッシュ is the SHA-256 of these bytes as 64 lower-case hex digits.
#pragma once

#include "core/files/IssueRow.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What the first record chains to.
inline constexpr std::string_view kChainStart =
    "0000000000000000000000000000000000000000000000000000000000000000";

// The hash of `row` (its RecordHash not counted) with its copy's SHA-256
// `copySha` (empty for none) after the record whose hash is `previous`.
std::string RecordHashOf(const TIssueRowView& row, std::string_view copySha,
                         std::string_view previous);

// True when `text` has the form of a record hash: 64 lower-case hex digits.
bool IsRecordHash(std::string_view text);

struct TChainLink {
    std::string hash;
    std::string previous;
};

// The chain over rows in log order. A row written before the log had the
// column 記録ハッシュ has none in the file: it takes the hash it gets from
// its content, its copy as it is now (`copySha`, asked for such rows alone)
// and the row before it. That is the hash it gets when it is first taken into
// the chain, and what later rows chain to.
std::vector<TChainLink>
ChainOfRows(std::span<const TIssueRowView> rows,
            const std::function<std::string(const TIssueRowView&)>& copySha);

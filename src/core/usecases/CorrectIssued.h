// Corrections and cancellations of issued documents. An issued record is
// never changed: a correction is a new issue whose record names the one it
// corrects (訂正元, its 記録ハッシュ) with the reason given (訂正理由), and a
// cancellation a record of the kind 取消 naming the one it cancels, with the
// original's figures and no copy. A document's history is its first record
// and every record that names one of its records.
#pragma once

#include "core/files/IssuedCopies.h"
#include "core/print/Correction.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class IIssueStore;
struct TMainState;
struct TDocument;

// Every record of a store, oldest first, each with its place in the chain
// (the 記録ハッシュ it has or, for a row kept before the chain, the one it
// takes from its content and copy).
struct TIssuedRecords {
    TLoadedIssueLog loaded;
    std::vector<std::string> hashes; // one for each row of loaded.log

    const std::vector<TIssueRowView>& Rows() const { return loaded.log.rows; }
    // The record `hash` names; nothing when none does.
    std::optional<std::size_t> Find(std::string_view hash) const;
    // The record of a row a search of the store gave.
    std::optional<std::size_t> FindRow(const TIssueRow& row) const;
};

// The records of `store` with their hashes; the message of loaded tells of
// rows that could not be read.
TIssuedRecords ReadIssuedRecords(IIssueStore& store);

// What later records made of a record.
enum class RecordState { Standing, Corrected, Cancelled };

// The record `index` is Cancelled when a 取消 names it, Corrected when
// another record names it, else Standing.
RecordState StateOf(const TIssuedRecords& records, std::size_t index);

// Why record `index` cannot be corrected or cancelled (code page 932): it is
// a cancellation, has been cancelled or corrected already. Empty when it can.
std::string RefusalOf(const TIssuedRecords& records, std::size_t index);

// The reason as typed with its blanks trimmed; nothing when it is empty.
std::optional<std::string> ReasonOf(std::string_view typed);

// The correction of record `index`: which record, its number, date and kind.
TCorrectionOf CorrectionOf(const TIssuedRecords& records, std::size_t index);

// Makes `issued` (the document of the record `correction` names, as issued)
// the session's new document: no slot holds it, and it is printed as the
// kind of the record, as a correction of it.
void MakeCorrection(TMainState& session, const TDocument& issued, const TCorrectionOf& correction);

// Records the cancellation of record `index` for `reason` at `now` in
// `store`: the original's row with the kind 取消, no copy, 訂正元 and 訂正理由
// filled. The caller has asked RefusalOf first.
TKeptCopy CancelIssued(IIssueStore& store, const TIssuedRecords& records, std::size_t index,
                       const std::string& reason, std::time_t now);

// The history of record `index`: the first record of its document and every
// record linked to it, corrections of corrections and cancellations, oldest
// first (as indexes of the records).
std::vector<std::size_t> HistoryOf(const TIssuedRecords& records, std::size_t index);

// A line of a history as the list shows and prints it (UTF-8).
struct THistoryEntry {
    std::string what; // 発行, 訂正 or 取消
    std::string issuedAt;
    std::string kind; // the document's kind
    std::string seiri;
    std::string docDate;
    std::string amount; // the amount with its tax, as logged
    std::string reason;
};

std::vector<THistoryEntry> HistoryEntries(const TIssuedRecords& records,
                                          const std::vector<std::size_t>& history);

// The search over the log of issued documents: the keys a user sets and the
// rows they find.
#pragma once

#include "core/files/IssueRow.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// The amount invoiced as printed: with the tax when the tax was shown.
std::optional<std::int64_t> PrintedAmount(const TIssueRowView& row);

// A search over the log; every key that is set must match.
struct TIssueFilter {
    std::optional<std::string> IssuedFrom; // days as "2026-12-20", both ends included
    std::optional<std::string> IssuedTo;
    std::optional<std::string> DocFrom;
    std::optional<std::string> DocTo;
    std::optional<std::int64_t> AmountMin; // on PrintedAmount, both ends included
    std::optional<std::int64_t> AmountMax;
    std::string Customer; // UTF-8: the customer code, or part of an addressee line or name;
                          // half-width and full-width forms of a character match
};

bool Matches(const TIssueFilter& filter, const TIssueRowView& row);

// The rows of `rows` (oldest first, as the log reads them) that `filter`
// lets through, newest first; they point into `rows`.
std::vector<const TIssueRowView*> SearchIssued(std::span<const TIssueRowView> rows,
                                               const TIssueFilter& filter);

// What a search by customer compares a row by, the forms of either width made
// one: its customer code, and its addressee lines and name one a line.
std::string FoldedCode(const TIssueRowView& row);
std::string FoldedNames(const TIssueRowView& row);

/*
 * Searches rows already read from the log. SearchIssued walks them from last to first and collects
 * pointers to those that Matches lets through; Matches tests days, then amount, then customer, and
 * stops at the first key that fails. Customer texts are compared in folded form on both sides, so
 * the width a user typed doesn't matter.
 */
#include "core/files/IssueSearch.h"

#include "core/platform/PlainText.h"
#include "core/platform/WidthFold.h"

#include <ranges>
#include <string_view>

namespace {

bool Contains(std::string_view text, const std::string& part) {
    return text.find(part) != std::string_view::npos;
}

// A row's text: as it is, or folded when it holds forms of either width.
std::string_view Comparable(std::string_view text, std::string& folded) {
    // U+FF00 to U+FFEF start with the byte EF in UTF-8; a text without that byte is returned as a
    // view of itself, without a copy.
    if (text.find('\xEF') == std::string_view::npos)
        return text;
    // The result views `folded` and holds only until that buffer is used again.
    folded = WidthFolded(text);
    return folded;
}

// Days written year first with fixed digits sort as text: "2026-12-20" lies between "2026-12-01"
// and "2026-12-31". A row without a day passes only when neither end is set.
bool InDays(std::string_view day, const std::optional<std::string>& from,
            const std::optional<std::string>& to) {
    if (!from && !to)
        return true;
    if (day.empty())
        return false;
    return (!from || day >= *from) && (!to || day <= *to);
}

} // namespace

std::optional<std::int64_t> PrintedAmount(const TIssueRowView& row) {
    return WholeNumber<std::int64_t>(row.TaxShown == kTaxShownExcluded ? row.TaxExcluded
                                                                       : row.TaxIncluded);
}

bool Matches(const TIssueFilter& filter, const TIssueRowView& row) {
    if (!InDays(row.IssuedAt.substr(0, 10), filter.IssuedFrom, filter.IssuedTo))
        return false;
    if (!InDays(row.DocDateIso, filter.DocFrom, filter.DocTo))
        return false;
    if (filter.AmountMin || filter.AmountMax) {
        // A row whose amount text gives no number fails as soon as either end is set.
        const auto amount = PrintedAmount(row);
        if (!amount || (filter.AmountMin && *amount < *filter.AmountMin) ||
            (filter.AmountMax && *amount > *filter.AmountMax))
            return false;
    }
    if (!filter.Customer.empty()) {
        const std::string part = WidthFolded(filter.Customer);
        std::string folded;
        // The code must match whole, a line or the name only in part. The calls can share `folded`
        // because each comparison ends before the next call overwrites it.
        if (Comparable(row.K_code, folded) != part &&
            !Contains(Comparable(row.Atena1, folded), part) &&
            !Contains(Comparable(row.Atena2, folded), part) &&
            !Contains(Comparable(row.Simei, folded), part))
            return false;
    }
    return true;
}

std::vector<const TIssueRowView*> SearchIssued(std::span<const TIssueRowView> rows,
                                               const TIssueFilter& filter) {
    std::vector<const TIssueRowView*> found;
    for (const TIssueRowView& row : std::views::reverse(rows)) {
        if (Matches(filter, row))
            found.push_back(&row);
    }
    return found;
}

std::string FoldedCode(const TIssueRowView& row) {
    return WidthFolded(row.K_code);
}

std::string FoldedNames(const TIssueRowView& row) {
    return WidthFolded(row.Atena1) + "\n" + WidthFolded(row.Atena2) + "\n" + WidthFolded(row.Simei);
}

/*
 * Converts a row between the owning form and the view form, field by field through two tables of
 * member pointers that share one order.
 */
#include "core/files/IssueRow.h"

const char* const kTaxShownIncluded = "税込み";
const char* const kTaxShownExcluded = "税別";
const char* const kKindCancellation = "取消";

namespace {

constexpr auto kViewFields = IssueFields<std::string_view>();
constexpr auto kRowFields = IssueFields<std::string>();

} // namespace

// The result points into the strings of `row`, which must outlive it unchanged.
TIssueRowView ViewOf(const TIssueRow& row) {
    TIssueRowView view;
    for (std::size_t c = 0; c < kIssueColumnCount; ++c)
        view.*kViewFields[c] = row.*kRowFields[c];
    return view;
}

TIssueRow RowOf(const TIssueRowView& view) {
    TIssueRow row;
    for (std::size_t c = 0; c < kIssueColumnCount; ++c)
        row.*kRowFields[c] = view.*kViewFields[c];
    return row;
}

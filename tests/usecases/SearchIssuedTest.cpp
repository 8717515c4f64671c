// Searching the issued documents: exactly the rows the search lets through,
// newest first, pointing at the rows as read.
#include "core/files/IssueSearch.h"

#include <gtest/gtest.h>

namespace {

TIssueRow Issued(const char* issuedAt, const char* code, const char* amount) {
    TIssueRow row;
    row.IssuedAt = issuedAt;
    row.Kind = "合計請求書";
    row.TaxShown = kTaxShownIncluded;
    row.K_code = code;
    row.TaxIncluded = amount;
    row.TaxExcluded = amount;
    return row;
}

// Four documents, oldest first, as a store reads them.
const std::vector<TIssueRow> kIssued{
    Issued("2026-03-31 18:00:00", "K001", "110000"),
    Issued("2026-04-01 09:00:00", "K002", "55000"),
    Issued("2026-04-02 09:00:00", "K001", "9999"),
    Issued("2026-04-03 09:00:00", "K003", "120000"),
};

// The codes of the rows found over kIssued, in their order; each found row is
// one of the rows searched.
std::vector<std::string> Found(const TIssueFilter& filter) {
    std::vector<TIssueRowView> rows;
    for (const TIssueRow& row : kIssued)
        rows.push_back(ViewOf(row));
    std::vector<std::string> codes;
    for (const TIssueRowView* found : SearchIssued(rows, filter)) {
        EXPECT_TRUE(found >= rows.data() && found < rows.data() + rows.size());
        codes.emplace_back(found->K_code);
    }
    return codes;
}

TEST(SearchIssued, NoKeyFindsEveryRowNewestFirst) {
    EXPECT_EQ(Found({}), (std::vector<std::string>{"K003", "K001", "K002", "K001"}));
}

TEST(SearchIssued, FindsOnlyTheRowsTheKeysLetThroughNewestFirst) {
    TIssueFilter filter;
    filter.IssuedFrom = "2026-04-01";
    filter.AmountMax = 60000;
    EXPECT_EQ(Found(filter), (std::vector<std::string>{"K001", "K002"}));
    filter.AmountMin = 200000;
    EXPECT_EQ(Found(filter), std::vector<std::string>{});
}

TEST(SearchIssued, NoRowsFindNothing) {
    EXPECT_TRUE(SearchIssued({}, {}).empty());
}

} // namespace

// The search over the log of issued documents: its keys alone and together,
// and names and codes of either width.
#include "IssueRows.h"

#include "core/files/IssueSearch.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// Checks the log search by running each filter over the same four rows and comparing the indexes
// of the rows found with the expected ones. A case's filter goes to Matches together with a ViewOf
// each row, and the helpers below set just the keys a case is about. The rows sit on the edges of
// the ranges: the last second of March, the first of April, a row without a document day and a
// negative amount. Expected indexes refer to this order, so a new row belongs at the end. The last
// test leaves this table and tries character widths on two rows of its own.
std::vector<TIssueRow> SearchRows() {
    return {
        IssueRow("2026-03-31 23:59:59", "2026-03-31", "K001", "株式会社北星商事", "110000",
                 "100000"),
        IssueRow("2026-04-01 00:00:00", "2026-04-01", "K002", "有限会社　南風", "55000", "50000",
                 kTaxShownExcluded),
        IssueRow("2026-04-30 12:00:00", "2026-04-15", "K010", "北星運輸", "9999", "9090"),
        IssueRow("2026-05-01 08:00:00", "", "K001", "株式会社北星商事", "-1100", "-1000"),
    };
}

struct SearchCase {
    const char* name;
    TIssueFilter filter;
    // In ascending order, since the test collects matches from row 0 upwards and compares the
    // vectors element by element. An empty list means that no row may match.
    std::vector<int> expected; // indexes of SearchRows
};

// GoogleTest finds this overload by the argument's type and prints the case's name when a test
// fails, in place of the raw bytes of the struct.
void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class Search : public testing::TestWithParam<SearchCase> {};

TEST_P(Search, FindsExactlyTheMatchingRows) {
    const std::vector<TIssueRow> rows = SearchRows();
    std::vector<int> found;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (Matches(GetParam().filter, ViewOf(rows[i])))
            found.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(found, GetParam().expected);
}

// An empty string leaves that end of the range unset. The bounds are days while the rows hold a
// time too: "2026-03-31" as the upper end must still find row 0, issued at 23:59:59.
TIssueFilter Issued(const char* from, const char* to) {
    TIssueFilter f;
    if (*from)
        f.IssuedFrom = from;
    if (*to)
        f.IssuedTo = to;
    return f;
}
TIssueFilter Doc(const char* from, const char* to) {
    TIssueFilter f;
    if (*from)
        f.DocFrom = from;
    if (*to)
        f.DocTo = to;
    return f;
}
// A nullopt leaves that end open. The amount compared is the one the document shows: row 1 shows
// 50000 without tax, so 50001 to 60000 finds nothing although its amount with tax is 55000.
TIssueFilter Amount(std::optional<std::int64_t> min, std::optional<std::int64_t> max) {
    TIssueFilter f;
    f.AmountMin = min;
    f.AmountMax = max;
    return f;
}
TIssueFilter Customer(const char* text) {
    TIssueFilter f;
    f.Customer = text;
    return f;
}
// All keys must hold at once. 北星 alone finds rows 0, 2 and 3; row 0 then falls out, by its issue
// day in March as well as by its 110000.
TIssueFilter Combined() {
    TIssueFilter f = Customer("北星");
    f.IssuedFrom = "2026-04-01";
    f.AmountMax = 10000;
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Search,
    testing::Values(
        SearchCase{"nothing_set_finds_all", {}, {0, 1, 2, 3}},
        SearchCase{"issued_day_includes_both_ends", Issued("2026-04-01", "2026-04-30"), {1, 2}},
        SearchCase{"issued_to_the_last_second_of_a_day", Issued("", "2026-03-31"), {0}},
        SearchCase{"issued_from_only", Issued("2026-05-01", ""), {3}},
        SearchCase{"document_day_range", Doc("2026-03-31", "2026-04-01"), {0, 1}},
        SearchCase{"document_day_one_day", Doc("2026-04-15", "2026-04-15"), {2}},
        SearchCase{"no_document_day_matches_no_document_range", Doc("2000-01-01", ""), {0, 1, 2}},
        SearchCase{"amount_as_printed_both_ends", Amount(50000, 110000), {0, 1}},
        SearchCase{"amount_tax_excluded_row_by_its_printed_figure", Amount(50001, 60000), {}},
        SearchCase{"amount_below", Amount(std::nullopt, 9999), {2, 3}},
        SearchCase{"amount_negative", Amount(-2000, -1), {3}},
        SearchCase{"customer_code_whole", Customer("K001"), {0, 3}},
        SearchCase{"customer_code_part_is_no_code", Customer("K0"), {}},
        SearchCase{"customer_japanese_part", Customer("北星"), {0, 2, 3}},
        SearchCase{"customer_with_full_width_blank", Customer("有限会社　南"), {1}},
        SearchCase{"customer_address_line", Customer("梅田"), {0, 1, 2, 3}},
        SearchCase{"combined_customer_day_amount", Combined(), {2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// Names typed in half-width katakana, as the fixed-width fields of the data
// file often hold them, and codes typed with the input method on are found
// whichever width the search or the document has.
TEST(SearchWidths, HalfAndFullWidthFormsFindEachOther) {
    // In half-width katakana the voicing mark is a character of its own, so ｿﾞ is two characters
    // and ゾ is one. The pair has to be folded together: ホシゾラ finds this row, while ホシソラ, without
    // the mark, must not.
    TIssueRow half = IssueRow("2026-06-01 09:00:00", "", "K020", "ｷｯｻ ﾎｼｿﾞﾗ", "500", "455");
    half.Atena1 = "ﾊﾟﾝ工房 ｳﾞｨﾗ";
    TIssueRow full = IssueRow("2026-06-02 09:00:00", "", "Ｋ０３０", "ＡＢＣ商会", "500", "455");
    const struct {
        const char* typed;
        bool half;
        bool full;
    } cases[] = {
        {"ホシゾラ", true, false},
        {"ｷｯｻ", true, false},
        {"キッサ ホシ", true, false},
        {"ホシソラ", false, false},
        {"パン工房 ヴィラ", true, false},
        {"ﾊﾝ", false, false},
        {"Ｋ０２０", true, false},
        {"K030", false, true},
        {"ABC", false, true},
        {"ＡＢＣ商会", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Matches(Customer(c.typed), ViewOf(half)), c.half);
        EXPECT_EQ(Matches(Customer(c.typed), ViewOf(full)), c.full);
    }
}

} // namespace

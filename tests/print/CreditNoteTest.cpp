// The credit note (適格返還請求書) drawn at 254 dpi on the detail slip's B5 and
// A4 forms: its title, the day or period of the sale it returns, what is
// returned, and the amount and tax of each rate, once per rate.
#include "DrawClear.h"
#include "DrawQuery.h"
#include "TestLines.h"
#include "core/doc/Account.h"
#include "core/platform/Cp932.h"
#include "core/print/LayoutText.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

constexpr int kHenkan = 5;

struct CreditCase {
    const char* name;
    std::vector<TLineRec> lines; // in rows 0.., the reduced ones marked
    int taxChoice;
    TSalePeriod original;
    const char* originalLine; // as printed, blanks included
    const char* headline;
    std::vector<const char*> rateRows; // in order down the page
};

std::vector<TLineRec> Reduced(std::vector<TLineRec> lines, std::vector<int> rows) {
    for (const int row : rows)
        lines[static_cast<std::size_t>(row)].Keigen = true;
    return lines;
}

// Worked by hand at 10 % and 8 %, the tax cut to the yen once per rate.
const CreditCase kCases[] = {
    // 360 at 10 %: tax 36.
    {"OneRate",
     {Line(Sj("ボールペン（返品）"), 3, 120, 360)},
     1,
     {"2026-04-01", ""},
     " 元の取引日 令和 8年 4月 1日                   ",
     " 返 還 金 額        ￥３９６-（消費税込）",
     {"10%対象 \\396 消費税 \\36"}},
    // 1,200 at 10 %: tax 120; 1,500 + 1,080 at 8 %: 206.4, cut to 206.
    {"BothRates",
     Reduced({Line(Sj("ボールペン"), 10, 120, 1200), Line(Sj("お茶"), 5, 300, 1500),
              Line(Sj("弁当"), 2, 540, 1080)},
             {1, 2}),
     1,
     {"2026-03-01", "2026-03-31"},
     " 元の取引日 令和 8年 3月 1日～令和 8年 3月31日 ",
     " 返 還 金 額        ￥４,１０６-（消費税込）",
     {"10%対象 \\1,320 消費税 \\120", "8%対象 \\2,786 消費税 \\206"}},
    // 3,000 returned less a discount of 500: 2,500 at 10 %, tax 250; shown
    // without the tax.
    {"DiscountLine",
     {Line(Sj("作業台（返品）"), 2, 1500, 3000), Line(Sj("値引き"), 0, 0, -500)},
     0,
     {"2019-04-30", ""},
     " 元の取引日 平成31年 4月30日                   ",
     " 返 還 金 額        ￥２,５００-（消費税別）",
     {"10%対象 \\2,500 消費税 \\250"}},
};

void PrintTo(const CreditCase& c, std::ostream* os) {
    *os << c.name;
}

struct FormCase {
    int meisai;
    const char* name;
};

void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

class CreditNoteDrawing : public testing::TestWithParam<std::tuple<CreditCase, FormCase>> {};

void Fill(TestJob& t, const CreditCase& c, int meisai) {
    auto& lines = t.document.Doc.Lines;
    for (std::size_t row = 0; row < c.lines.size(); ++row)
        lines[row] = c.lines[row];
    t.options.Syohi = 10;
    t.options.Syohi2 = 8;
    t.options.Meisai = meisai;
    t.options.Company1.Meisyo = Sj("北星工業株式会社");
    t.options.Company1.Tourokuno = "T7123456789012";
    t.job.TaxChoice = c.taxChoice;
    t.job.OriginalSale = c.original;
    t.document.TakeAccount(
        ComputeAccount(0, 0, lines, TaxRuleOf(t.options, t.document.Doc.Head), 0));
}

TEST_P(CreditNoteDrawing, StatesTitleDatesLinesAndEachRateOnce) {
    const auto& [c, form] = GetParam();
    TestJob t(kHenkan);
    Fill(t, c, form.meisai);
    const DrawList list = t.Draw();

    const std::vector<std::string> once = {Sj(" 適格返還請求書 "), Sj("（返品・値引き）"),
                                           Sj(c.originalLine), Sj(c.headline),
                                           Sj("登録番号：T7123456789012")};
    for (const std::string& text : once)
        EXPECT_EQ(TextsEqual(list, text).size(), 1u) << cp932::ToUtf8(text);
    for (const TLineRec& line : c.lines)
        EXPECT_TRUE(HasText(list, ItemName(line))) << cp932::ToUtf8(line.Hinmei.str());

    // Each rate's row once, in order down the page, and no row of a rate
    // without lines.
    int above = 0;
    for (const char* row : c.rateRows) {
        const std::vector<TextOp> found = TextsEqual(list, Sj(row));
        ASSERT_EQ(found.size(), 1u) << row;
        EXPECT_GT(found[0].y, above) << row;
        above = found[0].y;
    }
    std::size_t rateRows = 0;
    for (const TextOp& op : TextsOf(list))
        rateRows += op.text.find(Sj("対象 \\")) != std::string::npos;
    EXPECT_EQ(rateRows, c.rateRows.size());

    std::vector<std::string> clear = once;
    for (const char* row : c.rateRows)
        clear.push_back(Sj(row));
    ExpectClear(list, clear);
}

std::string CaseName(const testing::TestParamInfo<std::tuple<CreditCase, FormCase>>& info) {
    return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Forms, CreditNoteDrawing,
                         testing::Combine(testing::ValuesIn(kCases),
                                          testing::Values(FormCase{0, "B5"}, FormCase{1, "A4"})),
                         CaseName);

// On B5, layout (X, Y) lands at ((X + 15) × 10, Y × 10): the title where the
// other slips have theirs, the original sale where an estimate has its
// conditions, the rate row below the total.
TEST(CreditNoteDrawing, PartsStandWhereTheSlipPutsThem) {
    TestJob t(kHenkan);
    Fill(t, kCases[0], 0);
    const DrawList list = t.Draw();
    const auto at = [&list](int x, int y) {
        const std::optional<TextOp> text = TextAt(list, x, y);
        return text ? cp932::ToUtf8(text->text) : std::string("<none>");
    };
    EXPECT_EQ(at(600, 100), " 適格返還請求書 ");
    EXPECT_EQ(at(710, 180), "（返品・値引き）");
    EXPECT_EQ(at(160, 570), kCases[0].originalLine);
    EXPECT_EQ(at(670, 2000), "合　　　計");
    EXPECT_EQ(at(180, 2060), "10%対象 ¥396 消費税 ¥36");
    EXPECT_EQ(at(170, 2140), "備　考：");
}

} // namespace

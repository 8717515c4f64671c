// A registered issuer's adjustment on the sheet, worked by hand: it is part
// of the sales of its rate, taxed with them, has a row of its own on every
// detail slip, and the printed figures add up to the amount billed. Without
// a registration number the sheet stays as it always was. Drawn at 254 dpi:
// a B5 slip's layout (X, Y) lands at ((X + 15) × 10, Y × 10), a total
// invoice's at ((X - 20) × 10, Y × 10).
#include "DrawQuery.h"
#include "TestLines.h"
#include "core/doc/Account.h"
#include "core/doc/NumText.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/print/LayoutText.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* kNumber = "T7123456789012";

std::string TextOr(const DrawList& list, int x, int y) {
    const std::optional<TextOp> text = TextAt(list, x, y);
    return text ? text->text : "<none>";
}

struct Sheet {
    bool bothRates;      // a line at 10 % of 3,000 and at 8 % of 2,000; else the first only
    std::int32_t adjust; // the adjustment
    bool adjustKeigen;   // put at the reduced rate
    bool registered;     // the first company set has a registration number
    int companyChoice;   // the set printed with; the second never has a number
    int meisai;          // detail slip form type
};

struct SlipCase {
    const char* name;
    Sheet sheet;
    // The rate named on the adjustment row, "<none>" for a row naming none;
    // nullptr: no row.
    const char* adjustRate;
    std::int32_t tax;      // 消費税
    std::int32_t total;    // 合計
    std::int32_t headline; // 御請求金額, tax included
    const char* standardRow;
    const char* reducedRow; // nullptr: no rows of each rate
};

void PrintTo(const SlipCase& c, std::ostream* os) {
    *os << c.name;
}

// The job with its account worked out as the main window does, for the
// first company set.
void Fill(TestJob& t, const Sheet& sheet) {
    TOptionRec& options = t.options;
    options.Syohi = 10;
    options.Syohi2 = 8;
    options.Hasu = 0; // cut
    options.Meisai = sheet.meisai;
    options.Company1.Meisyo = Sj("北星工業株式会社");
    options.Company1.Tourokuno = sheet.registered ? kNumber : "";
    options.Company2.Meisyo = Sj("北星 大阪支店");
    TDocument& doc = t.document;
    doc.Doc.Lines[0] = Line(Sj("作業費"), 1, 3000, 3000);
    if (sheet.bothRates) {
        doc.Doc.Lines[1] = Line(Sj("お茶"), 4, 500, 2000);
        doc.Doc.Lines[1].Keigen = true;
    }
    doc.Adjust = sheet.adjust;
    doc.AdjustKeigen = sheet.adjustKeigen;
    doc.TakeAccount(ComputeAccount(0, 0, doc.Doc.Lines, TaxRuleOf(options, doc.Doc.Head),
                                   doc.Adjust, AdjustRateFor(doc, options, kFirstCompany)));
    t.job.TaxChoice = kTaxIncluded;
    t.job.CompanyChoice = sheet.companyChoice;
}

std::string Amount(std::int32_t value) {
    return FormatAmount("%8.0N", value);
}

class AdjustmentOnSlip : public testing::TestWithParam<SlipCase> {};

TEST_P(AdjustmentOnSlip, BelongsToItsRateAndTheFiguresAddUp) {
    const SlipCase& c = GetParam();
    TestJob t(3);
    Fill(t, c.sheet);
    const DrawList list = t.Draw();

    EXPECT_EQ(TextOr(list, 290, 830),
              Format(Sj(" 御 請 求 金 額%8s%s"),
                     {"", ToZenkaku(Format("%8.0m", {c.headline})) + Sj("-（消費税込）")}));
    EXPECT_EQ(TextOr(list, 1470, 1880), Amount(5000 - (c.sheet.bothRates ? 0 : 2000)));
    EXPECT_EQ(TextOr(list, 1470, 1940), Amount(c.tax));
    const int adj = c.adjustRate ? 60 : 0;
    EXPECT_EQ(TextOr(list, 670, 2000 + adj), Sj("合　　　計"));
    EXPECT_EQ(TextOr(list, 1470, 2000 + adj), Amount(c.total));
    if (c.adjustRate) {
        EXPECT_EQ(TextOr(list, 670, 2000), Sj("調  整  額"));
        EXPECT_EQ(TextOr(list, 1470, 2000), Amount(c.sheet.adjust));
        EXPECT_EQ(TextOr(list, 920, 2000), Sj(c.adjustRate));
    } else {
        EXPECT_FALSE(HasText(list, Sj("調  整  額")));
    }
    if (c.reducedRow) {
        EXPECT_EQ(TextOr(list, 180, 2060 + adj), Sj(c.standardRow));
        EXPECT_EQ(TextOr(list, 180, 2120 + adj), Sj(c.reducedRow));
    } else {
        EXPECT_EQ(TextOr(list, 920, 1940), Format(Sj("( %d ％)"), {10}));
    }
}

INSTANTIATE_TEST_SUITE_P(WorkedByHand, AdjustmentOnSlip,
                         testing::Values(
                             // 3,500 at 10 % is 350 tax, 2,000 at 8 % 160: 5,000 + 500 + 510.
                             SlipCase{"on 10 %, a form without adjustment row",
                                      {true, 500, false, true, 0, 0},
                                      "(10%対象)",
                                      510,
                                      6010,
                                      6010,
                                      "10%対象 \\3,850 消費税 \\350",
                                      "8%対象 \\2,160 消費税 \\160"},
                             // 3,000 at 10 % is 300, 1,700 at 8 % 136: 5,000 - 300 + 436.
                             SlipCase{"on 8 %",
                                      {true, -300, true, true, 0, 0},
                                      "(8%対象)",
                                      436,
                                      5136,
                                      5136,
                                      "10%対象 \\3,300 消費税 \\300",
                                      "8%対象 \\1,836 消費税 \\136"},
                             // 2,660 at 10 % is 266: 5,000 - 340 + 426.
                             SlipCase{"negative, a form with adjustment row",
                                      {true, -340, false, true, 0, 2},
                                      "(10%対象)",
                                      426,
                                      5086,
                                      5086,
                                      "10%対象 \\2,926 消費税 \\266",
                                      "8%対象 \\2,160 消費税 \\160"},
                             // One rate only: no choice is asked, the reduced mark is ignored;
                             // 2,955 at 10 % is 295.5, cut to 295.
                             SlipCase{"one rate only",
                                      {false, -45, true, true, 0, 0},
                                      "<none>",
                                      295,
                                      3250,
                                      3250,
                                      nullptr,
                                      nullptr},
                             // Without a registration number: after the tax, no row, as ever.
                             SlipCase{"no registration number",
                                      {true, 500, false, false, 0, 0},
                                      nullptr,
                                      460,
                                      5460,
                                      5960,
                                      "10%対象 \\3,300 消費税 \\300",
                                      "8%対象 \\2,160 消費税 \\160"},
                             // The window worked the account out for the registered first set;
                             // printed with the second, it is worked out again for that issuer.
                             SlipCase{"the second company set, without number",
                                      {true, 500, false, true, 1, 0},
                                      nullptr,
                                      460,
                                      5460,
                                      5960,
                                      "10%対象 \\3,300 消費税 \\300",
                                      "8%対象 \\2,160 消費税 \\160"}),
                         [](const testing::TestParamInfo<SlipCase>& info) {
                             std::string name;
                             for (const char ch : std::string(info.param.name))
                                 if (std::isalnum(static_cast<unsigned char>(ch)))
                                     name += ch;
                             return name;
                         });

// On the total invoice the adjustment is among the sales of its rate, so
// carry-over, sales and tax make the amount now invoiced.
TEST(AdjustmentOnTotalInvoice, IsAmongTheSalesOfItsRate) {
    TestJob t(4);
    Fill(t, {true, 500, false, true, 0, 0});
    t.options.Goukei = 0;
    const DrawList list = t.Draw();
    EXPECT_EQ(TextOr(list, 948, 770), Amount(5500));
    EXPECT_EQ(TextOr(list, 1248, 770), Amount(510));
    EXPECT_NE(TextOr(list, 1545, 770).find("6,010"), std::string::npos);
    EXPECT_EQ(TextOr(list, 50, 860), Sj("10%対象 \\3,850 消費税 \\350"));
    EXPECT_EQ(TextOr(list, 950, 860), Sj("8%対象 \\2,160 消費税 \\160"));
}

} // namespace

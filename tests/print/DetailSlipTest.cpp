// The detail slips drawn at 254 dpi, where a device pixel is 0.1 mm: a layout
// point (X, Y) lands at ((X + 15) × 10, Y × 10) on the B5 forms.
#include "DrawQuery.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

// An invoice-like document: sales 10,000, tax 300 at 3 %.
void FillAccount(TestJob& t) {
    // The account is set directly instead of being worked out from lines, so the figures stay
    // fixed: 3 % of 10,000 is 300. No line is filled in here, and the totals still print these
    // amounts.
    t.document.AccUriage = 10000;
    t.document.AccSyohi = 300;
    t.options.Syohi = 3;
}

// Drawn texts are CP932; converting them lets the tests compare with plain literals and keeps
// failure messages readable.
std::string Utf8(const std::string& text) {
    return cp932::ToUtf8(text);
}

// One kind of slip with the texts that tell it from the others. The tax choice touches the
// headline only: 1 adds the tax and says 消費税込, 0 leaves it out and says 消費税別.
struct KindCase {
    int prnKind;
    int taxChoice;
    const char* title;
    const char* lead;
    const char* headline;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << "kind " << c.prnKind << ", tax " << c.taxChoice;
}

class DetailSlipKind : public testing::TestWithParam<KindCase> {};

TEST_P(DetailSlipKind, DrawsTitleLeadAndHeadline) {
    const KindCase& c = GetParam();
    TestJob t(c.prnKind);
    FillAccount(t);
    t.job.TaxChoice = c.taxChoice;
    const DrawList list = t.Draw();

    // Layout (45, 10) on B5: (45 + 15) × 10 = 600 and 10 × 10 = 100. The lead at (180, 490) is
    // layout (3, 49), the headline at (290, 830) is (14, 83).
    const std::optional<TextOp> title = TextAt(list, 600, 100);
    ASSERT_TRUE(title);
    EXPECT_EQ(Utf8(title->text), c.title);
    EXPECT_EQ(title->font, (DrawFont{FontFace::Mincho, 20, false, true}));

    const std::optional<TextOp> lead = TextAt(list, 180, 490);
    ASSERT_TRUE(lead);
    EXPECT_EQ(Utf8(lead->text), c.lead);

    const std::optional<TextOp> headline = TextAt(list, 290, 830);
    ASSERT_TRUE(headline);
    EXPECT_EQ(Utf8(headline->text), c.headline);
    EXPECT_EQ(headline->font, (DrawFont{FontFace::Mincho, 14, false, true}));
}

// The headline is matched whole, with the blanks between label and amount and the full-width
// digits. With tax it is 10,000 + 300 = 10,300. Kind 3 comes twice so that both tax choices are
// seen on the same slip.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DetailSlipKind,
    testing::Values(KindCase{1, 1, " 御　見　積　書 ", "下記の通り御見積り申し上げます。",
                             " 御 見 積 金 額        ￥１０,３００-（消費税込）"},
                    KindCase{2, 1, " 納　　品　　書 ", "下記の通り納品致しました。",
                             " 合　計　金　額        ￥１０,３００-（消費税込）"},
                    KindCase{3, 0, " 請 求 明 細 書 ", "下記の通り御請求致します。",
                             " 御 請 求 金 額        ￥１０,０００-（消費税別）"},
                    KindCase{3, 1, " 請 求 明 細 書 ", "下記の通り御請求致します。",
                             " 御 請 求 金 額        ￥１０,３００-（消費税込）"}));

// A text at a place on the sheet (UTF-8).
struct Placed {
    int x;
    int y;
    const char* text;
};

// A missing text ends this helper at once, because ASSERT returns from the function it stands in;
// the calling test goes on with its next statement.
void ExpectTexts(const DrawList& list, std::initializer_list<Placed> texts) {
    for (const Placed& e : texts) {
        const std::optional<TextOp> text = TextAt(list, e.x, e.y);
        ASSERT_TRUE(text) << e.text;
        EXPECT_EQ(Utf8(text->text), e.text);
    }
}

TEST(DetailSlip, TotalsBlockShowsTheTaxWhateverTheChoice) {
    // Both choices expect the same block: the choice decides what the headline shows, while
    // subtotal, tax and total are printed in full either way.
    for (const int taxChoice : {0, 1}) {
        TestJob t(3);
        FillAccount(t);
        t.job.TaxChoice = taxChoice;
        const DrawList list = t.Draw();
        ExpectTexts(list, {{670, 1880, "小　　　計"},
                           {1470, 1880, "    10,000"},
                           {670, 1940, "消　費　税"},
                           {920, 1940, "( 3 ％)"},
                           {1470, 1940, "       300"},
                           {670, 2000, "合　　　計"},
                           {1470, 2000, "    10,300"}});
        EXPECT_FALSE(HasText(list, Sj("調  整  額")));
        EXPECT_FALSE(HasText(list, Sj("内税（税込価格）")));
    }
}

// 内税 (lines of 10,300 holding 300 of tax): the 小計 is the lines' sum, the
// tax is named as within it, the total is the 小計, and the sheet says 内税.
TEST(DetailSlip, UchizeiTotalsBlockHoldsTheTaxInTheSubtotal) {
    TestJob t(3);
    FillAccount(t);
    // The account still holds sales and tax apart, so the subtotal is their sum, 10,000 + 300 =
    // 10,300. The total repeats it; adding the tax again would give 10,600.
    t.document.Doc.Head.Uchizei = true;
    ExpectTexts(t.Draw(), {{180, 1880, "内税（税込価格）"},
                           {670, 1880, "小　　　計"},
                           {1470, 1880, "    10,300"},
                           {670, 1940, "内消費税"},
                           {1470, 1940, "       300"},
                           {670, 2000, "合　　　計"},
                           {1470, 2000, "    10,300"}});
}

TEST(DetailSlip, AdjustmentRowMovesTheTotalAndRemarksDown) {
    TestJob t(3);
    FillAccount(t);
    // Form type 2 has an adjustment row of its own. It takes the total's place at 2000 and pushes
    // the total and the remarks down by one row of 60 pixels, so the remarks heading goes from
    // 2080 to 2140.
    t.options.Meisai = 2;
    t.document.Adjust = -500;
    t.document.Doc.Head.Biko1[2] = "third";
    const DrawList list = t.Draw();
    EXPECT_EQ(Utf8(TextAt(list, 670, 2000)->text), "調  整  額");
    EXPECT_EQ(Utf8(TextAt(list, 1470, 2000)->text), "      -500");
    EXPECT_EQ(Utf8(TextAt(list, 670, 2060)->text), "合　　　計");
    EXPECT_EQ(Utf8(TextAt(list, 1470, 2060)->text), "     9,800");
    EXPECT_EQ(Utf8(TextAt(list, 170, 2140)->text), "備　考：");
    EXPECT_EQ(TextAt(list, 340, 2240)->text, "third");
    // The outer frame is drawn last: its bottom rule at 231 mm.
    const std::vector<LineOp> lines = LinesOf(list);
    // The frame's right rule is the very last line, so the bottom one is second from the end. A
    // rule drawn after the frame would break this index.
    const LineOp bottom = lines.at(lines.size() - 2);
    EXPECT_EQ((std::tuple{bottom.x1, bottom.y1, bottom.x2, bottom.y2}),
              (std::tuple{160, 2310, 1700, 2310}));
    // The headline includes the adjustment: 10,000 + 300 - 500.
    EXPECT_EQ(Utf8(TextAt(list, 290, 830)->text),
              " 御 請 求 金 額        ￥９,８００-（消費税込）");
}

// The form type is left as TestJob has it, a form without the row. The total stays at 10,000 + 300
// = 10,300 and the remarks at 2080, while the headline takes the adjustment in: 10,300 - 500 =
// 9,800.
TEST(DetailSlip, AdjustmentWithoutItsRowStillChangesTheHeadline) {
    TestJob t(3);
    FillAccount(t);
    t.document.Adjust = -500;
    const DrawList list = t.Draw();
    EXPECT_EQ(Utf8(TextAt(list, 1470, 2000)->text), "    10,300");
    EXPECT_EQ(Utf8(TextAt(list, 670, 2000)->text), "合　　　計");
    EXPECT_EQ(Utf8(TextAt(list, 290, 830)->text),
              " 御 請 求 金 額        ￥９,８００-（消費税込）");
    EXPECT_EQ(Utf8(TextAt(list, 170, 2080)->text), "備　考：");
}

TEST(DetailSlip, ConditionsOnlyOnEstimates) {
    for (const int prnKind : {1, 2, 3}) {
        TestJob t(prnKind);
        t.document.Doc.Head.Siharai = Sj("月末締め");
        const DrawList list = t.Draw();
        // An estimate prints a condition even when it is empty, filled with blanks to 31 bytes.
        // The terms below take 8 bytes in CP932, so 23 blanks follow: 8 + 23 = 31. The underline
        // thus has the same length on either line.
        const std::string emptyDate = Sj(" 1.受渡期日 ") + std::string(31, ' ');
        const std::string terms = Sj(" 3.支払条件 月末締め") + std::string(23, ' ');
        EXPECT_EQ(HasText(list, emptyDate), prnKind == 1) << prnKind;
        EXPECT_EQ(HasText(list, terms), prnKind == 1) << prnKind;
        if (prnKind == 1) {
            const TextOp date = TextsEqual(list, emptyDate).at(0);
            EXPECT_EQ((std::tuple{date.x, date.y, date.font.underline}),
                      (std::tuple{160, 570, true}));
            // The conditions are 60 pixels apart, so the third stands at 570 + 2 × 60 = 690.
            EXPECT_EQ(TextsEqual(list, terms).at(0).y, 690);
        }
    }
}

TEST(DetailSlip, CustomerCodeFollowsTheRunOption) {
    for (const int kCode : {0, 1}) {
        TestJob t(2);
        t.run.K_code = kCode;
        // The code is filled in for both runs, so the option alone decides whether label and code
        // appear.
        t.document.Doc.Head.K_code = "C-0042";
        const DrawList list = t.Draw();
        EXPECT_EQ(HasText(list, Sj("お客様コードNo.")), kCode == 1);
        EXPECT_EQ(HasText(list, "C-0042"), kCode == 1);
        if (kCode == 1) {
            const TextOp code = TextsEqual(list, "C-0042").at(0);
            EXPECT_EQ((std::tuple{code.x, code.y, code.font.pointSize}),
                      (std::tuple{375, 125, 10.0}));
        }
    }
}

TEST(DetailSlip, AddresseeBlock) {
    TestJob t(3);
    THeadRec& head = t.document.Doc.Head;
    head.Seiri = "123";
    head.Yubin = "100-0001";
    head.Date_yy = "8";
    head.Date_mm = "12";
    head.Date_dd = "1";
    head.Simei = Sj("山田太郎");
    t.options.Gengo = Sj("平成");
    t.options.Keisyo = Sj("様");
    const DrawList list = t.Draw();
    // Number and date parts are padded with blanks on the left, so short values such as day 1 keep
    // the width of longer ones.
    EXPECT_EQ(Utf8(TextAt(list, 1420, 150)->text), " No.     123 ");
    EXPECT_EQ(Utf8(TextAt(list, 160, 230)->text), "〒100-0001");
    EXPECT_EQ(Utf8(TextAt(list, 1200, 240)->text), "平成   8 年 12 月  1 日");
    const TextOp name = *TextAt(list, 160, 390);
    // The padding counts CP932 bytes: the four characters of the name are 8 bytes and 20 blanks
    // bring them to 28, before the title of address.
    EXPECT_EQ(Utf8(name.text), "山田太郎" + std::string(20, ' ') + "  様");
    EXPECT_TRUE(name.font.underline);
}

TEST(DetailSlip, CompanyBlockOfTheChosenSet) {
    for (const int choice : {0, 1}) {
        TestJob t(3);
        // The two sets share no text, so a line taken from the wrong one fails the comparison.
        t.options.Company1 = Company("first st", "first town", "First Co", "tel 1", "b1", "b2");
        t.options.Company2 = Company("second st", "second town", "Second Co", "tel 2", "b3", "b4");
        t.job.CompanyChoice = choice;
        const DrawList list = t.Draw();
        const TCompanyInfo& chosen = choice == 1 ? t.options.Company2 : t.options.Company1;
        EXPECT_EQ(TextAt(list, 990, 340)->text, chosen.Adrs1.str());
        EXPECT_EQ(TextAt(list, 990, 390)->text, chosen.Adrs2.str());
        EXPECT_EQ(TextAt(list, 990, 440)->text, chosen.Meisyo.str());
        EXPECT_EQ(TextAt(list, 990, 440)->font.pointSize, 13);
        EXPECT_EQ(TextAt(list, 990, 490)->text, chosen.Telno.str());
        EXPECT_FALSE(HasText(list, chosen.Furi1)); // no bank lines on detail slips
    }
}

TEST(DetailSlip, ItemLinesLeaveZeroCellsEmpty) {
    TestJob t(2);
    t.document.Doc.Lines[0].Hinmei = Sj("ボルト");
    TLineRec& nut = t.document.Doc.Lines[1];
    nut.Hinmei = "nut";
    nut.Suryo = 2;
    nut.Tanka = 1500;
    nut.Kingaku = 3000;
    const DrawList list = t.Draw();
    // Collecting all that stands at the first row's height shows that zero quantity, price and
    // amount draw nothing at all, not even a blank text.
    std::vector<TextOp> row0;
    for (const TextOp& op : TextsOf(list))
        if (op.y == 980)
            row0.push_back(op);
    ASSERT_EQ(row0.size(), 1u);
    EXPECT_EQ((std::tuple{row0[0].text, row0[0].x}), (std::tuple{Sj("ボルト"), 180}));
    // Rows are 60 pixels apart, so the second is at 980 + 60 = 1040. Figures are aligned to the
    // right by leading blanks, which belong to the expected text.
    EXPECT_EQ(TextAt(list, 180, 1040)->text, "nut");
    EXPECT_EQ(TextAt(list, 1080, 1040)->text, "    2");
    EXPECT_EQ(TextAt(list, 1225, 1040)->text, "    1,500");
    EXPECT_EQ(TextAt(list, 1470, 1040)->text, "     3,000");
}

TEST(DetailSlip, StampBoxFollowsItsLabels) {
    TestJob t(1);
    const DrawList list = t.Draw();
    const auto label = std::find_if(list.ops.begin(), list.ops.end(), [](const DrawOp& op) {
        const auto* text = std::get_if<TextOp>(&op);
        return text && text->text == Sj("担当者印");
    });
    // The box is found through its label: the six rules must be the ops directly after it, in this
    // order, so a text or rule drawn in between fails the test.
    ASSERT_NE(label, list.ops.end());
    const int thick = 4; // Round(254 / 360 × 5)
    const std::vector<LineOp> expected = {
        {1270, 560, 1700, 560, thick}, {1270, 560, 1270, 770, thick}, {1270, 770, 1700, 770, thick},
        {1700, 560, 1700, 770, thick}, {1490, 560, 1490, 770, thick}, {1270, 620, 1700, 620, thick},
    };
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(std::get<LineOp>(*(label + 1 + static_cast<long>(i))), expected[i]) << i;
}

TEST(DetailSlip, RulesComeAfterAllTexts) {
    for (const int meisai : {0, 2}) {
        TestJob t(3);
        t.options.Meisai = meisai;
        const DrawList list = t.Draw();
        // The search runs from the end, and base() of the reverse iterator found points just past
        // the last text. From there on each op must be a line; std::get throws on any other kind.
        const auto lastText =
            std::find_if(list.ops.rbegin(), list.ops.rend(),
                         [](const DrawOp& op) { return std::holds_alternative<TextOp>(op); });
        std::vector<LineOp> rules;
        for (auto op = lastText.base(); op != list.ops.end(); ++op)
            rules.push_back(std::get<LineOp>(*op));
        // The adjustment row adds one rule and 60 pixels below it. The counts come to 14 + 1 + 4 +
        // 3 + 4 = 26 rules, or 27 with the row.
        const int adj = meisai == 2 ? 60 : 0;
        // 14 thin row rules, the head rule, 4 totals rules (5 with the
        // adjustment row), 3 column rules and the frame.
        ASSERT_EQ(rules.size(), 14u + 1 + 4 + (adj ? 1 : 0) + 3 + 4);
        for (int i = 0; i < 14; ++i)
            EXPECT_EQ(rules[i], (LineOp{160, 1030 + 60 * i, 1700, 1030 + 60 * i, 1})) << i;
        EXPECT_EQ(rules[14], (LineOp{160, 970, 1700, 970, 4}));
        EXPECT_EQ(rules[18], (LineOp{160, 2050, 1700, 2050, 4}));
        // Index of the first column rule: 14 row rules, the head rule and 4 or 5 totals rules come
        // before it. The third column rule is therefore at columns + 2, and the four frame rules
        // close the list.
        const std::size_t columns = adj ? 20 : 19;
        if (adj) {
            EXPECT_EQ(rules[19], (LineOp{160, 2110, 1700, 2110, 4}));
        }
        EXPECT_EQ(rules[columns + 2], (LineOp{1430, 910, 1430, 2050 + adj, 4}));
        EXPECT_EQ(rules.back(), (LineOp{1700, 910, 1700, 2250 + adj, 4}));
    }
}

TEST(DetailSlip, A4FormsStretchTheWholeLayout) {
    // The title at (60 mm, 10 mm), at 14.1732 pixels per mm; on the A4 forms
    // texts are stretched by (1.157, 1.15).
    for (const auto& [meisai, x, y] :
         {std::tuple{0, 850, 142}, std::tuple{1, 984, 163}, std::tuple{3, 984, 163}}) {
        // For form type 0, 60 × 14.1732 gives 850 and 10 × 14.1732 gives 142. On A4, 60 × 1.157 ×
        // 14.1732 gives 984 and 10 × 1.15 × 14.1732 gives 163.
        TestJob t(3);
        t.options.Meisai = meisai;
        t.job.DpiX = 360;
        t.job.DpiY = 360;
        const DrawList list = t.Draw();
        const std::optional<TextOp> title = TextAt(list, x, y);
        ASSERT_TRUE(title) << "Meisai " << meisai;
        EXPECT_EQ(Utf8(title->text), " 請 求 明 細 書 ");
    }
    // The frame's right rule from (170 mm, 91 mm) to (170 mm, 225 mm), rules × 1.15.
    TestJob t(3);
    t.options.Meisai = 1;
    t.job.DpiX = 360;
    t.job.DpiY = 360;
    // Here x is 170 × 1.15 × 14.1732 = 2771; the texts' factor 1.157 would give 2788. The
    // thickness is 360 / 360 × 5 = 5, not stretched with the layout.
    EXPECT_EQ(LinesOf(t.Draw()).back(), (LineOp{2771, 1483, 2771, 3667, 5}));
}

} // namespace

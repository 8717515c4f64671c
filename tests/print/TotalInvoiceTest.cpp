// The total invoice at 254 dpi, where a device pixel is 0.1 mm: a layout point
// (X, Y) of the part at SectionY lands at ((X − 20) × 10, (Y + SectionY) × 10).
#include "DrawQuery.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <tuple>

namespace {

// Drawn texts are code page 932 bytes, while the literals here are UTF-8, so a comparison with
// Japanese text goes through this conversion first. Plain ASCII such as "A-1" reads the same in
// both.
std::string Utf8(const std::string& text) {
    return cp932::ToUtf8(text);
}

// The account of a customer who paid the last invoice and bought 15,000 yen
// plus 450 yen tax this month.
void FillAccount(TestJob& t) {
    t.document.AccZenkai = 20000;
    t.document.AccNyukin = 20000;
    t.document.AccKuriko = 0;
    t.document.AccUriage = 15000;
    t.document.AccSyohi = 450;
    // The fields agree with each other: 20,000 − 20,000 paid leaves 0 to carry over, and 0 +
    // 15,000 + 450 gives 15,450. Nothing here computes them, so a test that changes one sets the
    // others that depend on it as well.
    t.document.AccSeikyu = 15450;
}

// Chooses the form: 0 is plain A4, 1 to 4 are the HISAGO forms GB942, GB1147, GB1188 and GB1189,
// and −1 is none. The job comes back by reference, so the call can stand inside FillAccount().
TestJob& Goukei(TestJob& t, int goukei, int prnPos = 0) {
    t.options.Goukei = goukei;
    t.options.PrnPos = prnPos;
    return t;
}

std::string TextAtOr(const DrawList& list, int x, int y, const char* missing = "<none>") {
    const std::optional<TextOp> text = TextAt(list, x, y);
    return text ? Utf8(text->text) : missing;
}

// ---- plain A4 ---------------------------------------------------------------

struct A4Case {
    // 0 prints without tax, 1 with the tax included.
    int taxChoice;
    const char* taxBox;
    const char* invoiced;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of A4Case.
// Without it a failing case is shown as raw bytes.
void PrintTo(const A4Case& c, std::ostream* os) {
    *os << "tax " << c.taxChoice;
}

class PlainA4 : public testing::TestWithParam<A4Case> {};

TEST_P(PlainA4, DrawsTwoCopiesWithTheTaxChoice) {
    const A4Case& c = GetParam();
    // Kind 4 is the total invoice.
    TestJob t(4);
    FillAccount(Goukei(t, 0));
    t.job.TaxChoice = c.taxChoice;
    t.run.K_code = 0; // the total invoice prints the code anyway
    t.document.Doc.Head.K_code = "C-7";
    const DrawList list = t.Draw();

    // The lower copy repeats the upper one 1050 pixels, that is 105 mm, further down, so each
    // expectation adds s to its y.
    for (const int s : {0, 1050}) {
        SCOPED_TRACE(s);
        // By the rule at the top, 700 is layout X 90, as (90 − 20) × 10 = 700, and y = 50 means Y
        // + SectionY = 5.
        const std::optional<TextOp> title = TextAt(list, 700, 50 + s);
        // ASSERT and not EXPECT, because the next lines dereference the optional.
        ASSERT_TRUE(title);
        EXPECT_EQ(Utf8(title->text), "合 計 請 求 書");
        EXPECT_EQ(title->font, (DrawFont{FontFace::Gothic, 16, true, false}));
        EXPECT_EQ(TextAtOr(list, 300, 72 + s), "C-7");
        // Amounts are padded on the left to ten characters, so the blanks are part of the expected
        // text: four before 20,000 and nine before a single 0.
        EXPECT_EQ(TextAtOr(list, 40, 770 + s), "    20,000");
        EXPECT_EQ(TextAtOr(list, 340, 770 + s), "    20,000");
        EXPECT_EQ(TextAtOr(list, 648, 770 + s), "         0");
        EXPECT_EQ(TextAtOr(list, 948, 770 + s), "    15,000");
        EXPECT_EQ(TextAtOr(list, 1248, 770 + s), c.taxBox);
        EXPECT_EQ(TextAtOr(list, 1545, 770 + s), c.invoiced);
        EXPECT_EQ(TextAt(list, 1545, 770 + s)->font, (DrawFont{FontFace::Gothic, 15}));
        const std::optional<TextOp> remark = TextAt(list, 50, 870 + s);
        ASSERT_TRUE(remark);
        // Compared as code page 932 bytes, hence Sj() on the expected side. The 75 blanks count:
        // the text is underlined, and trimming them would shorten the line.
        EXPECT_EQ(remark->text, Sj("備考：") + std::string(75, ' '));
        EXPECT_TRUE(remark->font.underline);
        // The sales heading reads "without tax" under both tax choices, since this form shows the
        // tax in a box of its own.
        EXPECT_EQ(TextAtOr(list, 950, 680 + s), "税抜御買上額");
    }
}

// Without tax the tax box stays empty and the invoiced amount loses the tax: 15,450 − 450 =
// 15,000. With tax, 450 is shown and the full 15,450 is invoiced.
INSTANTIATE_TEST_SUITE_P(TaxChoice, PlainA4,
                         testing::Values(A4Case{0, "<none>", "    ¥15,000"},
                                         A4Case{1, "       450", "    ¥15,450"}));

TEST(PlainA4, RulesOfEachCopyEndInTheDottedCutLine) {
    TestJob t(4);
    Goukei(t, 0);
    const DrawList list = t.Draw();
    const std::vector<LineOp> lines = LinesOf(list);
    // Frame 4, heading rule 1, dividers 6, invoiced-amount frame 4, cut line 1.
    ASSERT_EQ(lines.size(), 2 * 16u);
    for (const int copy : {0, 1}) {
        const int s = 1050 * copy;
        // Lines are looked up by drawing order, 16 to a copy: the cut line of the lower copy is
        // lines[16 × 1 + 15] = lines[31]. The size check above keeps this index in range, and a
        // new rule in the drawing code shifts the numbers after it.
        const auto rule = [&](int i) { return lines[16 * copy + i]; };
        EXPECT_EQ(rule(0), (LineOp{30, 660 + s, 1860, 660 + s, 4})); // frame top
        EXPECT_EQ(rule(1), (LineOp{30, 660 + s, 30, 840 + s, 4}));   // 3 mm into the page
        EXPECT_EQ(rule(4), (LineOp{30, 740 + s, 1860, 740 + s, 4})); // under the headings
        // Index 10 is the last of the six dividers (5 to 10). It lies on the left edge of the
        // invoiced-amount frame, which starts at index 11.
        EXPECT_EQ(rule(10), (LineOp{1530, 660 + s, 1530, 840 + s, 4}));
        EXPECT_EQ(rule(11), (LineOp{1530, 660 + s, 1860, 660 + s, 8})); // twice as thick
        EXPECT_EQ(rule(14), (LineOp{1860, 660 + s, 1860, 840 + s, 8}));
        // From layout X 0 to 220: (0 − 20) × 10 = −200 and (220 − 20) × 10 = 2000. The line begins
        // left of the device origin.
        EXPECT_EQ(rule(15), (LineOp{-200, 1020 + s, 2000, 1020 + s, 1, PenStyle::Dot}));
    }
}

TEST(PlainA4, AddresseeAndCompanyBlocks) {
    TestJob t(4);
    Goukei(t, 0);
    THeadRec& head = t.document.Doc.Head;
    head.Seiri = "55";
    // Year, month and day are two-character texts. The blank before the 8 is kept in the printed
    // date.
    head.Date_yy = " 8";
    head.Date_mm = "12";
    head.Date_dd = "20";
    head.Yubin = "100-0001";
    head.Simei = Sj("山田");
    t.options.Keisyo = Sj("様");
    t.options.Company2 = Company("adr1", "adr2", "name", "tel", "bank 1", "bank 2");
    // The choice counts from 0, so 1 takes Company2.
    t.job.CompanyChoice = 1;
    const DrawList list = t.Draw();
    EXPECT_EQ(TextAtOr(list, 1550, 80), "No.      55");
    EXPECT_EQ(TextAtOr(list, 1150, 160), "  8 年 12 月 20 日  締切分 ");
    EXPECT_EQ(TextAtOr(list, 200, 220), "〒100-0001");
    // The name and the form of address are joined by one blank.
    EXPECT_EQ(TextAtOr(list, 200, 400), "山田 様");
    EXPECT_EQ(TextAtOr(list, 1100, 270), "adr1");
    EXPECT_EQ(TextAtOr(list, 1100, 310), "adr2");
    EXPECT_EQ(TextAtOr(list, 1100, 360), "name");
    EXPECT_EQ(TextAtOr(list, 1100, 410), "tel");
    EXPECT_EQ(TextAtOr(list, 1100, 480), "bank 1");
    EXPECT_EQ(TextAtOr(list, 1100, 530), "bank 2");
}

// ---- HISAGO forms: which parts ----------------------------------------------

struct PartsCase {
    int goukei;
    int prnPos;
    int seiriX;
    // Must not be empty, as the test divides by its size.
    std::vector<int> seiriYs; // one per part drawn, top to bottom
};

void PrintTo(const PartsCase& c, std::ostream* os) {
    *os << "form " << c.goukei << ", parts " << c.prnPos;
}

class HisagoParts : public testing::TestWithParam<PartsCase> {};

// The reference number is drawn once in each part, so its positions tell which parts were drawn
// and in what order.
TEST_P(HisagoParts, DrawsThePartsThePositionSettingAsksFor) {
    const PartsCase& c = GetParam();
    TestJob t(4);
    FillAccount(Goukei(t, c.goukei, c.prnPos));
    // Found by its content, so no other field may hold the same text.
    t.document.Doc.Head.Seiri = "A-1";
    const DrawList list = t.Draw();
    std::vector<int> ys;
    for (const TextOp& op : TextsEqual(list, "A-1")) {
        EXPECT_EQ(op.x, c.seiriX);
        ys.push_back(op.y);
    }
    EXPECT_EQ(ys, c.seiriYs);
    EXPECT_TRUE(LinesOf(list).empty()); // the forms are pre-printed

    // Every part carries the same texts.
    const std::vector<TextOp> texts = TextsOf(list);
    const std::size_t perPart = texts.size() / c.seiriYs.size();
    // Catches a part with a text too many or too few: 31 texts in two parts give 15 each, and 15 ×
    // 2 is not 31.
    ASSERT_EQ(perPart * c.seiriYs.size(), texts.size());
    for (std::size_t part = 1; part < c.seiriYs.size(); ++part) {
        for (std::size_t i = 0; i < perPart; ++i) {
            const TextOp& first = texts[i];
            const TextOp& other = texts[part * perPart + i];
            EXPECT_EQ(other.text, first.text);
            EXPECT_EQ(other.x, first.x);
            // Offsets are taken from the first part drawn, as the parts are not evenly spaced: on
            // GB1147 the second is 1027 − 12 = 1015 lower, the third 2002 − 12 = 1990.
            EXPECT_EQ(other.y - first.y, c.seiriYs[part] - c.seiriYs[0]);
            EXPECT_FALSE(other.font.bold || other.font.underline);
        }
    }
}

// On the three-part forms position 0 draws the upper two parts, 1 the lower two and 2 all three.
INSTANTIATE_TEST_SUITE_P(
    Forms, HisagoParts,
    testing::Values(PartsCase{1, 0, 1830, {70, 1210}}, // GB942 always both halves
                    PartsCase{1, 1, 1830, {70, 1210}}, PartsCase{2, 0, 1850, {12, 1027}}, // GB1147
                    PartsCase{2, 1, 1850, {1027, 2002}}, PartsCase{2, 2, 1850, {12, 1027, 2002}},
                    PartsCase{3, 0, 1770, {112, 1107}}, // GB1188
                    PartsCase{3, 1, 1770, {1107, 2097}}, PartsCase{3, 2, 1770, {112, 1107, 2097}},
                    PartsCase{4, 0, 1780, {32, 1027}}, // GB1189
                    PartsCase{4, 2, 1780, {32, 1027, 2017}}));

TEST(TotalInvoice, NoFormChosenDrawsNothing) {
    TestJob t(4);
    // The account is filled, so the empty list comes from the form choice and not from missing
    // amounts.
    FillAccount(Goukei(t, -1));
    const DrawList list = t.Draw();
    EXPECT_TRUE(list.ops.empty());
    EXPECT_EQ(list.dpiX, 254);
}

// ---- HISAGO forms: what each part holds -------------------------------------

struct FieldCase {
    const char* name;
    int goukei;
    int taxChoice;
    std::int32_t seikyu;
    int x; // device pixels in the upper part
    int y;
    const char* expected;
};

void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << c.name;
}

class HisagoFields : public testing::TestWithParam<FieldCase> {};

TEST_P(HisagoFields, PrintsTheAmountInItsBox) {
    const FieldCase& c = GetParam();
    TestJob t(4);
    // Position 2 draws the upper part too, which is where the coordinates of the table lie.
    FillAccount(Goukei(t, c.goukei, 2));
    // Replaces the sales and tax of FillAccount(); the previous invoice and the payment stay at
    // 20,000 for the rows that read them.
    t.document.AccUriage = 10000;
    t.document.AccSyohi = 300;
    t.document.AccSeikyu = c.seikyu;
    t.job.TaxChoice = c.taxChoice;
    EXPECT_EQ(TextAtOr(t.Draw(), c.x, c.y), c.expected);
}

// The invoiced amount without tax is 10,300 − 300 = 10,000. On GB1147 the eleven-character "
// ¥15,450" loses its first blank, whereas "¥12,345,678" fills the field and loses the yen sign
// itself.
INSTANTIATE_TEST_SUITE_P(
    Boxes, HisagoFields,
    testing::Values(
        // GB1189 has no tax box: the sales box takes the tax when it is included.
        FieldCase{"GB1189 sales with tax", 4, 1, 10300, 1160, 690, "   10300"},
        FieldCase{"GB1189 sales without tax", 4, 0, 10300, 1160, 690, "   10000"},
        FieldCase{"GB1189 invoiced", 4, 1, 10300, 1380, 690, "   ¥10300"},
        FieldCase{"GB1189 invoiced less tax", 4, 0, 10300, 1380, 690, "   ¥10000"},
        FieldCase{"GB1189 previous", 4, 1, 10300, 200, 690, "   20000"},
        // GB1188 has a tax box and prints sales without tax.
        FieldCase{"GB1188 sales", 3, 1, 10300, 1155, 650, "    10,000"},
        FieldCase{"GB1188 tax", 3, 1, 10300, 1410, 650, "       300"},
        FieldCase{"GB1188 no tax box", 3, 0, 10300, 1410, 650, "<none>"},
        FieldCase{"GB1188 invoiced", 3, 0, 10300, 1690, 650, "    ¥10,000"},
        FieldCase{"GB1188 carry-over", 3, 0, 10300, 900, 650, "         0"},
        // GB1147 drops the first character of the yen text.
        FieldCase{"GB1147 invoiced", 2, 1, 15450, 1710, 670, "   ¥15,450"},
        FieldCase{"GB1147 full field", 2, 1, 12345678, 1710, 670, "12,345,678"},
        FieldCase{"GB1147 tax", 2, 1, 10300, 1120, 670, "       300"},
        FieldCase{"GB1147 no tax box", 2, 0, 10300, 1120, 670, "<none>"},
        FieldCase{"GB1147 sales", 2, 0, 10300, 870, 670, "    10,000"},
        FieldCase{"GB1147 heading", 2, 0, 10300, 865, 580, " 税抜御買上額"},
        // GB942: plain integers, sales with the tax when it is included.
        FieldCase{"GB942 sales with tax", 1, 1, 10300, 1138, 820, "   10300"},
        FieldCase{"GB942 sales without tax", 1, 0, 10300, 1138, 820, "   10000"},
        FieldCase{"GB942 invoiced", 1, 0, 10300, 1520, 820, "   ¥10000"},
        FieldCase{"GB942 payment", 1, 0, 10300, 300, 820, "   20000"},
        FieldCase{"GB942 carry-over", 1, 0, 10300, 858, 820, "       0"}),
    [](const testing::TestParamInfo<FieldCase>& info) {
        std::string name = info.param.name;
        // googletest accepts letters, digits and underscores in test names, so "GB1188 carry-over"
        // becomes "GB1188_carry_over". Two row names that differ in punctuation alone would clash.
        std::replace_if(
            name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
        return name;
    });

struct BlockCase {
    int goukei;
    std::vector<std::tuple<int, int, double, const char*>> expected; // x, y, points, text
};

TEST(HisagoForms, AddresseeDateAndCompanyBlocks) {
    // A selection of the blocks of each form. GB942 takes the date as three texts in three boxes;
    // the other forms take it as one text with blanks between the numbers.
    const std::vector<BlockCase> cases = {
        {1,
         {{1830, 70, 12, "N-9"},
          {210, 70, 12, "K-1"},
          {1000, 160, 12, " 8"},
          {1130, 160, 12, "12"},
          {1260, 160, 12, "20"},
          {30, 170, 12, "〒100-0001"},
          {30, 230, 12, "atena 1"},
          {30, 290, 12, "atena 2"},
          {30, 350, 15, "山田 様"},
          {1100, 320, 12, "adr1"},
          {1100, 410, 13, "name"},
          {1100, 530, 12, "bank 1"},
          {1100, 580, 12, "bank 2"},
          {120, 980, 12, "remark"}}},
        {2,
         {{1850, 12, 11, "N-9"},
          {360, 372, 11, "K-1"},
          {1200, 12, 11, " 8      12      20"},
          {200, 70, 12, "〒100-0001"},
          {200, 250, 12, "山田 様"},
          {1100, 200, 10, "adr1"},
          {1100, 290, 10, "name"},
          {1100, 460, 10, "bank 2"},
          {180, 790, 12, "remark"}}},
        {3,
         {{1770, 112, 11, "N-9"},
          {350, 402, 11, "K-1"},
          {1140, 112, 11, " 8     12     20"},
          {200, 280, 12, "山田 様"},
          {1100, 240, 11, "adr2"},
          {1100, 410, 11, "bank 1"},
          {190, 755, 12, "remark"}}},
        {4,
         {{1780, 32, 11, "N-9"},
          {350, 24, 11, "K-1"},
          {1140, 112, 11, " 8     12     20"},
          {200, 160, 12, "atena 1"},
          {1100, 340, 11, "tel"},
          {260, 815, 12, "remark"}}},
    };
    for (const BlockCase& c : cases) {
        TestJob t(4);
        FillAccount(Goukei(t, c.goukei, 0));
        THeadRec& head = t.document.Doc.Head;
        head.Seiri = "N-9";
        head.K_code = "K-1";
        head.Date_yy = " 8";
        head.Date_mm = "12";
        head.Date_dd = "20";
        head.Yubin = "100-0001";
        head.Atena1 = "atena 1";
        head.Atena2 = "atena 2";
        head.Simei = Sj("山田");
        head.Biko2 = "remark";
        t.options.Keisyo = Sj("様");
        // The company choice is left at its default, which takes the first set.
        t.options.Company1 = Company("adr1", "adr2", "name", "tel", "bank 1", "bank 2");
        const DrawList list = t.Draw();
        for (const auto& [x, y, points, text] : c.expected) {
            const std::optional<TextOp> op = TextAt(list, x, y);
            // The form number goes into each message because the loop over the forms has no trace
            // of its own. A missing text ends the whole test, the later forms included.
            ASSERT_TRUE(op) << "form " << c.goukei << ": " << text;
            EXPECT_EQ(Utf8(op->text), text) << "form " << c.goukei;
            EXPECT_EQ(op->font, (DrawFont{FontFace::Mincho, points})) << "form " << c.goukei;
        }
    }
}

} // namespace

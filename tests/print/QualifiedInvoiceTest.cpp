// What a qualified invoice adds to the paper, on the drawing list at 254 dpi
// (a device pixel is 0.1 mm): the issuer's registration number below its
// name, the mark on reduced-rate lines with its note, and the sales and tax
// of each rate, each in a cell of its own.
#include "DrawClear.h"
#include "DrawQuery.h"
#include "TestLines.h"
#include "core/doc/Account.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr const char* kNumber = "T7123456789012";

std::string Utf8(const std::string& text) {
    return cp932::ToUtf8(text);
}

// A standard line of 1,200 and reduced lines of 1,500 and 1,080: 10 % of
// 1,200 is 120, 8 % of 2,580 is 206.4, cut to 206.
void FillMixedRates(TestJob& t, std::int32_t rate2 = 8) {
    auto& lines = t.document.Doc.Lines;
    lines[0] = Line(Sj("ボールペン"), 10, 120, 1200);
    lines[1] = Line(Sj("お茶"), 5, 300, 1500);
    lines[1].Keigen = true;
    lines[2] = Line(Sj("弁当  "), 2, 540, 1080);
    lines[2].Keigen = true;
    lines[4].Keigen = true; // an empty line carries no mark
    t.options.Syohi = 10;
    t.options.Syohi2 = rate2;
    t.document.TakeAccount(
        ComputeAccount(0, 0, lines, TaxRuleOf(t.options, t.document.Doc.Head), 0));
}

void FillCompanies(TestJob& t) {
    t.options.Company1 = Company(Sj("東京都港区芝公園4-2-8").c_str(), Sj("北星ビル3階").c_str(),
                                 Sj("北星工業株式会社").c_str(), "TEL 03-1234-5678",
                                 Sj("みずほ銀行 芝支店").c_str(), Sj("普通 1234567").c_str());
    t.options.Company1.Tourokuno = kNumber;
    t.options.Company2 = Company(Sj("大阪市北区梅田1-1").c_str(), "", Sj("北星 大阪支店").c_str(),
                                 "TEL 06-9876-5432", "", "");
}

// The text at a device point in code page 932, "<none>" when there is none.
std::string TextOr(const DrawList& list, int x, int y) {
    const std::optional<TextOp> text = TextAt(list, x, y);
    return text ? text->text : "<none>";
}

// ---- detail slips -------------------------------------------------------------

struct SlipCase {
    int prnKind;
    int meisai;
    int taxChoice;
    const char* standardRow;
    const char* reducedRow;
};

void PrintTo(const SlipCase& c, std::ostream* os) {
    *os << "kind " << c.prnKind << ", paper " << c.meisai << ", tax " << c.taxChoice;
}

class SlipRates : public testing::TestWithParam<SlipCase> {};

TEST_P(SlipRates, ShowMarksNoteAndEachRateClearOfTheRest) {
    const SlipCase& c = GetParam();
    TestJob t(c.prnKind);
    FillMixedRates(t);
    FillCompanies(t);
    t.options.Meisai = c.meisai;
    t.job.TaxChoice = c.taxChoice;
    const DrawList list = t.Draw();

    EXPECT_TRUE(HasText(list, Sj("ボールペン")));
    EXPECT_TRUE(HasText(list, Sj("お茶※")));
    EXPECT_TRUE(HasText(list, Sj("弁当※"))); // the mark follows the name, not its blanks
    EXPECT_EQ(TextsEqual(list, Sj("※")).size(), 0u);
    EXPECT_FALSE(HasText(list, Sj("( 10 ％)"))); // the rows of each rate give the rates
    ExpectClear(list, {Sj(c.standardRow), Sj(c.reducedRow), Sj("※は軽減税率(8%)対象"),
                       Sj("登録番号：T7123456789012"), Sj("お茶※"), Sj("弁当※")});
}

INSTANTIATE_TEST_SUITE_P(
    KindsFormsAndTax, SlipRates,
    testing::Values(
        SlipCase{1, 0, 0, "10%対象 \\1,200 消費税 \\120", "8%対象 \\2,580 消費税 \\206"},
        SlipCase{1, 3, 1, "10%対象 \\1,320 消費税 \\120", "8%対象 \\2,786 消費税 \\206"},
        SlipCase{2, 1, 0, "10%対象 \\1,200 消費税 \\120", "8%対象 \\2,580 消費税 \\206"},
        SlipCase{2, 2, 1, "10%対象 \\1,320 消費税 \\120", "8%対象 \\2,786 消費税 \\206"},
        SlipCase{3, 0, 1, "10%対象 \\1,320 消費税 \\120", "8%対象 \\2,786 消費税 \\206"},
        SlipCase{3, 2, 0, "10%対象 \\1,200 消費税 \\120", "8%対象 \\2,580 消費税 \\206"}));

struct RowsCase {
    int meisai;
    int adj;
};

void PrintTo(const RowsCase& c, std::ostream* os) {
    *os << "paper " << c.meisai << ", adjustment " << c.adj;
}

class SlipRateRows : public testing::TestWithParam<RowsCase> {};

// B5 forms: layout (X, Y) lands at ((X + 15) × 10, Y × 10).
TEST_P(SlipRateRows, StandBelowTheTotalAndPushTheRemarksDown) {
    const RowsCase& c = GetParam();
    TestJob t(3);
    FillMixedRates(t);
    t.options.Meisai = c.meisai;
    t.document.Doc.Head.Biko1[0] = Sj("毎度ありがとうございます。");
    const DrawList list = t.Draw();

    const int total = (200 + c.adj) * 10;
    EXPECT_EQ(TextOr(list, 670, total), Sj("合　　　計"));
    EXPECT_EQ(TextOr(list, 180, total + 60), Sj("10%対象 \\1,320 消費税 \\120"));
    EXPECT_EQ(TextOr(list, 180, total + 120), Sj("8%対象 \\2,786 消費税 \\206"));
    EXPECT_EQ(TextOr(list, 1150, total + 120), Sj("※は軽減税率(8%)対象"));
    EXPECT_EQ(TextOr(list, 170, total + 200), Sj("備　考："));
    EXPECT_EQ(TextOr(list, 340, total + 200), Sj("毎度ありがとうございます。"));
    // A rule under each rate row, and the frame 12 mm longer.
    const std::vector<LineOp> lines = LinesOf(list);
    for (const int y : {total + 110, total + 170})
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [y](const LineOp& l) {
                                   return l.y1 == y && l.y2 == y && l.x1 == 160 && l.x2 == 1700;
                               }),
                  lines.end())
            << y;
    const int frameBottom = (225 + c.adj + 12) * 10;
    EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                           [frameBottom](const LineOp& l) {
                               return l.y1 == frameBottom && l.y2 == frameBottom;
                           }),
              lines.end());
}

INSTANTIATE_TEST_SUITE_P(Adjustment, SlipRateRows, testing::Values(RowsCase{0, 0}, RowsCase{2, 6}));

TEST(SlipRates, TheNoteAndRowsCarryTheRatesOfTheSettings) {
    TestJob t(2);
    FillMixedRates(t, 5);
    t.job.TaxChoice = 0;
    const DrawList list = t.Draw();
    EXPECT_TRUE(HasText(list, Sj("※は軽減税率(5%)対象")));
    EXPECT_TRUE(HasText(list, Sj("5%対象 \\2,580 消費税 \\129")));
    EXPECT_TRUE(HasText(list, Sj("10%対象 \\1,200 消費税 \\120")));
}

// A name that fills its 40 bytes leaves no room for the mark at the slip's
// size: the name and mark print smaller, inside the name column.
TEST(SlipRates, TheMarkOfAFullLengthNameStaysInTheNameColumn) {
    for (const int meisai : {0, 1, 2, 3}) {
        SCOPED_TRACE(meisai);
        TestJob t(3);
        FillMixedRates(t);
        t.options.Meisai = meisai;
        auto& lines = t.document.Doc.Lines;
        lines[3] = Line(Sj("軽減税率対象の長い品名を四十バイトまで書"), 99, 9999, 989901);
        lines[3].Keigen = true;
        lines[5] = Line("1234567890123456789012345678901234567890", 1, 1, 1);
        lines[5].Keigen = true;
        const DrawList list = t.Draw();
        ExpectClear(list, {Sj("軽減税率対象の長い品名を四十バイトまで書※"),
                           Sj("1234567890123456789012345678901234567890※"), Sj("お茶※")});
        // A name that leaves room keeps the size of the other lines.
        EXPECT_EQ(TextsEqual(list, Sj("お茶※")).front().font, (DrawFont{FontFace::Mincho, 12}));
    }
}

TEST(SlipRates, OnlyReducedLinesBringTheRows) {
    TestJob t(3);
    FillMixedRates(t);
    for (TLineRec& line : t.document.Doc.Lines)
        line.Keigen = false;
    t.document.TakeAccount(
        ComputeAccount(0, 0, t.document.Doc.Lines, TaxRuleOf(t.options, t.document.Doc.Head), 0));
    const DrawList list = t.Draw();
    EXPECT_TRUE(HasText(list, Sj("( 10 ％)")));
    EXPECT_TRUE(HasText(list, Sj("お茶")));
    for (const TextOp& op : TextsOf(list))
        EXPECT_EQ(Utf8(op.text).find("対象"), std::string::npos) << Utf8(op.text);
}

// ---- registration number ------------------------------------------------------

TEST(SlipTourokuno, StandsBelowTheNameWithTheBlockMovedUp) {
    TestJob t(1);
    FillCompanies(t);
    const DrawList list = t.Draw();
    EXPECT_EQ(TextOr(list, 990, 290), Sj("東京都港区芝公園4-2-8"));
    EXPECT_EQ(TextOr(list, 990, 340), Sj("北星ビル3階"));
    EXPECT_EQ(TextOr(list, 990, 390), Sj("北星工業株式会社"));
    EXPECT_EQ(TextOr(list, 990, 440), Sj("登録番号：T7123456789012"));
    EXPECT_EQ(TextAt(list, 990, 440)->font, (DrawFont{FontFace::Mincho, 12}));
    EXPECT_EQ(TextOr(list, 990, 490), Sj("TEL 03-1234-5678"));
    ExpectClear(list, {Sj("東京都港区芝公園4-2-8"), Sj("北星ビル3階"), Sj("北星工業株式会社"),
                       Sj("登録番号：T7123456789012"), "TEL 03-1234-5678"});
}

// The chosen set's number is printed; a set without one prints today's block.
TEST(SlipTourokuno, FollowsTheChosenCompanySet) {
    TestJob t(3);
    FillCompanies(t);
    t.job.CompanyChoice = 1;
    DrawList list = t.Draw();
    for (const TextOp& op : TextsOf(list))
        EXPECT_EQ(op.text.find(kNumber), std::string::npos);
    EXPECT_EQ(TextOr(list, 990, 340), Sj("大阪市北区梅田1-1"));

    t.options.Company2.Tourokuno = "T1000000000001";
    list = t.Draw();
    EXPECT_EQ(TextOr(list, 990, 440), Sj("登録番号：T1000000000001"));
}

struct FormCase {
    int goukei;
    std::vector<int> partsY; // SectionY of each part, tenths of a millimetre
    double points;
    int y; // layout Y of the number, tenths of a millimetre
};

void PrintTo(const FormCase& c, std::ostream* os) {
    *os << "form " << c.goukei;
}

class InvoiceTourokuno : public testing::TestWithParam<FormCase> {};

// Total invoice forms: layout (X, Y) lands at ((X − 20) × 10, (Y + SectionY) × 10).
TEST_P(InvoiceTourokuno, StandsInTheIssuersBlockOfEveryPart) {
    const FormCase& c = GetParam();
    TestJob t(4);
    FillCompanies(t);
    t.options.Goukei = c.goukei;
    t.options.PrnPos = 2;
    const DrawList list = t.Draw();
    const std::string line = Sj("登録番号：T7123456789012");
    std::vector<TextOp> found = TextsEqual(list, line);
    ASSERT_EQ(found.size(), c.partsY.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
        EXPECT_EQ(found[i].x, 1100);
        EXPECT_EQ(found[i].y, c.y + c.partsY[i]);
        EXPECT_EQ(found[i].font, (DrawFont{FontFace::Mincho, c.points}));
    }
    ExpectClear(list, {line});
}

INSTANTIATE_TEST_SUITE_P(Forms, InvoiceTourokuno,
                         testing::Values(FormCase{0, {0, 1050}, 12, 410},
                                         FormCase{2, {0, 1015, 1990}, 9, 377},
                                         FormCase{3, {0, 995, 1985}, 8, 380},
                                         FormCase{4, {0, 995, 1985}, 8, 380}));

TEST(InvoiceTourokuno, PlainA4MovesTheTelephoneAndBankLinesDown) {
    TestJob t(4);
    FillCompanies(t);
    const DrawList list = t.Draw();
    EXPECT_EQ(TextOr(list, 1100, 360), Sj("北星工業株式会社"));
    EXPECT_EQ(TextOr(list, 1100, 455), Sj("TEL 03-1234-5678"));
    EXPECT_EQ(TextOr(list, 1100, 510), Sj("みずほ銀行 芝支店"));
    EXPECT_EQ(TextOr(list, 1100, 560), Sj("普通 1234567"));
    ExpectClear(list, {Sj("北星工業株式会社"), "TEL 03-1234-5678", Sj("みずほ銀行 芝支店"),
                       Sj("普通 1234567")});
}

// GB942 leaves less than a line of the smallest print between the telephone
// and the bank lines: the number is not printed there.
TEST(InvoiceTourokuno, GB942HasNoRoomForIt) {
    TestJob t(4);
    FillCompanies(t);
    t.options.Goukei = 1;
    const DrawList list = t.Draw();
    for (const TextOp& op : TextsOf(list))
        EXPECT_EQ(op.text.find(kNumber), std::string::npos);
}

// ---- total invoice on plain A4 ------------------------------------------------

struct A4Case {
    int taxChoice;
    const char* standardRow;
    const char* reducedRow;
};

void PrintTo(const A4Case& c, std::ostream* os) {
    *os << "tax " << c.taxChoice;
}

class A4Rates : public testing::TestWithParam<A4Case> {};

TEST_P(A4Rates, StandUnderTheBoxesOfBothCopiesAboveTheRemark) {
    const A4Case& c = GetParam();
    TestJob t(4);
    FillMixedRates(t);
    FillCompanies(t);
    t.job.TaxChoice = c.taxChoice;
    const DrawList list = t.Draw();
    for (const int s : {0, 1050}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(TextOr(list, 50, 860 + s), Sj(c.standardRow));
        EXPECT_EQ(TextOr(list, 950, 860 + s), Sj(c.reducedRow));
        EXPECT_EQ(TextOr(list, 50, 920 + s).rfind(Sj("備考："), 0), 0u);
    }
    ExpectClear(list, {Sj(c.standardRow), Sj(c.reducedRow)});
    // The total invoice prints no item lines, so no note on the mark.
    EXPECT_FALSE(HasText(list, Sj("※は軽減税率(8%)対象")));
}

INSTANTIATE_TEST_SUITE_P(
    TaxChoice, A4Rates,
    testing::Values(A4Case{0, "10%対象 \\1,200 消費税 \\120", "8%対象 \\2,580 消費税 \\206"},
                    A4Case{1, "10%対象 \\1,320 消費税 \\120", "8%対象 \\2,786 消費税 \\206"}));

// The boxes name no rate, and "税  別" leaves the tax box empty: a registered
// issuer's invoice with standard lines only gives its rate and tax in the
// row of that rate.
TEST(A4Rates, ARegisteredIssuerShowsTheOneRateOfStandardLines) {
    for (const auto& [taxChoice, row] : {std::pair{0, "10%対象 \\1,200 消費税 \\120"},
                                         std::pair{1, "10%対象 \\1,320 消費税 \\120"}}) {
        SCOPED_TRACE(taxChoice);
        TestJob t(4);
        FillMixedRates(t);
        for (TLineRec& line : t.document.Doc.Lines)
            line.Keigen = false;
        t.document.Doc.Lines[1] = TLineRec{};
        t.document.Doc.Lines[2] = TLineRec{};
        t.document.TakeAccount(ComputeAccount(0, 0, t.document.Doc.Lines,
                                              TaxRuleOf(t.options, t.document.Doc.Head), 0));
        FillCompanies(t);
        t.job.TaxChoice = taxChoice;
        DrawList list = t.Draw();
        for (const int s : {0, 1050}) {
            EXPECT_EQ(TextOr(list, 50, 860 + s), Sj(row));
            EXPECT_EQ(TextOr(list, 50, 920 + s).rfind(Sj("備考："), 0), 0u);
        }
        for (const TextOp& op : TextsOf(list))
            EXPECT_EQ(Utf8(op.text).find("8%"), std::string::npos) << Utf8(op.text);
        ExpectClear(list, {Sj(row)});

        // Without a registration number the sheet is today's.
        t.options.Company1.Tourokuno = "";
        list = t.Draw();
        EXPECT_FALSE(HasText(list, Sj(row)));
        EXPECT_EQ(TextOr(list, 50, 870).rfind(Sj("備考："), 0), 0u);
    }
}

} // namespace

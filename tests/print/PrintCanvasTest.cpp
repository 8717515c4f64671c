/*
 * Checks how a print canvas turns millimetres on the layout into device pixels and records the
 * result in a drawing list. Each test sets the resolution, print kind and options, then the base,
 * section, pen or font where it matters, draws, and reads the recorded texts or rules back from
 * the list. The position is the sum of coordinate, base or section and the kind's offset, scaled
 * to pixels and rounded with halves to even. Many tests use 254 dpi, where one millimetre is ten
 * pixels and the expected numbers can be read directly.
 */
#include "core/print/PrintCanvas.h"

#include "DrawQuery.h"
#include "core/settings/OptionRec.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

TOptionRec OptionsWithMeisai(int meisai) {
    TOptionRec options;
    options.Meisai = meisai;
    return options;
}

struct TextPlaceCase {
    int prnKind;
    int meisai;
    float baseX;
    float x;
    float y;
    int deviceX;
    int deviceY;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// struct; a failing case is then named by these values.
void PrintTo(const TextPlaceCase& c, std::ostream* os) {
    *os << "kind " << c.prnKind << ", paper " << c.meisai << ", pixel " << c.deviceX << " "
        << c.deviceY;
}

class TextPlace : public testing::TestWithParam<TextPlaceCase> {};

// At 360 dpi a millimetre is 14.1732 pixels: base 15 plus x 45 is 60 mm, or 850.4, giving 850.
// Papers 1 and 3 stretch kinds 1 to 3, texts by about 1.157 across but 1.15 down, hence 984 and
// 163.
TEST_P(TextPlace, LandsOnTheDevicePixel) {
    const TextPlaceCase& c = GetParam();
    const TOptionRec options = OptionsWithMeisai(c.meisai);
    TPrintCanvas canvas(360, 360, KindOfTag(c.prnKind), options);
    canvas.SetBaseX(c.baseX);
    canvas.PrnText("A", c.x, c.y);
    const std::vector<TextOp> texts = TextsOf(canvas.List());
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].x, c.deviceX);
    EXPECT_EQ(texts[0].y, c.deviceY);
}

INSTANTIATE_TEST_SUITE_P(
    At360Dpi, TextPlace,
    testing::Values(TextPlaceCase{1, 0, 15, 45, 10, 850, 142},  // B5 detail slip
                    TextPlaceCase{3, 1, 15, 45, 10, 984, 163},  // A4 stretch of texts
                    TextPlaceCase{2, 3, 15, 45, 10, 984, 163},  // A4 with adjustment row
                    TextPlaceCase{2, 2, 15, 45, 10, 850, 142},  // B5 with adjustment row
                    TextPlaceCase{4, 1, -20, 20, 0, 0, 0},      // total invoice: X 20 is the edge
                    TextPlaceCase{4, 3, -20, 65, 10, 638, 142}, // no stretch for kind 4
                    TextPlaceCase{1, 0, 15, 0, 0, 213, 0}));

// The same 60 mm that put a text at 984 puts a rule at 978, because rules take 1.15 across as
// well.
TEST(PrintCanvas, StretchesRulesLessThanTextsOnA4) {
    const TOptionRec options = OptionsWithMeisai(1);
    TPrintCanvas canvas(360, 360, PrintKind::Mitsumori, options);
    canvas.SetBaseX(15);
    canvas.PrnLine(45, 10, 45, 20);
    const std::vector<LineOp> lines = LinesOf(canvas.List());
    ASSERT_EQ(lines.size(), 1u);
    // 60 mm and 10 mm, times 14.1732 pixels per mm, times 1.15.
    EXPECT_EQ(lines[0].x1, 978);
    EXPECT_EQ(lines[0].y1, 163);
    EXPECT_EQ(lines[0].x2, 978);
    EXPECT_EQ(lines[0].y2, 326);
}

// For kind 4, x is 3 mm or 30 pixels, and y is section 10 plus 4.5, so 14.5 mm or 145 pixels. A
// negative offset moves up: 10 less 2 gives 80.
TEST(PrintCanvas, AddsTheOffsetsOfThePrintKind) {
    TOptionRec options;
    options.Skip1h = 1.5f;
    options.Skip1v = -2;
    options.Skip22 = 3;
    options.Skip21 = 4.5f;
    struct OffsetCase {
        int prnKind;
        int x;
        int y;
    };
    // Kinds 1..3 move by (Skip1h, Skip1v), kind 4 by (Skip22, Skip21).
    for (const OffsetCase& c :
         {OffsetCase{1, 15, 80}, OffsetCase{3, 15, 80}, OffsetCase{4, 30, 145}}) {
        TPrintCanvas canvas(254, 254, KindOfTag(c.prnKind), options);
        canvas.SetSectionY(10);
        canvas.PrnText("A", 0, 0);
        const TextOp text = TextsOf(canvas.List()).at(0);
        EXPECT_EQ(text.x, c.x) << "kind " << c.prnKind;
        EXPECT_EQ(text.y, c.y) << "kind " << c.prnKind;
    }
}

TEST(PrintCanvas, PlacesTheSectionBelowTheTopOfTheSheet) {
    TOptionRec options;
    TPrintCanvas canvas(254, 254, PrintKind::Goukei, options);
    canvas.SetBaseX(-20);
    canvas.SetSectionY(101.5f);
    // The section shifts only y: 101.5 mm becomes 1015, while base -20 brings x 20 and 220 to 0
    // and 2000.
    canvas.PrnLine(20, 0, 220, 0);
    const LineOp line = LinesOf(canvas.List()).at(0);
    EXPECT_EQ((std::tuple{line.x1, line.y1, line.x2, line.y2}), (std::tuple{0, 1015, 2000, 1015}));
}

TEST(PrintCanvas, RoundsHalvesToEven) {
    EXPECT_EQ(RoundHalfEven(0.5), 0);
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(-2.5), -2);
    EXPECT_EQ(RoundHalfEven(2.5000001), 3);
    // At 254 dpi a pixel is 0.1 mm: 15.25 mm is 152.5 pixels, 15.75 mm 157.5.
    TOptionRec options;
    TPrintCanvas canvas(254, 254, PrintKind::Mitsumori, options);
    canvas.SetBaseX(15);
    // The two coordinates round in opposite directions, so plain truncation or halves always up
    // would fail: x is 152.5 and drops to 152, y is 7.5 and rises to 8.
    canvas.PrnText("A", 0.25f, 0.75f);
    const TextOp text = TextsOf(canvas.List()).at(0);
    EXPECT_EQ(text.x, 152);
    EXPECT_EQ(text.y, 8);
}

struct PenCase {
    int dpi;
    int thin;
    int thick;
};

// The expected widths fit 1/72 inch for the thick pen and 1/180 inch for the thin one: 1200 dpi
// gives 16.67 and 6.67, rounded to 17 and 7.
TEST(PrintCanvas, PensAreFractionsOfAnInch) {
    TOptionRec options;
    // 180 dpi: 2.5 pixels for the thick pen, a half that goes to the even 2.
    for (const PenCase& c : {PenCase{360, 2, 5}, PenCase{600, 3, 8}, PenCase{300, 2, 4},
                             PenCase{180, 1, 2}, PenCase{1200, 7, 17}}) {
        TPrintCanvas canvas(c.dpi, c.dpi, PrintKind::Mitsumori, options);
        EXPECT_EQ(canvas.ThinPen(), c.thin) << c.dpi << " dpi";
        EXPECT_EQ(canvas.ThickPen(), c.thick) << c.dpi << " dpi";
    }
}

TEST(PrintCanvas, PixelsPerMillimetreFollowTheResolution) {
    TOptionRec options;
    TPrintCanvas canvas(360, 600, PrintKind::Mitsumori, options);
    EXPECT_FLOAT_EQ(canvas.PixPerMmX(), 14.173228f);
    EXPECT_FLOAT_EQ(canvas.PixPerMmY(), 23.622047f);
    EXPECT_EQ(canvas.List().dpiX, 360);
    EXPECT_EQ(canvas.List().dpiY, 600);
}

TEST(PrintCanvas, BoxIsFourRulesWithTheCurrentPen) {
    TOptionRec options;
    TPrintCanvas canvas(254, 254, PrintKind::Goukei, options);
    canvas.SetBaseX(-20);
    canvas.SetPen(5, PenStyle::Dot);
    canvas.PrnBox(30, 10, 40, 20);
    const std::vector<LineOp> expected = {
        {100, 100, 200, 100, 5, PenStyle::Dot}, // top
        {100, 100, 100, 200, 5, PenStyle::Dot}, // left
        {100, 200, 200, 200, 5, PenStyle::Dot}, // bottom
        {200, 100, 200, 200, 5, PenStyle::Dot}, // right
    };
    // Comparing whole vectors also fixes the order of the four rules and the pen of each.
    EXPECT_EQ(LinesOf(canvas.List()), expected);
}

TEST(PrintCanvas, TextsCarryTheCurrentFont) {
    TOptionRec options;
    TPrintCanvas canvas(254, 254, PrintKind::Mitsumori, options);
    canvas.SetFont(FontFace::Gothic, 14, true);
    canvas.PrnText("a", 0, 0);
    canvas.SetFont(FontFace::Mincho, 16, false, true);
    canvas.PrnText("b", 0, 0);
    const std::vector<TextOp> texts = TextsOf(canvas.List());
    ASSERT_EQ(texts.size(), 2u);
    // SetFont and DrawFont take their two flags in opposite order: the third argument of SetFont
    // is the fourth member here. The first text keeps its font although SetFont was called again
    // before the list was read.
    EXPECT_EQ(texts[0].font, (DrawFont{FontFace::Gothic, 14, false, true}));
    EXPECT_EQ(texts[1].font, (DrawFont{FontFace::Mincho, 16, true, false}));
}

} // namespace

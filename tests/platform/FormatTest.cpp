/*
 * Checks Format, which fills a format text from a braced list of integers, reals and texts and
 * raises EConvertError when a conversion and its argument do not fit. Widths count code page 932
 * bytes, so a full-width character takes two columns. The tables pin padding and rounding; the
 * tests after them cover currency, texts, widths taken from arguments, and errors.
 */
#include "core/platform/Format.h"

#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"

#include <gtest/gtest.h>

namespace {

struct IntCase {
    const char* format;
    int value;
    const char* expected;
};

void PrintTo(const IntCase& c, std::ostream* os) {
    *os << c.format << " " << c.value;
}

class FormatInteger : public testing::TestWithParam<IntCase> {};

TEST_P(FormatInteger, PadsToTheWidth) {
    EXPECT_EQ(Format(GetParam().format, {GetParam().value}), GetParam().expected);
}

// The width is a minimum and does not cut: 123 under "%2d" stays "123". A minus in the format puts
// the blanks on the right.
INSTANTIATE_TEST_SUITE_P(Integers, FormatInteger,
                         testing::Values(IntCase{"%d", 42, "42"}, IntCase{"%d", -7, "-7"},
                                         IntCase{"%2d", 5, " 5"}, IntCase{"%2d", 123, "123"},
                                         IntCase{"%8d", -1234, "   -1234"},
                                         IntCase{"%1d", 10, "10"}, IntCase{"%4d", 1001, "1001"},
                                         IntCase{"%7d", 0, "      0"},
                                         IntCase{"[%-4d]", 12, "[12  ]"}));

struct RealCase {
    const char* format;
    double value;
    const char* expected;
};

void PrintTo(const RealCase& c, std::ostream* os) {
    *os << c.format << " " << c.value;
}

class FormatReal : public testing::TestWithParam<RealCase> {};

// Rounding goes by the decimal text, not the binary value: 0.15 is stored slightly too low, yet
// "0.15" rounds to 0.2. A value that rounds to zero loses its sign, so -0.04 gives " 0.0".
TEST_P(FormatReal, RoundsTheDecimalTextHalfAwayFromZero) {
    EXPECT_EQ(Format(GetParam().format, {GetParam().value}), GetParam().expected);
}

// "%f" without a precision gives two decimals, as 1.005 shows.
INSTANTIATE_TEST_SUITE_P(
    Reals, FormatReal,
    testing::Values(RealCase{"%4.1f", 1.26, " 1.3"}, RealCase{"%4.1f", 1.25, " 1.3"},
                    RealCase{"%4.1f", 0.15, " 0.2"}, // binary 0.1499999...
                    RealCase{"%4.1f", 0.0, " 0.0"}, RealCase{"%4.1f", -2.5, "-2.5"},
                    RealCase{"%4.1f", 12.0, "12.0"}, RealCase{"%4.1f", 123.45, "123.5"},
                    RealCase{"%4.1f", 9.96, "10.0"}, RealCase{"%4.1f", -0.04, " 0.0"},
                    RealCase{"%7.0f", -1234.5, "  -1235"}, RealCase{"%7.0f", 2.5, "      3"},
                    RealCase{"%7.0f", -0.5, "     -1"}, RealCase{"%7.0f", 1234.4999, "   1234"},
                    RealCase{"%7.0f", 99999.5, " 100000"}, RealCase{"%2.0f", 5.0, " 5"},
                    RealCase{"%2.0f", 10.5, "11"}, RealCase{"%f", 1.005, "1.01"},
                    RealCase{"%8.0n", 1234.0, "   1,234"}, RealCase{"%8.0n", -1234.0, "  -1,234"},
                    RealCase{"%8.0n", 1234567.0, "1,234,567"}, RealCase{"%4.0n", 999.0, " 999"},
                    RealCase{"%8.0N", 1000.0, "   1,000"}, RealCase{"%.2n", 1234.567, "1,234.57"}));

TEST(Format, NumberAndCurrencyTakeWholeYen) {
    EXPECT_EQ(Format("%8.0n", {99999999}), "99,999,999");
    EXPECT_EQ(Format("%8.0m", {1234}), "  \\1,234");
    // The sign and the yen byte count toward the width: "-\1,234" has 7 bytes, so one blank goes
    // in front.
    EXPECT_EQ(Format("%8.0m", {-1234}), " -\\1,234");
    EXPECT_EQ(Format("%8.0m", {0}), "      \\0");
    EXPECT_EQ(Format("%m", {1234567}), "\\1,234,567");
    EXPECT_EQ(Format("%8.0m", {1234.5}), "  \\1,235");
    // The yen sign of code page 932 is the byte 0x5C.
    EXPECT_EQ(cp932::ToUtf8(Format("%m", {-5000})), "-¥5,000");
}

TEST(Format, TextsArePaddedInBytes) {
    const std::string name = Sj("株式会社"); // 8 bytes
    EXPECT_EQ(Format("%-12s|", {name}), name + "    |");
    EXPECT_EQ(Format("%12s|", {name}), "    " + name + "|");
    EXPECT_EQ(Format("%-4s|", {name}), name + "|");
    EXPECT_EQ(Format("%-s", {name}), name);
    // "*" takes its width from the argument before the text, and a negative one aligns left. Here
    // 10 less the 8 bytes of the name leaves 2 blanks.
    EXPECT_EQ(Format("%*s", {10, name}), "  " + name);
    EXPECT_EQ(Format("%*s|", {-10, name}), name + "  |");
    // An empty text is padded like any other: "%7s" gives 7 blanks, which with the literal blank
    // before it make the 8 expected here.
    EXPECT_EQ(Format(" %-40s %4s %7s %8s", {Sj("品名"), "12", "", "1200"}),
              " " + Sj("品名") + std::string(36, ' ') + "   12" + std::string(8, ' ') +
                  "     1200");
}

TEST(Format, TakesRecordFieldsAsTexts) {
    const FixedText<10> seiri("123");
    EXPECT_EQ(Format(" No.%8s ", {seiri}), " No.     123 ");
}

TEST(Format, MixesLiteralTextAndConversions) {
    EXPECT_EQ(Format(Sj("%s明細書をプリンターに印字します。"), {Sj("請求")}),
              Sj("請求明細書をプリンターに印字します。"));
    EXPECT_EQ(Format(Sj("( %d ％)"), {8}), Sj("( 8 ％)"));
    EXPECT_EQ(Format("100%%", {}), "100%");
    EXPECT_EQ(Format("%s  %2s", {"a", "9"}), "a   9");
}

// Texts and numbers are not converted into each other, nor is 1.5 cut down for "%d". An unknown
// conversion letter and a "%" that ends the text are errors too.
TEST(Format, MismatchedOrMissingArgumentsRaiseConvertError) {
    EXPECT_THROW(Format("%d", {"12"}), EConvertError);
    EXPECT_THROW(Format("%d", {1.5}), EConvertError);
    EXPECT_THROW(Format("%s", {12}), EConvertError);
    EXPECT_THROW(Format("%f", {"1.5"}), EConvertError);
    EXPECT_THROW(Format("%d %d", {1}), EConvertError);
    EXPECT_THROW(Format("%q", {1}), EConvertError);
    EXPECT_THROW(Format("50%", {}), EConvertError);
}

} // namespace

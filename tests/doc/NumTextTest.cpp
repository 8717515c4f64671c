/*
 * Checks, case table by case table, how amounts are laid out as padded text and how numbers and
 * fields are read back from text that may hold blanks, commas, signs or Japanese characters. Each
 * table pairs a small case struct with a parameterised suite whose single expectation runs once
 * per case, and gtest uses the struct's PrintTo overload to name the case that failed. Texts are
 * byte strings in code page 932, so positions and counts are in bytes and a full-width character
 * takes two of them. PrintTo converts to UTF-8 where the text can hold such characters.
 */
#include "core/doc/NumText.h"

#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"

#include <gtest/gtest.h>

namespace {

std::string Blanks(std::size_t n) {
    return std::string(n, ' ');
}

// The expected text is the whole padded result, so a case checks the field width as well as the
// digits and commas.
struct AmountCase {
    const char* format;
    std::int32_t value;
    std::string expected;
};

void PrintTo(const AmountCase& c, std::ostream* os) {
    *os << c.format << " " << c.value;
}

class FormatAmountTable : public testing::TestWithParam<AmountCase> {};

// The field is wider than the number in the format, leaving room for commas: %4.0n gives 5
// characters, %7.0n gives 9 and %8.0n gives 10. A longer amount is not cut: 99,999,999 takes 10
// characters even with %4.0n.
TEST_P(FormatAmountTable, RightAlignsInTheFieldWidth) {
    EXPECT_EQ(FormatAmount(GetParam().format, GetParam().value), GetParam().expected);
}

// Lower-case n leaves a zero blank, upper-case N prints it as 0. The sign counts towards the
// width, so -1,234 gets four blanks to make 10. The lowest 32-bit value is written as -2147483647
// - 1 because 2147483648 itself does not fit an int literal.
INSTANTIATE_TEST_SUITE_P(
    Formats, FormatAmountTable,
    testing::Values(
        AmountCase{"%4.0n", 0, Blanks(5)}, AmountCase{"%4.0n", 5, Blanks(4) + "5"},
        AmountCase{"%4.0n", 1234, "1,234"}, AmountCase{"%4.0n", 99999999, "99,999,999"},
        AmountCase{"%4.0n", 12345, "12,345"}, AmountCase{"%7.0n", 0, Blanks(9)},
        AmountCase{"%7.0n", 5, Blanks(8) + "5"}, AmountCase{"%7.0n", 1234, Blanks(4) + "1,234"},
        AmountCase{"%7.0n", 99999999, "99,999,999"}, AmountCase{"%8.0n", 0, Blanks(10)},
        AmountCase{"%8.0n", 5, Blanks(9) + "5"}, AmountCase{"%8.0n", 1234, Blanks(5) + "1,234"},
        AmountCase{"%8.0n", 99999999, "99,999,999"}, AmountCase{"%8.0N", 0, Blanks(9) + "0"},
        AmountCase{"%8.0N", 5, Blanks(9) + "5"}, AmountCase{"%8.0N", 1234, Blanks(5) + "1,234"},
        AmountCase{"%8.0N", -1234, Blanks(4) + "-1,234"},
        AmountCase{"%8.0N", 99999999, "99,999,999"},
        AmountCase{"%8.0N", -2147483647 - 1, "-2,147,483,648"}));

// A format outside the n and N kinds raises an error; it does not fall back to plain formatting.
TEST(FormatAmount, RefusesOtherFormats) {
    EXPECT_THROW(FormatAmount("%8d", 1), std::invalid_argument);
}

struct IntCase {
    std::string text;
    std::int32_t value;
};

void PrintTo(const IntCase& c, std::ostream* os) {
    *os << '"' << cp932::ToUtf8(c.text) << '"';
}

class StripToIntTable : public testing::TestWithParam<IntCase> {};

// Everything but digits and minus signs is dropped before the conversion, and a text with nothing
// left counts as 0. Working byte by byte is enough for Japanese text, because the second byte of a
// code page 932 character is 0x40 or higher and so cannot look like a digit or a minus.
TEST_P(StripToIntTable, KeepsDigitsAndMinusSigns) {
    EXPECT_EQ(StripToInt(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, StripToIntTable,
                         testing::Values(IntCase{"1,234", 1234}, IntCase{" -500", -500},
                                         IntCase{"\\12", 12}, IntCase{"", 0}, IntCase{"    ", 0},
                                         IntCase{Sj("１２３"), 0}, IntCase{Sj("¥1,234円"), 1234},
                                         IntCase{"  -1,234", -1234},
                                         // 0x82 0x60 is "Ａ": no byte of it is a digit.
                                         IntCase{Sj("Ａ5"), 5}));

// Texts that still hold something after stripping, but no integer. A lone minus fails although
// blanks give 0, and 9999999999 fails because it is beyond the 32-bit maximum of 2147483647.
class StripToIntFails : public testing::TestWithParam<const char*> {};

TEST_P(StripToIntFails, RaisesConvertError) {
    EXPECT_THROW(StripToInt(GetParam()), EConvertError);
}

INSTANTIATE_TEST_SUITE_P(NotIntegers, StripToIntFails,
                         testing::Values("1-2", "-", " - ", "--5", "12-", "9999999999"));

// The message quotes what is left after stripping, 1-2, and not the typed 1 - 2. The message bytes
// are code page 932, hence Sj on the expected side.
TEST(StripToInt, ErrorQuotesTheStrippedText) {
    try {
        StripToInt("1 - 2");
        // Reached when no exception came; without it the test would pass in that case.
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()), Sj("'1-2' は有効な整数値ではありません。"));
    }
}

struct BoolCase {
    std::string text;
    bool expected;
};

void PrintTo(const BoolCase& c, std::ostream* os) {
    *os << '"' << cp932::ToUtf8(c.text) << '"';
}

class IsNumTextTable : public testing::TestWithParam<BoolCase> {};

// The check looks at the characters, not at their order: 1,2-3 passes although it strips to 12-3,
// a shape StripToInt refuses. The other way round, \12 is refused here while StripToInt reads it
// as 12.
TEST_P(IsNumTextTable, AcceptsBlanksCommasMinusAndDigits) {
    EXPECT_EQ(IsNumText(GetParam().text), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Texts, IsNumTextTable,
                         testing::Values(BoolCase{"", true}, BoolCase{"1,2-3", true},
                                         BoolCase{" 1 234 ", true}, BoolCase{"12a", false},
                                         BoolCase{"1.5", false}, BoolCase{"+5", false},
                                         BoolCase{Sj("１"), false}, BoolCase{"\\12", false}));

// The start counts from 1, as the case 1234 from 2 for 2 giving 23 shows.
struct SubCase {
    std::string text;
    int start;
    int count;
    std::int32_t value;
};

void PrintTo(const SubCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" " << c.start << " " << c.count;
}

class SubStrToIntTable : public testing::TestWithParam<SubCase> {};

// A text shorter than the count gives 0, even when the range holds digits: 123 from 2 for 4. A
// longer text whose range runs past its end is clipped instead: 12345 from 4 for 4 gives 45.
TEST_P(SubStrToIntTable, ReadsTheRange) {
    EXPECT_EQ(SubStrToInt(GetParam().text, GetParam().start, GetParam().count), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Ranges, SubStrToIntTable,
                         testing::Values(SubCase{"abc", 1, 4, 0}, SubCase{"123", 1, 4, 0},
                                         SubCase{"123", 2, 4, 0}, SubCase{"1234", 6, 2, 0},
                                         SubCase{"1234", 2, 2, 23}, SubCase{"12345", 4, 4, 45},
                                         SubCase{"  -12  99", 1, 6, -12},
                                         SubCase{"x 1,234y", 2, 6, 1234},
                                         SubCase{"1234", 1, 0, 0}));

// The range cuts out 1-2, which raises the same error as the whole text would in StripToInt.
TEST(SubStrToInt, FailsLikeStripToInt) {
    EXPECT_THROW(SubStrToInt("1-2345", 1, 3), EConvertError);
}

struct FieldCase {
    std::string text;
    int start;
    int count;
    std::string expected;
};

void PrintTo(const FieldCase& c, std::ostream* os) {
    *os << '"' << cp932::ToUtf8(c.text) << "\" " << c.start << " " << c.count;
}

class FieldTextTable : public testing::TestWithParam<FieldCase> {};

// A range past the end is clipped or empty, never an error in these cases. Leading blanks stay,
// and trimming stops at the first byte from the end that is not an ASCII space, so a tab or a
// full-width blank is kept.
TEST_P(FieldTextTable, TakesTheRangeWithoutTrailingBlanks) {
    EXPECT_EQ(FieldText(GetParam().text, GetParam().start, GetParam().count), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, FieldTextTable,
    testing::Values(FieldCase{"ab  ", 1, 4, "ab"}, FieldCase{"    ", 1, 4, ""},
                    FieldCase{"  ab  cd", 1, 6, "  ab"}, FieldCase{"abcdef", 3, 2, "cd"},
                    FieldCase{"abc", 2, 10, "bc"}, FieldCase{"abc", 4, 2, ""},
                    FieldCase{"abc", 9, 2, ""}, FieldCase{"abc", 1, 0, ""},
                    FieldCase{Sj("あ　"), 1, 4, Sj("あ　")}, // a full-width blank stays
                    FieldCase{"a\t ", 1, 3, "a\t"}));

struct RealCase {
    std::string text;
    double value;
};

void PrintTo(const RealCase& c, std::ostream* os) {
    *os << '"' << cp932::ToUtf8(c.text) << '"';
}

class ParseRealTable : public testing::TestWithParam<RealCase> {};

// Blanks between digits are skipped, so "1 2" is 12, and another character ends the number, so
// 12a-3 is 12. A second point or a doubled sign makes the result 0 instead of raising an error.
TEST_P(ParseRealTable, CollectsSignDigitsAndPoint) {
    EXPECT_DOUBLE_EQ(ParseReal(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseRealTable,
    testing::Values(RealCase{" 12.5", 12.5}, RealCase{"1 2", 12}, RealCase{"-3.5mm", -3.5},
                    RealCase{"abc", 0}, RealCase{"1.2.3", 0}, RealCase{"--1", 0}, RealCase{"+5", 5},
                    RealCase{" 0.5 ", 0.5}, RealCase{"", 0}, RealCase{"-", 0}, RealCase{"- ", 0},
                    RealCase{"5.", 5}, RealCase{".5", 0.5}, RealCase{"12a-3", 12},
                    RealCase{"1.5.", 0}, RealCase{Sj("２"), 0}, RealCase{"3" + Sj("ｍｍ"), 3},
                    // 40 digits: those after the 32nd are dropped.
                    RealCase{std::string(32, '1') + std::string(8, '9'), 1.1111111111111111e31}));

// These are collected as they stand and then fail to convert. A lone plus fails although a lone
// minus gives 0 in the table above.
class ParseRealFails : public testing::TestWithParam<const char*> {};

TEST_P(ParseRealFails, RaisesConvertError) {
    EXPECT_THROW(ParseReal(GetParam()), EConvertError);
}

INSTANTIATE_TEST_SUITE_P(NotNumbers, ParseRealFails, testing::Values("+", ".", "5-", "1-2", "-."));

// A count of zero or below compares nothing and so reports equality, even for different texts.
TEST(BytesEqual, ComparesTheGivenCount) {
    EXPECT_TRUE(BytesEqual("abcX", "abcY", 3));
    EXPECT_FALSE(BytesEqual("abcX", "abcY", 4));
    EXPECT_TRUE(BytesEqual("a", "b", 0));
    EXPECT_TRUE(BytesEqual("a", "b", -1));
}

} // namespace

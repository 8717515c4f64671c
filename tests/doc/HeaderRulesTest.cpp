/*
 * Checks the rules that bring header input into its stored form: date parts, postal code and memo.
 * In the date rules 0 stands for an empty part, which DatePartText turns into two blanks.
 * CheckedDay gets its limit from LastDayOfMonth, so the day depends on month and year. Postal code
 * and memo are measured in CP932 bytes, which is why the cases pass through Sj.
 */
#include "core/doc/HeaderRules.h"

#include "core/doc/EraCalendar.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

namespace {

TEST(DateRulesTest, YearBelowZeroBecomesEmpty) {
    EXPECT_EQ(CheckedYear(-1), 0);
    EXPECT_EQ(CheckedYear(0), 0);
    EXPECT_EQ(CheckedYear(8), 8);
}

TEST(DateRulesTest, MonthOutsideTheYearBecomesEmpty) {
    EXPECT_EQ(CheckedMonth(13), 0);
    EXPECT_EQ(CheckedMonth(0), 0);
    EXPECT_EQ(CheckedMonth(-3), 0);
    EXPECT_EQ(CheckedMonth(1), 1);
    EXPECT_EQ(CheckedMonth(12), 12);
}

// All four members have the same type and the day comes first, so swapped values in a case would
// still compile.
struct DayCase {
    std::int32_t day, month, year, expected;
};

void PrintTo(const DayCase& c, std::ostream* os) {
    *os << "day " << c.day << " month " << c.month << " year " << c.year;
}

class DayTest : public testing::TestWithParam<DayCase> {};

// Without an era name, as here, the year's leap day is the previous era's.
TEST_P(DayTest, DayIsCutToTheMonthsLastDay) {
    const DayCase& c = GetParam();
    EXPECT_EQ(CheckedDay(c.day, LastDayOfMonth("", c.year, c.month)), c.expected);
}

// For day 30, month 2, year 8 the limit is 29, since 8 is divisible by four, and the day becomes
// 29. Days below 1 become 0, the empty part, and are not raised to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, DayTest,
    testing::Values(DayCase{30, 2, 8, 29},                        // divisible by 4
                    DayCase{30, 2, 9, 28}, DayCase{30, 2, 0, 29}, // empty year counts as 0
                    DayCase{29, 2, 9, 28}, DayCase{31, 4, 9, 30}, DayCase{31, 6, 9, 30},
                    DayCase{31, 9, 9, 30}, DayCase{31, 11, 9, 30},
                    DayCase{31, 0, 9, 31}, // empty month
                    DayCase{31, 12, 9, 31}, DayCase{45, 1, 9, 31}, DayCase{0, 1, 9, 0},
                    DayCase{-5, 1, 9, 0}, DayCase{15, 2, 9, 15}));

TEST(DateRulesTest, PartTextIsRightAlignedInTwoCharactersOrBlank) {
    EXPECT_EQ(DatePartText(5), " 5");
    EXPECT_EQ(DatePartText(12), "12");
    EXPECT_EQ(DatePartText(0), "  ");
}

struct YubinCase {
    const char* typed; // UTF-8
    const char* expected;
};

void PrintTo(const YubinCase& c, std::ostream* os) {
    *os << '"' << c.typed << '"';
}

class YubinTest : public testing::TestWithParam<YubinCase> {};

TEST_P(YubinTest, Normalises) {
    EXPECT_EQ(NormalizeYubin(Sj(GetParam().typed)), Sj(GetParam().expected));
}

// A hyphen goes in after the third digit when there are 5 or 7 digits; 3 digits are padded with
// blanks to six characters, and 4 or 6 stay as typed. The first 10 bytes of "1-2-3-4-5-6-7" are
// "1-2-3-4-5-", which hold five digits and give "123-45". 〒 takes two bytes, so "〒123-4567" just
// fits into the 10.
INSTANTIATE_TEST_SUITE_P(Cases, YubinTest,
                         testing::Values(YubinCase{"1234567", "123-4567"},
                                         YubinCase{"123-4567", "123-4567"},
                                         YubinCase{"12345", "123-45"}, YubinCase{"123", "123   "},
                                         YubinCase{"060-0001", "060-0001"},
                                         YubinCase{"100 0001", "100-0001"},
                                         YubinCase{"1234", "1234"}, YubinCase{"123456", "123456"},
                                         YubinCase{"0000000", ""}, YubinCase{"--------", ""},
                                         YubinCase{"", ""}, YubinCase{"〒123-4567", "123-4567"},
                                         YubinCase{"１２３", ""}, // full-width digits are no digits
                                         // only the first 10 bytes count
                                         YubinCase{"1-2-3-4-5-6-7", "123-45"}));

TEST(MemoTest, LinesIgnoreABreakAfterTheLast) {
    EXPECT_EQ(MemoLines(""), std::vector<std::string>{});
    EXPECT_EQ(MemoLines("a\nb\nc\n"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(MemoLines("a\r\nb"), (std::vector<std::string>{"a", "b"}));
    // Each break ends a line, so two breaks make two empty lines and not three.
    EXPECT_EQ(MemoLines("\n\n"), (std::vector<std::string>{"", ""}));
}

struct MemoCase {
    std::string text;
    std::string expected;
};

void PrintTo(const MemoCase& c, std::ostream* os) {
    *os << testing::PrintToString(c.text);
}

class MemoNormalizeTest : public testing::TestWithParam<MemoCase> {};

TEST_P(MemoNormalizeTest, KeepsThreeLinesOf64Bytes) {
    EXPECT_EQ(NormalizeMemo(GetParam().text), GetParam().expected);
}

const std::string k80(80, 'x');
const std::string k64(64, 'x');

// A break after the third line is dropped, while one after the second stays, as a third line may
// follow. Three empty lines therefore need only two breaks. For the cuts, 62 bytes plus あ make
// exactly 64 and い is dropped; 63 bytes plus あ would make 65, so あ goes as a whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, MemoNormalizeTest,
    testing::Values(MemoCase{"a\nb\nc\nd\ne", "a\nb\nc"}, // five pasted lines
                    MemoCase{"a\nb\nc\n", "a\nb\nc"},     // break after the third line
                    MemoCase{"a\nb\n", "a\nb\n"},         // fewer lines keep it
                    MemoCase{"", ""}, MemoCase{k80, k64}, // 80 bytes cut to 64
                    MemoCase{"a\n" + k80 + "\nc", "a\n" + k64 + "\nc"},
                    MemoCase{"\n\n\n", "\n\n"}, // three empty lines
                    // a cut never keeps half of a double-byte character
                    MemoCase{std::string(63, 'x') + Sj("あ"), std::string(63, 'x')},
                    MemoCase{std::string(62, 'x') + Sj("あい"), std::string(62, 'x') + Sj("あ")}));

} // namespace

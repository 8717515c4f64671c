/*
 * Checks the conversion of era dates to ISO days, the last day of a month within an era, and the
 * lookup of eras by name or letter. EraDayIso is strict and gives no value for a day that does not
 * exist, lies before its era or has an unknown era. LastDayOfMonth always has an answer in these
 * cases, even with the era, year or month missing. Both are run over tables of cases.
 */
#include "core/doc/EraCalendar.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The parts are text, as a header holds them, so blanks and empty parts can be tested too; an
// empty iso means that there is no such day.
struct EraDayCase {
    const char* era;
    const char* year;
    const char* month;
    const char* day;
    std::optional<std::string> iso;
};

// GoogleTest finds this overload by argument type and uses it to show the parameter of a failing
// case.
void PrintTo(const EraDayCase& c, std::ostream* os) {
    *os << '"' << c.era << '"' << c.year << '/' << c.month << '/' << c.day;
}

class EraDays : public testing::TestWithParam<EraDayCase> {};

TEST_P(EraDays, AreGregorianDays) {
    const EraDayCase& c = GetParam();
    EXPECT_EQ(EraDayIso(c.era, c.year, c.month, c.day), c.iso);
}

// An era's first year counts as 1, so 令和 6 is 2019 + 6 - 1 = 2024, a leap year. The start of an
// era is checked to the day, its end is not: 平成 31/5/1 is still accepted and gives the same day as
// 令和 1/5/1.
INSTANTIATE_TEST_SUITE_P(
    Cases, EraDays,
    testing::Values(EraDayCase{"令和", "6", "2", "29", "2024-02-29"},
                    EraDayCase{"令和", "8", "2", "29", std::nullopt},
                    EraDayCase{"令和", "8", "2", "28", "2026-02-28"},
                    EraDayCase{"平成", "12", "2", "29", "2000-02-29"}, // a fourth century
                    EraDayCase{"明治", "33", "2", "29", std::nullopt}, // 1900, a century
                    EraDayCase{"昭和", "64", "1", "7", "1989-01-07"},
                    EraDayCase{"平成", "1", "1", "7", std::nullopt}, // still Showa
                    EraDayCase{"平成", "1", "1", "8", "1989-01-08"},
                    EraDayCase{"平成", "31", "4", "30", "2019-04-30"},
                    EraDayCase{"令和", "1", "4", "30", std::nullopt}, // still Heisei
                    EraDayCase{"令和", "1", "5", "1", "2019-05-01"},
                    EraDayCase{"平成", "31", "5", "1", "2019-05-01"},
                    EraDayCase{"R", " 8", "12", "20", "2026-12-20"},
                    EraDayCase{" r ", "8", "12", "20", "2026-12-20"},
                    EraDayCase{"令和", "8", "4", "31", std::nullopt},
                    EraDayCase{"令和", "8", "13", "1", std::nullopt},
                    EraDayCase{"令和", "0", "5", "1", std::nullopt},
                    EraDayCase{"令和", "100", "5", "1", std::nullopt},
                    EraDayCase{"令和", "", "5", "1", std::nullopt},
                    EraDayCase{"", "8", "5", "1", std::nullopt},
                    EraDayCase{"西暦", "8", "5", "1", std::nullopt}));

struct LastDayCase {
    const char* era;
    int year;
    int month;
    int lastDay;
};

void PrintTo(const LastDayCase& c, std::ostream* os) {
    *os << '"' << c.era << '"' << c.year << " month " << c.month;
}

class LastDays : public testing::TestWithParam<LastDayCase> {};

TEST_P(LastDays, FollowTheGregorianCalendarInAKnownEra) {
    const LastDayCase& c = GetParam();
    EXPECT_EQ(LastDayOfMonth(c.era, c.year, c.month), c.lastDay);
}

// With a known era the Gregorian year decides: 令和 2 is 2020 and has 29 days, 令和 4 is 2022 and has
// 28, although 4 is divisible by four.
INSTANTIATE_TEST_SUITE_P(
    Cases, LastDays,
    testing::Values(LastDayCase{"令和", 6, 2, 29}, LastDayCase{"令和", 8, 2, 28},
                    LastDayCase{"令和", 2, 2, 29}, LastDayCase{"令和", 4, 2, 28},
                    LastDayCase{"R", 6, 2, 29}, LastDayCase{"平成", 8, 2, 29},
                    LastDayCase{"平成", 12, 2, 29}, LastDayCase{"平成", 9, 2, 28},
                    LastDayCase{"明治", 33, 2, 28}, LastDayCase{"令和", 8, 4, 30},
                    LastDayCase{"令和", 8, 12, 31},
                    // no year yet: any leap day may still be meant
                    LastDayCase{"令和", 0, 2, 29},
                    // no known start: every fourth year of the era
                    LastDayCase{"", 8, 2, 29}, LastDayCase{"", 6, 2, 28}, LastDayCase{"", 0, 2, 29},
                    LastDayCase{"西暦", 4, 2, 29}, LastDayCase{"", 6, 4, 30},
                    // no month yet
                    LastDayCase{"令和", 8, 0, 31}, LastDayCase{"", 8, 13, 31}));

TEST(EraNames, NameLetterOrLowerCaseLetter) {
    ASSERT_NE(EraNamed("令和"), nullptr);
    EXPECT_EQ(EraNamed("令和")->FirstYear, 2019);
    EXPECT_EQ(EraNamed("R"), EraNamed("令和"));
    EXPECT_EQ(EraNamed("r"), EraNamed("令和"));
    // Surrounding blanks are ignored, and name and letter lead to the same entry, as the pointers
    // are compared. Part of a name, as in the last check, finds nothing.
    EXPECT_EQ(EraNamed(" 平成 "), EraNamed("H"));
    EXPECT_EQ(EraNamed(""), nullptr);
    EXPECT_EQ(EraNamed("  "), nullptr);
    EXPECT_EQ(EraNamed("令"), nullptr);
}

} // namespace

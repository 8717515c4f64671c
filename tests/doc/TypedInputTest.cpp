// The days and amounts a user types into the search of issued documents.
#include "core/doc/TypedInput.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// An empty optional means the text must be refused as a day.
struct DayCase {
    const char* typed;
    std::optional<std::string> day;
};

void PrintTo(const DayCase& c, std::ostream* os) {
    *os << "typed '" << c.typed << "'";
}

class TypedDays : public testing::TestWithParam<DayCase> {};

TEST_P(TypedDays, ReadAsGregorianDays) {
    EXPECT_EQ(ParseDay(GetParam().typed), GetParam().day) << GetParam().typed;
}

// Era years are converted by offset: Reiwa 8 is 2018 + 8 = 2026 and Heisei 31 is 1988 + 31 = 2019.
// Reiwa 1 April 30 is refused because that era begins on 2019-05-01, and 2026/2/29 because 2026 is
// no leap year.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedDays,
    testing::Values(DayCase{"2026/12/20", "2026-12-20"}, DayCase{"2026-1-5", "2026-01-05"},
                    DayCase{" 20261220 ", "2026-12-20"}, DayCase{"2026年4月1日", "2026-04-01"},
                    DayCase{"令和8年12月20日", "2026-12-20"}, DayCase{"R8/12/20", "2026-12-20"},
                    DayCase{"r1.5.1", "2019-05-01"}, DayCase{"平成31年4月30日", "2019-04-30"},
                    DayCase{"令和1年4月30日", std::nullopt}, DayCase{"2024/2/29", "2024-02-29"},
                    DayCase{"2026/2/29", std::nullopt}, DayCase{"2026/13/1", std::nullopt},
                    DayCase{"26/12/20", std::nullopt}, DayCase{"2026/12", std::nullopt},
                    DayCase{"あした", std::nullopt}, DayCase{"", std::nullopt}));

// A leading yen sign is accepted but a trailing 円 is not, and a comma needs a digit before it.
// Empty input gives no amount, which keeps it apart from a typed 0.
TEST(TypedAmounts, DigitsCommasSignAndYen) {
    EXPECT_EQ(ParseAmount("12,345"), 12345);
    EXPECT_EQ(ParseAmount(" ¥1,000 "), 1000);
    EXPECT_EQ(ParseAmount("-500"), -500);
    EXPECT_EQ(ParseAmount("0"), 0);
    EXPECT_EQ(ParseAmount("1.5"), std::nullopt);
    EXPECT_EQ(ParseAmount("12円"), std::nullopt);
    EXPECT_EQ(ParseAmount(",1"), std::nullopt);
    EXPECT_EQ(ParseAmount(""), std::nullopt);
}

} // namespace

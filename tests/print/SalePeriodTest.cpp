// The day or period of a credit note's original sale: as typed in the print
// dialog or on the command line, and as the credit note prints it.
#include "core/print/SalePeriod.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

namespace {

struct PeriodCase {
    const char* typed;
    std::optional<TSalePeriod> read;
    const char* printed; // UTF-8; only for a period read
};

void PrintTo(const PeriodCase& c, std::ostream* os) {
    *os << c.typed;
}

class SalePeriods : public testing::TestWithParam<PeriodCase> {};

TEST_P(SalePeriods, ReadAsTypedAndPrintInTheirEra) {
    const PeriodCase& c = GetParam();
    const std::optional<TSalePeriod> read = ParseSalePeriod(c.typed);
    EXPECT_EQ(read, c.read);
    if (read) {
        EXPECT_EQ(cp932::ToUtf8(SalePeriodText(*read)), c.printed);
    }
}

INSTANTIATE_TEST_SUITE_P(
    CreditNote, SalePeriods,
    testing::Values(
        PeriodCase{"2026-04-01", TSalePeriod{"2026-04-01", ""}, "令和 8年 4月 1日"},
        PeriodCase{"2026-04-01..2026-04-30", TSalePeriod{"2026-04-01", "2026-04-30"},
                   "令和 8年 4月 1日～令和 8年 4月30日"},
        PeriodCase{"2026/4/1～2026/4/30", TSalePeriod{"2026-04-01", "2026-04-30"},
                   "令和 8年 4月 1日～令和 8年 4月30日"},
        PeriodCase{"令和8年3月1日〜令和8年3月31日", TSalePeriod{"2026-03-01", "2026-03-31"},
                   "令和 8年 3月 1日～令和 8年 3月31日"},
        // Each day in its own era: the period crosses the change of era.
        PeriodCase{" 2019-04-30 ~ 2019-05-01 ", TSalePeriod{"2019-04-30", "2019-05-01"},
                   "平成31年 4月30日～令和 1年 5月 1日"},
        // The same day twice is that day.
        PeriodCase{"2026-04-01..2026-04-01", TSalePeriod{"2026-04-01", ""}, "令和 8年 4月 1日"},
        PeriodCase{"", std::nullopt, ""}, PeriodCase{"2026-02-30", std::nullopt, ""},
        PeriodCase{"2026-04-30..2026-04-01", std::nullopt, ""},
        PeriodCase{"2026-04-01..", std::nullopt, ""},
        PeriodCase{"2026-04-01..2026-04-30..2026-05-31", std::nullopt, ""}));

TEST(SalePeriods, TheCommandLineFormReadsBack) {
    for (const TSalePeriod& period :
         {TSalePeriod{"2026-04-01", ""}, TSalePeriod{"2026-04-01", "2026-04-30"}})
        EXPECT_EQ(ParseSalePeriod(SalePeriodInput(period)), period);
}

} // namespace

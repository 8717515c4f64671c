#include "doc/Account.h"

#include "platform/Cp932.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

namespace {

struct LineCase {
    std::int32_t suryo, tanka, typed;
    std::optional<std::int32_t> amount;
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.suryo << " x " << c.tanka << ", typed " << c.typed;
}

class LineAmountTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineAmountTest, FollowsQuantityTimesUnitPrice) {
    const LineCase& c = GetParam();
    EXPECT_EQ(LineAmount(c.suryo, c.tanka, c.typed), c.amount);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineAmountTest,
    testing::Values(LineCase{3, 1500, 0, 4500},                 // product
                    LineCase{3, 1500, 5000, 4500},              // a typed amount is replaced
                    LineCase{0, 1500, 20000, 20000},            // no quantity: typed amount kept
                    LineCase{5, 0, 20000, 20000},               // no unit price: typed amount kept
                    LineCase{-1, 300, 0, -300},                 // negative quantity
                    LineCase{9999, 10000, 0, 99990000},         // just inside the column
                    LineCase{-999, 10010, 0, -9999990},         // just inside below
                    LineCase{9999, 10001, 0, 99999999},         // the top of the column
                    LineCase{9999, 10002, 0, std::nullopt},     // one above the column
                    LineCase{-999, 10011, 0, std::nullopt},     // below the column
                    LineCase{9999, 9999999, 0, std::nullopt},   // beyond 32 bits
                    LineCase{-999, -999999, 0, std::nullopt})); // beyond, both negative

std::array<TLineRec, kLineCount> LinesWith(std::initializer_list<std::int32_t> amounts) {
    std::array<TLineRec, kLineCount> lines{};
    std::size_t i = 0;
    for (std::int32_t a : amounts)
        lines[i++].Kingaku = a;
    return lines;
}

// The six figures of the account panel.
struct PanelFigures {
    std::int32_t Zenkai, Nyukin, Kuriko, Uriage, Syohi, Seikyu;
};

struct AccountCase {
    std::int32_t zenkai, nyukin;
    std::array<TLineRec, kLineCount> lines;
    std::int32_t rate, adjust;
    PanelFigures expected;
};

void PrintTo(const AccountCase& c, std::ostream* os) {
    *os << "previous " << c.zenkai << ", payment " << c.nyukin << ", rate " << c.rate
        << ", adjustment " << c.adjust;
}

class AccountTest : public testing::TestWithParam<AccountCase> {};

TEST_P(AccountTest, ComputesCarryOverSalesTaxAndInvoice) {
    const AccountCase& c = GetParam();
    const TAccount a = ComputeAccount(c.zenkai, c.nyukin, c.lines, {c.rate, 8, 0}, c.adjust);
    EXPECT_EQ(std::tie(a.Zenkai, a.Nyukin, a.Kuriko, a.Uriage, a.Syohi, a.Seikyu),
              std::tie(c.expected.Zenkai, c.expected.Nyukin, c.expected.Kuriko, c.expected.Uriage,
                       c.expected.Syohi, c.expected.Seikyu));
}

constexpr std::int32_t kTop = kAmountRange.Max;

INSTANTIATE_TEST_SUITE_P(
    Cases, AccountTest,
    testing::Values(
        AccountCase{0, 0, LinesWith({}), 5, 0, {0, 0, 0, 0, 0, 0}},
        AccountCase{
            100000, 60000, LinesWith({10000}), 5, 0, {100000, 60000, 40000, 10000, 500, 50500}},
        AccountCase{0, 0, LinesWith({1999}), 5, 0, {0, 0, 0, 1999, 99, 2098}},
        AccountCase{0, 0, LinesWith({-1999}), 5, 0, {0, 0, 0, -1999, -99, -2098}},
        // the adjustment is added after the tax and carries none
        AccountCase{
            100000, 60000, LinesWith({10000}), 5, -300, {100000, 60000, 40000, 10000, 500, 50200}},
        // lines not on the screen count too
        AccountCase{0,
                    0,
                    LinesWith({1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}),
                    0,
                    0,
                    {0, 0, 0, 3, 0, 3}},
        // every amount at the column's top: the sales and the tax need more than 32 bits
        // on the way and still come out exact
        AccountCase{kTop,
                    kAmountRange.Min,
                    LinesWith({kTop, kTop, kTop, kTop, kTop, kTop, kTop, kTop, kTop, kTop, kTop,
                               kTop, kTop, kTop, kTop}),
                    9,
                    kTop,
                    {kTop, kAmountRange.Min, 109999998, 1499999985, 134999998, 1844999980}}));

TEST(AccountTest, ValuesNoColumnHoldsStopAtTheLimitInsteadOfWrapping) {
    constexpr std::int32_t max = std::numeric_limits<std::int32_t>::max();
    const TAccount a = ComputeAccount(max, -max, LinesWith({max, max}), {9, 8, 0}, 0);
    EXPECT_EQ(a.Kuriko, max);
    EXPECT_EQ(a.Uriage, max);
    EXPECT_EQ(a.Syohi, 386547056); // 9 % of the exact sales, not of the limit
    EXPECT_EQ(a.Seikyu, max);
}

TEST(AccountTest, ProductMessageNamesTheLimits) {
    EXPECT_EQ(
        ProductOutOfRangeMessage(9999, 9999999),
        Sj("数量×単価[9,999×9,999,999]は金額の範囲(-9,999,999から99,999,999まで)を超えています"));
}

TEST(AccountTest, AmountRangeIsThatOfTheDataFileColumn) {
    EXPECT_TRUE(kAmountRange.Holds(-9999999));
    EXPECT_FALSE(kAmountRange.Holds(100000000));
}

} // namespace

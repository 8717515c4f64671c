#include "core/doc/Account.h"

#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

namespace {

struct LineCase {
    std::int32_t suryo, tanka, typed;
    // Empty when the product lies outside the amount column, which is not the same as a valid
    // amount of 0.
    std::optional<std::int32_t> amount;
};

// GoogleTest finds this overload through the namespace of its argument, so it must stay in the
// same unnamed namespace as LineCase. Without it a failing case is shown as raw bytes.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.suryo << " x " << c.tanka << ", typed " << c.typed;
}

class LineAmountTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineAmountTest, FollowsQuantityTimesUnitPrice) {
    const LineCase& c = GetParam();
    EXPECT_EQ(LineAmount(c.suryo, c.tanka, c.typed), c.amount);
}

// The limits are met from both sides: 9999 x 10001 = 99,999,999 fits and 9999 x 10002 =
// 100,009,998 does not; -999 x 10010 = -9,999,990 fits and -999 x 10011 = -10,000,989 does not.
// 9999 x 9999999 = 99,989,990,001 needs a 64-bit product. Two negative factors give a positive
// one, 998,999,001, which breaks the upper limit.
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

// Fills the array from its first line on. The index is not checked, so the list must not hold more
// than kLineCount amounts.
std::array<TLineRec, kLineCount> LinesWith(std::initializer_list<std::int32_t> amounts) {
    // The braces zero the lines that get no amount, so they add nothing to the sales.
    std::array<TLineRec, kLineCount> lines{};
    std::size_t i = 0;
    for (std::int32_t a : amounts)
        lines[i++].Kingaku = a;
    return lines;
}

// The six figures of the account panel.
struct PanelFigures {
    // The cases fill these by position, so the order matters. Kuriko is Zenkai less Nyukin, and
    // Seikyu adds Uriage, Syohi and the adjustment to it: 100000 - 60000 = 40000, then 40000 +
    // 10000 + 500 - 300 = 50200.
    std::int32_t Zenkai, Nyukin, Kuriko, Uriage, Syohi, Seikyu;
};

struct AccountCase {
    std::int32_t zenkai, nyukin;
    std::array<TLineRec, kLineCount> lines;
    std::int32_t rate, adjust;
    PanelFigures expected;
};

void PrintTo(const AccountCase& c, std::ostream* os) {
    *os << "previous " << c.zenkai << ", payment " << c.nyukin << ", sales " << c.expected.Uriage
        << ", rate " << c.rate << ", adjustment " << c.adjust;
}

class AccountTest : public testing::TestWithParam<AccountCase> {};

TEST_P(AccountTest, ComputesCarryOverSalesTaxAndInvoice) {
    const AccountCase& c = GetParam();
    // LinesWith marks no line as reduced, so c.rate applies to the whole sales and the 8 has no
    // effect. Rounding code 0 cuts toward zero: 1999 at 5 % is 99.95 and gives 99, and -1999 gives
    // -99.
    const TAccount a = ComputeAccount(c.zenkai, c.nyukin, c.lines, {c.rate, 8, 0}, c.adjust);
    EXPECT_EQ(std::tie(a.Zenkai, a.Nyukin, a.Kuriko, a.Uriage, a.Syohi, a.Seikyu),
              std::tie(c.expected.Zenkai, c.expected.Nyukin, c.expected.Kuriko, c.expected.Uriage,
                       c.expected.Syohi, c.expected.Seikyu));
}

constexpr std::int32_t kTop = kAmountRange.Max;

// In the last case the carry-over is 99,999,999 + 9,999,999 = 109,999,998, because the payment is
// negative. Fifteen lines make 1,499,999,985; 9 % of that is 134,999,998.65, cut to 134,999,998.
// With the adjustment of 99,999,999 the invoice is 1,844,999,980, which still fits 32 bits.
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
    // The carry-over and the sales are both 4,294,967,294 exactly, twice the 32-bit maximum. Each
    // figure is limited when it is stored, but the tax is taken from the exact sales:
    // 386,547,056.46, cut. Taken from the limited sales it would be 193,273,528.
    const TAccount a = ComputeAccount(max, -max, LinesWith({max, max}), {9, 8, 0}, 0);
    EXPECT_EQ(a.Kuriko, max);
    EXPECT_EQ(a.Uriage, max);
    EXPECT_EQ(a.Syohi, 386547056); // 9 % of the exact sales, not of the limit
    EXPECT_EQ(a.Seikyu, max);
}

// A line of an amount, at the reduced rate when `keigen`.
struct RateLine {
    std::int32_t amount;
    bool keigen;
};

// Unlike LinesWith, this also names the lines, because a reduced mark counts on a named line even
// at 0 yen. The list must not exceed kLineCount here either.
std::array<TLineRec, kLineCount> RateLines(std::initializer_list<RateLine> amounts) {
    std::array<TLineRec, kLineCount> lines{};
    std::size_t i = 0;
    for (const RateLine& a : amounts) {
        lines[i].Hinmei = "item";
        lines[i].Kingaku = a.amount;
        // The index moves on only in this last assignment, so the three fields land on the same
        // line.
        lines[i++].Keigen = a.keigen;
    }
    return lines;
}

constexpr bool S = false; // standard rate
constexpr bool R = true;  // reduced rate

struct RateCase {
    const char* what;
    std::array<TLineRec, kLineCount> lines;
    // 0 cuts toward zero, 1 rounds halves away from zero, and 2 rounds any fraction away from
    // zero. Another code acts like 0.
    std::int32_t hasu;
    // The braces of a total hold the rate, its sales and its tax. A rate that no line uses still
    // carries its percentage, as in {8, 0, 0}.
    TRateTotal hyojun, keigen;
    bool hasKeigen;
};

void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.what << ", rounding " << c.hasu << ", " << c.lines[0].Kingaku << " and "
        << c.lines[1].Kingaku;
}

class AccountPerRateTest : public testing::TestWithParam<RateCase> {};

TEST_P(AccountPerRateTest, SumsAndRoundsOncePerRate) {
    const RateCase& c = GetParam();
    const TAccount a = ComputeAccount(50000, 20000, c.lines, {10, 8, c.hasu}, 0);
    EXPECT_EQ(a.Hyojun, c.hyojun);
    EXPECT_EQ(a.Keigen, c.keigen);
    EXPECT_EQ(a.HasKeigen, c.hasKeigen);
    EXPECT_EQ(a.Uriage, c.hyojun.Uriage + c.keigen.Uriage);
    EXPECT_EQ(a.Syohi, c.hyojun.Syohi + c.keigen.Syohi);
    // 30000 is the carry-over, 50000 less 20000. The tax in the invoice is the sum of the two
    // rounded taxes, not a rounding of their exact sum.
    EXPECT_EQ(a.Seikyu, 30000 + a.Uriage + a.Syohi);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AccountPerRateTest,
    testing::Values(
        // 100.5 and 80.48
        RateCase{
            "halves", RateLines({{1005, S}, {1006, R}}), 0, {10, 1005, 100}, {8, 1006, 80}, true},
        RateCase{
            "halves", RateLines({{1005, S}, {1006, R}}), 1, {10, 1005, 101}, {8, 1006, 80}, true},
        RateCase{
            "halves", RateLines({{1005, S}, {1006, R}}), 2, {10, 1005, 101}, {8, 1006, 81}, true},
        // 80.56 rounds up by half, 100.1 does not
        RateCase{"above half",
                 RateLines({{1001, S}, {1007, R}}),
                 1,
                 {10, 1001, 100},
                 {8, 1007, 81},
                 true},
        // negative amounts round away from zero the same way
        RateCase{"negative",
                 RateLines({{-1005, S}, {-1007, R}}),
                 0,
                 {10, -1005, -100},
                 {8, -1007, -80},
                 true},
        RateCase{"negative",
                 RateLines({{-1005, S}, {-1007, R}}),
                 1,
                 {10, -1005, -101},
                 {8, -1007, -81},
                 true},
        RateCase{"negative",
                 RateLines({{-1005, S}, {-1006, R}}),
                 1,
                 {10, -1005, -101},
                 {8, -1006, -80},
                 true},
        RateCase{"negative",
                 RateLines({{-1001, S}, {-1001, R}}),
                 2,
                 {10, -1001, -101},
                 {8, -1001, -81},
                 true},
        // a discount line lowers the sales of its own rate only: 899.5 and 373.36
        RateCase{"discount on each rate",
                 RateLines({{10000, S}, {5000, R}, {-1005, S}, {-333, R}}),
                 0,
                 {10, 8995, 899},
                 {8, 4667, 373},
                 true},
        RateCase{"discount on each rate",
                 RateLines({{10000, S}, {5000, R}, {-1005, S}, {-333, R}}),
                 1,
                 {10, 8995, 900},
                 {8, 4667, 373},
                 true},
        RateCase{"discount on each rate",
                 RateLines({{10000, S}, {5000, R}, {-1005, S}, {-333, R}}),
                 2,
                 {10, 8995, 900},
                 {8, 4667, 374},
                 true},
        // once per rate, not per line: 3 x 81 would be 243, 240.24 rounds up to 241
        RateCase{"three lines",
                 RateLines({{1001, R}, {1001, R}, {1001, R}}),
                 2,
                 {10, 0, 0},
                 {8, 3003, 241},
                 true},
        // no reduced line: today's single rate (cut toward zero by default)
        RateCase{
            "standard only", RateLines({{1999, S}, {5, S}}), 0, {10, 2004, 200}, {8, 0, 0}, false},
        RateCase{
            "standard only", RateLines({{1999, S}, {5, S}}), 1, {10, 2004, 200}, {8, 0, 0}, false},
        RateCase{
            "standard only", RateLines({{1999, S}, {5, S}}), 2, {10, 2004, 201}, {8, 0, 0}, false},
        // an unknown rounding code cuts
        RateCase{
            "unknown rounding", RateLines({{1009, S}}), 7, {10, 1009, 100}, {8, 0, 0}, false}));

// 内税: the typed amounts include the tax; each rate's tax is its sum x rate
// / (100 + rate), rounded once, and the sales are the sum less that tax.
class UchizeiAccountTest : public testing::TestWithParam<RateCase> {};

TEST_P(UchizeiAccountTest, TakesTheTaxOutOfEachRatesSum) {
    const RateCase& c = GetParam();
    const TTaxRule rule{10, 8, c.hasu, true};
    const TAccount a = ComputeAccount(50000, 20000, c.lines, rule, 300);
    EXPECT_EQ(a.Hyojun, c.hyojun);
    EXPECT_EQ(a.Keigen, c.keigen);
    std::int64_t typed = 0;
    for (const TLineRec& line : c.lines)
        typed += line.Kingaku;
    // Nothing is added: the amount invoiced is what was typed.
    EXPECT_EQ(a.Uriage + a.Syohi, typed);
    EXPECT_EQ(a.Seikyu, 30000 + typed + 300);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UchizeiAccountTest,
    testing::Values(
        RateCase{
            "exact", RateLines({{1100, S}, {1080, R}}), 0, {10, 1000, 100}, {8, 1000, 80}, true},
        // 109 holds 9.909 of tax, 1001 holds 74.15
        RateCase{"cut", RateLines({{109, S}, {1001, R}}), 0, {10, 100, 9}, {8, 927, 74}, true},
        RateCase{"half up", RateLines({{109, S}, {1001, R}}), 1, {10, 99, 10}, {8, 927, 74}, true},
        RateCase{"up", RateLines({{109, S}, {1001, R}}), 2, {10, 99, 10}, {8, 926, 75}, true},
        // 105 holds 9.545: half up rounds it up
        RateCase{"above half", RateLines({{105, S}}), 1, {10, 95, 10}, {8, 0, 0}, false},
        RateCase{"negative", RateLines({{-109, S}}), 0, {10, -100, -9}, {8, 0, 0}, false},
        RateCase{"negative", RateLines({{-109, S}}), 1, {10, -99, -10}, {8, 0, 0}, false},
        // a discount lowers its own rate's sum before the tax is taken out
        RateCase{"discount on each rate",
                 RateLines({{11000, S}, {5400, R}, {-1100, S}, {-540, R}}),
                 0,
                 {10, 9000, 900},
                 {8, 4500, 360},
                 true},
        // once per rate, not per line: 3 x 9 would be 27
        RateCase{"three lines",
                 RateLines({{109, S}, {109, S}, {109, S}}),
                 0,
                 {10, 298, 29},
                 {8, 0, 0},
                 false}));

TEST(AccountTest, IncludedTaxAtTheLimitsOfTheColumns) {
    // 15 lines of the widest amount, at a rate of 99 %.
    const std::int64_t total = 15 * std::int64_t{99999999};
    EXPECT_EQ(IncludedTax(total, 99, 0), total * 99 / 199);
    EXPECT_EQ(IncludedTax(-total, 99, 2), -(total * 99 / 199) - 1);
    EXPECT_EQ(IncludedTax(0, 10, 2), 0);
}

// HasKeigen depends on more than the mark: a marked line with neither name nor amount is ignored,
// so the tax stays 10 % of 1000.
TEST(AccountTest, AMarkOnAnEmptyLineMakesNoReducedDocument) {
    std::array<TLineRec, kLineCount> lines = RateLines({{1000, S}});
    lines[5].Keigen = true;
    const TAccount a = ComputeAccount(0, 0, lines, {10, 8, 0}, 0);
    EXPECT_FALSE(a.HasKeigen);
    EXPECT_EQ(a.Syohi, 100);
    lines[5].Hinmei = "item"; // a named line at 0 yen is a reduced line
    EXPECT_TRUE(ComputeAccount(0, 0, lines, {10, 8, 0}, 0).HasKeigen);
}

struct TaxCase {
    // 64 bits wide because the sum of the lines can pass the 32-bit range before it is taxed.
    std::int64_t amount;
    std::int32_t rate, hasu;
    std::int64_t tax;
};

void PrintTo(const TaxCase& c, std::ostream* os) {
    *os << c.amount << " at " << c.rate << "%, rounding " << c.hasu;
}

class RoundedTaxTest : public testing::TestWithParam<TaxCase> {};

TEST_P(RoundedTaxTest, RoundsTheProductOnce) {
    const TaxCase& c = GetParam();
    EXPECT_EQ(RoundedTax(c.amount, c.rate, c.hasu), c.tax);
}

// At 5 %, 1990 gives exactly 99.5 and rounds to 100 under code 1, while 1989 gives 99.45 and stays
// at 99. Under code 2, -1981 gives -99.05 and becomes -100, but 2000 gives an exact 100 and must
// not move.
INSTANTIATE_TEST_SUITE_P(Cases, RoundedTaxTest,
                         testing::Values(TaxCase{1999, 5, 0, 99}, TaxCase{1999, 5, 1, 100},
                                         TaxCase{1999, 5, 2, 100}, TaxCase{1990, 5, 1, 100},
                                         TaxCase{1989, 5, 1, 99}, TaxCase{2000, 5, 2, 100},
                                         TaxCase{-1990, 5, 1, -100}, TaxCase{-1989, 5, 1, -99},
                                         TaxCase{-1981, 5, 2, -100}, TaxCase{-2000, 5, 2, -100},
                                         TaxCase{0, 10, 2, 0}, TaxCase{1, 10, 2, 1},
                                         TaxCase{-1, 10, 2, -1}, TaxCase{1, 10, 1, 0}));

TEST(AccountTest, RateTotalTextNamesTheRate) {
    // The doubled backslash is a single one in the text; Japanese fonts commonly show it as the
    // yen sign. A negative amount has its minus before that sign.
    EXPECT_EQ(RateTotalText(10, 12345, 1234), Sj("10%対象 \\12,345 消費税 \\1,234"));
    EXPECT_EQ(RateTotalText(8, -500, -40), Sj("8%対象 -\\500 消費税 -\\40"));
}

TEST(AccountTest, ProductMessageNamesTheLimits) {
    EXPECT_EQ(
        ProductOutOfRangeMessage(9999, 9999999),
        Sj("数量×単価[9,999×9,999,999]は金額の範囲(-9,999,999から99,999,999まで)を超えています"));
}

// Both limits belong to the range; 100,000,000 is one above the top.
TEST(AccountTest, AmountRangeIsThatOfTheDataFileColumn) {
    EXPECT_TRUE(kAmountRange.Holds(-9999999));
    EXPECT_FALSE(kAmountRange.Holds(100000000));
}

struct AdjustCase {
    const char* what;
    std::array<TLineRec, kLineCount> lines;
    std::int32_t adjust;
    bool keigen;     // the reduced rate chosen for it
    bool registered; // the issuer has a registration number
    TAdjustRate rate;
    TRateTotal hyojun, keigenTotal;
    std::int32_t syohi;
    bool uchizei = false; // the typed amounts, the adjustment too, include the tax
};

void PrintTo(const AdjustCase& c, std::ostream* os) {
    *os << c.what;
}

class AdjustRateTest : public testing::TestWithParam<AdjustCase> {};

// Carry-over 30,000; the amount invoiced is the carry-over, the lines, the
// adjustment and the tax, wherever the adjustment goes; with 内税 the tax is
// within the typed amounts, so it is the carry-over, the lines and the
// adjustment.
TEST_P(AdjustRateTest, PutsTheAdjustmentIntoItsRateBeforeTheTax) {
    const AdjustCase& c = GetParam();
    const TAdjustRate rate = AdjustRateOf(c.lines, c.adjust, c.keigen, c.registered);
    EXPECT_EQ(rate, c.rate);
    const TAccount a = ComputeAccount(50000, 20000, c.lines, {10, 8, 0, c.uchizei}, c.adjust, rate);
    EXPECT_EQ(a.AdjustRate, c.rate);
    EXPECT_EQ(a.Hyojun, c.hyojun);
    EXPECT_EQ(a.Keigen, c.keigenTotal);
    EXPECT_EQ(a.Syohi, c.syohi);
    const std::int32_t lines = c.lines[0].Kingaku + c.lines[1].Kingaku;
    // The sales are the lines alone, without the tax 内税 puts within them.
    EXPECT_EQ(a.Uriage, lines - (c.uchizei ? c.syohi : 0));
    EXPECT_EQ(a.Seikyu, 30000 + lines + c.adjust + (c.uchizei ? 0 : c.syohi));
}

INSTANTIATE_TEST_SUITE_P(Cases, AdjustRateTest,
                         testing::Values(
                             // 3,500 at 10 % is 350; 2,000 at 8 % 160.
                             AdjustCase{"on the standard rate",
                                        RateLines({{3000, S}, {2000, R}}),
                                        500,
                                        false,
                                        true,
                                        TAdjustRate::Hyojun,
                                        {10, 3500, 350},
                                        {8, 2000, 160},
                                        510},
                             // 1,700 at 8 % is 136.
                             AdjustCase{"on the reduced rate",
                                        RateLines({{3000, S}, {2000, R}}),
                                        -300,
                                        true,
                                        true,
                                        TAdjustRate::Keigen,
                                        {10, 3000, 300},
                                        {8, 1700, 136},
                                        436},
                             // 2,655 at 10 % is 265.5, cut to 265.
                             AdjustCase{"negative",
                                        RateLines({{3000, S}, {2000, R}}),
                                        -345,
                                        false,
                                        true,
                                        TAdjustRate::Hyojun,
                                        {10, 2655, 265},
                                        {8, 2000, 160},
                                        425},
                             // One rate: the lines' rate, whatever was chosen.
                             AdjustCase{"standard lines only",
                                        RateLines({{3000, S}}),
                                        -45,
                                        true,
                                        true,
                                        TAdjustRate::Hyojun,
                                        {10, 2955, 295},
                                        {8, 0, 0},
                                        295},
                             AdjustCase{"no adjustment",
                                        RateLines({{3000, S}, {2000, R}}),
                                        0,
                                        true,
                                        true,
                                        TAdjustRate::None,
                                        {10, 3000, 300},
                                        {8, 2000, 160},
                                        460},
                             // Without a registration number: after the tax, in no rate.
                             AdjustCase{"not registered",
                                        RateLines({{3000, S}, {2000, R}}),
                                        500,
                                        true,
                                        false,
                                        TAdjustRate::None,
                                        {10, 3000, 300},
                                        {8, 2000, 160},
                                        460},
                             // 内税: the adjustment joins its rate's total
                             // before the tax is taken out. 3,500 holds
                             // 318.18 of tax at 10 %, cut to 318; 2,000 holds
                             // 148.15 at 8 %.
                             AdjustCase{"内税 on the standard rate",
                                        RateLines({{3000, S}, {2000, R}}),
                                        500,
                                        false,
                                        true,
                                        TAdjustRate::Hyojun,
                                        {10, 3182, 318},
                                        {8, 1852, 148},
                                        466,
                                        true},
                             // 3,000 holds 272.73 at 10 %; 1,700 holds 125.93
                             // at 8 %.
                             AdjustCase{"内税 on the reduced rate",
                                        RateLines({{3000, S}, {2000, R}}),
                                        -300,
                                        true,
                                        true,
                                        TAdjustRate::Keigen,
                                        {10, 2728, 272},
                                        {8, 1575, 125},
                                        397,
                                        true},
                             // 2,955 holds 268.64 at 10 %.
                             AdjustCase{"内税, standard lines only",
                                        RateLines({{3000, S}}),
                                        -45,
                                        true,
                                        true,
                                        TAdjustRate::Hyojun,
                                        {10, 2687, 268},
                                        {8, 0, 0},
                                        268,
                                        true},
                             // 2,160 holds exactly 160 at 8 %.
                             AdjustCase{"内税, reduced lines only",
                                        RateLines({{2000, R}}),
                                        160,
                                        false,
                                        true,
                                        TAdjustRate::Keigen,
                                        {10, 0, 0},
                                        {8, 2000, 160},
                                        160,
                                        true},
                             // Without a registration number the adjustment
                             // stays outside the rates: their tax is that of
                             // the lines, 272 and 148.
                             AdjustCase{"内税, not registered, reduced chosen",
                                        RateLines({{3000, S}, {2000, R}}),
                                        500,
                                        true,
                                        false,
                                        TAdjustRate::None,
                                        {10, 2728, 272},
                                        {8, 1852, 148},
                                        420,
                                        true},
                             AdjustCase{"内税, not registered, standard chosen",
                                        RateLines({{3000, S}, {2000, R}}),
                                        -345,
                                        false,
                                        false,
                                        TAdjustRate::None,
                                        {10, 2728, 272},
                                        {8, 1852, 148},
                                        420,
                                        true}));

// Lines of the reduced rate alone give it; no line in use, the standard one.
TEST(AdjustRateOf, ALineOfTheReducedRateAloneTakesIt) {
    EXPECT_EQ(AdjustRateOf(RateLines({{2000, R}}), 100, false, true), TAdjustRate::Keigen);
    EXPECT_EQ(AdjustRateOf(RateLines({}), 100, true, true), TAdjustRate::Hyojun);
}

} // namespace

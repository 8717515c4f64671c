/*
 * Works out line amounts, the tax of two rates and the invoice account in 64-bit integers.
 * ComputeAccount sums the lines of each rate and passes each sum to RateFiguresOf, which gets its
 * tax from RoundedTax or IncludedTax; both end in RoundedQuotient, where the rounding is decided.
 * The rate of the adjustment comes in as an argument, so AdjustRateOf has to be asked before
 * ComputeAccount. Values are narrowed to 32 bits by Saturate only when the finished account is
 * built.
 */
#include "core/doc/Account.h"

#include "core/platform/Cp932.h"
#include "core/platform/Format.h"

#include <limits>

namespace {

// A number with thousands separators and no padding.
std::string Separated(std::int64_t value) {
    // The callers pass 32-bit values widened to 64 bits, so even the smallest of them can be
    // negated without overflow.
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in front of a digit when the digits still to come, itself included, are
        // a multiple of three: 1234567 gets one at i = 1 (6 left) and at i = 4 (3 left), giving
        // 1,234,567. The test of i keeps 123 from becoming ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

std::int32_t Saturate(std::int64_t value) {
    constexpr std::int64_t lo = std::numeric_limits<std::int32_t>::min();
    constexpr std::int64_t hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < lo ? lo : value > hi ? hi : value);
}

// `product` / `divisor` (divisor > 0) in whole yen, rounded by `hasu`.
std::int64_t RoundedQuotient(std::int64_t product, std::int64_t divisor, std::int32_t hasu) {
    // Integer division in C++ cuts toward zero; the remainder has the
    // product's sign.
    std::int64_t quotient = product / divisor;
    const std::int64_t rest = product % divisor;
    const std::int64_t away = product < 0 ? -1 : 1;
    // The cast is well defined for any 32-bit number, and one that matches no case leaves the
    // quotient as it was cut.
    switch (static_cast<THasu>(hasu)) {
    case THasu::HalfUp:
        // rest * away is the size of the remainder without its sign, so halves move away from zero
        // on both sides: -250 / 100 gives quotient -2 and rest -50, 50 * 2 reaches 100, and the
        // result is -3.
        if (rest * away * 2 >= divisor)
            quotient += away;
        break;
    case THasu::Up:
        if (rest != 0)
            quotient += away;
        break;
    case THasu::Cut:
        break;
    }
    return quotient;
}

} // namespace

std::optional<std::int32_t> LineAmount(std::int32_t suryo, std::int32_t tanka, std::int32_t typed) {
    // A zero on either side means there is nothing to multiply, so the typed amount stands. It is
    // returned without the range check below.
    if (suryo == 0 || tanka == 0)
        return typed;
    // One factor is widened before the multiplication; 100000 x 50000 would already overflow 32
    // bits, and the range check would then see a wrong product.
    const std::int64_t product = std::int64_t{suryo} * tanka;
    if (!kAmountRange.Holds(product))
        return std::nullopt;
    return static_cast<std::int32_t>(product);
}

std::string ProductOutOfRangeMessage(std::int32_t suryo, std::int32_t tanka) {
    return Format(Sj("数量×単価[%s×%s]は金額の範囲(%sから%sまで)を超えています"),
                  {Separated(suryo), Separated(tanka), Separated(kAmountRange.Min),
                   Separated(kAmountRange.Max)});
}

std::int64_t RoundedTax(std::int64_t amount, std::int32_t rate, std::int32_t hasu) {
    // With 1005 at 10 percent the product is 10050, quotient 100 and rest 50: Cut gives 100,
    // HalfUp and Up give 101.
    return RoundedQuotient(amount * rate, 100, hasu);
}

std::int64_t IncludedTax(std::int64_t total, std::int32_t rate, std::int32_t hasu) {
    // With a total of 1000 at 10 percent, 10000 / 110 is 90 with rest 100: Cut gives 90, HalfUp
    // and Up give 91.
    return RoundedQuotient(total * rate, 100 + std::int64_t{rate}, hasu);
}

TRateFigures RateFiguresOf(std::int64_t sum, std::int32_t rate, const TTaxRule& rule) {
    if (!rule.Uchizei)
        return {sum, RoundedTax(sum, rate, rule.Hasu)};
    const std::int64_t tax = IncludedTax(sum, rate, rule.Hasu);
    // The base is what the rounded tax leaves over, so base and tax add up to the sum under every
    // rounding: 1000 splits into 910 and 90 with Cut at 10 percent.
    return {sum - tax, tax};
}

std::string RateTotalText(std::int32_t rate, std::int64_t amount, std::int32_t tax) {
    return Format(Sj("%d%%対象 %m 消費税 %m"), {rate, amount, tax});
}

bool LineInUse(const TLineRec& line) {
    return !line.Hinmei.empty() || line.Suryo != 0 || line.Tanka != 0 || line.Kingaku != 0;
}

TAdjustRate AdjustRateOf(const std::array<TLineRec, kLineCount>& lines, std::int32_t adjust,
                         bool keigen, bool registered) {
    if (!registered || adjust == 0)
        return TAdjustRate::None;
    bool hasHyojun = false;
    bool hasKeigen = false;
    for (const TLineRec& line : lines)
        if (LineInUse(line))
            (line.Keigen ? hasKeigen : hasHyojun) = true;
    // The caller's choice counts only here, with both rates in use; otherwise the lines decide and
    // `keigen` is ignored.
    if (hasHyojun && hasKeigen)
        return keigen ? TAdjustRate::Keigen : TAdjustRate::Hyojun;
    return hasKeigen ? TAdjustRate::Keigen : TAdjustRate::Hyojun;
}

TAccount ComputeAccount(std::int32_t zenkai, std::int32_t nyukin,
                        const std::array<TLineRec, kLineCount>& lines, const TTaxRule& rule,
                        std::int32_t adjust, TAdjustRate adjustRate) {
    const std::int64_t kuriko = std::int64_t{zenkai} - nyukin;
    std::int64_t hyojun = 0;
    std::int64_t keigen = 0;
    bool hasKeigen = false;
    for (const TLineRec& line : lines) {
        (line.Keigen ? keigen : hyojun) += line.Kingaku;
        // A cleared line that still carries the reduced-rate mark must not make the document one
        // with a reduced rate.
        hasKeigen = hasKeigen || (line.Keigen && LineInUse(line));
    }
    // An adjustment of a rate is a price change of its sales, taxed with them:
    // with 内税 it includes the tax, as every typed amount does.
    const std::int64_t placed = adjustRate == TAdjustRate::None ? 0 : adjust;
    (adjustRate == TAdjustRate::Keigen ? keigen : hyojun) += placed;
    // An adjustment placed at the reduced rate gives that rate figures of its own, even when no
    // line in use has it.
    hasKeigen = hasKeigen || adjustRate == TAdjustRate::Keigen;
    // The tax is rounded once per rate, never per line.
    const TRateFigures standard = RateFiguresOf(hyojun, rule.Rate, rule);
    const TRateFigures reduced = RateFiguresOf(keigen, rule.Rate2, rule);
    const std::int64_t syohi = standard.Tax + reduced.Tax;
    // The sales leave the adjustment out: it is billed on its own line.
    const std::int64_t uriage = standard.Base + reduced.Base - placed;
    // `placed` was taken out of the sales above, so the adjustment counts once here. With 外税,
    // lines of 10000 at 10 percent and an adjustment of -500 in that rate, the base is 9500, the
    // tax 950, the sales 10000 and the total 10000 + 950 - 500 = 10450. With None the tax is 1000
    // and the total 10500.
    const std::int64_t seikyu = kuriko + uriage + syohi + adjust;
    return TAccount{zenkai,
                    nyukin,
                    Saturate(kuriko),
                    Saturate(uriage),
                    Saturate(syohi),
                    Saturate(seikyu),
                    {rule.Rate, Saturate(standard.Base), Saturate(standard.Tax)},
                    {rule.Rate2, Saturate(reduced.Base), Saturate(reduced.Tax)},
                    hasKeigen,
                    adjustRate};
}

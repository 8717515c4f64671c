#include "core/doc/Account.h"

#include "core/platform/Cp932.h"
#include "core/platform/Format.h"

#include <limits>

namespace {

// A number with thousands separators and no padding.
std::string Separated(std::int64_t value) {
    const std::string digits = std::to_string(value < 0 ? -value : value);
    std::string out = value < 0 ? "-" : "";
    for (std::size_t i = 0; i < digits.size(); ++i) {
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

} // namespace

std::optional<std::int32_t> LineAmount(std::int32_t suryo, std::int32_t tanka, std::int32_t typed) {
    if (suryo == 0 || tanka == 0)
        return typed;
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
    const std::int64_t product = amount * rate;
    // Integer division in C++ cuts toward zero; the remainder has the
    // product's sign.
    std::int64_t tax = product / 100;
    const std::int64_t rest = product % 100;
    const std::int64_t away = product < 0 ? -1 : 1;
    switch (static_cast<THasu>(hasu)) {
    case THasu::HalfUp:
        if (rest * away * 2 >= 100)
            tax += away;
        break;
    case THasu::Up:
        if (rest != 0)
            tax += away;
        break;
    case THasu::Cut:
        break;
    }
    return tax;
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
        hasKeigen = hasKeigen || (line.Keigen && LineInUse(line));
    }
    const std::int64_t uriage = hyojun + keigen;
    // An adjustment of a rate is a price change of its sales, taxed with them.
    if (adjustRate != TAdjustRate::None)
        (adjustRate == TAdjustRate::Keigen ? keigen : hyojun) += adjust;
    hasKeigen = hasKeigen || adjustRate == TAdjustRate::Keigen;
    // The tax is rounded once per rate, never per line.
    const std::int64_t syohiHyojun = RoundedTax(hyojun, rule.Rate, rule.Hasu);
    const std::int64_t syohiKeigen = RoundedTax(keigen, rule.Rate2, rule.Hasu);
    const std::int64_t syohi = syohiHyojun + syohiKeigen;
    const std::int64_t seikyu = kuriko + uriage + syohi + adjust;
    return TAccount{zenkai,
                    nyukin,
                    Saturate(kuriko),
                    Saturate(uriage),
                    Saturate(syohi),
                    Saturate(seikyu),
                    {rule.Rate, Saturate(hyojun), Saturate(syohiHyojun)},
                    {rule.Rate2, Saturate(keigen), Saturate(syohiKeigen)},
                    hasKeigen,
                    adjustRate};
}

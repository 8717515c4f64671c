/*
 * Works out the money of a document in 64 bits and brings it back to 32 bits in two ways:
 * LineAmount refuses a product outside kAmountRange, while ComputeAccount clamps its results with
 * Saturate. ProductOutOfRangeMessage words the refusal for the user.
 */
#include "doc/Account.h"

#include "platform/Cp932.h"
#include "platform/Format.h"

#include <limits>

namespace {

// A number with thousands separators and no padding.
std::string Separated(std::int64_t value) {
    const bool negative = value < 0;
    std::string digits = std::to_string(negative ? -value : value);
    // Works from the right, so the positions still to come stay valid as commas go in: 1234567
    // becomes 1234,567 and then 1,234,567.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), ",");
    return negative ? "-" + digits : digits;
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
    // Widened before the multiplication: 200 x 600000 is 120000000, above the maximum of 99999999,
    // and is refused.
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

TAccount ComputeAccount(std::int32_t zenkai, std::int32_t nyukin,
                        const std::array<TLineRec, kLineCount>& lines, std::int32_t taxRate,
                        std::int32_t adjust) {
    const std::int64_t kuriko = std::int64_t{zenkai} - nyukin;
    std::int64_t uriage = 0;
    for (const TLineRec& line : lines)
        uriage += line.Kingaku;
    // Integer division in C++ cuts toward zero, as the tax rule wants.
    const std::int64_t syohi = uriage * taxRate / 100;
    // Adds the unclamped 64-bit parts, so a clamped Kuriko or Uriage does not distort the invoice
    // amount.
    const std::int64_t seikyu = kuriko + uriage + syohi + adjust;
    return TAccount{zenkai,           nyukin,          Saturate(kuriko),
                    Saturate(uriage), Saturate(syohi), Saturate(seikyu)};
}

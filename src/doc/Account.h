// The amount calculation: line amounts from quantity and unit price, and the
// account (carry-over, sales, tax, amount invoiced). Products, sums and the
// tax are computed in 64 bits, so nothing wraps around, and a product the
// data file's amount column cannot hold is refused.
#pragma once

#include "doc/DocRec.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

// The values the data file's amount column (8 wide) holds.
struct TColumnRange {
    std::int32_t Min;
    std::int32_t Max;

    bool Holds(std::int64_t value) const { return value >= Min && value <= Max; }
};

constexpr TColumnRange kAmountRange{-9999999, 99999999};

// The amount of a line: quantity x unit price when both are non-zero,
// otherwise the amount as typed. Nothing when the product does not fit the
// amount column.
std::optional<std::int32_t> LineAmount(std::int32_t suryo, std::int32_t tanka, std::int32_t typed);

// The message for a product that does not fit the amount column.
std::string ProductOutOfRangeMessage(std::int32_t suryo, std::int32_t tanka);

struct TAccount {
    std::int32_t Zenkai = 0; // previous invoice amount
    std::int32_t Nyukin = 0; // payment received
    std::int32_t Kuriko = 0; // carry-over = previous invoice - payment
    std::int32_t Uriage = 0; // sales = sum of the 15 line amounts
    std::int32_t Syohi = 0;  // tax = sales x rate / 100, cut toward zero
    std::int32_t Seikyu = 0; // carry-over + sales + tax + adjustment

    friend bool operator==(const TAccount&, const TAccount&) = default;
};

// The account of a document. Results are exact for every input the data file
// can hold; a result beyond 32 bits (only from values no column holds) stands
// at the nearest 32-bit limit instead of wrapping.
TAccount ComputeAccount(std::int32_t zenkai, std::int32_t nyukin,
                        const std::array<TLineRec, kLineCount>& lines, std::int32_t taxRate,
                        std::int32_t adjust);

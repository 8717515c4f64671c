// The amount calculation: line amounts from quantity and unit price, and the
// account (carry-over, sales, tax, amount invoiced). Products, sums and the
// tax are computed in 64 bits, so nothing wraps around, and a product the
// data file's amount column cannot hold is refused.
#pragma once

#include "core/doc/DocRec.h"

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

// How the tax of one rate is rounded to whole yen (the option Hasu).
enum class THasu : std::int32_t { Cut = 0, HalfUp = 1, Up = 2 };

// The two rates and the rounding the tax is worked out with, and whether the
// typed prices and amounts include the tax (内税) or have it added (外税).
struct TTaxRule {
    std::int32_t Rate = 0;  // standard rate, whole percent
    std::int32_t Rate2 = 0; // reduced rate, whole percent
    std::int32_t Hasu = 0;  // a THasu; any other value cuts
    bool Uchizei = false;   // true: the amounts include the tax

    friend bool operator==(const TTaxRule&, const TTaxRule&) = default;
};

// The tax on `amount` at `rate` percent, rounded by `hasu`: cut toward zero,
// half away from zero, or up away from zero. Any other `hasu` cuts.
std::int64_t RoundedTax(std::int64_t amount, std::int32_t rate, std::int32_t hasu);

// The tax contained in the tax-included `total` at `rate` percent:
// total x rate / (100 + rate), rounded by `hasu` as RoundedTax rounds.
std::int64_t IncludedTax(std::int64_t total, std::int32_t rate, std::int32_t hasu);

// The sales and the tax of one rate.
struct TRateTotal {
    std::int32_t Rate = 0;   // whole percent
    std::int32_t Uriage = 0; // the sales without tax: with 外税 the sum of the
                             // lines at this rate, with 内税 that sum less its tax
    std::int32_t Syohi = 0;  // tax of that sum, rounded once

    friend bool operator==(const TRateTotal&, const TRateTotal&) = default;
};

// "10%対象 ¥X 消費税 ¥Y" of one rate, X the amount given (code page 932).
std::string RateTotalText(std::int32_t rate, std::int64_t amount, std::int32_t tax);

// True for a line with a name or a number: a cleared line has neither.
bool LineInUse(const TLineRec& line);

// Where the adjustment goes: outside the rates, added after the tax (an
// issuer without a registration number), or into the sales of one rate,
// taxed with them, so that a qualified invoice's totals of each rate add up
// to the amount billed.
enum class TAdjustRate : std::int32_t { None, Hyojun, Keigen };

// The rate the adjustment belongs to: none without a registration number or
// an adjustment; else the rate of the lines in use when they have one rate
// only (the standard rate when no line is in use), else the one chosen for it
// (`keigen`: the reduced rate).
TAdjustRate AdjustRateOf(const std::array<TLineRec, kLineCount>& lines, std::int32_t adjust,
                         bool keigen, bool registered);

struct TAccount {
    std::int32_t Zenkai = 0; // previous invoice amount
    std::int32_t Nyukin = 0; // payment received
    std::int32_t Kuriko = 0; // carry-over = previous invoice - payment
    std::int32_t Uriage = 0; // sales without tax over both rates, less the adjustment
    std::int32_t Syohi = 0;  // tax = sum of the tax of both rates
    std::int32_t Seikyu = 0; // carry-over + sales + tax + adjustment
    TRateTotal Hyojun;       // lines at the standard rate, and the adjustment placed there
    TRateTotal Keigen;       // lines at the reduced rate, and the adjustment placed there
    bool HasKeigen = false;  // a line in use is at the reduced rate
    TAdjustRate AdjustRate = TAdjustRate::None; // where the adjustment went

    friend bool operator==(const TAccount&, const TAccount&) = default;
};

// The base and tax of one rate whose lines sum to `sum`: with 外税 the tax
// is added to the sum, with 内税 it is contained in it and the base is the
// sum less the tax. Exact in 64 bits; the caller saturates.
struct TRateFigures {
    std::int64_t Base = 0;
    std::int64_t Tax = 0;
};
TRateFigures RateFiguresOf(std::int64_t sum, std::int32_t rate, const TTaxRule& rule);

// The account of a document. Results are exact for every input the data file
// can hold; a result beyond 32 bits (only from values no column holds) stands
// at the nearest 32-bit limit instead of wrapping. Without a reduced line
// the figures are those of one rate, rule.Rate. The adjustment goes where
// `adjustRate` says: into the sales of that rate before its tax is worked
// out (with 内税 it includes the tax, as the lines do), or with None after
// the tax.
TAccount ComputeAccount(std::int32_t zenkai, std::int32_t nyukin,
                        const std::array<TLineRec, kLineCount>& lines, const TTaxRule& rule,
                        std::int32_t adjust, TAdjustRate adjustRate = TAdjustRate::None);

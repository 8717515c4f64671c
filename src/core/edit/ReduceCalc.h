// The arithmetic of the discount and adjustment dialog: the totals before and
// after an amount, the amount from a percentage, and where a discount line
// goes. All yen values are 32-bit; sums wrap as 32-bit arithmetic does, the tax
// is taken from the whole product of subtotal and rate, once per rate.
#pragma once

#include "core/doc/Account.h"
#include "core/doc/DocRec.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// 1 is the discount; every other mode code is the adjustment.
enum class ReduceMode { Discount, Adjustment };
ReduceMode ReduceModeFromCode(int code);

struct ReduceTotals {
    std::int32_t Subtotal = 0; // tax excluded
    std::int32_t Tax = 0;
    std::int32_t Total = 0; // tax included

    friend bool operator==(const ReduceTotals&, const ReduceTotals&) = default;
};

struct ReduceBase {
    ReduceTotals Totals;
    // The amount the dialog opens with: the current discount line's amount,
    // or the adjustment.
    std::int32_t Current = 0;
    // The current discount line (or a registered issuer's adjustment) is at
    // the reduced rate.
    bool CurrentKeigen = false;
    std::int32_t Sum = 0;    // the lines' sum; with 内税 the tax is within it
    std::int32_t Keigen = 0; // the part of Sum at the reduced rate
    // The rates of the lines in use, the current discount line aside.
    bool HasHyojun = false;
    bool HasKeigen = false;
};

// The name a discount line is stored and found by: the run option cut to
// the capacity of an item name.
std::string DiscountName(std::string_view reduceOption);

// True for a line without text and amounts: the only kind a new discount
// line may take.
bool IsEmptyLine(const TLineRec& line);

// The discount line: the last line (1 to 15) named `name` that is not empty.
std::optional<int> DiscountLine(const TDocRec& doc, std::string_view name);

// The amount of the discount line, 0 when there is none.
std::int32_t CurrentDiscount(const TDocRec& doc, std::string_view name);

// The totals without the current discount line (discount mode) or of all
// lines (adjustment mode), and the amount to start from.
ReduceBase ReduceBaseOf(const TDocRec& doc, std::int32_t adjust, const TTaxRule& rule,
                        std::string_view reduceOption, ReduceMode mode);

// The rate a discount (or a registered issuer's adjustment) takes from the
// lines it changes (true: reduced); nothing when the lines have both rates
// and the user must choose.
std::optional<bool> DiscountRate(const ReduceBase& base);
// The part of the base subtotal at one rate.
std::int32_t RateSubtotal(const ReduceBase& base, bool keigen);

// The totals after `amount`: a discount changes the subtotal of its rate
// (`keigen`) and so the tax, an adjustment only the total.
ReduceTotals ReduceAfter(const ReduceBase& base, const TTaxRule& rule, ReduceMode mode,
                         std::int32_t amount, bool keigen = false);
// The totals after a price change of `amount` at one rate (`keigen`): a
// discount, or a registered issuer's adjustment, which is part of its rate.
ReduceTotals PriceChangeAfter(const ReduceBase& base, const TTaxRule& rule, std::int32_t amount,
                              bool keigen);

// The amount text for a percentage typed by the user: "%7.0f" of minus the
// percentage of the subtotal (discount) or of the total (adjustment), in
// 32-bit float. Nothing for a percentage outside 0 to under 100. A text that
// is no real number raises EConvertError.
std::optional<std::string> RateAmountText(std::string_view rateText, const ReduceTotals& base,
                                          ReduceMode mode);

// The line index (0..14) the discount goes into: the discount line when
// there is one, so that a second discount changes it; else the first empty
// line after the last positive line (from line 1 with no positive line), so
// that no line with text is overwritten. Nothing when no such line is empty.
std::optional<int> DiscountTarget(const TDocRec& doc, std::string_view name);

enum class ApplyResult { Applied, NoRoom };

// Writes the amount: the adjustment, or the discount line (named after the
// run option and at the reduced rate when `keigen`, when the amount is not 0;
// an amount of 0 empties the discount line, and with none changes nothing).
// NoRoom leaves everything unchanged.
ApplyResult ApplyReduce(TDocRec& doc, std::int32_t& adjust, std::string_view reduceOption,
                        ReduceMode mode, std::int32_t amount, bool keigen = false);

// The run time's text-to-real conversion: blanks around, an optional sign,
// digits with an optional point and exponent; anything else raises
// EConvertError.
double StrToFloat(std::string_view text);

/*
 * Works out a price reduction in one of two modes and writes it into the document. A discount is a
 * line of its own, found by its name and taxed with the rest; an adjustment is a separate number
 * added after tax. ReduceBaseOf gives the totals before the reduction, RateAmountText can turn a
 * percentage of them into an amount, ReduceAfter shows the outcome, and ApplyReduce stores it.
 * Apart from the tax product, sums wrap at 32 bits.
 */
#include "edit/ReduceCalc.h"

#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "platform/Format.h"

#include <charconv>

namespace {

// 32-bit arithmetic that wraps instead of overflowing.
std::int32_t Add32(std::int32_t a, std::int32_t b) {
    // Unsigned addition is defined to wrap, where signed overflow would be undefined behaviour.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t Sub32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The product is taken whole, as on the contents page, so a large subtotal
// does not give a wrapped tax.
std::int32_t TaxOf(std::int32_t subtotal, std::int32_t syohi) {
    return static_cast<std::int32_t>(std::int64_t{subtotal} * syohi / 100);
}

ReduceTotals TotalsOf(std::int32_t subtotal, std::int32_t syohi) {
    const std::int32_t tax = TaxOf(subtotal, syohi);
    return {subtotal, tax, Add32(subtotal, tax)};
}

std::int32_t SumOfAmounts(const TDocRec& doc) {
    std::int32_t sum = 0;
    for (const TLineRec& line : doc.Lines)
        sum = Add32(sum, line.Kingaku);
    return sum;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Skips the digits from `pos`; returns how many there were.
std::size_t SkipDigits(std::string_view text, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    return pos - start;
}

// True for sign? digits [. digits] [(e|E) sign? digits] with a digit somewhere
// in the mantissa.
bool IsRealText(std::string_view text) {
    // "5." and ".5" pass, while "." and "1e" fail. Blanks are not skipped, so the caller trims
    // first.
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    std::size_t digits = SkipDigits(text, pos);
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        digits += SkipDigits(text, pos);
    }
    if (digits == 0)
        return false;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            ++pos;
        if (SkipDigits(text, pos) == 0)
            return false;
    }
    return pos == text.size();
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

ReduceMode ReduceModeFromCode(int code) {
    // Every code other than 1 means an adjustment.
    return code == 1 ? ReduceMode::Discount : ReduceMode::Adjustment;
}

std::string DiscountName(std::string_view reduceOption) {
    // Both looking up and writing the discount line use the name in this form, so a stored
    // discount is found again.
    return FixedText<42>(reduceOption).str();
}

bool IsEmptyLine(const TLineRec& line) {
    const std::string name = line.Hinmei.str();
    return name.find_first_not_of(' ') == std::string::npos && line.Suryo == 0 &&
           line.Tanka == 0 && line.Kingaku == 0;
}

// Searches from the bottom, so the last of several lines with the name counts. Empty lines are
// passed over, as a blank name would otherwise match them.
std::optional<int> DiscountLine(const TDocRec& doc, std::string_view name) {
    for (int n = kLineCount - 1; n >= 0; --n)
        if (doc.Lines[n].Hinmei.str() == name && !IsEmptyLine(doc.Lines[n]))
            return n;
    return std::nullopt;
}

std::int32_t CurrentDiscount(const TDocRec& doc, std::string_view name) {
    const std::optional<int> line = DiscountLine(doc, name);
    return line ? doc.Lines[*line].Kingaku : 0;
}

ReduceBase ReduceBaseOf(const TDocRec& doc, std::int32_t adjust, std::int32_t syohi,
                        std::string_view reduceOption, ReduceMode mode) {
    std::int32_t sum = SumOfAmounts(doc);
    std::int32_t current = adjust;
    if (mode == ReduceMode::Discount) {
        current = CurrentDiscount(doc, DiscountName(reduceOption));
        // Takes the present discount out again: lines of 10000 and -500 sum to 9500, and 9500 -
        // (-500) gives the base of 10000. In the other mode discount lines stay in the sum, and
        // `adjust` is handed back beside the totals.
        sum = Sub32(sum, current);
    }
    return {TotalsOf(sum, syohi), current};
}

// With a base of 10000, a tax rate of 10 and an amount of -1000, a discount gives 9000 + 900 =
// 9900, an adjustment 11000 - 1000 = 10000.
ReduceTotals ReduceAfter(const ReduceTotals& base, std::int32_t syohi, ReduceMode mode,
                         std::int32_t amount) {
    if (mode == ReduceMode::Discount)
        return TotalsOf(Add32(base.Subtotal, amount), syohi);
    ReduceTotals after = TotalsOf(base.Subtotal, syohi);
    after.Total = Add32(after.Total, amount);
    return after;
}

// Takes a percentage from 0 to below 100 and gives the amount with its sign turned: "10" on 12000
// gives -1200. A rate outside the range gives nothing, while a text that is no number ends in
// ThrowNotReal.
std::optional<std::string> RateAmountText(std::string_view rateText, const ReduceTotals& base,
                                          ReduceMode mode) {
    const float rate = static_cast<float>(StrToFloat(rateText) * 0.01);
    if (rate < 0 || rate >= 1)
        return std::nullopt;
    // A discount is reckoned on the subtotal before tax, an adjustment on the total with tax.
    const std::int32_t of = mode == ReduceMode::Discount ? base.Subtotal : base.Total;
    const float amount = static_cast<float>(static_cast<double>(of) * static_cast<double>(rate));
    return Format("%7.0f", {-amount});
}

std::optional<int> DiscountTarget(const TDocRec& doc, std::string_view name) {
    if (const std::optional<int> line = DiscountLine(doc, name))
        return line;
    // A new discount goes below the last line with a positive amount, so empty lines between items
    // are not used: with items at indexes 0 and 3 the search starts at 4. If the last line has a
    // positive amount, there is no room.
    int first = 0;
    for (int n = kLineCount - 1; n >= 0; --n) {
        if (doc.Lines[n].Kingaku > 0) {
            first = n + 1;
            break;
        }
    }
    for (int n = first; n < kLineCount; ++n)
        if (IsEmptyLine(doc.Lines[n]))
            return n;
    return std::nullopt;
}

ApplyResult ApplyReduce(TDocRec& doc, std::int32_t& adjust, std::string_view reduceOption,
                        ReduceMode mode, std::int32_t amount) {
    if (mode == ReduceMode::Adjustment) {
        adjust = amount;
        return ApplyResult::Applied;
    }
    const std::string name = DiscountName(reduceOption);
    // Without this test, removing a discount that does not exist would report NoRoom on a full
    // document.
    if (amount == 0 && !DiscountLine(doc, name))
        return ApplyResult::Applied; // no discount, none to remove
    const std::optional<int> target = DiscountTarget(doc, name);
    if (!target)
        return ApplyResult::NoRoom;
    TLineRec& line = doc.Lines[*target];
    // An amount of 0 clears the name as well, which leaves the line empty and free for later use.
    line.Hinmei = amount != 0 ? name : std::string();
    line.Suryo = 0;
    line.Tanka = 0;
    line.Kingaku = amount;
    return ApplyResult::Applied;
}

double StrToFloat(std::string_view text) {
    std::string_view number = TrimBlanks(text);
    // Checked first because from_chars would also accept words such as "inf" and "nan".
    if (!IsRealText(number))
        ThrowNotReal(std::string(text));
    // from_chars does not take a leading plus sign.
    if (number.front() == '+')
        number.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // Still needed after IsRealText: "1e999" is well formed but too large for a double.
    if (error != std::errc() || end != number.data() + number.size())
        ThrowNotReal(std::string(text));
    return value;
}

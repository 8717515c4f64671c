/*
 * Works out what a discount or an adjustment does to a document's totals, and writes the chosen
 * amount back. ReduceBaseOf sums the lines into a base that leaves out the current discount line
 * in discount mode; ReduceAfter and PriceChangeAfter add a trial amount to that base without
 * touching the document, and only ApplyReduce changes it. A discount is an ordinary item line
 * recognized by its name, so reading, replacing and removing it all go through DiscountLine.
 * Amounts are signed: a reduction is negative.
 */
#include "core/edit/ReduceCalc.h"

#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/Format.h"
#include "core/platform/PlainText.h"

#include <charconv>

namespace {

// 32-bit arithmetic that wraps instead of overflowing.
std::int32_t Add32(std::int32_t a, std::int32_t b) {
    // The sum is formed unsigned because signed overflow is undefined in C++; 2147483647 + 1 gives
    // -2147483648.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

std::int32_t Sub32(std::int32_t a, std::int32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

// The tax of a subtotal whose part `keigen` is at the reduced rate, rounded
// once per rate as on the contents page. The products are taken whole, so a
// large subtotal does not give a wrapped tax.
std::int32_t TaxOf(std::int32_t subtotal, std::int32_t keigen, const TTaxRule& rule) {
    return static_cast<std::int32_t>(RateFiguresOf(Sub32(subtotal, keigen), rule.Rate, rule).Tax +
                                     RateFiguresOf(keigen, rule.Rate2, rule).Tax);
}

// The totals of lines summing to `sum`: with 内税 the tax is within it.
ReduceTotals TotalsOf(std::int32_t sum, std::int32_t keigen, const TTaxRule& rule) {
    const std::int32_t tax = TaxOf(sum, keigen, rule);
    // For a sum of 1100 and a tax of 100 this gives 1000, 100, 1100; without 内税 it would be 1100,
    // 100, 1200.
    if (rule.Uchizei)
        return {Sub32(sum, tax), tax, sum};
    return {sum, tax, Add32(sum, tax)};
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
    std::size_t pos = 0;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        ++pos;
    std::size_t digits = SkipDigits(text, pos);
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        digits += SkipDigits(text, pos);
    }
    // "5." and ".5" pass, a lone "." or sign does not.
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

} // namespace

ReduceMode ReduceModeFromCode(int code) {
    return code == 1 ? ReduceMode::Discount : ReduceMode::Adjustment;
}

std::string DiscountName(std::string_view reduceOption) {
    return FixedText<42>(reduceOption).str();
}

bool IsEmptyLine(const TLineRec& line) {
    const std::string name = line.Hinmei.str();
    return name.find_first_not_of(' ') == std::string::npos && line.Suryo == 0 && line.Tanka == 0 &&
           line.Kingaku == 0;
}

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

ReduceBase ReduceBaseOf(const TDocRec& doc, std::int32_t adjust, const TTaxRule& rule,
                        std::string_view reduceOption, ReduceMode mode) {
    const std::optional<int> discount =
        mode == ReduceMode::Discount ? DiscountLine(doc, DiscountName(reduceOption)) : std::nullopt;
    ReduceBase base;
    base.Current = mode == ReduceMode::Discount ? 0 : adjust;
    std::int32_t sum = 0;
    for (int n = 0; n < kLineCount; ++n) {
        const TLineRec& line = doc.Lines[n];
        // An empty optional equals no int, so in adjustment mode, or with no discount line, each
        // line is summed. With 1000 at the standard rate, 500 at the reduced rate and a discount
        // of -100, Sum is 1500, Keigen 500 and Current -100.
        if (n == discount) {
            base.Current = line.Kingaku;
            base.CurrentKeigen = line.Keigen;
            continue;
        }
        sum = Add32(sum, line.Kingaku);
        if (line.Keigen)
            base.Keigen = Add32(base.Keigen, line.Kingaku);
        if (LineInUse(line))
            (line.Keigen ? base.HasKeigen : base.HasHyojun) = true;
    }
    base.Sum = sum;
    base.Totals = TotalsOf(sum, base.Keigen, rule);
    return base;
}

std::optional<bool> DiscountRate(const ReduceBase& base) {
    if (base.HasHyojun && base.HasKeigen)
        return std::nullopt;
    // With no line in use at either rate this gives false, the standard rate.
    return base.HasKeigen;
}

std::int32_t RateSubtotal(const ReduceBase& base, bool keigen) {
    return keigen ? base.Keigen : Sub32(base.Sum, base.Keigen);
}

ReduceTotals ReduceAfter(const ReduceBase& base, const TTaxRule& rule, ReduceMode mode,
                         std::int32_t amount, bool keigen) {
    if (mode == ReduceMode::Discount)
        return PriceChangeAfter(base, rule, amount, keigen);
    // The tax is taken before the amount is added, so an adjustment moves Total alone.
    ReduceTotals after = TotalsOf(base.Sum, base.Keigen, rule);
    after.Total = Add32(after.Total, amount);
    return after;
}

ReduceTotals PriceChangeAfter(const ReduceBase& base, const TTaxRule& rule, std::int32_t amount,
                              bool keigen) {
    // Keigen is a part of Sum, so an amount at the reduced rate must go into both. From Sum 1500
    // and Keigen 500, -100 at the reduced rate gives 1400 and 400, leaving the standard part at
    // 1000; at the standard rate Keigen stays 500 and the standard part falls to 900.
    return TotalsOf(Add32(base.Sum, amount), keigen ? Add32(base.Keigen, amount) : base.Keigen,
                    rule);
}

std::optional<std::string> RateAmountText(std::string_view rateText, const ReduceTotals& base,
                                          ReduceMode mode) {
    // The range is tested after narrowing to float, so a text just under 100, such as
    // 99.999999999, becomes 1 and is refused. "10" on a base of 5000 gives 500, returned as "
    // -500".
    const float rate = static_cast<float>(StrToFloat(rateText) * 0.01);
    if (rate < 0 || rate >= 1)
        return std::nullopt;
    const std::int32_t of = mode == ReduceMode::Discount ? base.Subtotal : base.Total;
    const float amount = static_cast<float>(static_cast<double>(of) * static_cast<double>(rate));
    return Format("%7.0f", {-amount});
}

std::optional<int> DiscountTarget(const TDocRec& doc, std::string_view name) {
    if (const std::optional<int> line = DiscountLine(doc, name))
        return line;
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
                        ReduceMode mode, std::int32_t amount, bool keigen) {
    if (mode == ReduceMode::Adjustment) {
        adjust = amount;
        return ApplyResult::Applied;
    }
    const std::string name = DiscountName(reduceOption);
    // Without this exit a 0 on a full document would end in NoRoom although there is nothing to
    // write.
    if (amount == 0 && !DiscountLine(doc, name))
        return ApplyResult::Applied; // no discount, none to remove
    const std::optional<int> target = DiscountTarget(doc, name);
    if (!target)
        return ApplyResult::NoRoom;
    TLineRec& line = doc.Lines[*target];
    // An amount of 0 clears the name and all figures, so IsEmptyLine holds afterwards and a later
    // discount can take the line again.
    line.Hinmei = amount != 0 ? name : std::string();
    line.Suryo = 0;
    line.Tanka = 0;
    line.Kingaku = amount;
    line.Keigen = amount != 0 && keigen;
    return ApplyResult::Applied;
}

double StrToFloat(std::string_view text) {
    std::string_view number = TrimBlanks(text);
    // The form is checked first because from_chars would also take "inf" and "nan", and would stop
    // quietly before trailing text. It also guarantees a character for front().
    if (!IsRealText(number))
        ThrowNotReal(std::string(text));
    // from_chars takes a leading minus but no plus.
    if (number.front() == '+')
        number.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // A well-formed number can still fail here when it is out of range for a double, such as
    // 1e999.
    if (error != std::errc() || end != number.data() + number.size())
        ThrowNotReal(std::string(text));
    return value;
}

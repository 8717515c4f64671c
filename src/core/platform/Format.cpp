// The run-time Format subset, byte-exact. Reals are rounded on their shortest
// decimal text (the digits the user typed), a half away from zero, so 1.25
// gives 1.3 and -1234.5 gives -1235 whatever the binary value is.
#include "core/platform/Format.h"

#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace {

// An absent width or precision differs from a zero one: "%f" falls back to two decimals, "%.0f"
// asks for none.
struct Directive {
    bool leftAlign = false;
    std::optional<std::int64_t> width;
    std::optional<std::int64_t> precision;
    char conversion = 0; // lower case
};

[[noreturn]] void ThrowBadFormat(std::string_view format) {
    throw EConvertError("Format '" + std::string(format) +
                        Sj("' が無効か、引数と互換性がありません。"));
}

// Hands out the arguments strictly in order, one for each "*" and one for each conversion. It
// points into the caller's initializer list and format, so it must not outlive the Format call.
// Arguments left over at the end are ignored.
class ArgReader final {
  public:
    ArgReader(std::string_view format, std::initializer_list<FormatValue> args)
        : m_format(format), m_next(args.begin()), m_end(args.end()) {}

    const FormatArg& Next() {
        if (m_next == m_end)
            throw EConvertError(Sj("書式 '") + std::string(m_format) +
                                Sj("' の引数が足りません。"));
        return (m_next++)->arg;
    }
    // There is no conversion from a real: a double given to "%d" or to a "*" raises.
    std::int64_t NextInteger() {
        const auto* value = std::get_if<std::int64_t>(&Next());
        if (!value)
            ThrowBadFormat(m_format);
        return *value;
    }
    // Reals take integers too: an amount in whole yen is a real without loss.
    double NextReal() {
        const FormatArg& arg = Next();
        if (const auto* real = std::get_if<double>(&arg))
            return *real;
        if (const auto* integer = std::get_if<std::int64_t>(&arg))
            return static_cast<double>(*integer);
        ThrowBadFormat(m_format);
    }
    const std::string& NextText() {
        const auto* text = std::get_if<std::string>(&Next());
        if (!text)
            ThrowBadFormat(m_format);
        return *text;
    }

  private:
    std::string_view m_format;
    const FormatValue* m_next;
    const FormatValue* m_end;
};

// Widths count bytes, and a text longer than the width is never cut. ReadSpec has already turned a
// negative width into left alignment, so the width is not negative here.
std::string Pad(std::string text, const Directive& directive) {
    const std::int64_t width = directive.width.value_or(0);
    if (width <= static_cast<std::int64_t>(text.size()))
        return text;
    const std::string blanks(static_cast<std::size_t>(width) - text.size(), ' ');
    return directive.leftAlign ? text + blanks : blanks + text;
}

std::string IntegerText(std::int64_t value, const Directive& directive) {
    // Negated as unsigned, since the most negative 64-bit value has no positive signed
    // counterpart.
    std::string digits = std::to_string(value < 0 ? -static_cast<std::uint64_t>(value)
                                                  : static_cast<std::uint64_t>(value));
    // For integers the precision is a minimum number of digits, the sign not counted: -5 under
    // "%.3d" gives "-005".
    const std::int64_t minDigits = directive.precision.value_or(0);
    if (minDigits > static_cast<std::int64_t>(digits.size()))
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}

struct Decimal {
    bool negative = false;
    std::string integer;  // digits, at least one
    std::string fraction; // exactly the requested decimals
};

// Increments a digit string by one unit in its last place; true on carry out.
bool IncrementDigits(std::string& digits) {
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    // Reached when all digits were nines, now zeros, and also for an empty string. With no
    // decimals kept, the carry thus passes straight on to the integer digits.
    return true;
}

// Works on digits, not on the binary value. 9.996 with two decimals splits into "9" and "996"; the
// third decimal is 6, so "99" becomes "00" with a carry, "9" becomes "0" with a carry, and a
// leading 1 makes it 10.00. The value must be finite and the decimals not negative.
Decimal RoundedDecimal(double value, std::int64_t decimals) {
    // Enough for any finite double in fixed notation: the largest have 309 integer digits, the
    // smallest a little over 320 decimals.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const std::size_t point = text.find('.');
    Decimal decimal;
    decimal.integer = std::string(text.substr(0, point));
    std::string fraction =
        point == std::string_view::npos ? std::string() : std::string(text.substr(point + 1));
    const auto kept = static_cast<std::size_t>(decimals);
    const bool roundUp = fraction.size() > kept && fraction[kept] >= '5';
    // Cuts surplus decimals or fills up with zeros, so the digit that decides the rounding has to
    // be looked at before.
    fraction.resize(kept, '0');
    if (roundUp && IncrementDigits(fraction) && IncrementDigits(decimal.integer))
        decimal.integer.insert(0, 1, '1');
    // A value that rounds to zero loses its sign: -0.3 without decimals gives "0", not "-0".
    const bool zero = decimal.integer.find_first_not_of('0') == std::string::npos &&
                      fraction.find_first_not_of('0') == std::string::npos;
    decimal.negative = std::signbit(value) && !zero;
    decimal.fraction = std::move(fraction);
    return decimal;
}

std::string WithSeparators(const std::string& digits) {
    std::string result;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: "1234567"
        // gets one before the 2 and one before the 5.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            result += ',';
        result += digits[i];
    }
    return result;
}

std::optional<std::string> NonFiniteText(double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    return std::nullopt;
}

// "f" (plain), "n" (thousands separators) and "m" (yen currency).
std::string RealText(double value, const Directive& directive) {
    // Must come before the rounding, which expects digits. Precision and currency sign do not
    // apply to these texts, but Format still pads them.
    if (auto text = NonFiniteText(value))
        return *text;
    const std::int64_t decimals = directive.precision.value_or(directive.conversion == 'm' ? 0 : 2);
    // More than 18 decimals are not produced: "%.20f" gives 18.
    const Decimal decimal = RoundedDecimal(value, std::min<std::int64_t>(decimals, 18));
    std::string number =
        directive.conversion == 'f' ? decimal.integer : WithSeparators(decimal.integer);
    if (!decimal.fraction.empty())
        number += "." + decimal.fraction;
    if (directive.conversion == 'm')
        number = "\\" + number; // 0x5C, the yen sign of code page 932
    // The minus is added last so that it stands before the yen sign.
    return decimal.negative ? "-" + number : number;
}

// Widths and precisions beyond this are taken as this.
constexpr std::int64_t kMaxCount = 1 << 20;

// Reads a width or a precision, either from the next argument or from digits. Without either it
// returns nothing and leaves the position unchanged.
std::optional<std::int64_t> ReadCount(std::string_view format, std::size_t& pos, ArgReader& args) {
    if (pos < format.size() && format[pos] == '*') {
        ++pos;
        return std::clamp(args.NextInteger(), -kMaxCount, kMaxCount);
    }
    if (pos >= format.size() || format[pos] < '0' || format[pos] > '9')
        return std::nullopt;
    std::int64_t count = 0;
    while (pos < format.size() && format[pos] >= '0' && format[pos] <= '9') {
        // Capped at each digit, so a long run of digits cannot overflow.
        count = std::min(count * 10 + (format[pos] - '0'), kMaxCount);
        ++pos;
    }
    return count;
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Reads the conversion after a "%" at `pos`; leaves `pos` after its letter.
Directive ReadSpec(std::string_view format, std::size_t& pos, ArgReader& args) {
    Directive directive;
    if (pos < format.size() && format[pos] == '-') {
        directive.leftAlign = true;
        ++pos;
    }
    // A "*" takes its argument at once, so the order of arguments is width, precision, then the
    // value to convert: "%*s" with {5, "ab"} gives "ab" after three blanks.
    directive.width = ReadCount(format, pos, args);
    if (directive.width && *directive.width < 0) { // a negative "*" width aligns left
        directive.leftAlign = true;
        directive.width = -*directive.width;
    }
    if (pos < format.size() && format[pos] == '.') {
        ++pos;
        // A point without a number means precision 0, while a negative "*" precision counts as
        // none given.
        directive.precision = ReadCount(format, pos, args).value_or(0);
        if (*directive.precision < 0)
            directive.precision.reset();
    }
    if (pos >= format.size())
        ThrowBadFormat(format);
    // Any letter is accepted here; an unknown one is rejected in Convert.
    directive.conversion = LowerAscii(format[pos++]);
    return directive;
}

std::string Convert(const Directive& directive, std::string_view format, ArgReader& args) {
    switch (directive.conversion) {
    case 'd':
        return IntegerText(args.NextInteger(), directive);
    case 's': {
        const std::string& text = args.NextText();
        // For texts the precision is the largest number of bytes taken; a shorter text stays
        // whole.
        return directive.precision ? text.substr(0, static_cast<std::size_t>(*directive.precision))
                                   : text;
    }
    case 'f':
    case 'n':
    case 'm':
        return RealText(args.NextReal(), directive);
    }
    ThrowBadFormat(format);
}

} // namespace

// Copies plain text up to each "%", then reads the directive, converts its argument and pads the
// result. For -1234.5 under "%8.0n" the digits round to 1235, become "-1,235" and get two blanks
// in front.
std::string Format(std::string_view format, std::initializer_list<FormatValue> args) {
    ArgReader reader(format, args);
    std::string result;
    std::size_t pos = 0;
    while (pos < format.size()) {
        const std::size_t percent = format.find('%', pos);
        // Without a further "%" the count is far larger than the rest, and substr then takes all
        // that remains.
        result += format.substr(pos, percent - pos);
        if (percent == std::string_view::npos)
            break;
        pos = percent + 1;
        // "%%" is handled before ReadSpec, so it uses up no argument.
        if (pos < format.size() && format[pos] == '%') {
            result += '%';
            ++pos;
            continue;
        }
        // Kept as a statement of its own: the "*" arguments must be taken before Convert takes the
        // value.
        const Directive directive = ReadSpec(format, pos, reader);
        result += Pad(Convert(directive, format, reader), directive);
    }
    return result;
}

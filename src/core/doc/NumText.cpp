// Numeric text helpers. Every test looks at single bytes, so the bytes of a
// double-byte character are never taken for digits, blanks or signs.
#include "core/doc/NumText.h"

#include "core/platform/Errors.h"
#include "core/platform/Format.h"

#include <charconv>
#include <cstring>
#include <stdexcept>

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Field width of "%W.0n": room for the separators of a W-digit number.
std::size_t AmountFieldWidth(int digits) {
    // Seven to nine digits take two separators and four to six take one, so %7.0n is 9 wide and
    // %4.0n is 5 wide.
    if (digits >= 7)
        return static_cast<std::size_t>(digits + 2);
    if (digits >= 4)
        return static_cast<std::size_t>(digits + 1);
    return static_cast<std::size_t>(digits);
}

// `count` bytes from `start` (from 1), fewer when the text ends earlier.
std::string_view FieldRange(std::string_view text, int start, int count) {
    if (count <= 0)
        return {};
    // A start below 1 reads from the first byte, with `count` unchanged.
    const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start - 1);
    if (from >= text.size())
        return {};
    return text.substr(from, static_cast<std::size_t>(count));
}

// The run time's text-to-real conversion of the collected sign, digits and point.
double RealFromCollected(const std::string& collected) {
    std::size_t i = 0;
    if (i < collected.size() && (collected[i] == '+' || collected[i] == '-'))
        ++i;
    std::size_t digits = 0;
    bool point = false;
    for (; i < collected.size(); ++i) {
        if (IsDigit(collected[i]))
            ++digits;
        else if (collected[i] == '.' && !point)
            point = true;
        else
            ThrowNotReal(collected);
    }
    // A sign or a point without any digit ends here. Past this test the text is not empty, so
    // collected[0] below is valid.
    if (digits == 0)
        ThrowNotReal(collected);
    // from_chars reads "." whatever the process locale is; it takes no "+".
    const std::size_t first = collected[0] == '+' ? 1 : 0;
    double value = 0;
    std::from_chars(collected.data() + first, collected.data() + collected.size(), value);
    return value;
}

} // namespace

std::string FormatAmount(std::string_view format, std::int32_t value) {
    // Exactly five characters with a single width digit from 1 to 9 are taken; the width
    // calculation below relies on that one digit.
    if (format.size() != 5 || format[0] != '%' || !IsDigit(format[1]) || format[1] == '0' ||
        format.substr(2, 2) != ".0" || (format[4] != 'n' && format[4] != 'N'))
        throw std::invalid_argument("FormatAmount takes %W.0n or %W.0N, not " +
                                    std::string(format));
    std::string text = Format(format, {value});
    // Zero is where the two letters differ: N shows "0" and n shows nothing. Both are then padded,
    // so %7.0n gives nine blanks for 0.
    if (value == 0)
        text = format[4] == 'N' ? "0" : "";
    const std::size_t width = AmountFieldWidth(format[1] - '0');
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

std::int32_t StripToInt(std::string_view text) {
    std::string kept;
    for (const char c : text) {
        // Separators, blanks and other bytes drop out, so "1,234" is converted as "1234". A minus
        // is kept wherever it stands, and "1-2" reaches StrToInt as it is.
        if (IsDigit(c) || c == '-')
            kept += c;
    }
    if (kept.empty())
        return 0;
    return StrToInt(kept);
}

// Tests only which characters occur, not their order; an empty text passes, and so does a lone
// "-".
bool IsNumText(std::string_view text) {
    for (const char c : text) {
        if (!IsDigit(c) && c != ' ' && c != ',' && c != '-')
            return false;
    }
    return true;
}

std::int32_t SubStrToInt(std::string_view text, int start, int count) {
    // The whole text is measured against `count`, not the part from `start` on. With 10 bytes,
    // start 8 and count 5 the three remaining bytes are still converted.
    if (count < 0 || text.size() < static_cast<std::size_t>(count))
        return 0;
    return StripToInt(FieldRange(text, start, count));
}

std::string FieldText(std::string_view text, int start, int count) {
    std::string_view field = FieldRange(text, start, count);
    // Only blanks at the end are cut; those in front belong to the field. A field of blanks gives
    // an empty text.
    const std::size_t end = field.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view()
                                                     : field.substr(0, end + 1));
}

double ParseReal(std::string_view text) {
    constexpr std::size_t kBufferSize = 32;
    std::string collected;
    bool signSeen = false;
    bool pointSeen = false;
    const auto collect = [&](char c) {
        if (collected.size() < kBufferSize)
            collected += c;
    };
    for (const char c : text) {
        // Blanks are skipped wherever they stand, so "1 234" reads as 1234.
        if (c == ' ')
            continue;
        if (IsDigit(c)) {
            collect(c);
        } else if (c == '+' || c == '-') {
            // A second sign makes the whole text count as 0, and so does a second point below. A
            // single sign behind a digit is collected, and RealFromCollected then refuses it.
            if (signSeen)
                return 0;
            signSeen = true;
            collect(c);
        } else if (c == '.') {
            if (pointSeen)
                return 0;
            pointSeen = true;
            collect(c);
        } else {
            // Any other character ends the number and what came before it counts: "12,5" gives 12.
            break;
        }
    }
    // Nothing collected or a lone minus is 0. A lone "+" or "." is not covered here and goes to
    // ThrowNotReal for want of a digit.
    if (collected.empty() || collected == "-")
        return 0;
    return RealFromCollected(collected);
}

bool BytesEqual(const void* a, const void* b, int count) {
    // A count of 0 or less compares as equal without reading either pointer, and a negative one
    // never reaches the cast to an unsigned size.
    if (count <= 0)
        return true;
    return std::memcmp(a, b, static_cast<std::size_t>(count)) == 0;
}

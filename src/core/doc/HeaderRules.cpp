/*
 * Brings typed header values into the form in which they are shown and stored. The date functions
 * replace unusable numbers with 0, which DatePartText turns into blanks. NormalizeMemo splits the
 * text with MemoLines, limits the number and length of the lines and joins them again.
 */
#include "core/doc/HeaderRules.h"

#include "core/platform/Cp932.h"
#include "core/platform/Format.h"

#include <algorithm>

std::int32_t CheckedYear(std::int32_t year) {
    return year < 0 ? 0 : year;
}

std::int32_t CheckedMonth(std::int32_t month) {
    return month < 1 || month > 12 ? 0 : month;
}

std::int32_t CheckedDay(std::int32_t day, std::int32_t lastDay) {
    if (day < 1)
        return 0;
    return std::min(day, lastDay);
}

std::string DatePartText(std::int32_t value) {
    if (value == 0)
        return "  ";
    return Format("%2.0f", {static_cast<double>(value)});
}

std::string NormalizeYubin(std::string_view text) {
    std::string digits;
    for (char c : text.substr(0, 10))
        if (c >= '0' && c <= '9')
            digits += c;
    // The search finds nothing both for no digits at all and for zeros only, so one test covers
    // the two.
    if (digits.find_first_not_of('0') == std::string::npos)
        return {};
    switch (digits.size()) {
    case 3:
        return digits + "   ";
    case 5:
    case 7:
        // 1500001 becomes 150-0001 and 15000 becomes 150-00.
        return digits.substr(0, 3) + "-" + digits.substr(3);
    }
    return digits;
}

namespace {

// The pieces between line breaks; a text ending in a break has an empty last piece.
std::vector<std::string> Pieces(std::string_view text) {
    std::vector<std::string> pieces;
    for (;;) {
        const std::size_t end = text.find('\n');
        std::string_view piece = text.substr(0, end);
        if (!piece.empty() && piece.back() == '\r')
            piece.remove_suffix(1);
        // Added before the end test, so even an empty text yields one piece and MemoLines may call
        // back() on the result.
        pieces.emplace_back(piece);
        if (end == std::string_view::npos)
            return pieces;
        text.remove_prefix(end + 1);
    }
}

} // namespace

std::vector<std::string> MemoLines(std::string_view text) {
    std::vector<std::string> lines = Pieces(text);
    // Only one empty piece is dropped, the one after a final break: "a\n" has one line, "a\n\n"
    // has two, the second empty, and an empty text has none.
    if (lines.back().empty())
        lines.pop_back();
    return lines;
}

std::string NormalizeMemo(std::string_view text) {
    std::vector<std::string> lines = MemoLines(text);
    bool endsWithBreak = !text.empty() && text.back() == '\n';
    if (lines.size() > kMemoLineCount) {
        // Deleting a last line keeps the break in front of it.
        lines.resize(kMemoLineCount);
        endsWithBreak = true;
    }
    for (std::string& line : lines)
        line = cp932::Cut(line, kMemoLineBytes);
    // With fewer lines the final break stays, so "a\n" comes back unchanged and a line just begun
    // is not lost.
    if (lines.size() == kMemoLineCount)
        endsWithBreak = false;
    std::string result;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            result += '\n';
        result += lines[i];
    }
    if (endsWithBreak)
        result += '\n';
    return result;
}

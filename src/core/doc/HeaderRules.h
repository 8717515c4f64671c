// The rules of the address page that need no window: the date parts, the
// postal code and the three-line remark memo. Texts are code page 932 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A year within the era: below 0 becomes 0 (shown empty).
std::int32_t CheckedYear(std::int32_t year);
// A month outside 1..12 becomes 0.
std::int32_t CheckedMonth(std::int32_t month);
// A day below 1 becomes 0; a day beyond `lastDay` (see LastDayOfMonth in
// core/doc/EraCalendar.h) becomes `lastDay`.
std::int32_t CheckedDay(std::int32_t day, std::int32_t lastDay);
// A date part as shown and stored: right-aligned in two characters, or two
// blanks for 0.
std::string DatePartText(std::int32_t value);

// The postal code from what was typed (its first 10 bytes): its digits, with
// "-" after the third when there are five or seven, three blanks after three,
// as they are otherwise; empty when there are no digits or all are 0.
std::string NormalizeYubin(std::string_view text);

constexpr std::size_t kMemoLineCount = 3;
constexpr std::size_t kMemoLineBytes = 64;

// The lines of a memo text whose lines end with "\n" (a "\r" before it is
// ignored); a line break after the last line adds no line.
std::vector<std::string> MemoLines(std::string_view text);
// The memo text after a change: lines beyond the third deleted, each line cut
// to 64 bytes (never half a double-byte character), and with three lines a
// final line break removed. Line breaks are "\n".
std::string NormalizeMemo(std::string_view text);

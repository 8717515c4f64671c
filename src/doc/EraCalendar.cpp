/*
 * Turns dates in Japanese eras into ISO days and tells the length of a month. EraDayIso finds the
 * era with EraNamed, reads the numbers, converts the year and has IsoDay check the calendar;
 * LastDayOfMonth shares the same table and leap-year rule. Unusable input gives an empty result,
 * not an error.
 */
#include "doc/EraCalendar.h"

#include <array>
#include <charconv>
#include <cstdio>

namespace {

// FirstYear is the western year of era year 1, so 令和 3 is 2019 + 3 - 1 = 2021.
constexpr std::array<TEra, 5> kEras{{
    {"明治", "M", 1868, "1868-01-25"},
    {"大正", "T", 1912, "1912-07-30"},
    {"昭和", "S", 1926, "1926-12-25"},
    {"平成", "H", 1989, "1989-01-08"},
    {"令和", "R", 2019, "2019-05-01"},
}};

std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A whole text of decimal digits with an optional sign, blanks around it ignored.
std::optional<int> NumberOf(std::string_view text) {
    text = Trimmed(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must reach the end of the text: "12a" stops after 12 and gives nothing.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int month, bool leapYear) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[static_cast<std::size_t>(month - 1)] + (month == 2 && leapYear ? 1 : 0);
}

} // namespace

std::span<const TEra> Eras() {
    return kEras;
}

const TEra* EraNamed(std::string_view name) {
    name = Trimmed(name);
    for (const TEra& era : kEras) {
        // Takes the name, the capital letter or its small form, such as R or r.
        if (name == era.Name || name == era.Letter ||
            (name.size() == 1 && name[0] == era.Letter[0] + ('a' - 'A')))
            return &era;
    }
    return nullptr;
}

std::optional<std::string> IsoDay(int year, int month, int day) {
    // The month is tested before DaysInMonth uses it as an index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(month, IsLeapYear(year)))
        return std::nullopt;
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return std::string(text);
}

std::optional<std::string> EraDayIso(std::string_view era, std::string_view year,
                                     std::string_view month, std::string_view day) {
    const TEra* known = EraNamed(era);
    if (!known)
        return std::nullopt;
    const auto y = NumberOf(year);
    const auto m = NumberOf(month);
    const auto d = NumberOf(day);
    if (!y || !m || !d || *y < 1 || *y > 99)
        return std::nullopt;
    auto iso = IsoDay(known->FirstYear + *y - 1, *m, *d);
    // ISO days of equal width compare as dates: 令和 1, April 30 is 2019-04-30, before 2019-05-01,
    // and gives nothing.
    if (iso && *iso < known->FirstDay)
        return std::nullopt;
    return iso;
}

int LastDayOfMonth(std::string_view era, int year, int month) {
    if (month < 1 || month > 12)
        return 31;
    const TEra* known = EraNamed(era);
    // Without a known era or a year from 1 up, every fourth year by its bare number counts as
    // leap.
    const bool leapYear =
        known && year >= 1 ? IsLeapYear(known->FirstYear + year - 1) : year % 4 == 0;
    return DaysInMonth(month, leapYear);
}

/*
 * Turns Japanese era dates into Gregorian days with one table of eras that all lookups share.
 * EraDayIso finds the era by name or letter, counts the year on from the era's first year, has
 * IsoDay reject days that do not exist and then compares the result with the era's first day.
 * LastDayOfMonth uses the same leap year and month length helpers, but always gives a number.
 */
#include "core/doc/EraCalendar.h"

#include "core/platform/PlainText.h"

#include <array>
#include <cstdio>

namespace {

constexpr std::array<TEra, 5> kEras{{
    {"明治", "M", 1868, "1868-01-25"},
    {"大正", "T", 1912, "1912-07-30"},
    {"昭和", "S", 1926, "1926-12-25"},
    {"平成", "H", 1989, "1989-01-08"},
    {"令和", "R", 2019, "2019-05-01"},
}};

// 1900 is no leap year, 2000 is one.
bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// `month` indexes the table, so it must be 1 to 12; both callers test that first.
int DaysInMonth(int month, bool leapYear) {
    static constexpr std::array<int, 12> kDays{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return kDays[static_cast<std::size_t>(month - 1)] + (month == 2 && leapYear ? 1 : 0);
}

} // namespace

std::span<const TEra> Eras() {
    return kEras;
}

namespace {

bool IsLetterOf(const TEra& era, char c) {
    return c == era.Letter[0] || c == era.Letter[0] + ('a' - 'A');
}

} // namespace

const TEra* EraNamed(std::string_view name) {
    name = TrimBlanks(name);
    for (const TEra& era : kEras) {
        if (name == era.Name || (name.size() == 1 && IsLetterOf(era, name[0])))
            return &era;
    }
    return nullptr;
}

std::size_t EraPrefixLength(std::string_view text) {
    for (const TEra& era : kEras) {
        // The length counts UTF-8 bytes, not characters: 6 for 令和.
        if (text.starts_with(era.Name))
            return std::string_view(era.Name).size();
        if (!text.empty() && IsLetterOf(era, text[0]))
            return 1;
    }
    return 0;
}

std::optional<std::string> IsoDay(int year, int month, int day) {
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
    const auto y = WholeNumber<int>(TrimBlanks(year));
    const auto m = WholeNumber<int>(TrimBlanks(month));
    const auto d = WholeNumber<int>(TrimBlanks(day));
    if (!y || !m || !d || *y < 1 || *y > 99)
        return std::nullopt;
    // Year 1 is the first year itself, hence the - 1: 令和 8 is 2019 + 8 - 1 = 2026.
    auto iso = IsoDay(known->FirstYear + *y - 1, *m, *d);
    // Both texts have the fixed form yyyy-mm-dd, so comparing them as text compares the days: 令和
    // 1, month 4, day 30 gives 2019-04-30, which is before 2019-05-01 and yields nothing.
    if (iso && *iso < known->FirstDay)
        return std::nullopt;
    return iso;
}

int LastDayOfMonth(std::string_view era, int year, int month) {
    if (month < 1 || month > 12)
        return 31;
    const TEra* known = EraNamed(era);
    const bool leapYear =
        known && year >= 1 ? IsLeapYear(known->FirstYear + year - 1) : year % 4 == 0;
    return DaysInMonth(month, leapYear);
}

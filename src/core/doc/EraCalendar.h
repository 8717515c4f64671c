// The Japanese eras on the Gregorian calendar: the day an era date is, and
// the last day of a month in a year of an era. Era names are UTF-8.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

struct TEra {
    const char* Name;     // "令和"
    const char* Letter;   // "R"
    int FirstYear;        // the Gregorian year of the era's year 1
    const char* FirstDay; // the era's first day, "2019-05-01"
};

// Meiji to Reiwa, oldest first.
std::span<const TEra> Eras();
// The era of a name, its letter or the letter in lower case, blanks around it
// ignored; nullptr for any other name, an empty one included.
const TEra* EraNamed(std::string_view name);
// The length of the era name or letter (in either case) that `text` starts
// with, the same names EraNamed takes; 0 when it starts with none.
std::size_t EraPrefixLength(std::string_view text);

// "2024-02-29" for a day of the Gregorian years 1..9999; nothing for no such day.
std::optional<std::string> IsoDay(int year, int month, int day);
// The Gregorian day of an era date ("令和", "8", "12", "20"); nothing for an
// unknown era, a year outside 1..99, no such day or a day before the era
// began. A day after the era's end still counts on from its start (平成31年
// 5月1日 is 2019-05-01), as documents of a change-over year keep their era.
std::optional<std::string> EraDayIso(std::string_view era, std::string_view year,
                                     std::string_view month, std::string_view day);

// The last day of `month` in `year` of `era`, for the check of a typed day.
// With a known era and a year from 1 it is the Gregorian one. Without either
// (an empty era name, no year yet) month 2 has 29 days when the year is
// divisible by 4, 0 included, as in the era before. A month outside 1..12
// (none typed yet) has 31.
int LastDayOfMonth(std::string_view era, int year, int month);

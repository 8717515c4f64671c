/*
 * Turns typed text into a sale period, and a period back into editable or printed text. Days are
 * held as ISO strings of fixed width, so comparing the strings compares the dates, both with each
 * other and with the first days of the eras.
 */
#include "core/print/SalePeriod.h"

#include "core/doc/EraCalendar.h"
#include "core/doc/TypedInput.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 4> kJoins{"..", "～", "〜", "~"};

struct TSplit {
    std::string_view first;
    std::optional<std::string_view> second;
};

TSplit Split(std::string_view text) {
    // Joins are tried in list order, not by position in the text. The views returned point into
    // the caller's text.
    for (const std::string_view join : kJoins)
        if (const std::size_t at = text.find(join); at != std::string_view::npos)
            return {text.substr(0, at), text.substr(at + join.size())};
    return {text, std::nullopt};
}

int Number(std::string_view digits) {
    int value = 0;
    for (const char c : digits)
        value = value * 10 + (c - '0');
    return value;
}

// "令和 8年 4月 1日": the era of the day, the latest that had begun by then;
// a day before the first era stays as it is.
std::string DayText(const std::string& iso) {
    const TEra* era = nullptr;
    // The last match wins, so Eras() has to run from the oldest era to the newest.
    for (const TEra& candidate : Eras())
        if (iso >= candidate.FirstDay)
            era = &candidate;
    if (!era)
        return iso;
    // The era's first year counts as 1: 2026 in an era from 2019 gives 2026 - 2019 + 1 = 8.
    const int year = Number(std::string_view(iso).substr(0, 4)) - era->FirstYear + 1;
    return Format(Sj("%s%2d年%2d月%2d日"),
                  {Sj(era->Name), year, Number(std::string_view(iso).substr(5, 2)),
                   Number(std::string_view(iso).substr(8, 2))});
}

} // namespace

std::optional<TSalePeriod> ParseSalePeriod(std::string_view text) {
    const TSplit split = Split(text);
    const std::optional<std::string> from = ParseDay(split.first);
    if (!from)
        return std::nullopt;
    if (!split.second)
        return TSalePeriod{*from, {}};
    const std::optional<std::string> to = ParseDay(*split.second);
    if (!to || *to < *from)
        return std::nullopt;
    // One day typed twice is stored with an empty To, so it equals and prints like the day typed
    // once.
    return TSalePeriod{*from, *to == *from ? std::string() : *to};
}

std::string SalePeriodInput(const TSalePeriod& period) {
    return period.To.empty() ? period.From : period.From + ".." + period.To;
}

std::string SalePeriodText(const TSalePeriod& period) {
    if (period.Empty())
        return {};
    std::string text = DayText(period.From);
    if (!period.To.empty())
        text += Sj("～") + DayText(period.To);
    return text;
}

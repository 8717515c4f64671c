/*
 * Reads days and amounts typed by a user into an ISO day text or a 64-bit number, and returns
 * nothing for a text that does not fit. A day is trimmed, its era prefix split off and the rest
 * cut into digit runs, whose count and lengths decide the form before the calendar functions get
 * the values. An amount loses its yen sign and inner commas, then is converted in one go.
 */
#include "core/doc/TypedInput.h"

#include "core/doc/EraCalendar.h"
#include "core/platform/PlainText.h"

#include <array>
#include <vector>

namespace {

// The runs of ASCII digits in `text`; nothing when anything but digits,
// blanks and the separators / - . 年 月 日 stands between them.
std::optional<std::vector<std::string_view>> DigitRuns(std::string_view text) {
    static constexpr std::array<std::string_view, 3> kKanji{"年", "月", "日"};
    std::vector<std::string_view> runs;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] >= '0' && text[i] <= '9') {
            const std::size_t start = i;
            while (i < text.size() && text[i] >= '0' && text[i] <= '9')
                ++i;
            runs.push_back(text.substr(start, i - start));
            continue;
        }
        if (text[i] == '/' || text[i] == '-' || text[i] == '.' || text[i] == ' ') {
            ++i;
            continue;
        }
        bool separator = false;
        // The loop may go on after a match: i is then at most text.size(), where substr gives an
        // empty view that equals no kanji.
        for (const std::string_view kanji : kKanji) {
            if (text.substr(i, kanji.size()) == kanji) {
                i += kanji.size();
                separator = true;
            }
        }
        if (!separator)
            return std::nullopt;
    }
    return runs;
}

// Gives -1 for a run of more than 4 digits, which also keeps the cast to int in range.
int Number(std::string_view digits) {
    return digits.size() > 4 ? -1
                             : static_cast<int>(WholeNumber<std::int64_t>(digits).value_or(-1));
}

} // namespace

std::optional<std::string> ParseDay(std::string_view text) {
    text = TrimBlanks(text);
    const std::string_view era = text.substr(0, EraPrefixLength(text));
    const auto runs = DigitRuns(text.substr(era.size()));
    if (!runs)
        return std::nullopt;
    if (!era.empty()) {
        if (runs->size() != 3)
            return std::nullopt;
        return EraDayIso(era, (*runs)[0], (*runs)[1], (*runs)[2]);
    }
    // 20261220 is one run of 8 digits, cut into 2026, 12 and 20.
    if (runs->size() == 1 && (*runs)[0].size() == 8) {
        const std::string_view digits = (*runs)[0];
        return IsoDay(Number(digits.substr(0, 4)), Number(digits.substr(4, 2)),
                      Number(digits.substr(6, 2)));
    }
    // Without an era the year needs four digits, so 26/12/20 ends here.
    if (runs->size() != 3 || (*runs)[0].size() != 4)
        return std::nullopt;
    return IsoDay(Number((*runs)[0]), Number((*runs)[1]), Number((*runs)[2]));
}

std::optional<std::int64_t> ParseAmount(std::string_view text) {
    text = TrimBlanks(text);
    for (const std::string_view yen : {std::string_view("¥"), std::string_view("\\")}) {
        if (text.substr(0, yen.size()) == yen)
            text.remove_prefix(yen.size());
    }
    std::string digits;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Only inner commas are dropped: 1,234 becomes 1234, while a first or last comma stays in
        // the text for WholeNumber to judge.
        if (c == ',' && i > 0 && i + 1 < text.size())
            continue;
        digits += c;
    }
    if (digits.size() > 18)
        return std::nullopt;
    return WholeNumber<std::int64_t>(digits);
}

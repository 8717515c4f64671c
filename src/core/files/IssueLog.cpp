#include "core/files/IssueLog.h"

#include "core/doc/EraCalendar.h"
#include "core/platform/Cp932.h"
#include "core/platform/PlainText.h"

#include <algorithm>
#include <array>

const char* const kTaxShownIncluded = "税込み";
const char* const kTaxShownExcluded = "税別";

namespace {

struct Column {
    const char* name; // the header text
    bool number;
};

constexpr std::array<Column, kIssueColumnCount> kColumns{{
    {"発行日時", false},       {"書類", false},         {"様式", false},
    {"消費税表示", false},     {"整理番号", false},     {"書類日付", false},
    {"書類日付(西暦)", false}, {"得意先コード", false}, {"宛名1", false},
    {"宛名2", false},          {"氏名", false},         {"税込金額", true},
    {"税別金額", true},        {"標準税率", true},      {"標準税率対象額", true},
    {"標準税率消費税", true},  {"軽減税率", true},      {"軽減税率対象額", true},
    {"軽減税率消費税", true},  {"スロット", false},     {"控えファイル", false},
}};

constexpr auto kViewFields = IssueFields<std::string_view>();
constexpr auto kRowFields = IssueFields<std::string>();

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

// RFC 4180: a field with a comma, a quote or a leading or trailing blank is
// quoted, its quotes doubled. Line breaks never reach the file.
void AppendField(std::string& line, std::string_view field) {
    const bool quote = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quote) {
        line += field;
        return;
    }
    line += '"';
    for (const char c : field) {
        if (c == '\r' || c == '\n')
            line += ' ';
        else if (c == '"')
            line += "\"\"";
        else
            line += c;
    }
    line += '"';
}

// The fields of one line, each a view of the line or, for a quoted field, of
// its text without the quotes, kept in `unquoted`. False when a quote is left
// open.
bool SplitLine(std::string_view line, std::vector<std::string_view>& fields,
               std::deque<std::string>& unquoted) {
    fields.clear();
    std::size_t i = 0;
    for (;;) {
        if (i < line.size() && line[i] == '"') {
            std::string& field = unquoted.emplace_back();
            ++i;
            for (;;) {
                const std::size_t quote = line.find('"', i);
                if (quote == std::string_view::npos)
                    return false;
                field.append(line.substr(i, quote - i));
                i = quote + 1;
                if (i < line.size() && line[i] == '"') {
                    field += '"';
                    ++i;
                    continue;
                }
                break;
            }
            if (i < line.size() && line[i] != ',')
                return false; // text after the closing quote
            fields.push_back(field);
        } else {
            const std::size_t comma = line.find(',', i);
            const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
            fields.push_back(line.substr(i, end - i));
            i = end;
        }
        if (i >= line.size())
            return true;
        ++i; // the comma
    }
}

// An empty cell or a whole number.
bool IsInteger(std::string_view text) {
    return text.empty() || WholeNumber<std::int64_t>(text).has_value();
}

// Where each column stands in the file, from its header; a file whose first
// line names no known column is read in the standard order.
struct Layout {
    std::array<int, kColumns.size()> position{};
    std::size_t fieldCount = kColumns.size();
    bool firstLineIsHeader = true;
};

Layout LayoutOf(const std::vector<std::string_view>& header) {
    Layout layout;
    bool known = false;
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        layout.position[c] = -1;
        for (std::size_t f = 0; f < header.size(); ++f) {
            if (header[f] == kColumns[c].name) {
                layout.position[c] = static_cast<int>(f);
                known = true;
            }
        }
    }
    if (known) {
        layout.fieldCount = header.size();
        return layout;
    }
    for (std::size_t c = 0; c < kColumns.size(); ++c)
        layout.position[c] = static_cast<int>(c);
    layout.firstLineIsHeader = false;
    return layout;
}

// Fills `row` from the fields of a line; false for a damaged line.
bool FillRow(const std::vector<std::string_view>& fields, const Layout& layout,
             TIssueRowView& row) {
    if (fields.size() != layout.fieldCount)
        return false;
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        if (layout.position[c] < 0)
            continue;
        const std::string_view cell = fields[static_cast<std::size_t>(layout.position[c])];
        if (kColumns[c].number && !IsInteger(cell))
            return false;
        row.*kViewFields[c] = cell;
    }
    return true;
}

// Full-width forms of the half-width katakana and signs U+FF61..U+FF9D.
constexpr std::u16string_view kWideKana =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
    u"ハヒフヘホマミムメモヤユヨラリルレロワン";

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The kana `half` (U+FF61..U+FF9D) with the voiced (U+FF9E) or semi-voiced
// (U+FF9F) mark after it, as one full-width character; nothing when it takes
// no such mark.
std::optional<char32_t> Voiced(char32_t half, char32_t mark) {
    const char32_t wide = kWideKana[half - 0xFF61];
    const bool haToHo = half >= 0xFF8A && half <= 0xFF8E;
    if (mark == 0xFF9F)
        return haToHo ? std::optional<char32_t>(wide + 2) : std::nullopt;
    if (half == 0xFF73)
        return U'ヴ';
    if ((half >= 0xFF76 && half <= 0xFF84) || haToHo) // カ..ト, ハ..ホ
        return wide + 1;
    return std::nullopt;
}

// `text` (UTF-8) with full-width letters, digits and signs made half-width
// and half-width katakana made full-width, their voiced marks joined.
std::string WidthFolded(std::string_view text) {
    std::string out;
    char32_t pending = 0; // a half-width kana not written yet
    const auto flush = [&] {
        if (pending != 0)
            AppendUtf8(out, kWideKana[pending - 0xFF61]);
        pending = 0;
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
        if (byte(i) != 0xEF || i + 2 >= text.size()) {
            flush();
            out += text[i++];
            continue;
        }
        const char32_t c =
            ((byte(i) & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
        const auto voiced =
            pending != 0 && (c == 0xFF9E || c == 0xFF9F) ? Voiced(pending, c) : std::nullopt;
        if (voiced) {
            AppendUtf8(out, *voiced);
            pending = 0;
        } else if (c >= 0xFF61 && c <= 0xFF9D) {
            flush();
            pending = c;
        } else {
            flush();
            if (c >= 0xFF01 && c <= 0xFF5E)
                out += static_cast<char>(c - 0xFEE0);
            else if (c == 0xFF9E || c == 0xFF9F)
                AppendUtf8(out, c == 0xFF9E ? U'゛' : U'゜');
            else
                out.append(text.substr(i, 3));
        }
        i += 3;
    }
    flush();
    return out;
}

bool Contains(std::string_view text, const std::string& part) {
    return text.find(part) != std::string_view::npos;
}

// A row's text: as it is, or folded when it holds forms of either width.
std::string_view Comparable(std::string_view text, std::string& folded) {
    if (text.find('\xEF') == std::string_view::npos)
        return text;
    folded = WidthFolded(text);
    return folded;
}

bool InDays(std::string_view day, const std::optional<std::string>& from,
            const std::optional<std::string>& to) {
    if (!from && !to)
        return true;
    if (day.empty())
        return false;
    return (!from || day >= *from) && (!to || day <= *to);
}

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

int Number(std::string_view digits) {
    return digits.size() > 4 ? -1
                             : static_cast<int>(WholeNumber<std::int64_t>(digits).value_or(-1));
}

} // namespace

TIssueRowView ViewOf(const TIssueRow& row) {
    TIssueRowView view;
    for (std::size_t c = 0; c < kIssueColumnCount; ++c)
        view.*kViewFields[c] = row.*kRowFields[c];
    return view;
}

TIssueRow RowOf(const TIssueRowView& view) {
    TIssueRow row;
    for (std::size_t c = 0; c < kIssueColumnCount; ++c)
        row.*kRowFields[c] = view.*kViewFields[c];
    return row;
}

std::string IssueLogHeader() {
    std::string line(kBom);
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        if (c > 0)
            line += ',';
        AppendField(line, kColumns[c].name);
    }
    return line += kLineEnd;
}

std::string IssueLogLine(const TIssueRowView& row) {
    std::string line;
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        if (c > 0)
            line += ',';
        AppendField(line, row.*kViewFields[c]);
    }
    return line += kLineEnd;
}

std::string IssueLogLine(const TIssueRow& row) {
    return IssueLogLine(ViewOf(row));
}

std::string IssueLogCsv(std::span<const TIssueRowView* const> rows) {
    std::string text = IssueLogHeader();
    for (const TIssueRowView* row : rows)
        text += IssueLogLine(*row);
    return text;
}

TIssueLogRead ReadIssueLog(std::string log) {
    TIssueLogRead read;
    auto stored = std::make_shared<TIssueLogRead::Text>();
    stored->log = std::move(log);
    std::string_view text = stored->log;
    if (text.substr(0, kBom.size()) == kBom)
        text.remove_prefix(kBom.size());
    read.rows.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')));
    std::optional<Layout> layout;
    // Rows are written with CR LF; a bare line feed in such a file is the one
    // an append put after a row cut short.
    bool crLfFile = false;
    std::vector<std::string_view> fields;
    int lineNo = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        ++lineNo;
        const std::size_t newline = text.find('\n', start);
        const bool ended = newline != std::string_view::npos;
        std::string_view line = text.substr(start, (ended ? newline : text.size()) - start);
        start = ended ? newline + 1 : text.size();
        const bool crLf = !line.empty() && line.back() == '\r';
        if (crLf)
            line.remove_suffix(1);
        if (line.empty() && ended)
            continue;
        const bool split = SplitLine(line, fields, stored->unquoted);
        if (!layout) {
            crLfFile = crLf;
            layout = LayoutOf(split ? fields : std::vector<std::string_view>());
            if (layout->firstLineIsHeader)
                continue;
        }
        read.rows.emplace_back();
        if (!ended || (crLfFile && !crLf) || !split ||
            !FillRow(fields, *layout, read.rows.back())) {
            read.rows.pop_back();
            read.damagedLines.push_back(lineNo);
        }
    }
    read.text = std::move(stored);
    return read;
}

std::string DamagedLinesMessage(const std::string& path, const std::vector<int>& lines) {
    std::string numbers;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == 5) {
            numbers += Sj(" ほか");
            break;
        }
        numbers += (i > 0 ? ", " : "") + std::to_string(lines[i]);
    }
    return Sj("発行済み書類の記録 ") + path + Sj(" の ") + numbers +
           Sj(" 行目は壊れているため読み飛ばしました。\r（書きかけのまま終わった行などです。）");
}

std::optional<std::int64_t> PrintedAmount(const TIssueRowView& row) {
    return WholeNumber<std::int64_t>(row.TaxShown == kTaxShownExcluded ? row.TaxExcluded
                                                                       : row.TaxIncluded);
}

bool Matches(const TIssueFilter& filter, const TIssueRowView& row) {
    if (!InDays(row.IssuedAt.substr(0, 10), filter.IssuedFrom, filter.IssuedTo))
        return false;
    if (!InDays(row.DocDateIso, filter.DocFrom, filter.DocTo))
        return false;
    if (filter.AmountMin || filter.AmountMax) {
        const auto amount = PrintedAmount(row);
        if (!amount || (filter.AmountMin && *amount < *filter.AmountMin) ||
            (filter.AmountMax && *amount > *filter.AmountMax))
            return false;
    }
    if (!filter.Customer.empty()) {
        const std::string part = WidthFolded(filter.Customer);
        std::string folded;
        if (Comparable(row.K_code, folded) != part &&
            !Contains(Comparable(row.Atena1, folded), part) &&
            !Contains(Comparable(row.Atena2, folded), part) &&
            !Contains(Comparable(row.Simei, folded), part))
            return false;
    }
    return true;
}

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
    if (runs->size() == 1 && (*runs)[0].size() == 8) {
        const std::string_view digits = (*runs)[0];
        return IsoDay(Number(digits.substr(0, 4)), Number(digits.substr(4, 2)),
                      Number(digits.substr(6, 2)));
    }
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
        if (c == ',' && i > 0 && i + 1 < text.size())
            continue;
        digits += c;
    }
    if (digits.size() > 18)
        return std::nullopt;
    return WholeNumber<std::int64_t>(digits);
}

#include "core/files/IssueLog.h"

#include "core/platform/Cp932.h"
#include "core/platform/PlainText.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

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
    {"適格請求書", false},     {"会社", false},         {"登録番号", false},
    {"訂正元", false},         {"訂正理由", false},     {"記録ハッシュ", false},
}};

constexpr auto kViewFields = IssueFields<std::string_view>();

constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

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
// line names no known column is read in the standard order. A log begun by an
// earlier version keeps its shorter header, since the log is never rewritten:
// its rows written since carry later columns after the header's ones.
struct Layout {
    std::array<int, kColumns.size()> position{};
    std::size_t fieldCount = kColumns.size();
    bool firstLineIsHeader = true;
    bool earlierHeader = false; // the header is the first columns of today's
};

// True when `header` names the first columns of today's log, in order, and
// fewer of them: the header of a log an earlier version began.
bool IsEarlierHeader(const std::vector<std::string_view>& header) {
    if (header.empty() || header.size() >= kColumns.size())
        return false;
    for (std::size_t c = 0; c < header.size(); ++c) {
        if (header[c] != kColumns[c].name)
            return false;
    }
    return true;
}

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
        layout.earlierHeader = IsEarlierHeader(header);
        return layout;
    }
    for (std::size_t c = 0; c < kColumns.size(); ++c)
        layout.position[c] = static_cast<int>(c);
    layout.firstLineIsHeader = false;
    return layout;
}

// Where column `c` stands in a line of `fieldCount` fields: under an earlier
// header a line may carry any number of the later columns, in today's order.
int PositionOf(std::size_t c, const Layout& layout, std::size_t fieldCount) {
    if (!layout.earlierHeader || fieldCount == layout.fieldCount)
        return layout.position[c];
    return c < fieldCount ? static_cast<int>(c) : -1;
}

// Fills `row` from the fields of a line; false for a damaged line.
bool FillRow(const std::vector<std::string_view>& fields, const Layout& layout,
             TIssueRowView& row) {
    const bool later = layout.earlierHeader && fields.size() > layout.fieldCount &&
                       fields.size() <= kColumns.size();
    if (fields.size() != layout.fieldCount && !later)
        return false;
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        const int position = PositionOf(c, layout, fields.size());
        if (position < 0)
            continue;
        const std::string_view cell = fields[static_cast<std::size_t>(position)];
        if (kColumns[c].number && !IsInteger(cell))
            return false;
        row.*kViewFields[c] = cell;
    }
    return true;
}

} // namespace

// RFC 4180: a field with a comma, a quote or a leading or trailing blank is
// quoted, its quotes doubled. Line breaks never reach the file.
void AppendCsvField(std::string& line, std::string_view field) {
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

std::string_view IssueColumnName(std::size_t column) {
    return kColumns.at(column).name;
}

std::string IssueLogHeader() {
    std::string line(kBom);
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        if (c > 0)
            line += ',';
        AppendCsvField(line, kColumns[c].name);
    }
    return line += kLineEnd;
}

std::string IssueLogLine(const TIssueRowView& row) {
    std::string line;
    for (std::size_t c = 0; c < kColumns.size(); ++c) {
        if (c > 0)
            line += ',';
        AppendCsvField(line, row.*kViewFields[c]);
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

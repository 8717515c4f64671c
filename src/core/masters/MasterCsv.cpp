/*
 * Turns customer and item records into CSV text and back, and gathers what is wrong with the input
 * instead of stopping at the first bad row. One column table for each record type pairs a field
 * with its writer and reader, and everything else is driven by it. Reading settles the encoding,
 * matches the header to the table, then passes each row through TakeTexts, which fills, normalises
 * and checks the record. MasterTexts and MasterFromTexts use the same tables without a file.
 * Inside records texts are code page 932; field names and written files are UTF-8.
 */
#include "core/masters/MasterCsv.h"

#include "core/platform/Format.h"
#include "core/platform/PlainText.h"

#include <map>
#include <optional>

namespace {

using namespace masterfield;

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// A column of a file: its field, how a record's value is written (code page
// 932) and read back (false for a text that is no value of the column).
template <typename Record> struct TCsvColumn {
    const TMasterField& field;
    std::string (*write)(const Record&);
    bool (*read)(std::string_view, Record&);
    // Empty for the plain text columns, whose reader accepts everything and so never needs it.
    const char* expected; // what a value of the column is, for the message (UTF-8)
};

// Taking the member as a template argument gives each text field a plain function, which the
// function pointers of the column table can hold.
template <auto Member> std::string WriteText(const auto& record) {
    return record.*Member;
}
template <auto Member> bool ReadText(std::string_view text, auto& record) {
    record.*Member = std::string(text);
    return true;
}

std::string WriteClosingDay(const TCustomer& c) {
    return ClosingDayText(c.ClosingDay);
}
bool ReadClosingDay(std::string_view text, TCustomer& c) {
    return ParseClosingDay(text, c.ClosingDay);
}
std::string WriteTanka(const TItem& item) {
    return std::to_string(item.Tanka);
}
// Drops thousands separators and takes a blank as 0: "1,200" becomes 1200. When the digits do not
// parse, Tanka keeps its earlier value and the caller reports the text.
bool ReadTanka(std::string_view text, TItem& item) {
    std::string digits;
    for (const char c : TrimBlanks(text))
        if (c != ',')
            digits += c;
    const std::optional<std::int32_t> value =
        digits.empty() ? std::optional<std::int32_t>(0) : WholeNumber<std::int32_t>(digits);
    if (value)
        item.Tanka = *value;
    return value.has_value();
}
std::string WriteKeigen(const TItem& item) {
    return item.Keigen ? "1" : "0";
}
// A blank counts as 0. Other texts than 0 and 1 are refused, with Keigen left false.
bool ReadKeigen(std::string_view text, TItem& item) {
    text = TrimBlanks(text);
    item.Keigen = text == "1";
    return text.empty() || text == "0" || text == "1";
}

// The code has to stay first: ReadCsv treats column 0 as the required key. The order is also that
// of the columns in a written file and of the texts in MasterTexts and MasterFromTexts.
const std::vector<TCsvColumn<TCustomer>>& CustomerColumns() {
    static const std::vector<TCsvColumn<TCustomer>> columns{
        {kCustomerCode, WriteText<&TCustomer::Code>, ReadText<&TCustomer::Code>, ""},
        {kYubin, WriteText<&TCustomer::Yubin>, ReadText<&TCustomer::Yubin>, ""},
        {kAtena1, WriteText<&TCustomer::Atena1>, ReadText<&TCustomer::Atena1>, ""},
        {kAtena2, WriteText<&TCustomer::Atena2>, ReadText<&TCustomer::Atena2>, ""},
        {kSimei, WriteText<&TCustomer::Simei>, ReadText<&TCustomer::Simei>, ""},
        {kCustomerFurigana, WriteText<&TCustomer::Furigana>, ReadText<&TCustomer::Furigana>, ""},
        {kKeisyo, WriteText<&TCustomer::Keisyo>, ReadText<&TCustomer::Keisyo>, ""},
        {kTel, WriteText<&TCustomer::Tel>, ReadText<&TCustomer::Tel>, ""},
        {kMail, WriteText<&TCustomer::Mail>, ReadText<&TCustomer::Mail>, ""},
        {kTourokuno, WriteText<&TCustomer::Tourokuno>, ReadText<&TCustomer::Tourokuno>, ""},
        {kEAddress, WriteText<&TCustomer::EAddress>, ReadText<&TCustomer::EAddress>, ""},
        {kClosingDay, WriteClosingDay, ReadClosingDay, "1から31までの日か「末」"},
        {kCustomerMemo, WriteText<&TCustomer::Memo>, ReadText<&TCustomer::Memo>, ""},
    };
    return columns;
}

const std::vector<TCsvColumn<TItem>>& ItemColumns() {
    static const std::vector<TCsvColumn<TItem>> columns{
        {kItemCode, WriteText<&TItem::Code>, ReadText<&TItem::Code>, ""},
        {kHinmei, WriteText<&TItem::Name>, ReadText<&TItem::Name>, ""},
        {kItemFurigana, WriteText<&TItem::Furigana>, ReadText<&TItem::Furigana>, ""},
        {kTanka, WriteTanka, ReadTanka, "整数"},
        {kKeigen, WriteKeigen, ReadKeigen, "1 か 0"},
        {kItemMemo, WriteText<&TItem::Memo>, ReadText<&TItem::Memo>, ""},
    };
    return columns;
}

// Lets the templates below find the column table from the record type alone.
template <typename Record> const std::vector<TCsvColumn<Record>>& Columns();
template <> const std::vector<TCsvColumn<TCustomer>>& Columns() {
    return CustomerColumns();
}
template <> const std::vector<TCsvColumn<TItem>>& Columns() {
    return ItemColumns();
}

// The fields of one record of a CSV text (RFC 4180: quoted fields may hold
// commas, quotes doubled and line breaks), read from `at` on.
struct TCsvReader {
    // Only a view, so the bytes must outlive the reader. `line` is the number of the line on which
    // the next record starts.
    std::string_view text;
    std::size_t at = 0;
    int line = 1;

    bool AtEnd() const { return at >= text.size(); }

    // False when a quote is not closed.
    bool Next(std::vector<std::string>& fields) {
        // There is always at least one field, so an empty line comes back as one empty text;
        // ReadCsv recognises it by that.
        fields.assign(1, std::string());
        bool quoted = false;
        while (at < text.size()) {
            const char c = text[at++];
            if (quoted) {
                // Two quotes inside a quoted field stand for one and do not end it: "a ""b""",c
                // gives the fields a "b" and c. This test must come before the one for a closing
                // quote.
                if (c == '"' && at < text.size() && text[at] == '"') {
                    fields.back() += '"';
                    ++at;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    // Line breaks within quotes belong to the field but still advance the count,
                    // so later records report their true line. CR LF counts once, by its LF.
                    line += c == '\n';
                    fields.back() += c;
                }
            } else if (c == '"') {
                quoted = true;
            } else if (c == ',') {
                fields.emplace_back();
            } else if (c == '\r' || c == '\n') {
                // CR LF, a lone LF and a lone CR each end the record; the LF of a pair is skipped
                // here, or it would read as an extra empty line.
                if (c == '\r' && at < text.size() && text[at] == '\n')
                    ++at;
                ++line;
                return true;
            } else {
                fields.back() += c;
            }
        }
        // The last record needs no line break. With a quote still open, the rest of the text has
        // gone into this record.
        return !quoted;
    }
};

// Tests the shape of the byte sequences, to tell UTF-8 from code page 932. Lead byte 0xE3 gives 14
// when shifted by 4, so two bytes of the form 10xxxxxx must follow. The Shift-JIS bytes 82 A0 fail
// at once, since 0x82 cannot lead a sequence.
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t length = c < 0x80         ? 1
                                   : (c >> 5) == 6  ? 2
                                   : (c >> 4) == 14 ? 3
                                   : (c >> 3) == 30 ? 4
                                                    : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += length;
    }
    return true;
}

void AppendField(std::string& line, std::string_view field) {
    if (!line.empty())
        line += ',';
    // Only a comma, a quote or a line break calls for quoting; quotes within are doubled, so 5"
    // pipe is written as "5"" pipe".
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) {
        line += field;
        return;
    }
    line += '"';
    for (const char c : field)
        line += c == '"' ? std::string("\"\"") : std::string(1, c);
    line += '"';
}

// Picks the normalising and checking functions by record type, so that TakeTexts can stay one
// template.
template <typename Record> struct Checks;
template <> struct Checks<TCustomer> {
    static TCustomer Normalised(TCustomer c) { return NormalisedCustomer(std::move(c)); }
    static std::vector<std::string> Problems(const TCustomer& c) { return CustomerProblems(c); }
};
template <> struct Checks<TItem> {
    static TItem Normalised(TItem item) { return NormalisedItem(std::move(item)); }
    static std::vector<std::string> Problems(const TItem& item) { return ItemProblems(item); }
};

// Where each column of the header is among `columns`; -1 for a name not known.
template <typename Record>
std::vector<int> HeaderColumns(const std::vector<std::string>& header,
                               const std::vector<TCsvColumn<Record>>& columns,
                               TCsvRead<Record>& read) {
    std::vector<int> at;
    for (const std::string& name : header) {
        int found = -1;
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (TrimBlanks(name) == columns[c].field.name)
                found = static_cast<int>(c);
        // An unknown column is noted but keeps its place as -1, so the fields after it stay
        // aligned. A customer file with the code, an unknown name and the memo gives 0, -1, 12.
        if (found < 0)
            read.unknownColumns.push_back(cp932::FromUtf8(name).value_or(Sj("(読めない名前)")));
        at.push_back(found);
    }
    return at;
}

// Reads the texts of a record's columns (nothing for a text that is no code
// page 932) into `row` with their problems and the record's own.
template <typename Record>
void TakeTexts(const std::vector<std::optional<std::string>>& texts, TCsvRow<Record>& row) {
    const std::vector<TCsvColumn<Record>>& columns = Columns<Record>();
    // Stops at the shorter of the two lists; columns without a text keep the record's defaults.
    for (std::size_t c = 0; c < columns.size() && c < texts.size(); ++c) {
        const TCsvColumn<Record>& column = columns[c];
        if (!texts[c])
            row.problems.push_back(
                Format(Sj("%sに Shift-JIS で書けない文字があります。"), {Sj(column.field.name)}));
        else if (!column.read(*texts[c], row.record))
            row.problems.push_back(Format(Sj("%s[%s]は%sで入力して下さい。"),
                                          {Sj(column.field.name), *texts[c], Sj(column.expected)}));
    }
    // Normalising comes before the checks, so the problems concern the values that will be kept.
    // ReadCsv then compares the normalised codes for duplicates too.
    row.record = Checks<Record>::Normalised(std::move(row.record));
    for (std::string& problem : Checks<Record>::Problems(row.record))
        row.problems.push_back(std::move(problem));
}

template <typename Record>
TCsvRead<Record> ReadCsv(std::string_view bytes, const std::vector<TCsvColumn<Record>>& columns,
                         const CsvProgress& progress) {
    TCsvRead<Record> read;
    const bool bom = bytes.starts_with(kBom);
    const std::string_view text = bom ? bytes.substr(kBom.size()) : bytes;
    // Decided once for the whole file: a byte order mark settles it, otherwise text that is well
    // formed as UTF-8 counts as such and anything else as code page 932. Plain ASCII passes as
    // UTF-8.
    const bool utf8 = bom || IsUtf8(text);
    // Code page 932 fields pass through unchanged. A UTF-8 field with a character that page lacks
    // gives nullopt, which TakeTexts turns into a problem of the row.
    auto toCp932 = [utf8](const std::string& field) {
        return utf8 ? cp932::FromUtf8(field) : std::optional<std::string>(field);
    };
    TCsvReader reader{text};
    std::vector<std::string> fields;
    if (!reader.Next(fields) || (fields.size() == 1 && fields[0].empty())) {
        read.fileProblem = Sj("見出しの行がありません。");
        return read;
    }
    // The column table holds its names in UTF-8, so the header is brought to that before matching.
    if (!utf8)
        for (std::string& name : fields)
            name = cp932::ToUtf8(name);
    const std::vector<int> at = HeaderColumns(fields, columns, read);
    // Without the code column no row could be identified, so the file is refused as a whole before
    // any row is read.
    bool hasCode = false;
    for (const int c : at)
        hasCode = hasCode || c == 0;
    if (!hasCode) {
        read.fileProblem =
            Format(Sj("見出しの行に「%s」の列がありません。"), {Sj(columns[0].field.name)});
        return read;
    }
    std::map<std::string, int> codeLines;
    std::size_t reported = 0;
    while (!reader.AtEnd()) {
        TCsvRow<Record> row;
        // Taken before Next moves on, so a record with line breaks inside quotes is reported at
        // its first line.
        row.line = reader.line;
        const bool closed = reader.Next(fields);
        // `closed` is tested as well, so that a lone opening quote at the end of the file is
        // reported, not skipped as an empty line.
        if (fields.size() == 1 && fields[0].empty() && closed)
            continue; // an empty line
        if (!closed)
            row.problems.push_back(Sj("引用符 (\") が閉じていません。"));
        if (fields.size() > at.size())
            row.problems.push_back(
                Format(Sj("列が見出しより多くあります (%d 列、見出しは %d 列)。"),
                       {static_cast<int>(fields.size()), static_cast<int>(at.size())}));
        // Columns that the file lacks, or that a short row leaves out, start as empty texts and
        // not as nullopt. They go through the usual readers, so a missing Tanka becomes 0 without
        // a problem.
        std::vector<std::optional<std::string>> texts(columns.size(), std::string());
        for (std::size_t f = 0; f < fields.size() && f < at.size(); ++f)
            if (at[f] >= 0)
                texts[static_cast<std::size_t>(at[f])] = toCp932(fields[f]);
        TakeTexts(texts, row);
        if (!row.record.Code.empty()) {
            // emplace keeps the first entry, so a third row with the same code also names the line
            // of the first one. Rows without a code are not compared with each other.
            const auto [first, added] = codeLines.emplace(row.record.Code, row.line);
            if (!added)
                row.problems.push_back(
                    Format(Sj("%s[%s]は %d 行目にもあります。"),
                           {Sj(columns[0].field.name), row.record.Code, first->second}));
        }
        read.rows.push_back(std::move(row));
        // Limits the calls to one for at least 65536 bytes read, however short the rows are. The
        // call after the loop reports the full size in any case.
        if (progress && reader.at - reported >= 64 * 1024) {
            reported = reader.at;
            progress(reader.at, text.size());
        }
    }
    if (progress)
        progress(text.size(), text.size());
    return read;
}

template <typename Record>
std::string WriteCsv(const std::vector<Record>& records,
                     const std::vector<TCsvColumn<Record>>& columns) {
    // The leading mark makes ReadCsv take the file as UTF-8 without examining its bytes.
    std::string csv(kBom);
    std::string line;
    for (const TCsvColumn<Record>& column : columns)
        AppendField(line, column.field.name);
    csv += line + "\r\n";
    for (const Record& record : records) {
        line.clear();
        for (const TCsvColumn<Record>& column : columns)
            AppendField(line, cp932::ToUtf8(column.write(record)));
        csv += line + "\r\n";
    }
    return csv;
}

} // namespace

// Unknown columns do not count against the file: ProblemLines lists them, yet Good() can still be
// true.
template <typename Record> bool TCsvRead<Record>::Good() const {
    if (!fileProblem.empty())
        return false;
    for (const TCsvRow<Record>& row : rows)
        if (!row.problems.empty())
            return false;
    return true;
}

// Includes rows that have problems; Good() tells whether there are any.
template <typename Record> std::vector<Record> TCsvRead<Record>::Records() const {
    std::vector<Record> records;
    records.reserve(rows.size());
    for (const TCsvRow<Record>& row : rows)
        records.push_back(row.record);
    return records;
}

// Runs from the file as a whole to its columns and then its rows, in file order. A row with
// several problems gives one line for each.
template <typename Record> std::vector<std::string> ProblemLines(const TCsvRead<Record>& read) {
    std::vector<std::string> lines;
    if (!read.fileProblem.empty())
        lines.push_back(read.fileProblem);
    for (const std::string& name : read.unknownColumns)
        lines.push_back(Format(Sj("列「%s」は使いません。"), {name}));
    for (const TCsvRow<Record>& row : read.rows)
        for (const std::string& problem : row.problems)
            lines.push_back(Format(Sj("%d 行目: %s"), {row.line, problem}));
    return lines;
}

template <typename Record> std::vector<TMasterField> MasterFields() {
    std::vector<TMasterField> fields;
    for (const TCsvColumn<Record>& column : Columns<Record>())
        fields.push_back(column.field);
    return fields;
}

template <typename Record> std::vector<std::string> MasterTexts(const Record& record) {
    std::vector<std::string> texts;
    for (const TCsvColumn<Record>& column : Columns<Record>())
        texts.push_back(column.write(record));
    return texts;
}

// Expects the texts in the order of MasterFields. They are in code page 932 already, so each is
// wrapped as present and the problem of an unwritable character cannot arise.
template <typename Record> TCsvRow<Record> MasterFromTexts(const std::vector<std::string>& texts) {
    TCsvRow<Record> row;
    TakeTexts(std::vector<std::optional<std::string>>(texts.begin(), texts.end()), row);
    return row;
}

// The template bodies are visible only in this file, so each record type in use has to be
// instantiated here.
template std::vector<TMasterField> MasterFields<TCustomer>();
template std::vector<TMasterField> MasterFields<TItem>();
template std::vector<std::string> MasterTexts(const TCustomer&);
template std::vector<std::string> MasterTexts(const TItem&);
template TCsvRow<TCustomer> MasterFromTexts(const std::vector<std::string>&);
template TCsvRow<TItem> MasterFromTexts(const std::vector<std::string>&);
template struct TCsvRead<TCustomer>;
template struct TCsvRead<TItem>;
template std::vector<std::string> ProblemLines(const TCsvRead<TCustomer>&);
template std::vector<std::string> ProblemLines(const TCsvRead<TItem>&);

TCsvRead<TCustomer> ReadCustomerCsv(std::string_view bytes, const CsvProgress& progress) {
    return ReadCsv(bytes, CustomerColumns(), progress);
}

TCsvRead<TItem> ReadItemCsv(std::string_view bytes, const CsvProgress& progress) {
    return ReadCsv(bytes, ItemColumns(), progress);
}

std::string CustomerCsv(const std::vector<TCustomer>& customers) {
    return WriteCsv(customers, CustomerColumns());
}

std::string ItemCsv(const std::vector<TItem>& items) {
    return WriteCsv(items, ItemColumns());
}

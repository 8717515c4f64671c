/*
 * Builds and runs the SQL that searches, reads, adds, changes, deletes and imports customers and
 * items. A Mapping for each record type names the table and turns a record into values and a row
 * back into a record, so one set of store methods serves both. Each row carries a change count:
 * Change writes only when the caller's count still matches, and the other updates raise it too.
 * Rows with hidden = 1 are left out of reads and changes, but Add and Import may reuse their
 * codes.
 */
#include "core/masters/DbMasterStore.h"

#include "core/db/Dialect.h"
#include "core/platform/Cp932.h"

#include <array>
#include <string>

namespace {

using db::Value;

// Texts are kept in UTF-8, so that the database searches them.
Value Text(std::string_view cp932) {
    return cp932::ToUtf8(cp932);
}

// A stored text that code page 932 cannot hold reads as an empty string; the rest of the row is
// still delivered.
std::string Cp932(const db::Row& row, std::size_t column) {
    return cp932::FromUtf8(row.Text(column)).value_or(std::string());
}

// A table of records: its columns, the code first and the change count
// after them all, and what it searches besides the code.
struct TTable {
    std::string_view name;
    // Mapping's Values and FromRow follow this order by position, so a new column has to go into
    // all three at the same place. The code must stay first, because Change and Import skip the
    // first entry when they list what to set.
    std::vector<std::string_view> columns;
    std::vector<std::string_view> searched;
    bool hides; // has the column hidden
};

// Left undefined on purpose of the two specialisations below: a record type without its own
// Mapping does not compile.
template <typename Record> struct Mapping;

template <> struct Mapping<TCustomer> {
    static const TTable& Table() {
        static const TTable table{"customers",
                                  {"code", "yubin", "atena1", "atena2", "simei", "furigana",
                                   "keisyo", "tel", "mail", "tourokuno", "einvoice", "closing_day",
                                   "memo"},
                                  {"furigana", "atena1", "atena2", "simei"},
                                  true};
        return table;
    }
    // The change count is left out here; Add and Import append 1 for it, while Change appends the
    // count it expects to find.
    static std::vector<Value> Values(const TCustomer& c) {
        return {Text(c.Code),  Text(c.Yubin),     Text(c.Atena1),   Text(c.Atena2),
                Text(c.Simei), Text(c.Furigana),  Text(c.Keisyo),   Text(c.Tel),
                Text(c.Mail),  Text(c.Tourokuno), Text(c.EAddress), std::int64_t{c.ClosingDay},
                Text(c.Memo)};
    }
    // Reads by position in the order of Selected(): eleven texts at 0 to 10, the closing day at
    // 11, the memo at 12 and the change count at 13.
    static TCustomer FromRow(const db::Row& row) {
        TCustomer c;
        std::size_t i = 0;
        for (std::string* text : {&c.Code, &c.Yubin, &c.Atena1, &c.Atena2, &c.Simei, &c.Furigana,
                                  &c.Keisyo, &c.Tel, &c.Mail, &c.Tourokuno, &c.EAddress})
            *text = Cp932(row, i++);
        c.ClosingDay = static_cast<int>(row.Int(i++));
        c.Memo = Cp932(row, i++);
        c.ChangeCount = row.Int(i);
        return c;
    }
};

template <> struct Mapping<TItem> {
    static const TTable& Table() {
        static const TTable table{"items",
                                  {"code", "name", "furigana", "tanka", "keigen", "memo"},
                                  {"furigana", "name"},
                                  false};
        return table;
    }
    static std::vector<Value> Values(const TItem& item) {
        return {Text(item.Code),          Text(item.Name),           Text(item.Furigana),
                std::int64_t{item.Tanka}, std::int64_t{item.Keigen}, Text(item.Memo)};
    }
    static TItem FromRow(const db::Row& row) {
        TItem item;
        item.Code = Cp932(row, 0);
        item.Name = Cp932(row, 1);
        item.Furigana = Cp932(row, 2);
        item.Tanka = static_cast<std::int32_t>(row.Int(3));
        item.Keigen = row.Int(4) != 0;
        item.Memo = Cp932(row, 5);
        item.ChangeCount = row.Int(6);
        return item;
    }
};

// Wraps each word and puts the separator between them: the words name and tanka with after " = ?"
// and between ", " give "name = ?, tanka = ?".
std::string Joined(const std::vector<std::string_view>& words, std::string_view before,
                   std::string_view after, std::string_view between) {
    std::string text;
    for (const std::string_view word : words)
        text += (text.empty() ? "" : std::string(between)) + std::string(before) +
                std::string(word) + std::string(after);
    return text;
}

std::string Selected(const TTable& table) {
    return "SELECT " + Joined(table.columns, "", "", ", ") + ", change_count FROM " +
           std::string(table.name);
}

// Starts with AND, so it can only follow a WHERE condition.
std::string Visible(const TTable& table) {
    return table.hides ? " AND hidden = 0" : "";
}

// The readings sort by their characters' codes on both engines.
std::string_view CharacterOrder(db::Engine engine) {
    // SQLite's default collation already compares bytes; COLLATE "C" makes PostgreSQL do so
    // whatever the locale of its database. In UTF-8, byte order is the order of the character
    // codes.
    switch (engine) {
    case db::Engine::Sqlite:
        return "";
    case db::Engine::Postgres:
        return " COLLATE \"C\"";
    }
    return "";
}

// A match of a pattern that takes letters of either case: SQLite's LIKE
// does so for the half-width alphabet, PostgreSQL's ILIKE for every letter.
std::string_view EitherCaseLike(db::Engine engine) {
    switch (engine) {
    case db::Engine::Sqlite:
        return " LIKE ? ESCAPE '\\'";
    case db::Engine::Postgres:
        return " ILIKE ? ESCAPE '\\'";
    }
    return "";
}

} // namespace

template <typename Record>
std::vector<Record> TDbMasterStore<Record>::Search(std::string_view typed, std::size_t limit) {
    const TTable& table = Mapping<Record>::Table();
    const std::string contains = db::ContainsPattern(cp932::ToUtf8(typed));
    // The code is matched against the pattern without its first character. If the pattern is
    // "%12%", the code has to begin with 12, while the searched columns may hold it anywhere.
    std::vector<Value> params{contains.substr(1)};
    for (std::size_t i = 0; i < table.searched.size(); ++i)
        params.emplace_back(contains);
    // Values bind by position: the code pattern, one pattern for each searched column, then the
    // limit. That makes 1 + 4 + 1 = 6 for customers and 1 + 2 + 1 = 4 for items.
    params.emplace_back(static_cast<std::int64_t>(limit));
    const std::string order(CharacterOrder(m_connection.Dialect()));
    const std::string like(EitherCaseLike(m_connection.Dialect()));
    // The brackets around the OR terms make the hidden test apply to all of them; without them it
    // would bind to the last term alone. The code as second sort key gives rows with equal
    // readings a fixed order, so LIMIT cuts at the same place each time.
    const std::string sql = Selected(table) + " WHERE (code" + like + " OR " +
                            Joined(table.searched, "", like, " OR ") + ")" + Visible(table) +
                            " ORDER BY furigana" + order + ", code" + order + " LIMIT ?";
    std::vector<Record> records;
    for (const db::Row& row : m_connection.Query(sql, params))
        records.push_back(Mapping<Record>::FromRow(row));
    return records;
}

template <typename Record>
std::optional<Record> TDbMasterStore<Record>::Get(std::string_view code) {
    const TTable& table = Mapping<Record>::Table();
    const Value key = Text(code);
    const std::vector<db::Row> rows =
        m_connection.Query(Selected(table) + " WHERE code = ?" + Visible(table), {&key, 1});
    if (rows.empty())
        return std::nullopt;
    return Mapping<Record>::FromRow(rows.front());
}

// The checks and the insert share one transaction. A code held by a visible row gives CodeTaken
// and leaves `record` as it was.
template <typename Record> MasterSave TDbMasterStore<Record>::Add(Record& record) {
    const TTable& table = Mapping<Record>::Table();
    const Value key = Text(record.Code);
    return db::InTransaction(m_connection, [&] {
        if (table.hides) {
            // A hidden customer's code is free again: the new record takes its place.
            const std::string hidden =
                "SELECT 1 FROM " + std::string(table.name) + " WHERE code = ? AND hidden = 1";
            if (!m_connection.Query(hidden, {&key, 1}).empty())
                m_connection.Execute("DELETE FROM " + std::string(table.name) + " WHERE code = ?",
                                     {&key, 1});
        }
        const std::string taken = "SELECT 1 FROM " + std::string(table.name) + " WHERE code = ?";
        if (!m_connection.Query(taken, {&key, 1}).empty())
            return MasterSave::CodeTaken;
        std::vector<Value> values = Mapping<Record>::Values(record);
        // Goes last, to match change_count at the end of the column list: 14 values for a
        // customer, 7 for an item.
        values.emplace_back(std::int64_t{1});
        m_connection.Execute("INSERT INTO " + std::string(table.name) + " (" +
                                 Joined(table.columns, "", "", ", ") + ", change_count)" +
                                 db::ValuesClause(values.size()),
                             values);
        record.ChangeCount = 1;
        return MasterSave::Saved;
    });
}

template <typename Record> MasterSave TDbMasterStore<Record>::Change(Record& record) {
    const TTable& table = Mapping<Record>::Table();
    std::vector<Value> values = Mapping<Record>::Values(record);
    // Copied before the erase below destroys the front element. The code moves behind the values
    // to set, because its placeholder stands in the WHERE clause: for an item, five values, then
    // the code, then the expected count.
    const Value key = values.front();
    values.erase(values.begin());
    values.push_back(key);
    values.emplace_back(record.ChangeCount);
    const std::vector<std::string_view> changed(table.columns.begin() + 1, table.columns.end());
    const std::string update = "UPDATE " + std::string(table.name) + " SET " +
                               Joined(changed, "", " = ?", ", ") +
                               ", change_count = change_count + 1"
                               " WHERE code = ? AND change_count = ?" +
                               Visible(table);
    // Two users who both read count 4 cannot overwrite each other: the first update makes it 5,
    // and the second, still asking for 4, matches no row.
    if (m_connection.Execute(update, values) == 1) {
        ++record.ChangeCount;
        return MasterSave::Saved;
    }
    // No row matched, so a second read tells why: a visible row means the count has moved on, none
    // means the record is gone or hidden.
    return Get(record.Code) ? MasterSave::ChangedByAnother : MasterSave::Missing;
}

template <typename Record> bool TDbMasterStore<Record>::HasIssuedDocuments(std::string_view code) {
    const Value key = Text(code);
    return !m_connection.Query("SELECT 1 FROM issued WHERE customer_code = ? LIMIT 1", {&key, 1})
                .empty();
}

template <typename Record> MasterDelete TDbMasterStore<Record>::Delete(std::string_view code) {
    const TTable& table = Mapping<Record>::Table();
    const Value key = Text(code);
    return db::InTransaction(m_connection, [&] {
        // A hidden customer keeps its row, and the raised count stops a copy read earlier from
        // matching if Import shows the row again. Hiding one that is already hidden touches no row
        // and gives Missing.
        if (table.hides && HasIssuedDocuments(code)) {
            const std::string hide = "UPDATE " + std::string(table.name) +
                                     " SET hidden = 1, change_count = change_count + 1"
                                     " WHERE code = ? AND hidden = 0";
            return m_connection.Execute(hide, {&key, 1}) ? MasterDelete::Hidden
                                                         : MasterDelete::Missing;
        }
        const std::string remove =
            "DELETE FROM " + std::string(table.name) + " WHERE code = ?" + Visible(table);
        return m_connection.Execute(remove, {&key, 1}) ? MasterDelete::Deleted
                                                       : MasterDelete::Missing;
    });
}

template <typename Record> void TDbMasterStore<Record>::Import(const std::vector<Record>& records) {
    const TTable& table = Mapping<Record>::Table();
    const std::vector<std::string_view> changed(table.columns.begin() + 1, table.columns.end());
    std::string assignments;
    // Every piece ends in a comma because the change_count assignment always follows. "excluded"
    // is the row that the insert tried to add.
    for (const std::string_view column : changed)
        assignments += std::string(column) + " = excluded." + std::string(column) + ", ";
    // An existing code is overwritten, shown again if it was hidden, and has its own count raised
    // by one, so that a Change begun before the import is turned down. Rows whose codes are not in
    // `records` stay as they are; if a code occurs twice, the later record wins.
    const std::string sql =
        "INSERT INTO " + std::string(table.name) + " (" + Joined(table.columns, "", "", ", ") +
        ", change_count)" + db::ValuesClause(table.columns.size() + 1) +
        " ON CONFLICT (code) DO UPDATE SET " + assignments + (table.hides ? "hidden = 0, " : "") +
        "change_count = " + std::string(table.name) + ".change_count + 1";
    db::InTransaction(m_connection, [&] {
        for (const Record& record : records) {
            std::vector<Value> values = Mapping<Record>::Values(record);
            values.emplace_back(std::int64_t{1});
            m_connection.Execute(sql, values);
        }
    });
}

// The method bodies are visible only here, so a further record type needs its instantiation here
// as well as a Mapping.
template class TDbMasterStore<TCustomer>;
template class TDbMasterStore<TItem>;

/*
 * Stores document versions in two tables, the searchable figures in versions and the document
 * image in version_images, and finds and loads them again. One column list serves both the insert
 * and the search, and the functions that fill parameters and read rows depend on its order. A
 * search returns versions without their image; Image and Load fetch that by id when it is needed.
 * Search and Image let db::SqlError through, while Load turns it into a status and a message.
 */
#include "core/store/DbDocumentHistory.h"

#include "core/db/Dialect.h"
#include "core/files/DataFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/PlainText.h"

#include <array>

namespace {

using db::Value;

// The columns a version is written and read with, in this order.
constexpr std::string_view kColumns =
    "slot, comment, saved_at, customer_code, atena1, atena2, simei, doc_date, doc_date_iso,"
    " hyojun_rate, hyojun_uriage, hyojun_syohi, keigen_rate, keigen_uriage, keigen_syohi,"
    " tax_included, tax_excluded, item_names";

// The figures that are numbers, in the order of the columns.
constexpr std::array kNumberFields{&TIssueRow::HyojunRate,   &TIssueRow::HyojunUriage,
                                   &TIssueRow::HyojunSyohi,  &TIssueRow::KeigenRate,
                                   &TIssueRow::KeigenUriage, &TIssueRow::KeigenSyohi,
                                   &TIssueRow::TaxIncluded,  &TIssueRow::TaxExcluded};

// An amount text of the row, NULL when it is empty (a rate without lines).
Value Number(const std::string& text) {
    if (const auto number = WholeNumber<std::int64_t>(text))
        return *number;
    // A text that is not a whole number ends up here as well, not just an empty one.
    return std::monostate{};
}

// NULL keeps an undated document out of date searches. An empty text would sort before every date
// and so match any upper limit.
Value TextOrNull(const std::string& text) {
    if (text.empty())
        return std::monostate{};
    return text;
}

// Gives the 18 values of kColumns in its order: nine here, the eight number fields, then the item
// names. A new column has to be added to the list, here and in VersionOfRow at the same position.
std::vector<Value> Parameters(const TDocumentVersion& version) {
    const TIssueRow& f = version.figures;
    std::vector<Value> values{std::int64_t{version.slot.SlotNumber()},
                              db::Blob{version.comment},
                              version.savedAt,
                              f.K_code,
                              f.Atena1,
                              f.Atena2,
                              f.Simei,
                              f.DocDate,
                              TextOrNull(f.DocDateIso)};
    for (const auto field : kNumberFields)
        values.push_back(Number(f.*field));
    values.push_back(version.itemNames);
    return values;
}

// The search puts id before kColumns, so each column sits one place further on than in the list:
// the texts are 4 to 9, the numbers 10 to 17 and the item names 18. The image is not among them
// and stays unset.
TDocumentVersion VersionOfRow(const db::Row& row) {
    TDocumentVersion version;
    version.id = row.Int(0);
    version.slot = DocumentId::Slot(static_cast<int>(row.Int(1)));
    version.comment = row.Bytes(2);
    version.savedAt = row.Text(3);
    TIssueRow& f = version.figures;
    std::size_t column = 4;
    for (const auto field : {&TIssueRow::K_code, &TIssueRow::Atena1, &TIssueRow::Atena2,
                             &TIssueRow::Simei, &TIssueRow::DocDate, &TIssueRow::DocDateIso})
        f.*field = row.Text(column++);
    for (const auto field : kNumberFields) {
        f.*field = row.Text(column); // empty for NULL
        ++column;
    }
    version.itemNames = row.Text(column);
    return version;
}

// Each search field that is filled in adds one condition together with its parameters, in the
// order of the question marks. Empty texts add nothing, and the limits for dates, amounts and
// saving time include the limit itself.
db::TWhereClause FilterOf(const THistorySearch& search, std::int64_t before) {
    db::TWhereClause filter;
    // Pages run from new to old: if the last page ended at id 21, passing 21 continues with 20 and
    // below. Zero or less starts at the newest.
    if (before > 0)
        filter.Add("id < ?", {before});
    if (!search.customer.empty()) {
        // The code must match whole, while the three name columns match on any part. The pattern
        // is escaped with the backslash that the ESCAPE clauses name.
        const std::string part = db::ContainsPattern(search.customer);
        filter.Add("(customer_code = ? OR atena1 LIKE ? ESCAPE '\\'"
                   " OR atena2 LIKE ? ESCAPE '\\' OR simei LIKE ? ESCAPE '\\')",
                   {search.customer, part, part, part});
    }
    if (!search.dateFrom.empty())
        filter.Add("doc_date_iso >= ?", {search.dateFrom});
    if (!search.dateTo.empty())
        filter.Add("doc_date_iso <= ?", {search.dateTo});
    // Tests whether a limit is present, not its value, so 0 is a real limit. Rows whose amount is
    // NULL fail either comparison.
    if (search.amountFrom)
        filter.Add("tax_included >= ?", {*search.amountFrom});
    if (search.amountTo)
        filter.Add("tax_included <= ?", {*search.amountTo});
    if (!search.itemText.empty())
        filter.Add("item_names LIKE ? ESCAPE '\\'", {db::ContainsPattern(search.itemText)});
    if (!search.slot.IsNone())
        filter.Add("slot = ?", {std::int64_t{search.slot.SlotNumber()}});
    if (!search.savedUntil.empty())
        filter.Add("saved_at <= ?", {search.savedUntil});
    return filter;
}

} // namespace

// The transaction keeps a version and its image together: if the second insert fails, the first is
// not kept either.
std::int64_t TDbDocumentHistory::Record(const TDocumentVersion& version) {
    return db::InTransaction(m_connection, [&] { return Insert(version); });
}

// Writes two rows without a transaction of its own, so a caller other than Record needs one around
// it.
std::int64_t TDbDocumentHistory::Insert(const TDocumentVersion& version, VersionOrigin origin) {
    std::vector<Value> values = Parameters(version);
    // The origin is not part of kColumns; it goes last, matching the column appended in the
    // statement, and makes 19 values.
    values.emplace_back(std::string(origin == VersionOrigin::Save ? "save" : "slot file"));
    m_connection.Execute("INSERT INTO versions (" + std::string(kColumns) + ", origin)" +
                             db::ValuesClause(values.size()),
                         values);
    // The id is taken before the next insert, which could change what LastInsertId gives. It links
    // the image to its version and is also the result.
    const std::vector<Value> image{m_connection.LastInsertId(), db::Blob{version.image}};
    m_connection.Execute("INSERT INTO version_images (version_id, image) VALUES (?, ?)", image);
    return std::get<std::int64_t>(image[0]);
}

std::vector<TDocumentVersion> TDbDocumentHistory::Search(const THistorySearch& search,
                                                         std::int64_t before, int limit) {
    db::TWhereClause filter = FilterOf(search, before);
    // Has to be added after the filter's parameters, because LIMIT is the last question mark in
    // the statement.
    filter.params.emplace_back(std::int64_t{limit});
    // The ids are found first, where an index holds what the search reads;
    // only the rows of the page are then read whole.
    const std::vector<db::Row> rows =
        m_connection.Query("SELECT id, " + std::string(kColumns) +
                               " FROM versions WHERE id IN (SELECT id FROM versions" +
                               filter.where + " ORDER BY id DESC LIMIT ?) ORDER BY id DESC",
                           filter.params);
    std::vector<TDocumentVersion> versions;
    versions.reserve(rows.size());
    for (const db::Row& row : rows)
        versions.push_back(VersionOfRow(row));
    return versions;
}

// Nothing means there is no image row for the id; an image that is stored but empty comes back as
// an empty text.
std::optional<std::string> TDbDocumentHistory::Image(std::int64_t id) {
    const Value key{id};
    const std::vector<db::Row> rows =
        m_connection.Query("SELECT image FROM version_images WHERE version_id = ?", {&key, 1});
    if (rows.empty())
        return std::nullopt;
    return rows.front().Bytes(0);
}

// Tells three failures apart: no image for the id, an image that does not parse, and a database
// that cannot be read. In the first and the last, `doc` is left untouched, because parsing starts
// only once the image is there.
TLoadResult TDbDocumentHistory::Load(std::int64_t id, TDocument& doc) {
    try {
        const std::optional<std::string> image = Image(id);
        if (!image)
            return {LoadStatus::Missing, Sj("指定された履歴がありません。")};
        const datafile::ReadResult read = datafile::ParseImage(*image, doc);
        if (read.status != datafile::ReadStatus::Ok)
            return {LoadStatus::Damaged, read.message};
        return {};
    } catch (const db::SqlError& error) {
        return {LoadStatus::Unreadable, Sj("書類の履歴を読めません。\r") + error.what()};
    }
}

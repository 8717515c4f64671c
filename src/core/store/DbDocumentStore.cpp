/*
 * Keeps documents in numbered slots of a database table, one current image per slot, and turns
 * database errors into result values with messages for the user. Loading hands out the slot's
 * change count along with the document. Saving takes that count back, checks it and writes a
 * history version and the slot row in one retried transaction. Listing rebuilds the slots in the
 * index file's form, so that both kinds of storage give the same sort of list.
 */
#include "core/store/DbDocumentStore.h"

#include "core/doc/Document.h"
#include "core/files/DataFile.h"
#include "core/files/IndexFile.h"
#include "core/platform/Cp932.h"

#include <ctime>

namespace {

using db::Value;

std::string DatabaseProblem(const std::string& what, const db::SqlError& error) {
    return what + "\r" + error.what();
}

// The rows as the index file of the same saves reads: each filled slot's
// row as a save writes it, the one saved last starred.
TDocumentList SlotsList(const std::vector<db::Row>& slots, DocumentId current) {
    // Without this return, a table with no rows would have its first, empty row starred, as
    // `starred` begins at 0.
    if (slots.empty())
        return indexfile::EmptyList();
    indexfile::Rows rows = indexfile::EmptyList().rows;
    int starred = 0;
    std::int64_t newest = 0;
    for (const db::Row& slot : slots) {
        // Slot numbers count from 1 and rows from 0, so slot 7 fills row 6. A number that gives no
        // slot id is passed over before it can become an index.
        const DocumentId id = DocumentId::Slot(static_cast<int>(slot.Int(0)));
        if (id.IsNone())
            continue;
        const int row = id.SlotNumber() - 1;
        rows[static_cast<std::size_t>(row)] =
            indexfile::SavedRow(id.Text(), slot.Text(1), slot.Bytes(2));
        // The query sets no order, so the latest save is found by its highest version id: with
        // slot 3 at version 41 and slot 7 at version 58, row 6 is starred whichever comes first.
        if (slot.Int(3) > newest) {
            newest = slot.Int(3);
            starred = row;
        }
    }
    return indexfile::ParseIndex(indexfile::BuildIndex(rows, starred), current.Text());
}

// A save that did not happen: the server lost on the way is named as such,
// since it is what the user can see to.
std::string SaveProblem(const db::SqlError& error) {
    if (error.Kind() == db::ErrorKind::Unreachable)
        return DatabaseProblem(Sj("データベースサーバーとの接続が切れたため、保存できませんでした。"
                                  "前に保存した内容はそのままで、書類は画面に残っています。"
                                  "サーバーが動いてから、もう一度保存して下さい。"),
                               error);
    return DatabaseProblem(Sj("書類をデータベースに保存できませんでした。"
                              "前に保存した内容はそのままです。"),
                           error);
}

} // namespace

TDocumentList TDbDocumentStore::List(DocumentId current) {
    try {
        return SlotsList(
            m_connection.Query("SELECT slot, saved_date, comment, version_id FROM slots"), current);
    } catch (const db::SqlError& error) {
        // A failed read still returns a list of empty rows; `unreadable` is what tells it from a
        // database with no documents.
        TDocumentList list = indexfile::EmptyList();
        list.unreadable = true;
        list.error = DatabaseProblem(error.Kind() == db::ErrorKind::Unreachable
                                         ? Sj("データベースサーバーに接続できないため、"
                                              "書類の一覧を読めません。")
                                         : Sj("書類の一覧をデータベースから読めません。"),
                                     error);
        return list;
    }
}

bool TDbDocumentStore::Exists(DocumentId id) {
    if (id.IsNone())
        return false;
    const Value slot{std::int64_t{id.SlotNumber()}};
    try {
        return !m_connection.Query("SELECT 1 FROM slots WHERE slot = ?", {&slot, 1}).empty();
    } catch (const db::SqlError&) {
        // A failed query gives the same answer as an empty slot.
        return false;
    }
}

TLoadResult TDbDocumentStore::Load(DocumentId id, TDocument& doc) {
    const Value slot{std::int64_t{id.SlotNumber()}};
    try {
        // One statement: the image and its change are of the same committed save.
        const std::vector<db::Row> rows =
            m_connection.Query("SELECT image, change_count FROM slots WHERE slot = ?", {&slot, 1});
        if (rows.empty())
            return {LoadStatus::Missing, Sj("指定されたデータファイルが存在しません。")};
        const datafile::ReadResult read = datafile::ParseImage(rows.front().Bytes(0), doc);
        if (read.status != datafile::ReadStatus::Ok)
            return {LoadStatus::Damaged, read.message};
        // The change count goes back to the caller, to be passed to Save as `seen`.
        return {LoadStatus::Ok, {}, rows.front().Int(1)};
    } catch (const db::SqlError& error) {
        return {LoadStatus::Unreadable,
                DatabaseProblem(Sj("書類をデータベースから読めません。"), error)};
    }
}

// The slot and its version are written in one transaction: both or neither.
// Two sessions saving at once are told apart by the server, which refuses
// the later (Conflict); run again, it finds the other's save.
TSaveResult TDbDocumentStore::Save(const TDocument& doc, DocumentId id, const std::string& comment,
                                   SlotChange seen) {
    if (id.IsNone())
        return {false, Sj("保存する番号がありません。")};
    if (m_connection.ReadOnly())
        return {false, Sj("データベースは読み取り専用で開いているため、保存できません。"
                          "前に保存した内容はそのままです。")};
    datafile::Image image = datafile::BuildImage(doc);
    if (!image.error.empty())
        return {false, image.error};
    // The figures are worked out on a copy, for the version only; the image above holds the
    // document as it was given.
    TDocument worked = doc;
    WorkOutAccount(worked, m_options);
    const TDocumentVersion version =
        VersionOf(worked, m_options, image.bytes, id, comment, std::time(nullptr));
    try {
        return SaveOnce(version, id, image.bytes, seen);
    } catch (const db::SqlError& error) {
        return {false, SaveProblem(error)};
    }
}

TSaveResult TDbDocumentStore::SaveOnce(const TDocumentVersion& version, DocumentId id,
                                       const std::string& image, SlotChange seen) {
    const Value slotNumber{std::int64_t{id.SlotNumber()}};
    // The body can run more than once, so it reads the slot afresh each time and keeps nothing
    // from an earlier run.
    return db::InRetriedTransaction(m_connection, [&]() -> TSaveResult {
        const std::vector<db::Row> found = m_connection.Query(
            "SELECT change_count, saved_at FROM slots WHERE slot = ?", {&slotNumber, 1});
        // 0 means an empty slot; it can't be mistaken for a saved one, whose count starts at 1.
        const SlotChange current = found.empty() ? 0 : found.front().Int(0);
        // If the caller loaded change 4 and another save has made it 5, this returns before
        // anything is written, with an empty message, the count 5 and the other save's time.
        // `kAnyChange` skips the comparison.
        if (seen != kAnyChange && current != seen)
            return {false, {}, current, found.empty() ? std::string() : found.front().Text(1)};
        // The version goes in first because the slot row stores its id.
        const std::int64_t versionId = m_history.Insert(version);
        // The values follow the order of the placeholders; the change count is a literal 1 in the
        // statement and has no value here.
        const std::vector<Value> slot{
            slotNumber,      db::Blob{image}, indexfile::TodayText(), db::Blob{version.comment},
            version.savedAt, versionId};
        m_connection.Execute(
            "INSERT INTO slots (slot, image, saved_date, comment, saved_at, change_count,"
            " version_id) VALUES (?, ?, ?, ?, ?, 1, ?)"
            " ON CONFLICT (slot) DO UPDATE SET image = excluded.image,"
            " saved_date = excluded.saved_date, comment = excluded.comment,"
            " saved_at = excluded.saved_at, change_count = slots.change_count + 1,"
            " version_id = excluded.version_id",
            slot);
        // This matches the count just stored: 1 for a new slot, 5 for one that stood at 4. The
        // caller can use it as `seen` for its next save.
        return {true, {}, current + 1, {}};
    });
}

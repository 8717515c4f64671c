#include "core/store/DbDocumentStore.h"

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
    if (slots.empty())
        return indexfile::EmptyList();
    indexfile::Rows rows = indexfile::EmptyList().rows;
    int starred = 0;
    std::int64_t newest = 0;
    for (const db::Row& slot : slots) {
        const DocumentId id = DocumentId::Slot(static_cast<int>(slot.Int(0)));
        if (id.IsNone())
            continue;
        const int row = id.SlotNumber() - 1;
        rows[static_cast<std::size_t>(row)] =
            indexfile::SavedRow(id.Text(), slot.Text(1), slot.Bytes(2));
        if (slot.Int(3) > newest) {
            newest = slot.Int(3);
            starred = row;
        }
    }
    return indexfile::ParseIndex(indexfile::BuildIndex(rows, starred), current.Text());
}

} // namespace

TDocumentList TDbDocumentStore::List(DocumentId current) {
    try {
        return SlotsList(
            m_connection.Query("SELECT slot, saved_date, comment, version_id FROM slots"), current);
    } catch (const db::SqlError& error) {
        TDocumentList list = indexfile::EmptyList();
        list.unreadable = true;
        list.error = DatabaseProblem(Sj("書類の一覧をデータベースから読めません。"), error);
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
        return false;
    }
}

TLoadResult TDbDocumentStore::Load(DocumentId id, TDocument& doc) {
    const Value slot{std::int64_t{id.SlotNumber()}};
    try {
        const std::vector<db::Row> rows =
            m_connection.Query("SELECT image FROM slots WHERE slot = ?", {&slot, 1});
        if (rows.empty())
            return {LoadStatus::Missing, Sj("指定されたデータファイルが存在しません。")};
        const datafile::ReadResult read = datafile::ParseImage(rows.front().Bytes(0), doc);
        if (read.status != datafile::ReadStatus::Ok)
            return {LoadStatus::Damaged, read.message};
        return {};
    } catch (const db::SqlError& error) {
        return {LoadStatus::Unreadable,
                DatabaseProblem(Sj("書類をデータベースから読めません。"), error)};
    }
}

// The slot and its version are written in one transaction: both or neither.
TSaveResult TDbDocumentStore::Save(const TDocument& doc, DocumentId id,
                                   const std::string& comment) {
    if (id.IsNone())
        return {false, Sj("保存する番号がありません。")};
    const datafile::Image image = datafile::BuildImage(doc);
    if (!image.error.empty())
        return {false, image.error};
    const TDocumentVersion version =
        VersionOf(doc, m_options, image.bytes, id, comment, std::time(nullptr));
    try {
        // A save refused because another PC saved at the same moment is made
        // again, whole.
        db::InRetriedTransaction(m_connection, [&] {
            const std::int64_t versionId = m_history.Record(version);
            const std::vector<Value> slot{std::int64_t{id.SlotNumber()},
                                          db::Blob{image.bytes},
                                          indexfile::TodayText(),
                                          db::Blob{comment},
                                          version.savedAt,
                                          versionId};
            m_connection.Execute(
                "INSERT INTO slots (slot, image, saved_date, comment, saved_at, change_count,"
                " version_id) VALUES (?, ?, ?, ?, ?, 1, ?)"
                " ON CONFLICT (slot) DO UPDATE SET image = excluded.image,"
                " saved_date = excluded.saved_date, comment = excluded.comment,"
                " saved_at = excluded.saved_at, change_count = slots.change_count + 1,"
                " version_id = excluded.version_id",
                slot);
        });
        return {true, {}};
    } catch (const db::SqlError& error) {
        return {false, DatabaseProblem(Sj("書類をデータベースに保存できませんでした。"
                                          "前に保存した内容はそのままです。"),
                                       error)};
    }
}

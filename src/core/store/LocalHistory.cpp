#include "core/store/LocalHistory.h"

#include "core/db/Schema.h"
#include "core/doc/Document.h"
#include "core/files/DataFile.h"
#include "core/files/IndexFile.h"
#include "core/files/IssuedCopies.h"
#include "core/files/SlotSave.h"
#include "core/platform/Cp932.h"
#include "core/platform/FileBytes.h"
#include "core/platform/Paths.h"
#include "core/platform/PlainText.h"
#include "core/print/IssueRecord.h"
#include "core/store/IssuedFolderStore.h"

#include <map>
#include <sys/stat.h>

namespace {

using db::ErrorKind;
using db::SqlError;

constexpr const char* kNetworkWarned = "network folder warned";

std::string Named(const std::string& path) {
    return paths::ForMessage(path);
}

std::string DamagedMessage(const std::string& path) {
    return Sj("書類の履歴のデータベース ") + Named(path) +
           Sj(" が壊れています。\r書類の保存と印刷はこれまでどおりできますが、"
              "履歴には記録されません。\rファイルはそのまま残してあります。");
}

std::string InUseMessage(const std::string& path) {
    return Sj("他のパソコンで使用中です。\r") + Named(path) +
           Sj("\rこのパソコンでは書類を保存できません。読み取り専用で開きます。");
}

std::string TooNewMessage(const std::string& path) {
    return Sj("書類の履歴のデータベース ") + Named(path) +
           Sj(" は新しい版のプログラムで作られています。\r読み取り専用で開きます。"
              "保存した書類は履歴に記録されません。");
}

std::string NotWritableMessage(const std::string& path, const std::string& reason) {
    const std::string message = Sj("書類の履歴のデータベース ") + Named(path) +
                                Sj(" に書き込めません。\r保存した書類は履歴に記録されません。");
    return reason.empty() ? message : message + "\r" + reason;
}

std::string NotOpenedMessage(const std::string& path, const std::string& reason) {
    return Sj("書類の履歴のデータベース ") + Named(path) +
           Sj(" を開けません。\r書類の保存と印刷はこれまでどおりできますが、"
              "履歴には記録されません。\r") +
           reason;
}

std::string NetworkMessage(const std::string& dataPath) {
    return Sj("データの保存場所 ") + Named(dataPath) +
           Sj(" はネットワーク上のフォルダです。\r"
              "複数のパソコンから同時に使うと、データが壊れることがあります。\r"
              "複数のパソコンで使うときは、サーバーモード（Kestrin.INI の [Database] の "
              "Connection）をお使い下さい。");
}

std::string ReasonOf(const SqlError& error) {
    return paths::ForMessage(error.what());
}

std::time_t ModifiedAt(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? info.st_mtime : std::time(nullptr);
}

std::string KeyOf(const TIssueRowView& row) {
    return IssueLogLine(row);
}

// Why the database must not be written: it is damaged or newer than the
// program; empty when it may.
std::string Refusal(db::TSqliteConnection& connection, const std::string& path) {
    if (!connection.IntegrityProblems(true).empty())
        return DamagedMessage(path);
    if (db::SchemaVersionOf(connection) > db::CurrentSchemaVersion())
        return TooNewMessage(path);
    return {};
}

} // namespace

std::string TLocalHistory::DatabasePath(const std::string& dataPath) {
    return paths::DataFile(dataPath, "Kestrin.db");
}

// A file that is there is looked at read-only first, so that a damaged or
// newer one is never written to, not even by opening it.
TLocalHistory::TLocalHistory(const std::string& dataPath, bool networkFolder)
    : m_dataPath(dataPath), m_path(DatabasePath(dataPath)), m_networkFolder(networkFolder) {
    db::SqliteOptions options;
    if (networkFolder) {
        options.locking = db::SqliteLocking::Exclusive;
        options.busyTimeoutMs = 200;
    }
    Open(options);
    if (m_connection) {
        m_history = std::make_unique<TDbDocumentHistory>(*m_connection);
        m_records = std::make_unique<TDbIssueStore>(*m_connection, Named(m_path));
    }
}

void TLocalHistory::Open(db::SqliteOptions options) {
    try {
        db::SqliteOptions look = options;
        look.readOnly = true;
        bool looked = false;
        if (filebytes::Exists(m_path)) {
            std::string refusal;
            looked = LookReadOnly(look, refusal);
            if (!refusal.empty())
                return OpenReadOnly(look, refusal);
        }
        m_connection = std::make_unique<db::TSqliteConnection>(m_path, options);
        if (filebytes::Exists(m_path) && !looked) {
            // Opening for writing has let SQLite finish what a program that
            // was killed left half done; the file is checked before use.
            const std::string refusal = Refusal(*m_connection, m_path);
            if (!refusal.empty()) {
                m_connection.reset();
                return OpenReadOnly(look, refusal);
            }
        }
        db::Migrate(*m_connection);
        m_access = m_connection->ReadOnly() ? HistoryAccess::ReadOnly : HistoryAccess::Writable;
        if (m_access == HistoryAccess::ReadOnly)
            m_message = NotWritableMessage(m_path, {});
    } catch (const SqlError& error) {
        m_connection.reset();
        m_access = HistoryAccess::Off;
        switch (error.Kind()) {
        case ErrorKind::Damaged:
            m_message = DamagedMessage(m_path);
            break;
        case ErrorKind::Busy:
            m_heldElsewhere = m_networkFolder;
            m_message =
                m_networkFolder ? InUseMessage(m_path) : NotOpenedMessage(m_path, ReasonOf(error));
            break;
        case ErrorKind::ReadOnly:
            // A folder nothing can be saved into has no history to miss.
            if (filebytes::Exists(m_path)) {
                options.readOnly = true;
                return OpenReadOnly(options, NotWritableMessage(m_path, ReasonOf(error)));
            }
            break;
        case ErrorKind::TooNew:
        case ErrorKind::Conflict:
        case ErrorKind::Full:
        case ErrorKind::Unreachable:
        case ErrorKind::Other:
            m_message = NotOpenedMessage(m_path, ReasonOf(error));
            break;
        }
    }
}

// Looks at the database read-only, so that a damaged or newer one is never
// written, not even by opening it; `refusal` says why it must stay so. False
// when it cannot be read without writing: a program killed in the middle of
// a transaction left a journal that only a writer can roll back.
bool TLocalHistory::LookReadOnly(const db::SqliteOptions& look, std::string& refusal) const {
    try {
        db::TSqliteConnection check(m_path, look);
        refusal = Refusal(check, m_path);
        return true;
    } catch (const SqlError& error) {
        if (error.Kind() != ErrorKind::ReadOnly)
            throw;
        return false;
    }
}

void TLocalHistory::OpenReadOnly(const db::SqliteOptions& options, std::string message) {
    m_message = std::move(message);
    try {
        m_connection = std::make_unique<db::TSqliteConnection>(m_path, options);
        m_access = HistoryAccess::ReadOnly;
    } catch (const SqlError&) {
        m_connection.reset();
        m_access = HistoryAccess::Off;
    }
}

std::string TLocalHistory::SaveRefusal() const {
    if (!m_heldElsewhere)
        return {};
    return Sj("他のパソコンで使用中です。\r") + Named(m_dataPath) +
           Sj("\r書類は保存されていません。");
}

std::vector<std::string> TLocalHistory::StartMessages() {
    std::vector<std::string> messages;
    if (m_networkFolder && !m_heldElsewhere && !NetworkWarningGiven())
        messages.push_back(NetworkMessage(m_dataPath));
    if (!m_message.empty())
        messages.push_back(m_message);
    return messages;
}

// Kept in the database of the folder, when it can be written: a folder whose
// database cannot keep it is warned about at each start.
bool TLocalHistory::NetworkWarningGiven() {
    if (!m_connection)
        return false;
    const db::Value step{std::string(kNetworkWarned)};
    const db::Value time{LocalTimeText(std::time(nullptr))};
    try {
        if (!m_connection->Query("SELECT 1 FROM steps_done WHERE step = ?", {&step, 1}).empty())
            return true;
        if (m_access == HistoryAccess::Writable)
            m_connection->Execute("INSERT INTO steps_done (step, done_at) VALUES (?, ?)",
                                  std::vector<db::Value>{step, time});
    } catch (const SqlError&) {
        // Warned again at the next start.
    }
    return false;
}

std::string TLocalHistory::CatchUp(const TOptionRec& options) {
    if (m_access != HistoryAccess::Writable)
        return {};
    try {
        db::InTransaction(*m_connection, [&] {
            CatchUpSlots(options);
            CatchUpIssued();
        });
        m_inStep = true;
        return {};
    } catch (const SqlError& error) {
        return Sj("データの保存場所の書類を、書類の履歴に記録できませんでした。\r") +
               ReasonOf(error);
    }
}

// A slot's data file that is not its last version: saved before there was a
// history, or saved when the history could not be written.
void TLocalHistory::CatchUpSlots(const TOptionRec& options) {
    slotsave::FinishInterruptedSave(m_dataPath);
    std::map<std::int64_t, std::string> lastImages;
    for (const db::Row& row : m_connection->Query("SELECT v.slot, i.image FROM versions v"
                                                  " JOIN version_images i ON i.version_id = v.id"
                                                  " WHERE v.id IN"
                                                  " (SELECT max(id) FROM versions GROUP BY slot)"))
        lastImages[row.Int(0)] = row.Bytes(1);
    const indexfile::List list = indexfile::ReadIndexFile(m_dataPath, "");
    for (int k = DocumentId::kFirstSlot; k <= DocumentId::kLastSlot; ++k) {
        const DocumentId id = DocumentId::Slot(k);
        const std::string path = datafile::DataFileName(m_dataPath, id.Text());
        TDocument doc;
        doc.ClearDocument();
        std::string image;
        if (datafile::ReadImageFile(path, doc, &image) != datafile::ReadStatus::Ok)
            continue;
        if (const auto last = lastImages.find(k); last != lastImages.end() && last->second == image)
            continue;
        WorkOutAccount(doc, options);
        const std::string& row = list.rows.at(static_cast<std::size_t>(k - 1));
        const std::string comment(TrimBlanks(indexfile::RowComment(row)));
        m_history->Insert(VersionOf(doc, options, std::move(image), id, comment, ModifiedAt(path)),
                          TDbDocumentHistory::VersionOrigin::SlotFile);
    }
}

// The log's rows and the records are compared as multisets of log lines: a
// row is taken in as often as the log has it more than the records, but a
// copy is on record once.
void TLocalHistory::CatchUpIssued() {
    TIssuedFolderStore folder(m_dataPath);
    const TLoadedIssueLog log = folder.Query();
    const std::int64_t recorded = m_connection->Query("SELECT count(*) FROM issued").at(0).Int(0);
    if (recorded >= static_cast<std::int64_t>(log.log.rows.size()))
        return;
    std::map<std::string, int> onRecord;
    for (const TIssueRowView& row : m_records->Query().log.rows)
        ++onRecord[KeyOf(row)];
    for (const TIssueRowView& row : log.log.rows) {
        if (int& count = onRecord[KeyOf(row)]; count > 0) {
            --count;
            continue;
        }
        // A line repeated by hand names a copy that has its record already.
        const TIssueRow issued = RowOf(row);
        if (!issued.CopyFile.empty() && m_records->CopyNameTaken(issued.CopyFile))
            continue;
        m_records->Insert(issued, folder.ReadCopy(row));
    }
}

/*
 * Turns the server's slots, index, issue log and kept copies into the files of a data directory.
 * ServerDataFiles gathers them all in memory, and ExportDataDirectory writes them only after that
 * has succeeded, so data that cannot be read leaves the disk untouched. While gathering, a reason
 * to stop is thrown as TNotExportable and turned into a message in ServerDataFiles; from there on,
 * errors travel as texts, and an empty text means success.
 */
#include "core/usecases/ExportDataDirectory.h"

#include "core/files/DataFile.h"
#include "core/files/IndexFile.h"
#include "core/files/IssuedCopies.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/Paths.h"
#include "core/settings/OptionRec.h"
#include "core/store/DbDocumentStore.h"
#include "core/store/DbIssueStore.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Thrown while the files are gathered: the reason (code page 932).
struct TNotExportable {
    std::string reason;
};

// Each slot's image goes out byte for byte under the file name of its slot number. The index is
// built from the store's own list, and only if at least one slot is filled.
void AddSlots(db::ISqlConnection& server, const std::string& dir,
              std::vector<TDataDirectoryFile>& files) {
    bool filled = false;
    for (const db::Row& slot : server.Query("SELECT slot, image FROM slots ORDER BY slot")) {
        files.push_back(
            {datafile::DataFileName(dir, indexfile::SlotNumber(static_cast<int>(slot.Int(0)))),
             slot.Bytes(1)});
        filled = true;
    }
    if (!filled)
        return;
    TOptionRec unused; // the store's options only shape new versions
    TDbDocumentStore store(server, unused);
    const TDocumentList list = store.List(DocumentId());
    // A list that cannot be read stops the whole export, so that data files are not written
    // without their index.
    if (list.unreadable)
        throw TNotExportable{list.error};
    files.push_back(
        {indexfile::IndexFileName(dir), indexfile::BuildIndex(list.rows, list.starred)});
}

void AddIssued(db::ISqlConnection& server, const std::string& dir,
               std::vector<TDataDirectoryFile>& files) {
    TDbIssueStore store(server, Sj("サーバーのデータベース"));
    const TLoadedIssueLog loaded = store.Query();
    if (!loaded.message.empty())
        throw TNotExportable{loaded.message};
    // Without issue records there is neither a log file nor any copy to write.
    if (loaded.log.rows.empty())
        return;
    // These point into `loaded`, which must stay alive and unchanged until the CSV text is made.
    std::vector<const TIssueRowView*> rows;
    for (const TIssueRowView& row : loaded.log.rows)
        rows.push_back(&row);
    files.push_back({IssueLogPath(dir), IssueLogCsv(rows)});
    // The join returns only records that have a copy stored; the others appear in the log alone.
    for (const db::Row& copy : server.Query("SELECT i.copy_file, c.bytes FROM issued i"
                                            " JOIN issued_copies c ON c.issued_id = i.id"
                                            " ORDER BY i.id")) {
        const std::string name = copy.Text(0);
        // The name comes from the database and becomes part of a path, so one that leads out of
        // the Issued folder refuses the export as a whole.
        if (!InsideIssuedFolder(name))
            throw TNotExportable{Sj("控えの名前が Issued フォルダーの外を指しています: ") + name};
        files.push_back({IssuedDir(dir) + "/" + name, copy.Bytes(1)});
    }
}

std::string WriteFile(const TDataDirectoryFile& file) {
    std::error_code error;
    // Files under Issued may need folders of their own. A folder that exists already is not an
    // error here.
    std::filesystem::create_directories(std::filesystem::path(file.path).parent_path(), error);
    if (error)
        return paths::ForMessage(file.path) + "\r" + ErrnoText(error.value());
    if (const int failed = atomicfile::CreateNew(file.path, file.bytes))
        return paths::ForMessage(file.path) + "\r" + ErrnoText(failed);
    return {};
}

} // namespace

bool EmptyOrNew(const std::string& dir) {
    std::error_code error;
    // A path that is a file, not a folder, gives false, as does a folder whose contents cannot be
    // listed.
    return !std::filesystem::exists(dir, error) ||
           (std::filesystem::is_directory(dir, error) && std::filesystem::is_empty(dir, error));
}

std::string NotEmptyMessage(const std::string& dir) {
    return Sj("書き出し先のフォルダーが空ではありません。空のフォルダーか新しいフォルダーを"
              "指定して下さい: ") +
           paths::ForMessage(dir);
}

TServerDataFiles ServerDataFiles(db::ISqlConnection& server, const std::string& dir) {
    TServerDataFiles made;
    try {
        AddSlots(server, dir, made.files);
        AddIssued(server, dir, made.files);
    } catch (const db::SqlError& error) {
        // Files gathered before the error are dropped: a caller gets the complete set or a reason,
        // not part of the files.
        return {{}, Sj("サーバーのデータベースを読めません。\r") + error.what()};
    } catch (const TNotExportable& refused) {
        return {{}, refused.reason};
    }
    // Slots, index and log are gathered separately; sorting by path makes the order independent of
    // that.
    std::sort(made.files.begin(), made.files.end(),
              [](const auto& a, const auto& b) { return a.path < b.path; });
    return made;
}

std::string ExportDataDirectory(db::ISqlConnection& server, const std::string& dir) {
    // Tested before the server is read, so a wrong folder is refused without running a query.
    if (!EmptyOrNew(dir))
        return NotEmptyMessage(dir);
    const TServerDataFiles made = ServerDataFiles(server, dir);
    if (!made.error.empty())
        return made.error;
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error)
        return paths::ForMessage(dir) + "\r" + ErrnoText(error.value());
    // Stops at the first file that fails. Files written before it stay in the folder, which then
    // no longer counts as empty for another try.
    for (const TDataDirectoryFile& file : made.files)
        if (std::string failed = WriteFile(file); !failed.empty())
            return Sj("ファイルを書き出せませんでした: ") + failed;
    return {};
}

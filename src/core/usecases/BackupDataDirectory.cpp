/*
 * Makes a backup of a data directory that appears under its final name only when complete.
 * Database, data files and settings are copied into a temporary folder inside the target, a
 * manifest is added, and the whole is flushed and checked against that manifest before the rename.
 * One byte counter runs through copying and checking, and reports progress. A cancel or failure at
 * any of these steps ends in a handler that removes the folder.
 */
#include "core/usecases/BackupDataDirectory.h"

#include "core/db/SqliteBackup.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"

#include <stdlib.h>

#include <cerrno>
#include <utility>
#include <vector>

namespace {

using namespace backup;

// One hook for the whole program, made at first use and empty until SetBackupWrittenHook fills it.
std::function<void(const std::string&)>& WrittenHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

// One file of the backup: where it is taken from and its name in the backup.
struct TSource {
    std::string path;
    std::string name;
};

std::vector<TSource> FilesOf(const TBackupSources& sources) {
    std::vector<TSource> files;
    for (std::string& name : DataFilesOf(sources.dataDir))
        files.push_back({paths::DataFile(sources.dataDir, name), std::move(name)});
    // A settings file of no bytes is left out, as the database is in WriteFiles.
    if (!sources.settingsFile.empty() && SizeOf(sources.settingsFile) > 0)
        files.push_back({sources.settingsFile, kSettingsEntry});
    return files;
}

std::string MakeTemporaryFolder(const std::string& targetDir) {
    // mkdtemp writes the name it chose over the X characters, which is why the pattern itself is
    // returned. The folder lies in the target directory so that the final step can be a plain
    // rename beside it.
    std::string pattern = targetDir + "/.Kestrin-backup-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw TFailure(Format(Sj("フォルダ %s にバックアップを作れません。\n%s"),
                              {paths::ForMessage(targetDir), ErrnoText(errno)}));
    return pattern;
}

TEntry CopyDatabase(const std::string& from, const std::string& folder, std::uint64_t size,
                    TByteCount& count) {
    const std::string to = folder + "/" + kDatabaseName;
    std::uint64_t reported = 0;
    // A cancel goes through SQLite as a stop, never as an exception.
    const db::BackupResult copied =
        db::BackupSqliteFile(from, to, [&](std::uint64_t done, std::uint64_t total) {
            // SQLite reports in its own units, so its share is scaled to the file's bytes. With a
            // size of 1000, 30 of 120 done gives 250; at 60 of 120 it is 500, and only the 250 new
            // ones are added. A total of 0 counts as no progress and avoids the division.
            const std::uint64_t bytes = total ? size * done / total : 0;
            try {
                count.Add(bytes - reported);
            } catch (const TCancelled&) {
                return false;
            }
            reported = bytes;
            return true;
        });
    if (copied.status == db::BackupStatus::Stopped)
        throw TCancelled{};
    if (copied.status == db::BackupStatus::Failed)
        throw TFailure(Format(Sj("データベース %s の写しを作れません。\n%s"),
                              {paths::ForMessage(from), copied.kind == db::ErrorKind::Busy
                                                            ? Sj("他のプログラムが使用中です。")
                                                            : paths::ForMessage(copied.reason)}));
    // Adds what rounding or a missing last report left over, so the database counts for exactly
    // `size` bytes.
    count.Add(size - reported);
    // The manifest entry is taken from the copy, not the source, whose bytes may differ. This
    // extra reading has a counter of its own, because TotalBytes allows for one copy and one check
    // of each file.
    TByteCount unreported(0, {});
    return ReadBack(to, kDatabaseName, unreported);
}

// Writes every file and the manifest into `folder`: the manifest of what was
// written.
Manifest WriteFiles(const TBackupSources& sources, const std::string& folder, TByteCount& count) {
    Manifest manifest;
    const std::string database = paths::DataFile(sources.dataDir, kDatabaseName);
    if (SizeOf(database) > 0)
        manifest.push_back(CopyDatabase(database, folder, SizeOf(database), count));
    for (const TSource& file : FilesOf(sources))
        manifest.push_back(CopyFile(file.path, folder + "/" + file.name, file.name, count));
    // Written last, since it needs the entries of all the files before it.
    const std::string manifestPath = folder + "/" + kManifestName;
    if (const int error = atomicfile::CreateNew(manifestPath, ManifestText(manifest)))
        throw TFailure(Format(Sj("ファイル %s に書き込めません。\n%s"),
                              {paths::ForMessage(manifestPath), ErrnoText(error)}));
    return manifest;
}

std::uint64_t TotalBytes(const TBackupSources& sources) {
    std::uint64_t total = SizeOf(paths::DataFile(sources.dataDir, kDatabaseName));
    for (const TSource& file : FilesOf(sources))
        total += SizeOf(file.path);
    // Everything is read back once written.
    return 2 * total;
}

} // namespace

TBackupResult BackupDataDirectory(const TBackupSources& sources, const std::string& targetDir,
                                  std::int64_t now, const Progress& progress) {
    // Declared outside the try block so that the handlers know which folder to remove.
    std::string temporary;
    try {
        TByteCount count(TotalBytes(sources), progress);
        temporary = MakeTemporaryFolder(targetDir);
        const Manifest manifest = WriteFiles(sources, temporary, count);
        SyncTree(temporary);
        // Runs between writing and checking, so whatever the hook changes in the folder is there
        // when CheckAgainst reads it.
        if (WrittenHook())
            WrittenHook()(temporary);
        const std::string problem = CheckAgainst(temporary, manifest, count);
        if (!problem.empty())
            throw TFailure(problem + Sj("\nバックアップは作られていません。"));
        TBackupResult result;
        // The name may be taken already, so the folder is the one returned, not the one asked for.
        result.folder = RenameToFreeName(temporary, targetDir + "/Kestrin-backup-" + Stamp(now));
        // Not safe on disk until its folder is flushed: else no backup at all.
        temporary = result.folder;
        SyncFolder(targetDir);
        return result;
    } catch (const TCancelled&) {
        RemoveTree(temporary);
        return {BackupOutcome::Cancelled, {}, {}};
    } catch (const TFailure& failure) {
        RemoveTree(temporary);
        return {BackupOutcome::Failed, {}, failure.what()};
    }
}

// Holds for all later backups until replaced; an empty function turns it off.
void SetBackupWrittenHook(std::function<void(const std::string& folder)> hook) {
    WrittenHook() = std::move(hook);
}

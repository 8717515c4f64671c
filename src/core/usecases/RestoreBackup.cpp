/*
 * Checks a backup folder against its manifest and puts it in place over the current data.
 * CheckBackup yields the manifest that RestoreBackup later works from, so it has to run first.
 * RestoreBackup lists the files affected, copies them into a keeping folder, and only then removes
 * and replaces. Helpers report trouble by throwing TFailure; the two public steps turn it into a
 * message.
 */
#include "core/usecases/RestoreBackup.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/FileBytes.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace {

using namespace backup;

// A file in place: where it is and its name in a backup (or in the folder
// keeping it).
struct TPlaced {
    std::string path;
    std::string name;
};

bool Holds(const Manifest& manifest, const std::string& name) {
    return std::any_of(manifest.begin(), manifest.end(),
                       [&](const TEntry& entry) { return entry.name == name; });
}

// The settings file has a path of its own; other names are resolved inside the data directory.
std::string TargetOf(const TRestoreTargets& targets, const std::string& name) {
    return name == kSettingsEntry ? targets.settingsFile : paths::DataFile(targets.dataDir, name);
}

// Everything a restore of `manifest` replaces or removes.
std::vector<TPlaced> Replaced(const TRestoreTargets& targets, const Manifest& manifest) {
    std::vector<TPlaced> files;
    // Braced initializers run left to right, so the path is built from the name before the name is
    // moved away.
    for (std::string& name : DataFilesOf(targets.dataDir))
        files.push_back({paths::DataFile(targets.dataDir, name), std::move(name)});
    const std::string database = kDatabaseName;
    // SQLite keeps its write-ahead log and shared-memory index beside the database under these
    // suffixes. Listing them gets them kept and, when the manifest lacks them, removed.
    for (const std::string& name : {database, database + "-wal", database + "-shm"})
        if (filebytes::Exists(paths::DataFile(targets.dataDir, name)))
            files.push_back({paths::DataFile(targets.dataDir, name), name});
    // Settings the backup has none of stay as they are.
    if (Holds(manifest, kSettingsEntry) && filebytes::Exists(targets.settingsFile))
        files.push_back({targets.settingsFile, kSettingsEntry});
    return files;
}

[[noreturn]] void CannotRestore(const std::string& path, const std::string& reason) {
    throw TFailure(Format(Sj("ファイル %s を戻せません。\n%s"), {paths::ForMessage(path), reason}));
}

// Compares what was just read with the manifest's entry, since the backup folder may have changed
// between the check and the restore.
void CheckUnchanged(const TEntry& written, const TEntry& expected, const std::string& source) {
    if (written != expected)
        throw TFailure(Format(Sj("バックアップのファイル %s は、確かめた後で変わりました。"),
                              {paths::ForMessage(source)}));
}

// Puts the backup's file `source` in place as `target`, whole, when it still
// is what the manifest says.
void PutInPlace(const std::string& source, const std::string& target, const TEntry& expected,
                TByteCount& count) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(target).parent_path(), error);
    if (error)
        CannotRestore(target, ErrnoText(error.value()));
    // An empty entry needs no temporary copy: the source is read to confirm that it still matches,
    // then the target is replaced with empty content.
    if (expected.size == 0) {
        CheckUnchanged(ReadBack(source, expected.name, count), expected, source);
        const std::string reason = atomicfile::Replace(target, {});
        if (!reason.empty())
            CannotRestore(target, reason);
        return;
    }
    atomicfile::PendingFile pending(target);
    if (!pending.Error().empty())
        CannotRestore(target, pending.Error());
    // The copy goes to the temporary file and is compared before Commit, so a source that has
    // changed throws while the target still has its old content.
    CheckUnchanged(CopyFile(source, pending.TempPath(), expected.name, count, CopyTarget::Existing),
                   expected, source);
    const std::string reason = pending.Commit({});
    if (!reason.empty())
        CannotRestore(target, reason);
}

// A file that is already gone counts as removed; other unlink errors stop the restore.
void Remove(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT)
        throw TFailure(Format(Sj("ファイル %s を削除できません。\n%s"),
                              {paths::ForMessage(path), ErrnoText(errno)}));
}

// Copies what is replaced into a new folder: the folder, or empty when
// nothing is replaced.
std::string Keep(const std::vector<TPlaced>& replaced, const std::string& dataDir, std::int64_t now,
                 TByteCount& count) {
    if (replaced.empty())
        return {};
    const std::string kept = MakeFreeFolder(dataDir + "/Kestrin-replaced-" + Stamp(now));
    try {
        for (const TPlaced& file : replaced)
            CopyFile(file.path, kept + "/" + file.name, file.name, count);
        // The copies and then the data directory's entry for their folder are synced before
        // anything is replaced, so a crash later does not cost the user the old files.
        SyncTree(kept);
        SyncFolder(dataDir);
    } catch (...) {
        // A cancel or failure half way removes the incomplete folder, then goes on to
        // RestoreBackup, which reports that nothing was replaced.
        RemoveTree(kept);
        throw;
    }
    return kept;
}

void PutBackupInPlace(const std::string& folder, const Manifest& manifest,
                      const TRestoreTargets& targets, const std::vector<TPlaced>& replaced,
                      TByteCount& count) {
    // First what the backup has none of: the old database's log never meets
    // the database put back.
    for (const TPlaced& file : replaced)
        if (!Holds(manifest, file.name))
            Remove(file.path);
    for (const TEntry& entry : manifest)
        PutInPlace(folder + "/" + entry.name, TargetOf(targets, entry.name), entry, count);
}

std::uint64_t BytesOf(const std::vector<TPlaced>& files) {
    std::uint64_t bytes = 0;
    for (const TPlaced& file : files)
        bytes += SizeOf(file.path);
    return bytes;
}

} // namespace

TBackupCheck CheckBackup(const std::string& folder, const Progress& progress) {
    const std::string manifestPath = folder + "/" + kManifestName;
    // Reads at most 1 << 24 bytes (16 MiB) of the manifest; a read that is not Ok is reported as a
    // folder that is no backup.
    const filebytes::Contents read = filebytes::ReadPrefix(manifestPath, 1 << 24);
    if (read.status != filebytes::Status::Ok)
        return {Format(Sj("フォルダ %s はこのプログラムのバックアップではありません。\n"
                          "(%s がありません。)"),
                       {paths::ForMessage(folder), kManifestName}),
                {}};
    std::optional<Manifest> manifest = ParseManifest(read.bytes);
    if (!manifest)
        return {Format(Sj("バックアップの目録 %s が読み取れません。"),
                       {paths::ForMessage(manifestPath)}),
                {}};
    TByteCount count(BytesOf(*manifest), progress);
    try {
        // CheckAgainst runs before the manifest is moved, because the initializers are evaluated
        // in order. Its text becomes the message, so an empty one makes Ok() true.
        TBackupCheck check{CheckAgainst(folder, *manifest, count), std::move(*manifest)};
        return check;
    } catch (const TCancelled&) {
        return {Sj("バックアップの確認を取り消しました。何も置き換えていません。"), {}};
    } catch (const TFailure& failure) {
        return {failure.what(), {}};
    }
}

std::vector<std::string> ReplacedBy(const TRestoreTargets& targets, const Manifest& manifest) {
    std::vector<std::string> paths;
    for (const TPlaced& file : Replaced(targets, manifest))
        paths.push_back(file.path);
    return paths;
}

TRestoreResult RestoreBackup(const std::string& folder, const TBackupCheck& checked,
                             const TRestoreTargets& targets, std::int64_t now,
                             const Progress& progress) {
    // Listed once, before anything changes: the same list decides what is kept, how many bytes are
    // counted and what is removed.
    const std::vector<TPlaced> replaced = Replaced(targets, checked.manifest);
    const std::uint64_t total = BytesOf(replaced) + BytesOf(checked.manifest);
    TRestoreResult result;
    try {
        TByteCount keeping(total, progress);
        result.keptIn = Keep(replaced, targets.dataDir, now, keeping);
    } catch (const TCancelled&) {
        return {RestoreOutcome::Cancelled, {}, {}};
    } catch (const TFailure& failure) {
        // keptIn stays empty here because Keep has already removed its folder.
        return {RestoreOutcome::Failed, {}, failure.what() + Sj("\n何も置き換えていません。")};
    }
    // From here on the restore goes to its end: a cancel would leave a mix.
    const std::uint64_t kept = BytesOf(replaced);
    // Carries the progress on from the keeping phase: with 300 bytes kept and 700 in the manifest,
    // keeping runs to 300 of 1000 and this phase goes from 300 to 1000. The caller's answer is
    // ignored and true returned, so no cancel arises and only TFailure is handled below.
    TByteCount putting(total, [&](std::uint64_t done, std::uint64_t all) {
        if (progress)
            progress(kept + done, all);
        return true;
    });
    // Set before the first removal, so a failure part way already reports the data as changed.
    result.changed = true;
    try {
        PutBackupInPlace(folder, checked.manifest, targets, replaced, putting);
    } catch (const TFailure& failure) {
        result.outcome = RestoreOutcome::Failed;
        result.message = failure.what();
        if (!result.keptIn.empty())
            result.message += Format(Sj("\n置き換える前のファイルは %s に残してあります。"),
                                     {paths::ForMessage(result.keptIn)});
    }
    return result;
}

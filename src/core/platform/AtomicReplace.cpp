// Whole-file replacement that never leaves a half-written file behind: one
// file, or several as one with the files renamed before a failed rename
// rolled back, and an intent record while several in one folder are renamed.
#include "core/platform/AtomicFile.h"
#include "core/platform/AtomicIntent.h"
#include "core/platform/AtomicSteps.h"
#include "core/platform/Errors.h"
#include "core/platform/FileDescriptor.h"
#include "core/platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>
#include <vector>

namespace atomicfile {
namespace {

// One file of a replacement on its way.
struct Staged {
    std::string target; // the file replaced, links resolved
    std::string temp;   // the new contents until renamed
    std::string backup; // the old contents while later renames may fail
    bool renamed = false;
};

// The rest of the open file; `error` is 0 or the errno of the failed read.
std::string ReadRest(int fd, int& error) {
    std::string bytes;
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            bytes.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            error = count == 0 ? 0 : errno;
            break;
        }
    }
    return bytes;
}

std::string ReadWhole(const std::string& path, int& error) {
    const TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        error = errno;
        return {};
    }
    return ReadRest(fd.get(), error);
}

// Keeps the old file under a temporary name: a second link to it, or a copy
// where the file system has no links. Nothing when there is no old file.
int KeepOldFile(Staged& file) {
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        file.backup = TempName(file.target);
        error = Step("link", [&] { return ::link(file.target.c_str(), file.backup.c_str()); });
    }
    if (error == 0)
        return 0;
    file.backup.clear();
    if (error == ENOENT)
        return 0;
    if (!NoHardLinks(error))
        return error;
    error = 0;
    const std::string old = ReadWhole(file.target, error);
    return error != 0 ? error : WriteTemporary(file.target, old, file.backup);
}

// Puts the old contents back into the files already renamed, newest first;
// false when one of them could not be put back.
bool RollBack(std::vector<Staged>& files) {
    bool whole = true;
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        if (!file->renamed)
            continue;
        const int error = file->backup.empty()
                              ? Step("unlink", [&] { return ::unlink(file->target.c_str()); })
                              : Step("rename", [&] {
                                    return ::rename(file->backup.c_str(), file->target.c_str());
                                });
        if (error != 0) {
            whole = false;
            continue;
        }
        file->backup.clear();
        file->renamed = false;
    }
    return whole;
}

std::vector<std::string> DirectoriesOf(const std::vector<Staged>& files) {
    std::vector<std::string> directories;
    for (const Staged& file : files) {
        std::string directory = paths::DirectoryOf(file.target);
        if (std::find(directories.begin(), directories.end(), directory) == directories.end())
            directories.push_back(std::move(directory));
    }
    return directories;
}

Result Failure(std::vector<Staged>& files, std::size_t failed, int error, Left left) {
    for (Staged& file : files) {
        RemoveIfSet(file.temp);
        RemoveIfSet(file.backup);
    }
    return Result{ErrnoText(error), failed, left, error};
}

// A replacement that an intent record already in the folder keeps out.
Result Blocked(std::vector<Staged>& files) {
    Result result = Failure(files, 0, EEXIST, Left::Old);
    result.reason = UnfinishedReplaceReason();
    return result;
}

// Readies every file: each target resolved and checked, the folders swept,
// each temporary file written and each old file kept but the last, whose
// rename needs no way back.
Result Stage(std::vector<Staged>& files, std::span<const FileImage> images) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].target = images[i].path;
        if (const int error = PrepareTarget(files[i].target))
            return Failure(files, i, error, Left::Old);
    }
    for (const std::string& directory : DirectoriesOf(files))
        RemoveLitter(directory);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (const int error = WriteTemporary(files[i].target, images[i].contents, files[i].temp))
            return Failure(files, i, error, Left::Old);
    }
    for (std::size_t i = 0; i + 1 < files.size(); ++i) {
        if (const int error = KeepOldFile(files[i]))
            return Failure(files, i, error, Left::Old);
    }
    return {};
}

// The intent record's lines of `files` with the new contents `images`.
std::vector<IntentEntry> IntentEntries(const std::vector<Staged>& files,
                                       std::span<const FileImage> images) {
    std::vector<IntentEntry> entries;
    for (std::size_t i = 0; i < files.size(); ++i)
        entries.push_back({BaseNameOf(files[i].target), BaseNameOf(files[i].temp),
                           BaseNameOf(files[i].backup), images[i].contents.size(),
                           Checksum(images[i].contents)});
    return entries;
}

// Writes the intent record of a replacement of several files; 0 or the
// errno. Nothing when the files lie in several folders or a name cannot stand
// in the record.
int WriteIntent(Intent& intent, const std::vector<Staged>& files,
                std::span<const FileImage> images) {
    const std::vector<std::string> directories = DirectoriesOf(files);
    if (files.size() < 2 || directories.size() != 1)
        return 0;
    const std::optional<std::string> record = IntentText(IntentEntries(files, images));
    return record ? intent.Write(directories.front(), *record) : 0;
}

// The renames, in order; on a failure the earlier files are rolled back and
// the intent record goes first, so that no kill lets FinishReplace complete
// a replacement that was reported as failed.
Result RenameAll(std::vector<Staged>& files, Intent& intent) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        Staged& file = files[i];
        const int error =
            Step("rename", [&] { return ::rename(file.temp.c_str(), file.target.c_str()); });
        if (error != 0) {
            const Left left = RollBack(files) ? Left::Old : Left::Mixed;
            for (const std::string& directory : DirectoriesOf(files))
                (void)SyncDirectory(directory);
            intent.Remove();
            return Failure(files, i, error, left);
        }
        file.temp.clear();
        file.renamed = true;
    }
    return {};
}

// Flushes each folder once the files are in place; a failure is reported
// although they are, since they may not survive a crash.
Result SyncDirectories(const std::vector<Staged>& files) {
    Result result;
    for (const std::string& directory : DirectoriesOf(files)) {
        const int error = SyncDirectory(directory);
        if (error != 0 && result.Ok())
            result = Result{ErrnoText(error), 0, Left::New, error};
    }
    return result;
}

} // namespace

Result ReplaceAll(std::span<const FileImage> images) {
    std::vector<Staged> files(images.size());
    if (Result staged = Stage(files, images); !staged.Ok())
        return staged;
    Intent intent;
    if (const int error = WriteIntent(intent, files, images))
        return error == EEXIST ? Blocked(files)
                               : Failure(files, files.size() - 1, error, Left::Old);
    Result result = RenameAll(files, intent);
    if (!result.Ok())
        return result;
    result = SyncDirectories(files);
    for (Staged& file : files)
        RemoveIfSet(file.backup);
    intent.Remove();
    return result;
}

std::string Replace(const std::string& path, const std::string& contents) {
    const FileImage image{path, contents};
    const Result result = ReplaceAll(std::span(&image, 1));
    return result.Ok() || result.left != Left::New ? result.reason
                                                   : ReplacedButUnsure(result.error);
}

} // namespace atomicfile

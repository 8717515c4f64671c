// New files that never replace another, written and flushed as a replacement
// is and put in place under a name no file has yet.
#include "core/platform/AtomicFile.h"
#include "core/platform/AtomicSteps.h"
#include "core/platform/Paths.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace atomicfile {
namespace {

// Puts the finished temporary file in place under a name no file has yet.
// File systems without the no-replace rename get a hard link instead, and
// those without hard links too get the name taken by an empty file of this
// save's own, which the rename then replaces.
int RenameNoReplace(const std::string& tempPath, const std::string& path) {
    const int error = Step("rename", [&] {
        return ::renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    });
    if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP)
        return error;
    const int linked = Step("rename", [&] { return ::link(tempPath.c_str(), path.c_str()); });
    if (linked == 0)
        ::unlink(tempPath.c_str());
    if (!NoHardLinks(linked))
        return linked;
    int fd = -1;
    int taken = OpenStep("open", path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666, fd);
    if (taken != 0)
        return taken;
    ::close(fd);
    taken = Step("rename", [&] { return ::rename(tempPath.c_str(), path.c_str()); });
    if (taken != 0)
        ::unlink(path.c_str());
    return taken;
}

} // namespace

int CreateNew(const std::string& path, const std::string& contents) {
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0)
        return EEXIST;
    RemoveLitter(paths::DirectoryOf(path));
    std::string tempPath;
    int error = WriteTemporary(path, contents, tempPath);
    if (error == 0)
        error = RenameNoReplace(tempPath, path);
    if (error != 0) {
        RemoveIfSet(tempPath);
        return error;
    }
    return SyncDirectory(paths::DirectoryOf(path));
}

} // namespace atomicfile

// The steps every atomic-file operation is made of, each through the fault
// seam: the target's checks, temporary files and the flush of a folder.
#include "core/platform/AtomicSteps.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/FileBytes.h"
#include "core/platform/FileDescriptor.h"
#include "core/platform/Paths.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace atomicfile {
namespace {

constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kMaxTempDigits = 6;
constexpr int kMaxLinkHops = 40;

// When this process started, as near as a static can tell: temporary files
// older than this belong to a save that can no longer be running here. The
// coarse clock is the one file times are taken from, so a file written after
// the start is never older than it.
const timespec kProcessStart = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}();

FaultHook& Hook() {
    static FaultHook hook;
    return hook;
}

// The file a chain of symbolic links ends at (the path itself when it is no
// link or does not exist yet); 0 or the errno.
int ResolveLinks(std::string& path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return 0;
        char target[PATH_MAX];
        const ssize_t size = ::readlink(path.c_str(), target, sizeof target);
        if (size < 0)
            return errno;
        if (static_cast<std::size_t>(size) == sizeof target)
            return ENAMETOOLONG;
        const std::string link(target, static_cast<std::size_t>(size));
        path = link.starts_with('/') ? link : paths::DirectoryOf(path) + "/" + link;
    }
    return ELOOP;
}

// The rule of opening for writing: a file that exists must open for writing
// (without being truncated); a missing file is no refusal.
int CheckWritable(const std::string& path) {
    int fd = -1;
    const int error = OpenStep("check", path, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0, fd);
    if (fd >= 0)
        ::close(fd);
    return error == ENOENT ? 0 : error;
}

bool AreDigits(std::string_view text) {
    return !text.empty() && text.size() <= kMaxTempDigits &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "." name "." 1 to 6 digits ".tmp": the names TempName gives.
bool IsTemporaryName(std::string_view name) {
    if (name.size() <= kTempSuffix.size() || name.front() != '.' || !name.ends_with(kTempSuffix))
        return false;
    name.remove_suffix(kTempSuffix.size());
    const std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos && dot >= 2 && AreDigits(name.substr(dot + 1));
}

// Whether a save holds the lock of `name` in the folder: the intent record it
// is still writing under a temporary name.
bool IsLockedRecord(int dirFd, const char* name) {
    if (!IsTemporaryNameOf(name, kIntentName))
        return false;
    const TFileDescriptor fd(filebytes::OpenAt(dirFd, name));
    return fd.get() >= 0 && ::flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

bool OlderThanProcess(const struct stat& info) {
    return info.st_mtim.tv_sec < kProcessStart.tv_sec ||
           (info.st_mtim.tv_sec == kProcessStart.tv_sec &&
            info.st_mtim.tv_nsec < kProcessStart.tv_nsec);
}

// What a killed save left: the user's own regular file of the temporary-name
// pattern, older than this process, but for an intent record that a running
// save holds.
bool IsLitter(int dirFd, const char* name) {
    if (!IsTemporaryName(name))
        return false;
    struct stat info {};
    return ::fstatat(dirFd, name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
           info.st_uid == ::geteuid() && OlderThanProcess(info) && !IsLockedRecord(dirFd, name);
}

} // namespace

int InjectedFault(const char* step) {
    const FaultHook& hook = Hook();
    return hook ? hook(step) : 0;
}

void SetFaultHook(FaultHook hook) {
    Hook() = std::move(hook);
}

int OpenStep(const char* step, const std::string& path, int flags, mode_t mode, int& fd) {
    return Step(step, [&] {
        fd = ::open(path.c_str(), flags, mode);
        return fd;
    });
}

std::string BaseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int PrepareTarget(std::string& path) {
    const int error = ResolveLinks(path);
    return error != 0 ? error : CheckWritable(path);
}

std::string TempName(const std::string& path) {
    thread_local std::mt19937 random{std::random_device{}()};
    return paths::DirectoryOf(path) + "/." + BaseNameOf(path) + "." +
           std::to_string(random() % 1000000) + std::string(kTempSuffix);
}

bool IsTemporaryNameOf(std::string_view name, std::string_view target) {
    if (!name.starts_with('.') || !name.ends_with(kTempSuffix))
        return false;
    name.remove_prefix(1);
    name.remove_suffix(kTempSuffix.size());
    return name.size() > target.size() + 1 && name.starts_with(target) &&
           name[target.size()] == '.' && AreDigits(name.substr(target.size() + 1));
}

// Once per folder, since no later file can be litter.
void RemoveLitter(const std::string& directory) {
    static std::set<std::string> cleaned;
    if (cleaned.contains(directory))
        return;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    // The files of a replacement not yet finished stay for FinishReplace.
    struct stat intent {};
    if (::fstatat(dirFd, kIntentName, &intent, AT_SYMLINK_NOFOLLOW) == 0) {
        ::closedir(dir);
        return;
    }
    cleaned.insert(directory);
    while (const dirent* entry = ::readdir(dir)) {
        if (IsLitter(dirFd, entry->d_name))
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

int CreateTemporary(const std::string& path, std::string& tempPath, int& error) {
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? old.st_mode & 0777 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = TempName(path);
        int fd = -1;
        error = OpenStep("open", tempPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode, fd);
        if (error == 0)
            return fd;
        if (error != EEXIST)
            break;
    }
    tempPath.clear();
    return -1;
}

int WriteTemporary(const std::string& target, std::string_view contents, std::string& tempPath) {
    int error = 0;
    const int fd = CreateTemporary(target, tempPath, error);
    if (fd < 0)
        return error == 0 ? EEXIST : error;
    error = WriteAll(fd, contents);
    if (error == 0)
        KeepMode(fd, target);
    error = SyncAndClose(fd, error);
    if (error != 0) {
        ::unlink(tempPath.c_str());
        tempPath.clear();
    }
    return error;
}

int WriteAll(int fd, std::string_view contents) {
    std::size_t written = 0;
    while (written < contents.size()) {
        ssize_t count = 0;
        const int error = Step("write", [&] {
            count = ::write(fd, contents.data() + written, contents.size() - written);
            return count;
        });
        if (error != 0)
            return error;
        written += static_cast<std::size_t>(count);
    }
    return 0;
}

void KeepMode(int fd, const std::string& path) {
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0)
        (void)::fchmod(fd, old.st_mode & 07777);
}

int SyncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = Step("dirsync", [&] { return ::fsync(fd); });
    ::close(fd);
    // Some file systems cannot sync a directory at all; that is no failure.
    return error == EINVAL ? 0 : error;
}

int Close(int fd, int error) {
    const int closed = ::close(fd);
    if (error == 0 && closed != 0 && errno != EINTR)
        error = errno;
    return error;
}

int SyncAndClose(int fd, int error) {
    if (error == 0)
        error = Step("fsync", [&] { return ::fsync(fd); });
    return Close(fd, error);
}

void RemoveIfSet(std::string& path) {
    if (!path.empty())
        ::unlink(path.c_str());
    path.clear();
}

bool NoHardLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == EMLINK;
}

std::string ReplacedButUnsure(int error) {
    return ErrnoText(error) + "\n" +
           Sj("新しい内容に置き換えましたが、ディスクへの書き込みを確かめられませんでした。");
}

} // namespace atomicfile

// Whole-file replacement that never leaves a half-written file behind.
#include "platform/AtomicFile.h"

#include "platform/Errors.h"

#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace atomicfile {
namespace {

FaultHook& Hook() {
    static FaultHook hook;
    return hook;
}

// The injected errno of a step, or 0 when the step may run.
int InjectedFault(const char* step) {
    const FaultHook& hook = Hook();
    return hook ? hook(step) : 0;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Runs a system call step unless the fault seam fails it; returns its errno or 0.
template <typename Call> int Step(const char* step, Call call) {
    if (const int fault = InjectedFault(step))
        return fault;
    for (;;) {
        if (call() >= 0)
            return 0;
        if (errno != EINTR)
            return errno;
    }
}

// A new file beside `path`, created exclusively; -1 and `error` on failure.
int CreateTemporary(const std::string& path, std::string& tempPath, int& error) {
    thread_local std::mt19937 random{std::random_device{}()};
    const std::string prefix = DirectoryOf(path) + "/." + BaseNameOf(path) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = prefix + std::to_string(random() % 1000000) + ".tmp";
        int fd = -1;
        error = Step("open", [&] {
            fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            return fd;
        });
        if (error != EEXIST)
            return error == 0 ? fd : -1;
    }
    return -1;
}

int WriteAll(int fd, const std::string& contents) {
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

// The new file keeps the permissions of the one it replaces.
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

// Writes, syncs and closes the temporary file; the file is closed either way.
int FinishTemporary(int fd, const std::string& path, const std::string& contents) {
    int error = WriteAll(fd, contents);
    if (error == 0) {
        KeepMode(fd, path);
        error = Step("fsync", [&] { return ::fsync(fd); });
    }
    const int closed = ::close(fd);
    if (error == 0 && closed != 0 && errno != EINTR)
        error = errno;
    return error;
}

} // namespace

std::string Replace(const std::string& path, const std::string& contents) {
    std::string tempPath;
    int error = 0;
    const int fd = CreateTemporary(path, tempPath, error);
    if (fd < 0)
        return ErrnoText(error == 0 ? EEXIST : error);
    error = FinishTemporary(fd, path, contents);
    if (error == 0)
        error = Step("rename", [&] { return ::rename(tempPath.c_str(), path.c_str()); });
    if (error != 0) {
        ::unlink(tempPath.c_str());
        return ErrnoText(error);
    }
    error = SyncDirectory(DirectoryOf(path));
    return error == 0 ? std::string() : ErrnoText(error);
}

void SetFaultHook(FaultHook hook) {
    Hook() = std::move(hook);
}

} // namespace atomicfile

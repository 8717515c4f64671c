// The single running copy: an exclusive flock that the kernel drops when the
// process ends, however it ends.
#include "core/platform/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace {

std::string LockPath(const std::string& name) {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/')
        return std::string(runtime) + "/" + name + ".lock";
    const char* tmp = std::getenv("TMPDIR");
    const std::string dir = tmp && tmp[0] == '/' ? tmp : "/tmp";
    return dir + "/" + name + "-" + std::to_string(::getuid()) + ".lock";
}

// O_NOFOLLOW: in a shared temporary directory the name may be a planted link.
int OpenLockFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0 || (errno != EROFS && errno != EACCES))
        return fd;
    // A lock file that is already there serves in a folder that is read-only.
    const int error = errno;
    const int readOnly = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (readOnly < 0)
        errno = error;
    return readOnly;
}

} // namespace

TInstanceLock::TInstanceLock(const std::string& name, const std::string& fallbackDir) {
    if (TryLock(LockPath(name)) || fallbackDir.empty())
        return;
    std::error_code ignored; // a folder that cannot be made fails the open below
    std::filesystem::create_directories(fallbackDir, ignored);
    TryLock(fallbackDir + "/" + name + ".lock");
}

bool TInstanceLock::TryLock(const std::string& path) {
    m_path = path;
    const int fd = OpenLockFile(path);
    if (fd < 0) {
        m_error = errno;
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = errno == EWOULDBLOCK ? 0 : errno;
        ::close(fd);
        return m_error == 0;
    }
    m_error = 0;
    m_fd = fd;
    return true;
}

TInstanceLock::~TInstanceLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

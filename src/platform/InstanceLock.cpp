// The single running copy: an exclusive flock that the kernel drops when the
// process ends, however it ends.
#include "platform/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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

} // namespace

TInstanceLock::TInstanceLock(const std::string& name) : m_path(LockPath(name)) {
    // O_NOFOLLOW: in a shared temporary directory the name may be a planted link.
    const int fd = ::open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_error = errno;
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = errno == EWOULDBLOCK ? 0 : errno;
        ::close(fd);
        return;
    }
    m_fd = fd;
}

TInstanceLock::~TInstanceLock() {
    if (m_fd >= 0)
        ::close(m_fd);
}

#include "core/platform/FileBytes.h"

#include "core/platform/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace filebytes {

namespace {

// Reading that never blocks on a FIFO or a device, nor makes one the
// controlling terminal.
constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

Contents Failed(Status status, int error) {
    Contents c;
    c.status = status;
    c.error = error;
    return c;
}

Contents FailedWith(int error) {
    return Failed(error == ENOENT ? Status::Missing : Status::Unreadable, error);
}

} // namespace

Contents ReadPrefix(const std::string& path, std::size_t limit) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return FailedWith(errno);
    if (!S_ISREG(st.st_mode))
        return Failed(Status::NotRegular, 0);
    // Non-blocking, and checked again: the path may have been swapped for a
    // FIFO or a device since the first look.
    const TFileDescriptor fd(::open(path.c_str(), kReadFlags));
    if (fd.get() < 0)
        return FailedWith(errno);
    return ReadOpenPrefix(fd.get(), limit);
}

int OpenAt(int dirFd, const std::string& name) {
    return ::openat(dirFd, name.c_str(), kReadFlags | O_NOFOLLOW);
}

Contents ReadOpenPrefix(int fd, std::size_t limit) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return Failed(Status::Unreadable, errno);
    if (!S_ISREG(st.st_mode))
        return Failed(Status::NotRegular, 0);

    // Room for the file as it stands and a byte more, to see it end; more
    // only when it grows meanwhile. A high limit costs nothing for a small file.
    Contents c;
    c.bytes.resize(std::min(limit, static_cast<std::size_t>(st.st_size) + 1));
    std::size_t got = 0;
    while (got < limit) {
        if (got == c.bytes.size())
            c.bytes.resize(std::min(limit, 2 * got));
        const ssize_t n = ::read(fd, c.bytes.data() + got, c.bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Failed(Status::Unreadable, errno);
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    c.bytes.resize(got);
    return c;
}

bool Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

} // namespace filebytes

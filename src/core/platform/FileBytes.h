// Reading the first bytes of a file that must be a regular one, telling a
// missing file from one that is no regular file or cannot be read.
#pragma once

#include <cstddef>
#include <string>

namespace filebytes {

enum class Status { Ok, Missing, NotRegular, Unreadable };

struct Contents {
    Status status = Status::Ok;
    std::string bytes;
    int error = 0; // errno when Missing or Unreadable
};

// At most `limit` bytes from the start of `path`. The type is checked before
// the open (links followed): a FIFO, a device or a directory is NotRegular,
// whatever its permissions, and is never opened in a way that could block.
Contents ReadPrefix(const std::string& path, std::size_t limit);

// `name` in the folder `dirFd` itself, opened for reading as ReadPrefix opens
// a file, but a symbolic link is not followed (ELOOP). The descriptor, or -1
// and errno.
int OpenAt(int dirFd, const std::string& name);

// At most `limit` bytes of the open file `fd` from where it stands, when it
// is a regular file: else NotRegular.
Contents ReadOpenPrefix(int fd, std::size_t limit);

bool Exists(const std::string& path);

} // namespace filebytes

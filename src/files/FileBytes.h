// Reading the first bytes of a small file, telling a missing file from one
// that exists but cannot be read.
#pragma once

#include <cstddef>
#include <string>

namespace filebytes {

enum class Status { Ok, Missing, Unreadable };

struct Contents {
    Status status = Status::Ok;
    std::string bytes;
    int error = 0; // errno when not Ok
};

// At most `limit` bytes from the start of `path`. A directory or other
// non-regular file counts as unreadable.
Contents ReadPrefix(const std::string& path, std::size_t limit);

bool Exists(const std::string& path);

} // namespace filebytes

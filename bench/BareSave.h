// The least a durable save must do, for the benchmarks' floors: new files
// written and flushed; for several files a record of them written and flushed
// under a temporary name, linked to its own and flushed with the folder, as a
// save that can be finished after a kill needs (one that no other process
// ever finds half-written); the
// files renamed over the old ones in order, the folder flushed once more, the
// record removed.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

struct BareFile {
    std::string path;
    std::string bytes;
};

namespace bare {

// Writes `bytes` as the new file `path` and flushes it. Ends the program on
// any failure.
inline void WriteFlushed(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) ||
        ::fsync(fd) != 0 || ::close(fd) != 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

inline void FlushFolder(const std::string& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0 || ::close(dir) != 0) {
        std::perror(folder.c_str());
        std::exit(1);
    }
}

} // namespace bare

// Ends the program on any failure.
inline void BareSave(const std::vector<BareFile>& files, const std::string& folder) {
    std::vector<std::string> temps;
    for (const BareFile& file : files) {
        temps.push_back(file.path + ".bare");
        bare::WriteFlushed(temps.back(), file.bytes);
    }
    const std::string record = folder + "/record.bare";
    if (files.size() > 1) {
        std::string names;
        for (std::size_t i = 0; i < files.size(); ++i)
            names += files[i].path + " " + temps[i] + " 2400 0123456789abcdef\n";
        const std::string temp = record + ".tmp";
        bare::WriteFlushed(temp, names);
        if (::link(temp.c_str(), record.c_str()) != 0) {
            std::perror(record.c_str());
            std::exit(1);
        }
        ::unlink(temp.c_str());
        bare::FlushFolder(folder);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (::rename(temps[i].c_str(), files[i].path.c_str()) != 0) {
            std::perror(files[i].path.c_str());
            std::exit(1);
        }
    }
    bare::FlushFolder(folder);
    if (files.size() > 1)
        ::unlink(record.c_str());
}

// The least a durable save must do, for the benchmarks' floors: new files
// written and flushed, renamed over the old ones in order, the folder flushed
// once.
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

// Ends the program on any failure.
inline void BareSave(const std::vector<BareFile>& files, const std::string& folder)
{
    std::vector<std::string> temps;
    for (const BareFile& file : files) {
        const std::string temp = file.path + ".bare";
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 ||
            ::write(fd, file.bytes.data(), file.bytes.size()) !=
                static_cast<ssize_t>(file.bytes.size()) ||
            ::fsync(fd) != 0 || ::close(fd) != 0) {
            std::perror(temp.c_str());
            std::exit(1);
        }
        temps.push_back(temp);
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (::rename(temps[i].c_str(), files[i].path.c_str()) != 0) {
            std::perror(files[i].path.c_str());
            std::exit(1);
        }
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 || ::fsync(dir) != 0 || ::close(dir) != 0) {
        std::perror(folder.c_str());
        std::exit(1);
    }
}

// A file that another writer fills by name, put in place as a replacement is
// once it is whole.
#include "core/platform/AtomicFile.h"
#include "core/platform/AtomicSteps.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace atomicfile {
namespace {

// A FIFO, socket or device at `path` (links followed) is no file to fill;
// opening one fails with a reason about its other end ("no device" for a
// FIFO without a reader).
bool IsSpecialFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// A file that is not empty and ends with `trailer`, line ends after it aside.
bool EndsWith(int fd, std::string_view trailer) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_size <= 0)
        return false;
    char tail[64];
    const off_t size = std::min<off_t>(info.st_size, static_cast<off_t>(sizeof tail));
    if (::pread(fd, tail, static_cast<std::size_t>(size), info.st_size - size) != size)
        return false;
    std::string_view text(tail, static_cast<std::size_t>(size));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return text.ends_with(trailer);
}

} // namespace

PendingFile::PendingFile(std::string path) : m_target(std::move(path)) {
    if (IsSpecialFile(m_target)) {
        m_error = Sj("通常のファイルではありません。");
        return;
    }
    int error = PrepareTarget(m_target);
    if (error == 0) {
        RemoveLitter(paths::DirectoryOf(m_target));
        const int fd = CreateTemporary(m_target, m_temp, error);
        if (fd >= 0) {
            KeepMode(fd, m_target);
            ::close(fd);
        }
    }
    if (error != 0 || m_temp.empty())
        m_error = ErrnoText(error == 0 ? EEXIST : error);
}

PendingFile::~PendingFile() {
    RemoveIfSet(m_temp);
}

std::string PendingFile::Commit(std::string_view trailer) {
    if (!m_error.empty())
        return m_error;
    int fd = -1;
    int error = OpenStep("open", m_temp, O_RDONLY | O_CLOEXEC, 0, fd);
    if (error == 0) {
        if (!EndsWith(fd, trailer)) {
            ::close(fd);
            std::string reason = WriteProblem();
            RemoveIfSet(m_temp);
            return reason.empty() ? Sj("ファイルが最後まで書き込まれていません。") : reason;
        }
        error = SyncAndClose(fd, 0);
    }
    if (error == 0)
        error = Step("rename", [&] { return ::rename(m_temp.c_str(), m_target.c_str()); });
    if (error != 0) {
        RemoveIfSet(m_temp);
        return ErrnoText(error);
    }
    m_temp.clear();
    error = SyncDirectory(paths::DirectoryOf(m_target));
    return error == 0 ? std::string() : ReplacedButUnsure(error);
}

std::string PendingFile::WriteProblem() const {
    if (m_temp.empty())
        return m_error;
    const int fd = ::open(m_temp.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0)
        return ErrnoText(errno);
    struct stat info {};
    int error = ::fstat(fd, &info) == 0 ? 0 : errno;
    if (error == 0) {
        // More than the rest of a block that a writer stopped in may hold.
        static const std::string probe(64 * 1024, '\0');
        error = WriteAll(fd, probe);
        (void)::ftruncate(fd, info.st_size);
    }
    error = Close(fd, error);
    return error == 0 ? std::string() : ErrnoText(error);
}

} // namespace atomicfile

// Records appended to a log under its lock, each flushed to disk before the
// call returns; a last line that a crash cut short is first moved whole to a
// side file of its own.
#include "core/platform/AtomicFile.h"
#include "core/platform/AtomicSteps.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/Paths.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace atomicfile {
namespace {

constexpr int kMaxTornNames = 1000;

std::chrono::milliseconds& LockTimeout() {
    static std::chrono::milliseconds timeout{5000};
    return timeout;
}

// Makes the appends of other processes wait, so that the length a failed
// append takes the file back to is the length just before its record. 0 once
// locked; EWOULDBLOCK when the lock is not given within the timeout (another
// print's append, or a shared folder's stale lock), else the errno (a file
// system without locks). The log is never written without the lock.
int LockForAppend(int fd) {
    constexpr std::chrono::milliseconds kPoll{10};
    for (auto waited = std::chrono::milliseconds::zero();; waited += kPoll) {
        const int error = Step("lock", [&] { return ::flock(fd, LOCK_EX | LOCK_NB); });
        if (error != EWOULDBLOCK || waited >= LockTimeout())
            return error;
        std::this_thread::sleep_for(kPoll);
    }
}

// Where the last line of the open file of `size` bytes (some) starts: after
// its last newline, 0 when it has none. Nothing when it cannot be read.
std::optional<off_t> LastLineStart(int fd, off_t size, int& error) {
    char chunk[4096];
    for (off_t end = size; end > 0;) {
        const off_t start = std::max<off_t>(0, end - static_cast<off_t>(sizeof chunk));
        ssize_t got = 0;
        error = Step("read", [&] {
            got = ::pread(fd, chunk, static_cast<std::size_t>(end - start), start);
            return got;
        });
        if (error == 0 && got != end - start)
            error = EIO;
        if (error != 0)
            return std::nullopt;
        const std::string_view bytes(chunk, static_cast<std::size_t>(got));
        if (const std::size_t newline = bytes.rfind('\n'); newline != std::string_view::npos)
            return start + static_cast<off_t>(newline) + 1;
        end = start;
    }
    return off_t{0};
}

// A new side file `fd` beside `path` for a cut-short last line, under a name
// no file has yet: "<name>.torn-<local time>", "-2" and so on added when
// taken. 0 or the errno.
int CreateTornFile(const std::string& path, std::string& tornPath, int& fd) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    int error = EEXIST;
    for (int counter = 1; error == EEXIST && counter <= kMaxTornNames; ++counter) {
        tornPath = path + ".torn-" + stamp + (counter > 1 ? "-" + std::to_string(counter) : "");
        error = OpenStep("open", tornPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666, fd);
    }
    if (error != 0)
        tornPath.clear();
    return error;
}

// Copies the bytes of `fd` from `from` to `size` into the new file `to`.
int CopyRange(int fd, off_t from, off_t size, int to) {
    char chunk[65536];
    for (off_t at = from; at < size;) {
        const auto want =
            static_cast<std::size_t>(std::min<off_t>(size - at, static_cast<off_t>(sizeof chunk)));
        ssize_t got = 0;
        int error = Step("read", [&] {
            got = ::pread(fd, chunk, want, at);
            return got;
        });
        if (error == 0 && got <= 0)
            error = EIO;
        if (error == 0)
            error = WriteAll(to, std::string_view(chunk, static_cast<std::size_t>(got)));
        if (error != 0)
            return error;
        at += got;
    }
    return 0;
}

// A last line without its newline (a record whose write was cut short) is
// moved out whole: into a new side file, flushed to disk with its folder
// before the log is cut back to its last whole line, so no byte is lost and
// no record runs on from it. `size` becomes the log's new length.
int MoveCutShortLine(int fd, const std::string& path, off_t& size, std::string& tornPath) {
    int error = 0;
    const std::optional<off_t> start = LastLineStart(fd, size, error);
    if (!start)
        return error;
    if (*start == size)
        return 0;
    int torn = -1;
    error = CreateTornFile(path, tornPath, torn);
    if (error != 0)
        return error;
    error = SyncAndClose(torn, CopyRange(fd, *start, size, torn));
    if (error == 0)
        error = SyncDirectory(paths::DirectoryOf(path));
    if (error == 0)
        error = Step("truncate", [&] { return ::ftruncate(fd, *start); });
    if (error != 0) {
        ::unlink(tornPath.c_str());
        tornPath.clear();
        return error;
    }
    size = *start;
    return 0;
}

// Locks the open log and takes its length in `size`, a cut-short last line
// moved out first; 0 or the errno.
int ReadyToAppend(int fd, const std::string& path, off_t& size, std::string& tornPath) {
    struct stat info {};
    int error = LockForAppend(fd);
    if (error == 0)
        error = Step("stat", [&] { return ::fstat(fd, &info); });
    size = info.st_size;
    if (error == 0 && size > 0)
        error = MoveCutShortLine(fd, path, size, tornPath);
    return error;
}

// Writes `bytes` at the end of the log of `size` bytes, flushes and closes it;
// neither a half record nor one that may not be on disk stays behind.
int WriteAndClose(int fd, std::string_view bytes, off_t size) {
    int error = WriteAll(fd, bytes);
    if (error == 0)
        error = Step("fsync", [&] { return ::fsync(fd); });
    if (error != 0)
        (void)::ftruncate(fd, size);
    return Close(fd, error);
}

// The last whole line of the open file of `size` bytes, without its line
// end; empty for an empty file. 0 or the errno.
int LastWholeLine(int fd, off_t size, std::string& line) {
    line.clear();
    if (size == 0)
        return 0;
    int error = 0;
    const std::optional<off_t> start = LastLineStart(fd, size - 1, error);
    if (!start)
        return error;
    line.resize(static_cast<std::size_t>(size - *start));
    ssize_t got = 0;
    error = Step("read", [&] {
        got = ::pread(fd, line.data(), line.size(), *start);
        return got;
    });
    if (error == 0 && got != static_cast<ssize_t>(line.size()))
        error = EIO;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return error;
}

// `appended` failed with `error`: Busy when the lock was not given in time.
Appended Failed(Appended appended, int error) {
    appended.status = error == EWOULDBLOCK ? AppendStatus::Busy : AppendStatus::Failed;
    appended.reason =
        error == EWOULDBLOCK ? Sj("ほかのプログラムが使用中です。") : ErrnoText(error);
    return appended;
}

using MakeRecord = std::function<std::string(std::string_view lastLine)>;

// Appends `record`, or when `make` is given the record it makes from the last
// whole line.
Appended Append(const std::string& path, const std::string& header, const MakeRecord* make,
                std::string record) {
    Appended appended;
    int fd = -1;
    int error = OpenStep("open", path, O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666, fd);
    if (error != 0)
        return Failed(appended, error);
    off_t size = 0;
    error = ReadyToAppend(fd, path, size, appended.tornFile);
    if (error == 0 && make) {
        std::string lastLine;
        error = LastWholeLine(fd, size, lastLine);
        if (error == 0)
            record = (*make)(lastLine);
    }
    if (error != 0)
        return Failed(appended, Close(fd, error));
    error = WriteAndClose(fd, size == 0 ? header + record : record, size);
    if (error == 0 && size == 0)
        error = SyncDirectory(paths::DirectoryOf(path));
    return error == 0 ? appended : Failed(appended, error);
}

} // namespace

Appended AppendRecord(const std::string& path, const std::string& header,
                      const std::string& record) {
    return Append(path, header, nullptr, record);
}

Appended AppendRecord(const std::string& path, const std::string& header,
                      const std::function<std::string(std::string_view lastLine)>& record) {
    return Append(path, header, &record, {});
}

void SetAppendLockTimeout(std::chrono::milliseconds timeout) {
    LockTimeout() = timeout;
}

} // namespace atomicfile

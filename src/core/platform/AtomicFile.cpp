// Whole-file replacement that never leaves a half-written file behind (and
// the ending of one that a kill cut short), new files that never replace
// another, and records appended durably.
#include "core/platform/AtomicFile.h"

#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/FileBytes.h"
#include "core/platform/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cinttypes>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace atomicfile {
namespace {

constexpr std::string_view kTempSuffix = ".tmp";
constexpr std::size_t kMaxTempDigits = 6;
constexpr int kMaxLinkHops = 40;
constexpr int kMaxTornNames = 1000;
constexpr std::string_view kIntentHeader = "kestrin replace 1";
constexpr std::string_view kIntentEnd = "end";
constexpr std::size_t kMaxIntentSize = 4096;
constexpr std::size_t kMaxIntentFiles = 8;

// When this process started, as near as a static can tell: temporary files
// older than this belong to a save that can no longer be running here. The
// coarse clock is the one file times are taken from, so a file written after
// the start is never older than it.
const timespec kProcessStart = [] {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return now;
}();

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

// The file a chain of symbolic links ends at (the path itself when it is no
// link or does not exist yet); 0 or the errno.
int ResolveLinks(std::string& path) {
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return 0;
        char target[PATH_MAX];
        const ssize_t size = ::readlink(path.c_str(), target, sizeof target);
        if (size < 0)
            return errno;
        if (static_cast<std::size_t>(size) == sizeof target)
            return ENAMETOOLONG;
        const std::string link(target, static_cast<std::size_t>(size));
        path = link.starts_with('/') ? link : DirectoryOf(path) + "/" + link;
    }
    return ELOOP;
}

// The rule of opening for writing: a file that exists must open for writing
// (without being truncated); a missing file is no refusal.
int CheckWritable(const std::string& path) {
    int fd = -1;
    const int error = Step("check", [&] {
        fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        return fd;
    });
    if (fd >= 0)
        ::close(fd);
    return error == ENOENT ? 0 : error;
}

// A FIFO, socket or device at `path` (links followed) is no file to fill;
// opening one fails with a reason about its other end ("no device" for a
// FIFO without a reader).
bool IsSpecialFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// The target resolved and checked; 0 or the errno.
int PrepareTarget(std::string& path) {
    const int error = ResolveLinks(path);
    return error != 0 ? error : CheckWritable(path);
}

bool AreDigits(std::string_view text) {
    return !text.empty() && text.size() <= kMaxTempDigits &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "." name "." 1 to 6 digits ".tmp": the names TempName gives.
bool IsTemporaryName(std::string_view name) {
    if (name.size() <= kTempSuffix.size() || name.front() != '.' || !name.ends_with(kTempSuffix))
        return false;
    name.remove_suffix(kTempSuffix.size());
    const std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos && dot >= 2 && AreDigits(name.substr(dot + 1));
}

// A name TempName gives beside the file `target`.
bool IsTemporaryNameOf(std::string_view name, std::string_view target) {
    if (!name.starts_with('.') || !name.ends_with(kTempSuffix))
        return false;
    name.remove_prefix(1);
    name.remove_suffix(kTempSuffix.size());
    return name.size() > target.size() + 1 && name.starts_with(target) &&
           name[target.size()] == '.' && AreDigits(name.substr(target.size() + 1));
}

// A file name that stays in its folder and fits an intent record's line: no
// slash, no leading dot (nor "." or ".."), no blank or control character.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte > ' ' && byte != '/' && byte != 0x7f;
           });
}

// Whether a save holds the lock of `name` in the folder: the intent record it
// is still writing under a temporary name.
bool IsLockedRecord(int dirFd, const char* name) {
    if (!IsTemporaryNameOf(name, kIntentName))
        return false;
    const TFileDescriptor fd(filebytes::OpenAt(dirFd, name));
    return fd.get() >= 0 && ::flock(fd.get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
}

bool OlderThanProcess(const struct stat& info) {
    return info.st_mtim.tv_sec < kProcessStart.tv_sec ||
           (info.st_mtim.tv_sec == kProcessStart.tv_sec &&
            info.st_mtim.tv_nsec < kProcessStart.tv_nsec);
}

// Removes what killed saves left in `directory`: the user's own regular files
// of the temporary-name pattern, older than this process, but for an intent
// record that a running save holds. Once per folder, since no later file can
// qualify.
void RemoveLitter(const std::string& directory) {
    static std::set<std::string> cleaned;
    if (cleaned.contains(directory))
        return;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    // The files of a replacement not yet finished stay for FinishReplace.
    struct stat intent {};
    if (::fstatat(dirFd, kIntentName, &intent, AT_SYMLINK_NOFOLLOW) == 0) {
        ::closedir(dir);
        return;
    }
    cleaned.insert(directory);
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryName(entry->d_name))
            continue;
        struct stat info {};
        if (::fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && OlderThanProcess(info) &&
            !IsLockedRecord(dirFd, entry->d_name))
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

std::string TempName(const std::string& path) {
    thread_local std::mt19937 random{std::random_device{}()};
    return DirectoryOf(path) + "/." + BaseNameOf(path) + "." + std::to_string(random() % 1000000) +
           std::string(kTempSuffix);
}

// A new file beside `path`, created exclusively; -1 and `error` on failure.
// It starts with the permissions of `path` where that exists, so that no one
// may open it who may not open the file it will replace.
int CreateTemporary(const std::string& path, std::string& tempPath, int& error) {
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? old.st_mode & 0777 : 0666;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = TempName(path);
        int fd = -1;
        error = Step("open", [&] {
            fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            return fd;
        });
        if (error == 0)
            return fd;
        if (error != EEXIST)
            break;
    }
    tempPath.clear();
    return -1;
}

int WriteAll(int fd, std::string_view contents) {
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

// Closes `fd`; the first error stays.
int Close(int fd, int error) {
    const int closed = ::close(fd);
    if (error == 0 && closed != 0 && errno != EINTR)
        error = errno;
    return error;
}

// Flushes and closes `fd`; the file is closed either way.
int SyncAndClose(int fd, int error) {
    if (error == 0)
        error = Step("fsync", [&] { return ::fsync(fd); });
    return Close(fd, error);
}

// A temporary file beside `target` holding `contents`, written and flushed;
// on failure nothing is left.
int WriteTemporary(const std::string& target, std::string_view contents, std::string& tempPath) {
    int error = 0;
    const int fd = CreateTemporary(target, tempPath, error);
    if (fd < 0)
        return error == 0 ? EEXIST : error;
    error = WriteAll(fd, contents);
    if (error == 0)
        KeepMode(fd, target);
    error = SyncAndClose(fd, error);
    if (error != 0) {
        ::unlink(tempPath.c_str());
        tempPath.clear();
    }
    return error;
}

// The rest of the open file; `error` is 0 or the errno of the failed read.
std::string ReadRest(int fd, int& error) {
    std::string bytes;
    char buffer[8192];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count > 0) {
            bytes.append(buffer, static_cast<std::size_t>(count));
        } else if (count == 0 || errno != EINTR) {
            error = count == 0 ? 0 : errno;
            break;
        }
    }
    return bytes;
}

std::string ReadWhole(const std::string& path, int& error) {
    const TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) {
        error = errno;
        return {};
    }
    return ReadRest(fd.get(), error);
}

// One file of a replacement on its way.
struct Staged {
    std::string target; // the file replaced, links resolved
    std::string temp;   // the new contents until renamed
    std::string backup; // the old contents while later renames may fail
    bool renamed = false;
};

// The errno of a link that the file system cannot make at all.
bool NoHardLinks(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == EMLINK;
}

// Keeps the old file under a temporary name: a second link to it, or a copy
// where the file system has no links. Nothing when there is no old file.
int KeepOldFile(Staged& file) {
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        file.backup = TempName(file.target);
        error = Step("link", [&] { return ::link(file.target.c_str(), file.backup.c_str()); });
    }
    if (error == 0)
        return 0;
    file.backup.clear();
    if (error == ENOENT)
        return 0;
    if (!NoHardLinks(error))
        return error;
    error = 0;
    const std::string old = ReadWhole(file.target, error);
    return error != 0 ? error : WriteTemporary(file.target, old, file.backup);
}

void RemoveIfSet(std::string& path) {
    if (!path.empty())
        ::unlink(path.c_str());
    path.clear();
}

// Puts the old contents back into the files already renamed, newest first;
// false when one of them could not be put back.
bool RollBack(std::vector<Staged>& files) {
    bool whole = true;
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        if (!file->renamed)
            continue;
        const int error = file->backup.empty()
                              ? Step("unlink", [&] { return ::unlink(file->target.c_str()); })
                              : Step("rename", [&] {
                                    return ::rename(file->backup.c_str(), file->target.c_str());
                                });
        if (error != 0) {
            whole = false;
            continue;
        }
        file->backup.clear();
        file->renamed = false;
    }
    return whole;
}

std::vector<std::string> DirectoriesOf(const std::vector<Staged>& files) {
    std::vector<std::string> directories;
    for (const Staged& file : files) {
        std::string directory = DirectoryOf(file.target);
        if (std::find(directories.begin(), directories.end(), directory) == directories.end())
            directories.push_back(std::move(directory));
    }
    return directories;
}

Result Failure(std::vector<Staged>& files, std::size_t failed, int error, Left left) {
    for (Staged& file : files) {
        RemoveIfSet(file.temp);
        RemoveIfSet(file.backup);
    }
    return Result{ErrnoText(error), failed, left, error};
}

// FNV-1a: the checksum an intent record holds of each new file.
std::uint64_t Checksum(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

// The intent record of `files` with the new contents `images`: a header, a
// line a file (its name, its temporary file, its kept old file or "-", the
// size and checksum of the new contents) and an end line. Nothing when the
// files lie in several folders or a name cannot stand in a line.
std::optional<std::string> IntentRecord(const std::vector<Staged>& files,
                                        std::span<const FileImage> images) {
    std::string record = std::string(kIntentHeader) + "\n";
    for (std::size_t i = 0; i < files.size(); ++i) {
        const Staged& file = files[i];
        const std::string name = BaseNameOf(file.target);
        if (DirectoryOf(file.target) != DirectoryOf(files[0].target) || !IsPlainName(name))
            return std::nullopt;
        char numbers[48];
        std::snprintf(numbers, sizeof numbers, " %zu %016" PRIx64 "\n", images[i].contents.size(),
                      Checksum(images[i].contents));
        record += name + " " + BaseNameOf(file.temp) + " " +
                  (file.backup.empty() ? std::string("-") : BaseNameOf(file.backup)) + numbers;
    }
    return record + std::string(kIntentEnd) + "\n";
}

// Whether `name` in the folder `dirFd` is the open file `fd` itself.
bool NamesFile(int dirFd, const char* name, int fd) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Locks the open intent record for the replacement that writes it; 0 or the
// errno. A file system without locks leaves a running replacement to chance.
int LockRecord(int fd) {
    const int error = Step("lock", [&] { return ::flock(fd, LOCK_EX | LOCK_NB); });
    return error == ENOLCK || error == EOPNOTSUPP ? 0 : error;
}

// The intent record of a replacement on its way, locked while the
// replacement runs so that FinishReplace in another process leaves it alone.
class Intent final {
  public:
    Intent() = default;
    ~Intent() { Remove(); }
    Intent(const Intent&) = delete;
    Intent& operator=(const Intent&) = delete;

    // Writes `record` as the intent record of `directory`, the file and the
    // folder flushed; 0 or the errno (and no record). EEXIST when the folder
    // has a record already.
    int Write(const std::string& directory, std::string_view record);
    // The replacement is over, or undone.
    void Remove();

  private:
    std::string m_path; // empty until the record is in place
    int m_fd = -1;
};

// The record is written, flushed and locked under a temporary name and only
// then linked to its own, so that no other process ever finds it there
// unlocked or not whole; the link also keeps a second replacement out.
int Intent::Write(const std::string& directory, std::string_view record) {
    const std::string path = directory + "/" + kIntentName;
    std::string temp;
    int error = 0;
    m_fd = CreateTemporary(path, temp, error);
    if (m_fd < 0)
        return error == 0 ? EEXIST : error;
    error = LockRecord(m_fd);
    if (error == 0)
        error = WriteAll(m_fd, record);
    if (error == 0)
        error = Step("fsync", [&] { return ::fsync(m_fd); });
    if (error == 0)
        error = Step("link", [&] { return ::link(temp.c_str(), path.c_str()); });
    ::unlink(temp.c_str());
    if (error == 0) {
        m_path = path;
        error = SyncDirectory(directory);
    }
    if (error != 0)
        Remove();
    return error;
}

// Unlinks the record only while its name still leads to this file: a record
// in its place is another replacement's.
void Intent::Remove() {
    if (m_fd < 0)
        return;
    if (!m_path.empty() && NamesFile(AT_FDCWD, m_path.c_str(), m_fd))
        ::unlink(m_path.c_str());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

// Writes the intent record of a replacement of several files; 0 or the errno.
int WriteIntent(Intent& intent, const std::vector<Staged>& files,
                std::span<const FileImage> images) {
    if (files.size() < 2)
        return 0;
    const std::optional<std::string> record = IntentRecord(files, images);
    return record ? intent.Write(DirectoryOf(files[0].target), *record) : 0;
}

// The renames, in order; on a failure the earlier files are rolled back and
// the intent record goes first, so that no kill lets FinishReplace complete
// a replacement that was reported as failed.
Result RenameAll(std::vector<Staged>& files, Intent& intent) {
    for (std::size_t i = 0; i < files.size(); ++i) {
        Staged& file = files[i];
        const int error =
            Step("rename", [&] { return ::rename(file.temp.c_str(), file.target.c_str()); });
        if (error != 0) {
            const Left left = RollBack(files) ? Left::Old : Left::Mixed;
            for (const std::string& directory : DirectoriesOf(files))
                (void)SyncDirectory(directory);
            intent.Remove();
            return Failure(files, i, error, left);
        }
        file.temp.clear();
        file.renamed = true;
    }
    return {};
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

// Puts the finished temporary file in place under a name no file has yet.
// File systems without the no-replace rename get a hard link instead, and
// those without hard links too get the name taken by an empty file of this
// save's own, which the rename then replaces.
int RenameNoReplace(const std::string& tempPath, const std::string& path) {
    const int error = Step("rename", [&] {
        return ::renameat2(AT_FDCWD, tempPath.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
    });
    if (error != EINVAL && error != ENOSYS && error != EOPNOTSUPP)
        return error;
    const int linked = Step("rename", [&] { return ::link(tempPath.c_str(), path.c_str()); });
    if (linked == 0)
        ::unlink(tempPath.c_str());
    if (!NoHardLinks(linked))
        return linked;
    int fd = -1;
    int taken = Step("open", [&] {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return fd;
    });
    if (taken != 0)
        return taken;
    ::close(fd);
    taken = Step("rename", [&] { return ::rename(tempPath.c_str(), path.c_str()); });
    if (taken != 0)
        ::unlink(path.c_str());
    return taken;
}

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
        error = Step("open", [&] {
            fd = ::open(tornPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            return fd;
        });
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
        error = SyncDirectory(DirectoryOf(path));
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

// The reason of a failure after the new file was put in place, saying so.
std::string ReplacedButUnsure(int error) {
    return ErrnoText(error) + "\n" +
           Sj("新しい内容に置き換えましたが、ディスクへの書き込みを確かめられませんでした。");
}

// One file of an intent record: names inside the folder.
struct IntentEntry {
    std::string target;
    std::string temp;
    std::string backup; // empty when there was no old file
    std::uint64_t size = 0;
    std::uint64_t checksum = 0;
};

using MayReplace = std::function<bool(std::string_view name)>;

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t end = text.find(separator);
        parts.push_back(text.substr(0, end));
        if (end == std::string_view::npos)
            return parts;
        text.remove_prefix(end + 1);
    }
}

bool ParseNumber(std::string_view text, int base, std::uint64_t& number) {
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number, base);
    return error == std::errc() && stop == end;
}

// A file's line as IntentRecord writes it, its names checked.
std::optional<IntentEntry> ParseIntentLine(std::string_view line, const MayReplace& mayReplace) {
    const std::vector<std::string_view> fields = Split(line, ' ');
    if (fields.size() != 5)
        return std::nullopt;
    IntentEntry entry{std::string(fields[0]), std::string(fields[1]),
                      fields[2] == "-" ? std::string() : std::string(fields[2])};
    const bool named = IsPlainName(entry.target) && mayReplace(entry.target) &&
                       IsTemporaryNameOf(entry.temp, entry.target) &&
                       (entry.backup.empty() || IsTemporaryNameOf(entry.backup, entry.target)) &&
                       entry.backup != entry.temp;
    if (!named || fields[4].size() != 16 || !ParseNumber(fields[3], 10, entry.size) ||
        !ParseNumber(fields[4], 16, entry.checksum))
        return std::nullopt;
    return entry;
}

// The files of an intent record; nothing when it is not one of this program's
// records, whole to its end line.
std::optional<std::vector<IntentEntry>> ParseIntent(std::string_view text,
                                                    const MayReplace& mayReplace) {
    if (!text.ends_with('\n'))
        return std::nullopt;
    text.remove_suffix(1);
    const std::vector<std::string_view> lines = Split(text, '\n');
    if (lines.size() < 3 || lines.size() > kMaxIntentFiles + 2 || lines.front() != kIntentHeader ||
        lines.back() != kIntentEnd)
        return std::nullopt;
    std::vector<IntentEntry> entries;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
        std::optional<IntentEntry> entry = ParseIntentLine(lines[i], mayReplace);
        if (!entry || std::any_of(entries.begin(), entries.end(), [&](const IntentEntry& other) {
                return other.target == entry->target;
            }))
            return std::nullopt;
        entries.push_back(std::move(*entry));
    }
    return entries;
}

// Whether `name` in the folder is a regular file (not a link) holding the
// entry's new contents.
bool HoldsNewContents(int dirFd, const std::string& name, const IntentEntry& entry) {
    const TFileDescriptor fd(filebytes::OpenAt(dirFd, name));
    if (fd.get() < 0)
        return false;
    const filebytes::Contents file = filebytes::ReadOpenPrefix(fd.get(), entry.size + 1);
    return file.status == filebytes::Status::Ok && file.bytes.size() == entry.size &&
           Checksum(file.bytes) == entry.checksum;
}

bool IsRegularFile(int dirFd, const std::string& name) {
    struct stat info {};
    return !name.empty() && ::fstatat(dirFd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(info.st_mode);
}

// Takes the lock of the open intent record; false when a running replacement
// holds it or the name no longer leads to this file.
bool LockedInPlace(int dirFd, int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return false;
    return NamesFile(dirFd, kIntentName, fd);
}

Recovery Refuse(int dirFd) {
    ::unlinkat(dirFd, kIntentName, 0);
    return Recovery::Refused;
}

// Renames what the record allows: the temporary files left when every new
// file is whole, else the kept old file over each file that holds its new
// contents. Then the leftovers and the record go.
Recovery Complete(int dirFd, const std::vector<IntentEntry>& entries) {
    std::vector<bool> renamed(entries.size());
    bool allNew = true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        renamed[i] = HoldsNewContents(dirFd, entries[i].target, entries[i]);
        allNew = allNew && (renamed[i] || HoldsNewContents(dirFd, entries[i].temp, entries[i]));
    }
    bool done = true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const IntentEntry& entry = entries[i];
        const std::string* from = nullptr;
        if (allNew && !renamed[i])
            from = &entry.temp;
        else if (!allNew && renamed[i] && IsRegularFile(dirFd, entry.backup))
            from = &entry.backup;
        if (from && Step("rename", [&] {
                        return ::renameat(dirFd, from->c_str(), dirFd, entry.target.c_str());
                    }) != 0)
            done = false;
    }
    (void)::fsync(dirFd);
    if (!done)
        return Recovery::Unfinished;
    for (const IntentEntry& entry : entries) {
        ::unlinkat(dirFd, entry.temp.c_str(), 0);
        if (!entry.backup.empty())
            ::unlinkat(dirFd, entry.backup.c_str(), 0);
    }
    ::unlinkat(dirFd, kIntentName, 0);
    return allNew ? Recovery::Finished : Recovery::RolledBack;
}

// A replacement that an intent record already in the folder keeps out.
Result Blocked(std::vector<Staged>& files) {
    Result result = Failure(files, 0, EEXIST, Left::Old);
    result.reason = UnfinishedReplaceReason();
    return result;
}

} // namespace

Result ReplaceAll(std::span<const FileImage> images) {
    std::vector<Staged> files(images.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        files[i].target = images[i].path;
        if (const int error = PrepareTarget(files[i].target))
            return Failure(files, i, error, Left::Old);
    }
    for (const std::string& directory : DirectoriesOf(files))
        RemoveLitter(directory);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (const int error = WriteTemporary(files[i].target, images[i].contents, files[i].temp))
            return Failure(files, i, error, Left::Old);
    }
    // The last file's rename needs no way back.
    for (std::size_t i = 0; i + 1 < files.size(); ++i) {
        if (const int error = KeepOldFile(files[i]))
            return Failure(files, i, error, Left::Old);
    }
    Intent intent;
    if (const int error = WriteIntent(intent, files, images))
        return error == EEXIST ? Blocked(files)
                               : Failure(files, files.size() - 1, error, Left::Old);
    Result result = RenameAll(files, intent);
    if (!result.Ok())
        return result;
    for (const std::string& directory : DirectoriesOf(files)) {
        const int error = SyncDirectory(directory);
        if (error != 0 && result.Ok())
            result = Result{ErrnoText(error), 0, Left::New, error};
    }
    for (Staged& file : files)
        RemoveIfSet(file.backup);
    intent.Remove();
    return result;
}

Recovery FinishReplace(const std::string& directory, const MayReplace& mayReplace) {
    const TFileDescriptor dir(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return Recovery::None;
    const TFileDescriptor intent(filebytes::OpenAt(dir.get(), kIntentName));
    if (intent.get() < 0)
        return errno == ELOOP ? Refuse(dir.get()) : Recovery::None;
    if (!LockedInPlace(dir.get(), intent.get()))
        return Recovery::None;
    const filebytes::Contents record = filebytes::ReadOpenPrefix(intent.get(), kMaxIntentSize + 1);
    if (record.status == filebytes::Status::Unreadable)
        return Recovery::None;
    if (record.status != filebytes::Status::Ok || record.bytes.size() > kMaxIntentSize)
        return Refuse(dir.get());
    const std::optional<std::vector<IntentEntry>> entries = ParseIntent(record.bytes, mayReplace);
    return entries ? Complete(dir.get(), *entries) : Refuse(dir.get());
}

std::string UnfinishedReplaceReason() {
    return Sj("この保存場所の前回の保存が終わっていません（") + kIntentName + Sj("）。");
}

std::string Replace(const std::string& path, const std::string& contents) {
    const FileImage image{path, contents};
    const Result result = ReplaceAll(std::span(&image, 1));
    return result.Ok() || result.left != Left::New ? result.reason
                                                   : ReplacedButUnsure(result.error);
}

int CreateNew(const std::string& path, const std::string& contents) {
    struct stat existing {};
    if (::lstat(path.c_str(), &existing) == 0)
        return EEXIST;
    RemoveLitter(DirectoryOf(path));
    std::string tempPath;
    int error = WriteTemporary(path, contents, tempPath);
    if (error == 0)
        error = RenameNoReplace(tempPath, path);
    if (error != 0) {
        RemoveIfSet(tempPath);
        return error;
    }
    return SyncDirectory(DirectoryOf(path));
}

Appended AppendRecord(const std::string& path, const std::string& header,
                      const std::string& record) {
    Appended appended;
    const auto failed = [&](int error) {
        appended.status = error == EWOULDBLOCK ? AppendStatus::Busy : AppendStatus::Failed;
        appended.reason =
            error == EWOULDBLOCK ? Sj("ほかのプログラムが使用中です。") : ErrnoText(error);
        return appended;
    };
    int fd = -1;
    int error = Step("open", [&] {
        fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
        return fd;
    });
    if (error != 0)
        return failed(error);
    struct stat info {};
    error = LockForAppend(fd);
    if (error == 0)
        error = Step("stat", [&] { return ::fstat(fd, &info); });
    off_t size = info.st_size;
    if (error == 0 && size > 0)
        error = MoveCutShortLine(fd, path, size, appended.tornFile);
    if (error != 0)
        return failed(Close(fd, error));
    error = WriteAll(fd, size == 0 ? header + record : record);
    if (error == 0)
        error = Step("fsync", [&] { return ::fsync(fd); });
    // Neither a half record nor one that may not be on disk stays behind.
    if (error != 0)
        (void)::ftruncate(fd, size);
    error = Close(fd, error);
    if (error == 0 && size == 0)
        error = SyncDirectory(DirectoryOf(path));
    return error == 0 ? appended : failed(error);
}

void SetAppendLockTimeout(std::chrono::milliseconds timeout) {
    LockTimeout() = timeout;
}

PendingFile::PendingFile(std::string path) : m_target(std::move(path)) {
    if (IsSpecialFile(m_target)) {
        m_error = Sj("通常のファイルではありません。");
        return;
    }
    int error = PrepareTarget(m_target);
    if (error == 0) {
        RemoveLitter(DirectoryOf(m_target));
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
    int error = Step("open", [&] {
        fd = ::open(m_temp.c_str(), O_RDONLY | O_CLOEXEC);
        return fd;
    });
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
    error = SyncDirectory(DirectoryOf(m_target));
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

void SetFaultHook(FaultHook hook) {
    Hook() = std::move(hook);
}

} // namespace atomicfile

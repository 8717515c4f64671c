/*
 * Copies, names and verifies the files of a backup. DataFilesOf lists names relative to the data
 * directory, CopyFile writes a file while hashing it and returns its manifest entry, and
 * ManifestText turns such entries into text that ParseManifest reads back strictly. CheckAgainst
 * then rereads a folder and compares each file with its entry. Failed file operations surface as
 * TFailure and a cancel as TCancelled thrown from TByteCount::Add, so open descriptors are closed
 * by TDescriptor while the exception unwinds. The naming helpers at the end claim a free folder
 * name without replacing a folder already there.
 */
#include "core/usecases/BackupFiles.h"

#include "core/db/SqliteBackup.h"
#include "core/files/IssuedCopies.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"
#include "core/platform/Sha256.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

namespace backup {

namespace {

namespace fs = std::filesystem;

// Written as the first line and demanded by ParseManifest, so changing it makes manifests already
// on disk unreadable.
constexpr char kManifestHeader[] = "Kestrin backup 1";
constexpr char kIssuedFolder[] = "Issued";
constexpr int kSlots = 100;
// The largest read, which also bounds how much is copied between two calls of the progress
// callback.
constexpr std::size_t kPiece = 1 << 20;

// Owns one file descriptor and closes it on every way out, including a TFailure or TCancelled
// thrown halfway through a copy. It cannot be copied, since two owners would close the same number
// twice.
class TDescriptor final {
  public:
    explicit TDescriptor(int fd) : m_fd(fd) {}
    ~TDescriptor() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    TDescriptor(const TDescriptor&) = delete;
    TDescriptor& operator=(const TDescriptor&) = delete;
    int Get() const { return m_fd; }
    // Closes it, giving the errno of a failed close (0 when it went well).
    int Close() {
        const int result = ::close(m_fd);
        // Cleared even when close failed, so the destructor does not close a number that may by
        // then belong to another file.
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }

  private:
    int m_fd;
};

// The errno comes in as a value, taken by the caller before the formatting here can overwrite it.
[[noreturn]] void FailOn(const char* format, const std::string& path, int error) {
    throw TFailure(Format(Sj(format), {paths::ForMessage(path), ErrnoText(error)}));
}

[[noreturn]] void ReadFailed(const std::string& path, int error) {
    FailOn("ファイル %s を読み込めません。\n%s", path, error);
}

[[noreturn]] void WriteFailed(const std::string& path, int error) {
    FailOn("ファイル %s に書き込めません。\n%s", path, error);
}

// Pads to three digits: slot 7 gives SAVE007.DAT, slot 100 gives SAVE100.DAT.
std::string SlotFile(int slot) {
    char name[16];
    std::snprintf(name, sizeof name, "SAVE%03d.DAT", slot);
    return name;
}

// Compares with the generated names rather than parsing digits, so SAVE7.DAT, SAVE000.DAT and
// SAVE101.DAT are all refused.
bool IsSlotFile(std::string_view name) {
    for (int slot = 1; slot <= kSlots; ++slot)
        if (name == SlotFile(slot))
            return true;
    return false;
}

// stat follows symbolic links, so a link to a regular file counts as one.
bool IsRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void WriteAll(int fd, std::string_view bytes, const std::string& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        // A write that takes no bytes without an error is reported as a full disk; retrying it
        // could loop for ever.
        if (written <= 0)
            WriteFailed(path, written < 0 ? errno : ENOSPC);
        // write may take only part of the bytes; the loop goes on with the rest.
        bytes.remove_prefix(std::size_t(written));
    }
}

// Reads `fd` to its end a piece at a time, giving each to `take`.
template <typename Take> void ReadPieces(int fd, const std::string& path, Take take) {
    std::string piece(kPiece, '\0');
    for (;;) {
        const ssize_t got = ::read(fd, piece.data(), piece.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            ReadFailed(path, errno);
        if (got == 0)
            return;
        // The view points into the buffer that the next read overwrites, so `take` must use the
        // bytes before it returns.
        take(std::string_view(piece.data(), std::size_t(got)));
    }
}

// Only ever turns `ok` false, so a caller can gather several checks in one flag. The whole text
// must be digits: "12x" stops early, "" and "-1" have no number, and 18446744073709551616
// overflows 64 bits; each clears the flag.
std::uint64_t ParseNumber(std::string_view text, bool& ok) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    ok = ok && error == std::errc() && end == text.data() + text.size() && !text.empty();
    return value;
}

bool IsHexDigest(std::string_view text) {
    return text.size() == 64 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// Attempt 1 is the plain name, attempt 2 gives "name-2".
std::string WithSuffix(const std::string& name, int attempt) {
    return attempt == 1 ? name : name + "-" + std::to_string(attempt);
}

} // namespace

void TByteCount::Add(std::uint64_t bytes) {
    // The count is capped at the total for the callback, because a file may have grown since the
    // total was taken: 120 bytes done of 100 is told as 100 of 100.
    m_done += bytes;
    if (m_progress && !m_progress(std::min(m_done, m_total), m_total))
        throw TCancelled{};
}

std::vector<std::string> DataFilesOf(const std::string& dataDir) {
    std::vector<std::string> names;
    for (int slot = 1; slot <= kSlots; ++slot)
        if (IsRegularFile(paths::DataFile(dataDir, SlotFile(slot))))
            names.push_back(SlotFile(slot));
    if (IsRegularFile(paths::DataFile(dataDir, "INDEX.DAT")))
        names.emplace_back("INDEX.DAT");
    const fs::path issued = IssuedDir(dataDir);
    std::error_code error;
    std::vector<std::string> below;
    // Without an Issued folder the iterator sets `error` and the loop does not run, so such a
    // directory simply adds no names.
    for (fs::recursive_directory_iterator it(issued, error), end; !error && it != end;
         it.increment(error))
        if (it->is_regular_file())
            below.push_back(std::string(kIssuedFolder) + "/" +
                            it->path().lexically_relative(issued).generic_string());
    // Directory iteration has no fixed order; sorting makes the list the same for the same files.
    std::sort(below.begin(), below.end());
    names.insert(names.end(), below.begin(), below.end());
    return names;
}

// Guards the paths built from a manifest, as CheckAgainst joins these names to the folder.
// "Issued/a/b.dat" passes, while "Issued/", "Issued/../x" and "Other/x" are refused.
bool IsBackupName(std::string_view name) {
    if (IsSlotFile(name) || name == "INDEX.DAT" || name == kDatabaseName || name == kSettingsEntry)
        return true;
    const std::string prefix = std::string(kIssuedFolder) + "/";
    if (!name.starts_with(prefix) || name.size() == prefix.size() || name.ends_with("/"))
        return false;
    for (const fs::path& step : fs::path(std::string(name)))
        if (step == ".." || step == "." || step.empty())
            return false;
    // Path iteration treats repeated slashes as one, so "Issued//x" has to be caught in the text
    // itself.
    return name.find("//") == std::string_view::npos;
}

// The name stands last on its line, so it may contain spaces: ParseManifest splits only at the
// first two.
std::string ManifestText(const Manifest& manifest) {
    std::string text = std::string(kManifestHeader) + "\n";
    for (const TEntry& entry : manifest)
        text += entry.sha256 + " " + std::to_string(entry.size) + " " + entry.name + "\n";
    return text;
}

// One bad line refuses the whole manifest. A header with no lines after it is valid and gives an
// empty one.
std::optional<Manifest> ParseManifest(std::string_view text) {
    const std::string header = std::string(kManifestHeader) + "\n";
    // The final newline matters to the loop below: it guarantees that each line has an end to
    // find, so removing the line and one more character stays within the text.
    if (!text.starts_with(header) || !text.ends_with("\n"))
        return std::nullopt;
    text.remove_prefix(header.size());
    Manifest manifest;
    while (!text.empty()) {
        const std::string_view line = text.substr(0, text.find('\n'));
        text.remove_prefix(line.size() + 1);
        const std::size_t hashEnd = line.find(' ');
        // On a line without any space hashEnd is npos, and npos + 1 wraps to 0; this search then
        // finds nothing either and the line is refused.
        const std::size_t sizeEnd = line.find(' ', hashEnd + 1);
        if (sizeEnd == std::string_view::npos)
            return std::nullopt;
        TEntry entry;
        entry.sha256 = line.substr(0, hashEnd);
        bool ok = IsHexDigest(entry.sha256);
        entry.size = ParseNumber(line.substr(hashEnd + 1, sizeEnd - hashEnd - 1), ok);
        entry.name = line.substr(sizeEnd + 1);
        if (!ok || !IsBackupName(entry.name))
            return std::nullopt;
        manifest.push_back(std::move(entry));
    }
    return manifest;
}

// A missing file and an empty one both give 0, so this cannot tell whether a file exists.
std::uint64_t SizeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) ? std::uint64_t(info.st_size)
                                                                     : 0;
}

TEntry CopyFile(const std::string& from, const std::string& to, std::string name, TByteCount& count,
                CopyTarget target) {
    std::error_code error;
    fs::create_directories(fs::path(to).parent_path(), error);
    if (error)
        WriteFailed(to, error.value());
    TDescriptor source(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (source.Get() < 0)
        ReadFailed(from, errno);
    // New fails when the file is already there. Existing has no O_CREAT, so it fails when the file
    // is missing.
    const int create = target == CopyTarget::New ? O_CREAT | O_EXCL : O_TRUNC;
    TDescriptor copy(::open(to.c_str(), O_WRONLY | create | O_CLOEXEC, 0644));
    if (copy.Get() < 0)
        WriteFailed(to, errno);
    TSha256 hash;
    TEntry entry{std::move(name), 0, {}};
    // Hash and size come from the very bytes written, so the entry describes the copy even if the
    // source changes afterwards.
    ReadPieces(source.Get(), from, [&](std::string_view piece) {
        WriteAll(copy.Get(), piece, to);
        hash.Add(piece);
        entry.size += piece.size();
        count.Add(piece.size());
    });
    // Must come before the cache is dropped, since the kernel keeps pages not yet written out.
    if (::fsync(copy.Get()) != 0)
        WriteFailed(to, errno);
    // The read back should come from the disk, not from what is cached.
    ::posix_fadvise(copy.Get(), 0, 0, POSIX_FADV_DONTNEED);
    // Closed by hand because the destructor would lose an error that is reported only at close.
    if (const int closeError = copy.Close())
        WriteFailed(to, closeError);
    entry.sha256 = hash.Hex();
    return entry;
}

TEntry ReadBack(const std::string& path, std::string name, TByteCount& count) {
    TDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.Get() < 0)
        ReadFailed(path, errno);
    TSha256 hash;
    TEntry entry{std::move(name), 0, {}};
    ReadPieces(file.Get(), path, [&](std::string_view piece) {
        hash.Add(piece);
        entry.size += piece.size();
        count.Add(piece.size());
    });
    entry.sha256 = hash.Hex();
    return entry;
}

// A missing or changed file comes back as a message, but one that cannot be read throws TFailure
// and a cancel throws TCancelled, so callers must handle both ways.
std::string CheckAgainst(const std::string& folder, const Manifest& manifest, TByteCount& count) {
    for (const TEntry& expected : manifest) {
        const std::string path = folder + "/" + expected.name;
        if (!IsRegularFile(path))
            return Format(Sj("バックアップのファイル %s がありません。"),
                          {paths::ForMessage(path)});
        // The name is passed through unchanged, so a difference here is one of size or SHA-256.
        if (ReadBack(path, expected.name, count) != expected)
            return Format(
                Sj("バックアップのファイル %s は、バックアップした時の内容ではありません。"),
                {paths::ForMessage(path)});
        if (expected.name == kDatabaseName) {
            const std::string problems = db::SqliteFileProblems(path);
            if (!problems.empty())
                return Format(Sj("バックアップのデータベース %s が壊れています。\n%s"),
                              {paths::ForMessage(path), paths::ForMessage(problems)});
        }
    }
    return {};
}

std::uint64_t BytesOf(const Manifest& manifest) {
    std::uint64_t bytes = 0;
    for (const TEntry& entry : manifest)
        bytes += entry.size;
    return bytes;
}

// Flushing a file does not make its entry in the folder durable; that needs an fsync of the folder
// itself.
void SyncFolder(const std::string& path) {
    TDescriptor folder(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.Get() < 0 || ::fsync(folder.Get()) != 0)
        WriteFailed(path, errno);
}

void SyncTree(const std::string& path) {
    std::error_code error;
    for (fs::recursive_directory_iterator it(path, error), end; !error && it != end;
         it.increment(error))
        if (it->is_directory())
            SyncFolder(it->path().string());
    SyncFolder(path);
}

void RemoveTree(const std::string& path) {
    std::error_code ignored;
    fs::remove_all(path, ignored);
}

// Two calls within one second, or in an hour repeated when clocks go back, give the same text; the
// free-name helpers below tell such folders apart.
std::string Stamp(std::int64_t when) {
    const std::time_t time = when;
    std::tm local{};
    ::localtime_r(&time, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return stamp;
}

// RENAME_NOREPLACE joins the test for a taken name and the rename in one step, where a plain
// rename would replace an empty folder. With "X" and "X-2" taken, the third attempt gives "X-3".
std::string RenameToFreeName(const std::string& from, const std::string& name) {
    for (int attempt = 1;; ++attempt) {
        const std::string target = WithSuffix(name, attempt);
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        if (errno == EINVAL && !fs::exists(target) && ::rename(from.c_str(), target.c_str()) == 0)
            return target; // a file system without RENAME_NOREPLACE
        if (errno != EEXIST && errno != ENOTEMPTY)
            WriteFailed(target, errno);
    }
}

// mkdir itself tells whether the name is taken, so no other process can slip in between a test and
// the creation. The parent folder must exist, as any error but EEXIST throws.
std::string MakeFreeFolder(const std::string& name) {
    for (int attempt = 1;; ++attempt) {
        const std::string target = WithSuffix(name, attempt);
        if (::mkdir(target.c_str(), 0755) == 0)
            return target;
        if (errno != EEXIST)
            WriteFailed(target, errno);
    }
}

} // namespace backup

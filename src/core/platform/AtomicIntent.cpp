// The intent record: the text a replacement of several files writes before
// its first rename and FinishReplace reads, and its locked file.
#include "core/platform/AtomicIntent.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/AtomicSteps.h"
#include "core/platform/Cp932.h"

#include <algorithm>
#include <charconv>
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace atomicfile {
namespace {

constexpr std::string_view kIntentHeader = "kestrin replace 1";
constexpr std::string_view kIntentEnd = "end";
constexpr std::size_t kMaxIntentFiles = 8;

// A file name that stays in its folder and fits an intent record's line: no
// slash, no leading dot (nor "." or ".."), no blank or control character.
bool IsPlainName(std::string_view name) {
    return !name.empty() && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte > ' ' && byte != '/' && byte != 0x7f;
           });
}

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

// A file's line as IntentText writes it, its names checked.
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

// Locks the open intent record for the replacement that writes it; 0 or the
// errno. A file system without locks leaves a running replacement to chance.
int LockRecord(int fd) {
    const int error = Step("lock", [&] { return ::flock(fd, LOCK_EX | LOCK_NB); });
    return error == ENOLCK || error == EOPNOTSUPP ? 0 : error;
}

} // namespace

std::uint64_t Checksum(std::string_view bytes) {
    std::uint64_t hash = 14695981039346656037ull;
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

std::optional<std::string> IntentText(std::span<const IntentEntry> entries) {
    std::string record = std::string(kIntentHeader) + "\n";
    for (const IntentEntry& entry : entries) {
        if (!IsPlainName(entry.target))
            return std::nullopt;
        char numbers[48];
        std::snprintf(numbers, sizeof numbers, " %" PRIu64 " %016" PRIx64 "\n", entry.size,
                      entry.checksum);
        record += entry.target + " " + entry.temp + " " +
                  (entry.backup.empty() ? std::string("-") : entry.backup) + numbers;
    }
    return record + std::string(kIntentEnd) + "\n";
}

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

bool NamesFile(int dirFd, const char* name, int fd) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::fstatat(dirFd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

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

std::string UnfinishedReplaceReason() {
    return Sj("この保存場所の前回の保存が終わっていません（") + kIntentName + Sj("）。");
}

} // namespace atomicfile

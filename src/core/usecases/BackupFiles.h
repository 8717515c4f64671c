// What a backup of the data directory holds and how its files are copied and
// checked: the list of files with their sizes and SHA-256 (the manifest), the
// copy of one file flushed to disk, and the check of a backup folder against
// its manifest. Shared by the backup and the restore.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace backup {

inline constexpr char kManifestName[] = "MANIFEST.TXT";
inline constexpr char kDatabaseName[] = "Kestrin.db";
// The settings file, in a backup.
inline constexpr char kSettingsEntry[] = "Settings/Kestrin.INI";

// Told the bytes done and the bytes in all; false asks to cancel.
using Progress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

struct TEntry {
    std::string name; // relative to the backup folder, "/" between folders
    std::uint64_t size = 0;
    std::string sha256;
    bool operator==(const TEntry&) const = default;
};
using Manifest = std::vector<TEntry>;

// A step that failed, with its message (code page 932) naming the file.
class TFailure final : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};
// The user cancelled.
struct TCancelled {};

// Counts the bytes done against the total and asks the callback after each
// piece; throws TCancelled when it says to stop.
class TByteCount final {
  public:
    TByteCount(std::uint64_t total, Progress progress)
        : m_total(total), m_progress(std::move(progress)) {}
    void Add(std::uint64_t bytes);
    std::uint64_t Total() const { return m_total; }

  private:
    std::uint64_t m_total;
    std::uint64_t m_done = 0;
    Progress m_progress;
};

// The files of the data directory a backup takes besides the database,
// relative to it: the slot files SAVE001.DAT to SAVE100.DAT there, INDEX.DAT
// and every file below Issued/.
std::vector<std::string> DataFilesOf(const std::string& dataDir);
// Whether a backup may hold `name` (anything else in a manifest is refused):
// the names above, the database and the settings file, never a step out.
bool IsBackupName(std::string_view name);

std::string ManifestText(const Manifest& manifest);
// Nothing when `text` is no manifest of this program or names a file a backup
// may not hold.
std::optional<Manifest> ParseManifest(std::string_view text);

// The size of the regular file `path`, 0 when there is none.
std::uint64_t SizeOf(const std::string& path);

enum class CopyTarget {
    New,      // a new file, never one already there
    Existing, // a file already made (a temporary one), written from its start
};

// Copies `from` into the file `to` (its folders made), flushed to disk, and
// gives its size and SHA-256. Throws TFailure naming the file.
TEntry CopyFile(const std::string& from, const std::string& to, std::string name, TByteCount& count,
                CopyTarget target = CopyTarget::New);
// The size and SHA-256 of `path` as read from the disk. Throws TFailure.
TEntry ReadBack(const std::string& path, std::string name, TByteCount& count);

// Empty when every file of `manifest` in `folder` has its size and SHA-256
// and the database there passes its own check; else the message naming the
// first one that does not.
std::string CheckAgainst(const std::string& folder, const Manifest& manifest, TByteCount& count);
// The bytes CheckAgainst reads.
std::uint64_t BytesOf(const Manifest& manifest);

// Flushes the folder `path` to disk. Throws TFailure.
void SyncFolder(const std::string& path);
// Flushes every folder below `path`, and `path` itself. Throws TFailure.
void SyncTree(const std::string& path);
// Removes `path` with everything in it, quietly.
void RemoveTree(const std::string& path);

// "YYYYMMDD-HHMMSS" of the local time `when`.
std::string Stamp(std::int64_t when);
// Renames the folder `from` to `name`, never over an existing one ("-2",
// "-3" ... added while the name is taken): the name it got. Throws TFailure.
std::string RenameToFreeName(const std::string& from, const std::string& name);
// Makes the new folder `name` (or "-2", "-3" ... as above): the name it got.
// Throws TFailure.
std::string MakeFreeFolder(const std::string& name);

} // namespace backup

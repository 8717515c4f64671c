// The intent record of a replacement of several files in one folder, for the
// atomic-file sources only: its text, written and read here alone, and the
// record a running replacement holds locked.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace atomicfile {

using MayReplace = std::function<bool(std::string_view name)>;

// One file of an intent record: names inside the folder.
struct IntentEntry {
    std::string target;
    std::string temp;
    std::string backup; // empty when there was no old file
    std::uint64_t size = 0;
    std::uint64_t checksum = 0;
};

// FNV-1a: the checksum an intent record holds of each new file.
std::uint64_t Checksum(std::string_view bytes);

// The text of an intent record: a header, a line a file (its name, its
// temporary file, its kept old file or "-", the size and checksum of the new
// contents) and an end line. Nothing when a name cannot stand in a line.
std::optional<std::string> IntentText(std::span<const IntentEntry> entries);

// The files of an intent record; nothing when it is not one of this program's
// records, whole to its end line, or names a file `mayReplace` refuses.
std::optional<std::vector<IntentEntry>> ParseIntent(std::string_view text,
                                                    const MayReplace& mayReplace);

// Whether `name` in the folder `dirFd` is the open file `fd` itself.
bool NamesFile(int dirFd, const char* name, int fd);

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

} // namespace atomicfile

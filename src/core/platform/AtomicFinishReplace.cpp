// The ending of a replacement of several files that a kill cut short between
// its renames, from the intent record it left in the folder.
#include "core/platform/AtomicFile.h"
#include "core/platform/AtomicIntent.h"
#include "core/platform/AtomicSteps.h"
#include "core/platform/FileBytes.h"
#include "core/platform/FileDescriptor.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace atomicfile {
namespace {

constexpr std::size_t kMaxIntentSize = 4096;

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

// What goes over the entry's file: its temporary file when every new file is
// whole and this one is not renamed yet, else its kept old file where it was
// renamed; nothing when the file stays as it is.
const std::string* RenameSource(int dirFd, const IntentEntry& entry, bool allNew, bool renamed) {
    if (allNew && !renamed)
        return &entry.temp;
    if (!allNew && renamed && IsRegularFile(dirFd, entry.backup))
        return &entry.backup;
    return nullptr;
}

// The renames that make the files all new or all old; false when one failed.
bool RenameRecorded(int dirFd, const std::vector<IntentEntry>& entries,
                    const std::vector<bool>& renamed, bool allNew) {
    bool done = true;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const IntentEntry& entry = entries[i];
        const std::string* from = RenameSource(dirFd, entry, allNew, renamed[i]);
        if (from && Step("rename", [&] {
                        return ::renameat(dirFd, from->c_str(), dirFd, entry.target.c_str());
                    }) != 0)
            done = false;
    }
    return done;
}

// The leftover temporary and kept files, and the record.
void RemoveRecorded(int dirFd, const std::vector<IntentEntry>& entries) {
    for (const IntentEntry& entry : entries) {
        ::unlinkat(dirFd, entry.temp.c_str(), 0);
        if (!entry.backup.empty())
            ::unlinkat(dirFd, entry.backup.c_str(), 0);
    }
    ::unlinkat(dirFd, kIntentName, 0);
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
    const bool done = RenameRecorded(dirFd, entries, renamed, allNew);
    (void)::fsync(dirFd);
    if (!done)
        return Recovery::Unfinished;
    RemoveRecorded(dirFd, entries);
    return allNew ? Recovery::Finished : Recovery::RolledBack;
}

} // namespace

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

} // namespace atomicfile

// Replacing whole files safely: each image goes to a new temporary file in the
// folder of the file it replaces, every write is checked, the file is flushed
// to disk and renamed over the old one, and the folder is flushed. On any
// failure the temporary files are removed and the old files stay whole.
//
// Before a file is replaced it is checked as opening it for writing would
// check it, so a file the user may not write is refused; a symbolic link is
// followed, so the file it points to is replaced and the link stays. Hidden
// temporary files that a killed save left in a folder (older than this
// process) are removed at the first save into that folder.
//
// A replacement of several files in one folder also writes, once every new
// file is on disk and before the first rename, an intent record (kIntentName
// in that folder): each file's name, the temporary file holding its new
// contents, the kept old file, and the size and checksum of the new contents.
// The record is written whole and locked under a temporary name before it is
// linked to its own, and the replacement holds its lock while it runs. It is
// removed when the replacement ends, so that one cut short by a kill can be
// finished (FinishReplace). Files in several folders (a data file linked to
// another folder) get no record.
//
// Also new files that never replace another (written and flushed the same
// way), and records appended to a log, each flushed to disk before the call
// returns.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace atomicfile {

// The intent record of a replacement of several files, in their folder.
inline constexpr char kIntentName[] = ".kestrin.intent";

struct FileImage {
    std::string path;
    std::string contents;
};

// What a replacement left on disk.
enum class Left {
    New,   // every file replaced (after a failed folder flush: not yet safe on disk)
    Old,   // every file as it was
    Mixed, // the files before `failed` replaced, the others as they were
};

struct Result {
    std::string reason;     // code page 932; empty on success
    std::size_t failed = 0; // the file the reason is about
    Left left = Left::New;
    int error = 0; // the errno behind the reason
    bool Ok() const { return reason.empty(); }
};

// Replaces the files as one: every temporary file is written and flushed,
// then all are renamed in the order given and each folder is flushed once.
// When a rename fails, the files renamed before it get their old contents
// back (or are removed when they were new). An intent record already in the
// folder (a replacement running in another process, or one FinishReplace
// could not finish) fails it with EEXIST and UnfinishedReplaceReason, about
// the first file, before anything is renamed.
Result ReplaceAll(std::span<const FileImage> files);

// The reason (code page 932) that an intent record already in the folder
// keeps a replacement out: it names the record.
std::string UnfinishedReplaceReason();

// What FinishReplace did.
enum class Recovery {
    None,       // no replacement cut short (or the one recorded is still running)
    Finished,   // every file recorded holds its new contents
    RolledBack, // not every new file was whole: the old contents kept or put back
    Refused,    // a record this program did not write: removed, nothing else touched
    Unfinished, // a rename failed: the record stays for the next try
};

// Ends a replacement in `directory` that a kill cut short between its renames,
// so that its files are all new or all old: when every new file is whole (its
// temporary file, or the file itself, has the recorded size and checksum) the
// rest are renamed; otherwise the files already renamed get their kept old
// contents back. Leftover temporary files and the record are removed. Only
// names inside `directory` are followed, and no symbolic link: each file must
// be one `mayReplace` accepts, its temporary and kept files must have this
// program's temporary names for it, or the record is refused.
Recovery FinishReplace(const std::string& directory,
                       const std::function<bool(std::string_view name)>& mayReplace);

// Writes `contents` as the file `path`. Returns an empty text on success,
// otherwise the reason (code page 932) the file could not be written, which
// says so when the new file is in place but may not survive a crash.
std::string Replace(const std::string& path, const std::string& contents);

// A file that another writer fills by name: a temporary file beside `path`
// (checked and resolved as above), put in place by Commit. A FIFO, socket or
// device at `path` is refused as no regular file. The temporary file is
// removed when the object goes without a successful Commit.
class PendingFile final {
  public:
    explicit PendingFile(std::string path);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    // The reason the temporary file could not be made; empty when it was.
    const std::string& Error() const { return m_error; }
    const std::string& TempPath() const { return m_temp; }
    // Why the temporary file takes no more bytes, for a writer that cannot
    // tell why it stopped: the reason (code page 932) a write at its end
    // fails now, a full disk say; empty when the write goes through (and is
    // taken back).
    std::string WriteProblem() const;
    // Puts the written file in place when it is not empty and ends with
    // `trailer` (line ends after it aside): flushes it, renames it over the
    // target and flushes the folder. Empty on success, else the reason (as
    // Replace gives it; for a file that stops short, its WriteProblem).
    std::string Commit(std::string_view trailer);

  private:
    std::string m_target;
    std::string m_temp;
    std::string m_error;
};

// Writes `contents` as the new file `path`, never replacing a file of that
// name. Returns 0 on success, EEXIST when the name is taken (nothing is
// written), otherwise the errno of the failed step; ErrnoText tells it.
int CreateNew(const std::string& path, const std::string& contents);

enum class AppendStatus {
    Written,
    Busy,   // another process held the log's lock for the whole timeout
    Failed, // the file could not be written, or not locked
};

struct Appended {
    AppendStatus status = AppendStatus::Written;
    std::string reason;   // code page 932; empty when written
    std::string tornFile; // the side file a cut-short last line was moved to; empty for none
};

// Appends `record` (whole lines, ending in a newline) to the file `path`,
// which is created when missing; a new or empty file gets `header` first.
// Only under the file's lock, waited for up to the lock timeout: without it
// nothing is written. When the file does not end in a newline (a record cut
// short by a crash), its last line is first moved whole into a new file
// "<path>.torn-<time>" beside it, flushed to disk, and the file is cut back to
// its last whole line. A failed write or flush takes the file back to that
// length.
Appended AppendRecord(const std::string& path, const std::string& header,
                      const std::string& record);
// The same with the record made under the lock from the file's last whole
// line (without its line end; empty for a new or empty file), for a record
// that follows from the one before it.
Appended AppendRecord(const std::string& path, const std::string& header,
                      const std::function<std::string(std::string_view lastLine)>& record);

// How long an append waits for the lock of its file; five seconds unless a
// test sets it.
void SetAppendLockTimeout(std::chrono::milliseconds timeout);

// Fault seam for tests: called before each step ("check" the target may be
// written, "open" a temporary file, "write", "fsync", "link" the old file
// kept until a save of several files is done, the intent record's "open",
// "lock", "write", "fsync", "link" to its own name and "dirsync", "rename",
// then "dirsync" for the folder; "rename" or "unlink" again when a failed
// save is rolled back; each "rename" of FinishReplace; a new file's
// "open", "write", "fsync", "rename" and "dirsync"; an append's "open",
// "lock", "stat" (its length), "read" (its last line), a cut-short line's
// side file "open", "write", "fsync" and "dirsync", the log's "truncate" to
// its last whole line, then "write" and "fsync"; the "write" of a pending
// file's WriteProblem); returning an errno value makes that step fail with
// it. A failed "dirsync" is reported although the new files are already in
// place, since they may not survive a crash.
using FaultHook = std::function<int(const char* step)>;
void SetFaultHook(FaultHook hook);

} // namespace atomicfile

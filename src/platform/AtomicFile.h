// Writing files safely. A whole file: the image goes to a new temporary file
// in the same directory, every write is checked, the file is flushed to disk
// and renamed into place, and the directory is flushed. On any failure the
// temporary file is removed and an old file stays whole. A record log: each
// record is appended and flushed to disk before the call returns.
#pragma once

#include <functional>
#include <string>

namespace atomicfile {

// Writes `contents` as the file `path`. Returns an empty text on success,
// otherwise the reason (code page 932) the file could not be written.
std::string Replace(const std::string& path, const std::string& contents);

// Writes `contents` as the new file `path`, never replacing a file of that
// name. Returns 0 on success, EEXIST when the name is taken (nothing is
// written), otherwise the errno of the failed step; ReasonOf tells it.
int CreateNew(const std::string& path, const std::string& contents);

// Appends `record` (whole lines, ending in a newline) to the file `path`,
// which is created when missing; a new or empty file gets `header` first. When
// the file does not end in a newline (a record cut short by a crash), the
// record starts on a new line. Returns an empty text on success, otherwise
// the reason.
std::string AppendRecord(const std::string& path, const std::string& header,
                         const std::string& record);

// The reason (code page 932) for an errno of a failed step.
std::string ReasonOf(int error);

// Fault seam for tests: called before each step ("open", "write", "fsync",
// "rename", then "dirsync" for the directory; an append runs "open", "write",
// "fsync"); returning an errno value makes that step fail with it. A failed "dirsync" is reported although the new
// file is already in place, since it may not survive a crash.
using FaultHook = std::function<int(const char* step)>;
void SetFaultHook(FaultHook hook);

} // namespace atomicfile

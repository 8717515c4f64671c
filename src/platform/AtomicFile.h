// Replacing a whole file safely: the image goes to a new temporary file in the
// same directory, every write is checked, the file is flushed to disk and
// renamed over the old one, and the directory is flushed. On any failure the
// temporary file is removed and the old file stays whole.
#pragma once

#include <functional>
#include <string>

namespace atomicfile {

// Writes `contents` as the file `path`. Returns an empty text on success,
// otherwise the reason (code page 932) the file could not be written.
std::string Replace(const std::string& path, const std::string& contents);

// Fault seam for tests: called before each step ("open", "write", "fsync",
// "rename", then "dirsync" for the directory); returning an errno value makes
// that step fail with it. A failed "dirsync" is reported although the new
// file is already in place, since it may not survive a crash.
using FaultHook = std::function<int(const char* step)>;
void SetFaultHook(FaultHook hook);

} // namespace atomicfile

// The steps the atomic-file operations share, for their sources only: the
// fault seam every system call goes through, the target's checks, temporary
// files beside a target (their names, the sweep of those a killed save left,
// one written and flushed) and the flush of a folder.
#pragma once

#include <cerrno>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace atomicfile {

// The injected errno of a step, or 0 when the step may run.
int InjectedFault(const char* step);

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

// Opens `path` as the step `step` of the fault seam; 0 and `fd`, or the errno.
int OpenStep(const char* step, const std::string& path, int flags, mode_t mode, int& fd);

std::string BaseNameOf(const std::string& path);

// The target resolved (the file a chain of symbolic links ends at) and checked
// as opening it for writing would check it; 0 or the errno.
int PrepareTarget(std::string& path);

// A new temporary name beside the file `path`: "." name "." digits ".tmp".
std::string TempName(const std::string& path);
// A name TempName gives beside the file `target`.
bool IsTemporaryNameOf(std::string_view name, std::string_view target);

// Removes what killed saves left in `directory`, once per folder.
void RemoveLitter(const std::string& directory);

// A new file beside `path`, created exclusively; -1 and `error` on failure.
// It starts with the permissions of `path` where that exists, so that no one
// may open it who may not open the file it will replace.
int CreateTemporary(const std::string& path, std::string& tempPath, int& error);

// A temporary file beside `target` holding `contents`, written and flushed;
// on failure nothing is left.
int WriteTemporary(const std::string& target, std::string_view contents, std::string& tempPath);

int WriteAll(int fd, std::string_view contents);

// The new file keeps the permissions of the one it replaces.
void KeepMode(int fd, const std::string& path);

// Flushes the folder; 0 or the errno.
int SyncDirectory(const std::string& directory);

// Closes `fd`; the first error stays.
int Close(int fd, int error);

// Flushes and closes `fd`; the file is closed either way.
int SyncAndClose(int fd, int error);

// Removes the file `path` names, if any, and forgets the name.
void RemoveIfSet(std::string& path);

// The errno of a link that the file system cannot make at all.
bool NoHardLinks(int error);

// The reason of a failure after the new file was put in place, saying so.
std::string ReplacedButUnsure(int error);

} // namespace atomicfile

/*
 * Tests a directory by really creating a file in it, since a successful create and unlink proves
 * more than permission bits do. ProbeDirectory turns the errno of that attempt into a result code
 * and records separately whether the directory can be read. Passes then judges the pair for the
 * wanted mode, and Message words the code. The one shared state is the test hook, which can fail a
 * probe before the disk is touched.
 */
#include "core/files/DataDir.h"

#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace datadir {

namespace {

ProbeHook& Hook() {
    static ProbeHook hook;
    return hook;
}

// Creates and removes one probe; returns 0 or the errno of the creation.
int CreateAndRemove(const std::string& path) {
    // O_EXCL makes an existing file fail with EEXIST instead of being opened, so the unlink below
    // cannot remove somebody else's file.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(path.c_str());
    return 0;
}

// A probe of a unique name beside a "Drive.chk" that belongs to someone else.
int CreateAndRemoveUnique(const std::string& dir) {
    std::string templ = paths::DataFile(dir, "Drive.chk.XXXXXX");
    // mkostemp writes the chosen name over the X's in templ, so the later unlink gets the real
    // name.
    const int fd = ::mkostemp(templ.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(templ.c_str());
    return 0;
}

int TryProbe(const std::string& dir) {
    // An unset hook tests false, and a hook returning 0 lets the real probe run.
    if (Hook())
        if (const int injected = Hook()(dir))
            return injected;
    const int error = CreateAndRemove(paths::DataFile(dir, "Drive.chk"));
    return error == EEXIST ? CreateAndRemoveUnique(dir) : error;
}

bool DirectoryReadable(const std::string& dir) {
    // An empty path is checked as the root directory.
    return ::access(dir.empty() ? "/" : dir.c_str(), R_OK | X_OK) == 0;
}

} // namespace

Probe ProbeDirectory(const std::string& dir) {
    Probe probe;
    const int error = TryProbe(dir);
    probe.code = error ? CodeForErrno(error) : 0;
    probe.directoryReadable = DirectoryReadable(dir);
    return probe;
}

void CreateIfDefault(const std::string& dir) {
    if (dir != paths::DefaultDataPath())
        return;
    std::error_code ignored; // a directory that cannot be made fails the probe
    std::filesystem::create_directories(dir, ignored);
}

int CodeForErrno(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return kPathNotFound;
    case EACCES:
    case EPERM:
        return kAccessDenied;
    case EROFS:
        return kWriteProtected;
    case ENOMEDIUM:
    case ENXIO:
    case ENODEV:
    case EIO:
        return kNotReady;
    }
    // Any other errno passes through unchanged: ENOSPC, 28 on Linux, reaches the fallback in
    // Message and ends in "[$28]".
    return error;
}

std::string Message(int code) {
    switch (code) {
    case 2:
        return Sj("ファイルが見つかりません");
    case kPathNotFound:
        return Sj("指定されたパスが見つかりません");
    case kAccessDenied:
        return Sj("アクセスが拒否されました");
    case kWriteProtected:
        return Sj("書込み禁止エラーです");
    case kNotReady:
        return Sj("ドライブの準備が出来ていません");
    }
    return Format(Sj("不明なエラーが発生[$%d]"), {code});
}

bool Passes(const Probe& probe, Mode mode) {
    if (probe.code == 0)
        return true;
    if (mode == Mode::Write)
        return false;
    // EROFS becomes 19 and passes for reading; EACCES becomes 5 and passes only if
    // directoryReadable is set.
    return probe.code == 2 || probe.code == kWriteProtected ||
           (probe.code == kAccessDenied && probe.directoryReadable);
}

void SetProbeHook(ProbeHook hook) {
    Hook() = std::move(hook);
}

} // namespace datadir

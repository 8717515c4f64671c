/*
 * Asks statfs for the type of the file system holding a path and looks its magic number up in a
 * fixed list; a failed query answers false.
 */
#include "core/platform/FileSystemKind.h"

#include <linux/magic.h>
#include <sys/vfs.h>

namespace {

// Not in every kernel's linux/magic.h.
constexpr long kCifsMagic = 0xFF534D42;
constexpr long kSmb2Magic = 0xFE534D42;
constexpr long kFuseMagic = 0x65735546;

} // namespace

bool IsNetworkFileSystemMagic(long magic) {
    switch (magic) {
    case SMB_SUPER_MAGIC:
    case kCifsMagic:
    case kSmb2Magic:
    case NFS_SUPER_MAGIC:
    case kFuseMagic:
        return true;
    default:
        return false;
    }
}

bool OnNetworkFileSystem(const std::string& path) {
    struct statfs info {};
    if (statfs(path.empty() ? "/" : path.c_str(), &info) != 0)
        return false;
    // Keeps the low 32 bits, so a sign-extended 0xFF534D42 still equals its constant.
    return IsNetworkFileSystemMagic(static_cast<long>(info.f_type) & 0xFFFFFFFFL);
}

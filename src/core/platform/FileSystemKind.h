// Whether a folder lies on a network file system (SMB/CIFS, NFS, FUSE such as
// sshfs), where file locks and shared memory cannot be trusted between PCs.
#pragma once

#include <string>

// Whether the statfs magic number `magic` names a network file system.
bool IsNetworkFileSystemMagic(long magic);
// Whether `path` lies on one; false when it cannot be told.
bool OnNetworkFileSystem(const std::string& path);

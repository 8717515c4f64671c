#include "core/store/IssuedFolderStore.h"

#include "core/platform/FileBytes.h"
#include "core/platform/Paths.h"

TKeptCopy TIssuedFolderStore::Append(TIssueRow row, const std::string& pdf) {
    return KeepIssuedCopy(m_dataPath, std::move(row), pdf);
}

TLoadedIssueLog TIssuedFolderStore::Query() {
    return LoadIssueLog(m_dataPath);
}

std::optional<std::string> TIssuedFolderStore::ReadCopy(const TIssueRowView& row) {
    const std::string path = CopyPath(row);
    if (path.empty())
        return std::nullopt;
    filebytes::Contents read = filebytes::ReadPrefix(path, kMaxCopyBytes + 1);
    if (read.status != filebytes::Status::Ok || read.bytes.size() > kMaxCopyBytes)
        return std::nullopt;
    return std::move(read.bytes);
}

std::string TIssuedFolderStore::CopyPath(const TIssueRowView& row) const {
    if (row.CopyFile.empty())
        return {};
    return IssuedDir(m_dataPath) + "/" + std::string(row.CopyFile);
}

bool TIssuedFolderStore::Holds(const std::string& path) const {
    return paths::InFolder(path, IssuedDir(m_dataPath));
}

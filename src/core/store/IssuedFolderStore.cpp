#include "core/store/IssuedFolderStore.h"

#include "core/platform/FileBytes.h"
#include "core/platform/Paths.h"

#include <algorithm>
#include <cstddef>

namespace {

// A kept copy is one page; anything near this size is no copy of ours.
constexpr std::size_t kMaxCopyBytes = std::size_t{64} << 20;

} // namespace

TKeptCopy TIssuedFolderStore::Append(TIssueRow row, const std::string& pdf) {
    return KeepIssuedCopy(m_dataPath, std::move(row), pdf);
}

TLoadedIssueLog TIssuedFolderStore::Query() {
    return LoadIssueLog(m_dataPath);
}

TIssuePage TIssuedFolderStore::Search(const TIssueFilter& filter, std::int64_t before, int limit) {
    if (before == 0)
        m_read = LoadIssueLog(m_dataPath);
    const std::vector<TIssueRowView>& rows = m_read.log.rows;
    TIssuePage page;
    page.total = static_cast<std::int64_t>(rows.size());
    page.message = before == 0 ? m_read.message : std::string();
    std::int64_t position = before == 0 ? page.total + 1 : std::min(before, page.total + 1);
    while (--position > 0 && page.rows.size() < static_cast<std::size_t>(limit)) {
        const TIssueRowView& row = rows[static_cast<std::size_t>(position - 1)];
        if (Matches(filter, row))
            page.rows.push_back(RowOf(row));
    }
    page.next = position + 1;
    page.more = position > 0;
    return page;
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

/*
 * Serves issued records and their copies from the files under the data directory. A search from
 * position 0 reads the log and keeps its matches in memory; later pages are cut from those, so
 * records added meanwhile appear only after a new first page.
 */
#include "core/store/IssuedFolderStore.h"

#include "core/platform/FileBytes.h"
#include "core/platform/Paths.h"

#include <algorithm>
#include <cstddef>

namespace {

// A kept copy is one page; anything near this size is no copy of ours.
constexpr std::size_t kMaxCopyBytes = std::size_t{64} << 20;

} // namespace

TKeptCopy TIssuedFolderStore::Append(TIssueRow row, const std::string& copy) {
    return KeepIssuedCopy(m_dataPath, std::move(row), copy);
}

TLoadedIssueLog TIssuedFolderStore::Query() {
    return LoadIssueLog(m_dataPath);
}

TIssuePage TIssuedFolderStore::Search(const TIssueFilter& filter, std::int64_t before, int limit) {
    TIssuePage page;
    if (before == 0) {
        // m_found points into m_read's rows, so the matches must be taken again whenever the log
        // is replaced.
        m_read = LoadIssueLog(m_dataPath);
        m_found = SearchIssued(m_read.log.rows, filter);
        page.message = m_read.message;
    }
    const std::size_t found = m_found.size();
    const std::size_t first =
        std::min(static_cast<std::size_t>(std::max<std::int64_t>(before, 0)), found);
    // With 45 found, before 40 and limit 20, the page holds positions 40 to 44, next is 45 and
    // more is false.
    const std::size_t end = std::min(found, first + static_cast<std::size_t>(std::max(limit, 0)));
    for (std::size_t i = first; i < end; ++i)
        page.rows.push_back(RowOf(*m_found[i]));
    page.next = static_cast<std::int64_t>(end);
    page.more = end < found;
    page.total = static_cast<std::int64_t>(m_read.log.rows.size());
    return page;
}

std::optional<std::string> TIssuedFolderStore::ReadCopy(const TIssueRowView& row) {
    const std::string path = CopyPath(row);
    if (path.empty())
        return std::nullopt;
    // The one byte above the limit tells an oversized file from one that just fits, so no copy is
    // returned cut short.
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

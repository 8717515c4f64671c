#include "core/usecases/ExportIssued.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/FileBytes.h"

#include <iterator>
#include <vector>

namespace {

// True when `path` holds something other than an earlier export (a data
// file, the index, the settings named by mistake).
bool HoldsOtherThanAnExport(const std::string& path) {
    const std::string header = IssueLogHeader();
    const std::string lead = header.substr(0, header.find(','));
    const filebytes::Contents file = filebytes::ReadPrefix(path, lead.size());
    return file.status == filebytes::Status::Ok && !file.bytes.empty() && file.bytes != lead;
}

} // namespace

void ExportIssued(const IIssueStore& store, std::span<const TIssueRowView* const> rows,
                  const std::string& path) {
    if (store.Holds(path))
        ThrowWriteError(path, Sj("発行済み書類の記録と控えの置き場所には書き出しません。"));
    if (HoldsOtherThanAnExport(path))
        ThrowWriteError(path, Sj("書き出した一覧ではないファイルがあるため、上書きしません。"));
    const std::string reason = atomicfile::Replace(path, IssueLogCsv(rows));
    if (!reason.empty())
        ThrowWriteError(path, reason);
}

void ExportFound(IIssueStore& store, const TIssueFilter& filter, const std::string& path) {
    constexpr int kPage = 1000;
    std::vector<TIssueRow> found;
    TIssuePage page;
    do {
        page = store.Search(filter, page.next, kPage);
        if (page.failed)
            ThrowWriteError(path, page.message);
        found.insert(found.end(), std::make_move_iterator(page.rows.begin()),
                     std::make_move_iterator(page.rows.end()));
    } while (page.more);
    std::vector<TIssueRowView> views;
    views.reserve(found.size());
    for (const TIssueRow& row : found)
        views.push_back(ViewOf(row));
    std::vector<const TIssueRowView*> rows;
    rows.reserve(views.size());
    for (const TIssueRowView& view : views)
        rows.push_back(&view);
    ExportIssued(store, rows, path);
}

#include "core/usecases/ExportIssued.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/FileBytes.h"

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

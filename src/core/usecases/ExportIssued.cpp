/*
 * Writes issued-document records out in two forms: one CSV file of chosen rows, or a folder with a
 * period's rows, their kept copies and a report. ExportFound collects pages from the store and
 * hands them to ExportIssued, which makes its refusals before it replaces anything.
 * ExportIssuedPeriod uses ExportIssued for its CSV too, but fills a temporary work folder first
 * and renames the result into place at the end. Failures to write leave the first two as
 * EWriteError and the last as a returned text, empty on success.
 */
#include "core/usecases/ExportIssued.h"

#include "core/files/IssuedCopies.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/FileBytes.h"
#include "core/platform/Paths.h"
#include "core/usecases/ExportDataDirectory.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include <iterator>
#include <vector>

namespace {

// True when `path` holds something other than an earlier export (a data
// file, the index, the settings named by mistake).
bool HoldsOtherThanAnExport(const std::string& path) {
    // The header text up to its first comma is the mark of an export, so only that many bytes of
    // the file are read and compared.
    const std::string header = IssueLogHeader();
    const std::string lead = header.substr(0, header.find(','));
    const filebytes::Contents file = filebytes::ReadPrefix(path, lead.size());
    // A missing or empty file may be overwritten; a file shorter than the mark counts as foreign,
    // since it cannot equal it.
    return file.status == filebytes::Status::Ok && !file.bytes.empty() && file.bytes != lead;
}

// Writes `bytes` as the new file `path`, its folders made; empty or the message.
std::string WriteNew(const std::string& path, const std::string& bytes) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    // When the folders cannot be made the write is not tried, and the folder error is the one
    // reported.
    const int failed = error ? error.value() : atomicfile::CreateNew(path, bytes);
    if (failed == 0)
        return {};
    return Sj("ファイルを書き出せませんでした: ") + paths::ForMessage(path) + "\r" +
           ErrnoText(failed);
}

// The period's rows and copies, and the report, into `folder`.
std::string WritePeriod(IIssueStore& store, const std::vector<const TIssueRowView*>& rows,
                        const std::string& report, const std::string& folder) {
    try {
        // A refusal is raised here and turned into the returned text below, before any copy is
        // written.
        ExportIssued(store, rows, folder + "/" + kPeriodLogName);
    } catch (const EWriteError& error) {
        return error.what();
    }
    std::string unread; // UTF-8 lines for the report
    for (const TIssueRowView* row : rows) {
        const std::string name(row->CopyFile);
        if (name.empty())
            continue;
        // The name comes from the log and becomes part of a path, so one that leads out of the
        // Issued folder ends the whole export.
        if (!InsideIssuedFolder(name))
            return Sj("控えの名前が Issued フォルダーの外を指しています: ") + name;
        const std::optional<std::string> copy = store.ReadCopy(*row);
        const std::string path = folder + "/Issued/" + name;
        // An unreadable copy only adds a line to the report, whereas a failed write ends the
        // export.
        if (!copy) {
            // Missing or unreadable now, whatever the check found before.
            unread += "控え " + name + " を読めなかったため、書き出していません。\n";
            continue;
        }
        // Several rows may name the same copy; the first one written stands and the later rows
        // pass over it.
        if (!filebytes::Exists(path)) {
            if (std::string failed = WriteNew(path, *copy); !failed.empty())
                return failed;
        }
    }
    // The report is written last because the lines about unread copies are complete only after the
    // loop.
    return WriteNew(folder + "/" + kPeriodReportName, report + unread);
}

std::string NotWritten(const std::string& dir, int error) {
    return Sj("ファイルを書き出せませんでした: ") + paths::ForMessage(dir) + "\r" +
           ErrnoText(error);
}

// Moves what `folder` holds into `dir`; what moved goes back when a move
// fails, so `dir` is left as it was.
std::error_code MoveUp(const std::string& folder, const std::string& dir) {
    std::error_code error;
    std::vector<std::filesystem::path> moved;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path target = std::filesystem::path(dir) / entry.path().filename();
        std::filesystem::rename(entry.path(), target, error);
        if (error)
            break;
        // Only finished moves are listed, so the way back does not touch the entry that failed.
        moved.push_back(target);
    }
    if (error) {
        // A separate code keeps trouble on the way back from replacing the error that is returned.
        std::error_code ignored;
        for (const std::filesystem::path& target : moved)
            std::filesystem::rename(target, std::filesystem::path(folder) / target.filename(),
                                    ignored);
    }
    return error;
}

bool InPeriod(std::string_view issuedAt, std::string_view from, std::string_view to) {
    // Both ends count and the comparison is of text, which needs year-first dates with leading
    // zeros: for 2024-04-01 to 2024-04-30, an issue time beginning 2024-04-30 is in.
    const std::string_view day = issuedAt.substr(0, 10);
    return day >= from && day <= to;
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
    // Each round starts from the next of the page before. A page that fails raises before the file
    // is touched, so an earlier export stays.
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
    // These pointers lead into views, which must therefore have its final size by now, and found
    // must stay unchanged while its views are in use.
    std::vector<const TIssueRowView*> rows;
    rows.reserve(views.size());
    for (const TIssueRowView& view : views)
        rows.push_back(&view);
    ExportIssued(store, rows, path);
}

std::string ExportIssuedPeriod(IIssueStore& store, std::string_view from, std::string_view to,
                               const std::string& report, const std::string& dir) {
    if (!EmptyOrNew(dir))
        return NotEmptyMessage(dir);
    // The chosen rows point into loaded, so it has to live until WritePeriod is done.
    const TLoadedIssueLog loaded = store.Query();
    std::vector<const TIssueRowView*> rows;
    for (const TIssueRowView& row : loaded.log.rows) {
        if (InPeriod(row.IssuedAt, from, to))
            rows.push_back(&row);
    }
    // A folder that is there (the top of a USB stick, say) holds the work
    // folder itself, whose contents move up at the end.
    std::error_code error;
    const bool there = std::filesystem::is_directory(dir, error);
    // The work folder lies inside an existing dir or beside a new one, so that plain renames can
    // put the result in place. mkdtemp overwrites the six X in this string with a unique ending.
    std::string folder = (there ? dir : paths::DirectoryOf(dir)) + "/.kestrin-export-XXXXXX";
    if (!::mkdtemp(folder.data()))
        return NotWritten(dir, errno);
    std::string failed = WritePeriod(store, rows, report, folder);
    if (failed.empty() && there) {
        error = MoveUp(folder, dir);
    } else if (failed.empty()) {
        std::filesystem::rename(folder, dir, error);
    }
    if (failed.empty() && error)
        failed = NotWritten(dir, error.value());
    // This runs on success as well, clearing the emptied work folder after MoveUp or the partial
    // contents after a failure; its own error does not change the result.
    std::filesystem::remove_all(folder, error);
    return failed;
}

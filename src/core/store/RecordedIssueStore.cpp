/*
 * Keeps an issue log and a database of the same records in step: a row goes to the files first,
 * and to the database only when its log row was written. A search settles on one of the two at its
 * first page and keeps to it for the pages after.
 */
#include "core/store/RecordedIssueStore.h"

#include "core/platform/Cp932.h"
#include "core/platform/Paths.h"
#include "core/store/LocalHistory.h"

// Only a row the log holds is recorded: the records follow the log.
TKeptCopy TRecordedIssueStore::Append(TIssueRow row, const std::string& copy) {
    TKeptCopy kept = m_files->Append(row, copy);
    TDbIssueStore* records = m_history.Records();
    if (!records || kept.logRow != atomicfile::AppendStatus::Written)
        return kept;
    // The record must name the copy as the files kept it; with no copy kept, no bytes are recorded
    // either.
    row.CopyFile = kept.copyFile;
    try {
        records->Record(row,
                        kept.copyFile.empty() ? std::nullopt : std::optional<std::string>(copy));
    } catch (const db::SqlError& error) {
        m_history.RecordMissed();
        if (!kept.message.empty())
            kept.message += "\r";
        kept.message += Sj("発行済み書類の記録を書類の履歴に書き込めませんでした。"
                           "次に起動したときに記録します。\r") +
                        paths::ForMessage(error.what());
    }
    return kept;
}

// A database that cannot be read is left for the log until the next start.
TIssuePage TRecordedIssueStore::Search(const TIssueFilter& filter, std::int64_t before, int limit) {
    if (before == 0)
        m_searched = nullptr;
    if (!m_searched) {
        m_searched = m_files.get();
        if (TDbIssueStore* listed = m_history.Listed(); listed && before == 0) {
            TIssuePage page = listed->Search(filter, before, limit);
            if (!page.failed) {
                m_searched = listed;
                return page;
            }
            // Listed() gives nothing from here on, and this same call falls through to the log, so
            // the user still gets a first page.
            m_history.RecordMissed();
        }
    }
    return m_searched->Search(filter, before, limit);
}

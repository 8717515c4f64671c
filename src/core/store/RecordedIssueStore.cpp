#include "core/store/RecordedIssueStore.h"

#include "core/platform/Cp932.h"
#include "core/platform/Paths.h"

// Only a row the log holds is recorded: the records follow the log.
TKeptCopy TRecordedIssueStore::Append(TIssueRow row, const std::string& pdf) {
    TKeptCopy kept = m_files->Append(row, pdf);
    if (!m_records || kept.logRow != atomicfile::AppendStatus::Written)
        return kept;
    row.CopyFile = kept.copyFile;
    row.RecordHash = kept.recordHash;
    try {
        m_records->Record(row,
                          kept.copyFile.empty() ? std::nullopt : std::optional<std::string>(pdf),
                          kept.previousHash);
    } catch (const db::SqlError& error) {
        if (!kept.message.empty())
            kept.message += "\r";
        kept.message += Sj("発行済み書類の記録を書類の履歴に書き込めませんでした。"
                           "次に起動したときに記録します。\r") +
                        paths::ForMessage(error.what());
    }
    return kept;
}

/*
 * Puts a history behind another document store: a save goes to the files first and is recorded
 * only once they hold it, so a database error can cost the history entry but never the save. A
 * refusal set at construction stops Save and Repair before the inner store is reached.
 */
#include "core/store/RecordedDocumentStore.h"

#include "core/db/SqlConnection.h"
#include "core/doc/Document.h"
#include "core/files/DataFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Paths.h"

#include <ctime>

std::string TRecordedDocumentStore::Repair(const TDocumentList& list) {
    if (!m_refusal.empty())
        return m_refusal;
    return m_files->Repair(list);
}

TSaveResult TRecordedDocumentStore::Save(const TDocument& doc, DocumentId id,
                                         const std::string& comment, SlotChange seen) {
    if (!m_refusal.empty())
        return {false, m_refusal};
    TSaveResult saved = m_files->Save(doc, id, comment, seen);
    if (!saved.stored || !m_history)
        return saved;
    TDocument worked = doc;
    // WorkOutAccount is given a copy, so the image recorded below is still built from `doc`
    // exactly as the files got it.
    WorkOutAccount(worked, m_options);
    try {
        m_history->Record(VersionOf(worked, m_options, datafile::BuildImage(doc).bytes, id, comment,
                                    std::time(nullptr)));
    } catch (const db::SqlError& error) {
        saved.historyNotice = Sj("書類は保存しましたが、書類の履歴に記録できませんでした。\r"
                                 "次に起動したときに記録します。\r") +
                              paths::ForMessage(error.what());
    }
    return saved;
}

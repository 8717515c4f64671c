/*
 * Keeps documents as one data file per slot plus a shared index of rows. Listing first finishes a
 * save that was interrupted, then reads the index; loading goes straight to the slot's data file.
 * Saving reads the index again from disk, changes the one row and hands document and rows together
 * to slotsave. No list is held between calls, so each call works from what the disk holds.
 */
#include "core/store/SlotDocumentStore.h"

#include "core/files/DataFile.h"
#include "core/files/SlotSave.h"
#include "core/platform/Cp932.h"
#include "core/platform/FileBytes.h"

#include <algorithm>

namespace {

LoadStatus StatusOf(datafile::ReadStatus status) {
    switch (status) {
    case datafile::ReadStatus::Ok:
        return LoadStatus::Ok;
    case datafile::ReadStatus::Missing:
        return LoadStatus::Missing;
    case datafile::ReadStatus::Unreadable:
        return LoadStatus::Unreadable;
    case datafile::ReadStatus::Damaged:
        return LoadStatus::Damaged;
    }
    // Reached only by a value outside the enumeration; it counts as unreadable rather than as
    // loaded.
    return LoadStatus::Unreadable;
}

// The row of `slot` among `rows`, or the end.
std::size_t RowOf(const indexfile::Rows& rows, const std::string& slot) {
    const auto found = std::find_if(rows.begin(), rows.end(), [&slot](const std::string& row) {
        return indexfile::RowSlot(row) == slot;
    });
    // The end is rows.size(), so a caller must compare before using it as an index.
    return static_cast<std::size_t>(found - rows.begin());
}

} // namespace

TDocumentList TSlotDocumentStore::List(DocumentId current) {
    // Each row then tells of its data file.
    slotsave::FinishInterruptedSave(m_dataPath);
    return indexfile::ReadIndexFile(m_dataPath, current.Text());
}

std::string TSlotDocumentStore::RepairQuestion() const {
    return indexfile::RebuildQuestion(m_dataPath);
}

std::string TSlotDocumentStore::Repair(const TDocumentList& list) {
    return indexfile::RebuildIndexFile(m_dataPath, list.rows, list.starred);
}

bool TSlotDocumentStore::Exists(DocumentId id) {
    return !id.IsNone() && filebytes::Exists(datafile::DataFileName(m_dataPath, id.Text()));
}

TLoadResult TSlotDocumentStore::Load(DocumentId id, TDocument& doc) {
    const datafile::ReadResult read = datafile::ReadDataFile(doc, m_dataPath, id.Text());
    return TLoadResult{StatusOf(read.status), read.message};
}

// The index is written back as it is on disk, the row of `id` replaced and
// starred. An index that cannot be read whole is never written over.
TSaveResult TSlotDocumentStore::Save(const TDocument& doc, DocumentId id,
                                     const std::string& comment, SlotChange /*seen*/) {
    const std::string slot = id.Text();
    // Read afresh instead of taken from a list shown earlier, so that rows changed on disk since
    // then are not written back in their old state.
    indexfile::List list = indexfile::ReadIndexFile(m_dataPath, slot);
    if (list.unreadable)
        return TSaveResult{false, list.error};
    if (list.damaged)
        return TSaveResult{false,
                           indexfile::WriteFailed(indexfile::IndexFileName(m_dataPath),
                                                  Sj("インデックスファイルが壊れています。"))};
    indexfile::Rows& rows = list.rows;
    const std::size_t row = RowOf(rows, slot);
    // A slot without a row changes nothing here, and SaveSlot then gets a row number equal to
    // rows.size().
    if (row < rows.size())
        rows[row] = indexfile::SavedRow(slot, indexfile::TodayText(), comment);
    const slotsave::Result result =
        slotsave::SaveSlot(doc, m_dataPath, slot, rows, static_cast<int>(row));
    // The message is passed on whether or not the files are new, so a stored save can still carry
    // one.
    return TSaveResult{result.filesNew, result.message};
}

/*
 * SaveDocument picks the change mark the slot must still have, and SaveDocumentOver does the save.
 * Slot, comment and mark move together once the store holds it, so the next save over that slot
 * compares with this one.
 */
#include "core/usecases/SaveDocument.h"

#include "core/session/MainState.h"

TSaveResult SaveDocument(TMainState& session, IDocumentStore& store, DocumentId id,
                         const std::string& comment) {
    // Another slot was seen in the file dialog only: no change to compare.
    const SlotChange seen = id == session.CurFileNo ? session.CurChange : kAnyChange;
    return SaveDocumentOver(session, store, id, comment, seen);
}

TSaveResult SaveDocumentOver(TMainState& session, IDocumentStore& store, DocumentId id,
                             const std::string& comment, SlotChange change) {
    TSaveResult result = store.Save(session.Document, id, comment, change);
    if (result.stored) {
        session.CurFileNo = id;
        session.CurComment = comment;
        session.CurChange = result.change;
    }
    return result;
}

/*
 * Loads straight into the session's document; the slot, comment and change mark follow only when
 * the store reports Ok.
 */
#include "core/usecases/OpenDocument.h"

#include "core/session/MainState.h"

TLoadResult OpenDocument(TMainState& session, IDocumentStore& store, DocumentId id,
                         const std::string& comment) {
    TLoadResult result = store.Load(id, session.Document);
    if (result.status == LoadStatus::Ok) {
        session.CurFileNo = id;
        session.CurComment = comment;
        session.CurChange = result.change;
        session.Correction.reset();
    }
    return result;
}

#include "core/usecases/SaveDocument.h"

#include "core/session/MainState.h"

TSaveResult SaveDocument(TMainState& session, IDocumentStore& store, DocumentId id,
                         const std::string& comment) {
    TSaveResult result = store.Save(session.Document, id, comment);
    if (result.stored) {
        session.CurFileNo = id;
        session.CurComment = comment;
    }
    return result;
}

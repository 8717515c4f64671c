/*
 * Hands SaveDocument a copy of the comment, so its argument does not alias the session field a
 * save reassigns.
 */
#include "core/usecases/OverwriteDocument.h"

#include "core/session/MainState.h"
#include "core/usecases/SaveDocument.h"

TSaveResult OverwriteDocument(TMainState& session, IDocumentStore& store, DocumentId id) {
    const std::string comment = session.CurComment;
    return SaveDocument(session, store, id, comment);
}

/*
 * Resets the session to an empty document, applying the tax option before the snapshot so that the
 * snapshot includes it.
 */
#include "core/usecases/NewDocument.h"

#include "core/session/MainState.h"

void NewDocument(TMainState& session) {
    session.Document.ClearDocument();
    session.Document.Doc.Head.Uchizei = session.Options.Uchizei == 1;
    session.Document.TakeSnapshot();
    session.Document.TopLine = 0;
    session.CurComment.clear();
    session.Correction.reset();
}

/*
 * Loads a history version into the session's document and, on Ok, empties the slot number so the
 * session is tied to no stored slot.
 */
#include "core/usecases/OpenVersion.h"

#include "core/session/MainState.h"
#include "core/store/DocumentHistory.h"

TLoadResult OpenVersion(TMainState& session, IDocumentHistory& history, std::int64_t versionId) {
    TLoadResult result = history.Load(versionId, session.Document);
    if (result.status == LoadStatus::Ok) {
        session.Document.TopLine = 0;
        session.CurFileNo = {};
        session.CurComment.clear();
        session.Correction.reset();
    }
    return result;
}

// Open: the document stored under `id` becomes the session's, with the
// comment its list entry shows. On failure the session is left as it was.
#pragma once

#include "core/store/DocumentStore.h"

#include <string>

struct TMainState;

TLoadResult OpenDocument(TMainState& session, IDocumentStore& store, DocumentId id,
                         const std::string& comment);

// Overwrite: the session's document is saved again under `id` (the slot of
// the current document, as the file dialog found it) with its comment.
#pragma once

#include "core/store/DocumentStore.h"

struct TMainState;

TSaveResult OverwriteDocument(TMainState& session, IDocumentStore& store, DocumentId id);

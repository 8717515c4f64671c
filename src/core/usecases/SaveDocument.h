// Save: the session's document is stored under `id` with `comment`. Once the
// store holds the new save, the session names it, even when the store
// reports a later fault (the message then says so).
#pragma once

#include "core/store/DocumentStore.h"

#include <string>

struct TMainState;

TSaveResult SaveDocument(TMainState& session, IDocumentStore& store, DocumentId id,
                         const std::string& comment);

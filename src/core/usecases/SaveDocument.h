// Save: the session's document is stored under `id` with `comment`. Once the
// store holds the new save, the session names it, even when the store
// reports a later fault (the message then says so). A save over the session's
// own slot expects the slot as the session last read or wrote it: one that
// was saved elsewhere since is not written over (TSaveResult::savedElsewhereAt).
#pragma once

#include "core/store/DocumentStore.h"

#include <string>

struct TMainState;

TSaveResult SaveDocument(TMainState& session, IDocumentStore& store, DocumentId id,
                         const std::string& comment);
// The save the user confirmed over the one made elsewhere: it expects the
// slot at `change`, the one the refusal reported.
TSaveResult SaveDocumentOver(TMainState& session, IDocumentStore& store, DocumentId id,
                             const std::string& comment, SlotChange change);

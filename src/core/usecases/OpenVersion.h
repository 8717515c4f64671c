// Open a version of the history: its document becomes the session's as a new
// one that no slot holds, so that saving it asks for a slot and Overwrite
// never writes over the slot it was once saved in. On failure the session is
// left as it was.
#pragma once

#include "core/store/DocumentStore.h"

#include <cstdint>

class IDocumentHistory;
struct TMainState;

TLoadResult OpenVersion(TMainState& session, IDocumentHistory& history, std::int64_t versionId);

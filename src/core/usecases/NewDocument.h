// New: the session starts an empty document. The id stays, so that the file
// dialog still pre-selects the slot used last; Overwrite is off until the new
// document is saved.
#pragma once

struct TMainState;

void NewDocument(TMainState& session);

// New: the session starts an empty document, 内税 or 外税 as the options
// choose for new documents. The id stays, so that the file
// dialog still pre-selects the slot used last; Overwrite is off until the new
// document is saved.
#pragma once

struct TMainState;

void NewDocument(TMainState& session);

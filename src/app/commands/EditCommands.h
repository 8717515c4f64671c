// The Edit menu: the block dialog (copy, paste, move, erase) and the discount
// and adjustment dialog, over the session's lines.
#pragma once

#include "core/edit/LineBlock.h"

class EditCommandHost;

namespace editcommands {

// The block dialog for `op`, shown again while it asks to (Retry).
void EditLines(EditCommandHost& host, EditOp op);
// The discount (tag 1) or adjustment dialog.
void EditReduce(EditCommandHost& host, int tag);

} // namespace editcommands

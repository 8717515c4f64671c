/*
 * Runs the two dialogs that change the document's lines. Both first commit what is typed on the
 * contents page, so the dialogs work on current lines, and refresh the page only when the dialog
 * is accepted.
 */
#include "app/commands/EditCommands.h"

#include "app/commands/EditCommandHost.h"
#include "core/session/MainState.h"
#include "ui/edit/Edit.h"
#include "ui/edit/Reduce.h"
#include "ui/platform/FixedDialog.h"

namespace editcommands {

void EditLines(EditCommandHost& host, EditOp op) {
    TMainState& state = host.Session();
    TfmEdit dialog(state.LineClip, state.LineClipCount, host.DialogParent());
    CentreOver(&dialog, *host.DialogParent());
    ModalResult result = ModalResult::None;
    do {
        // Each Retry round reads the page and loads the rows again, so the dialog always starts
        // from the document's present lines.
        host.ReadLines();
        dialog.SetRows(LinesToRows(state.Document.Doc));
        dialog.SetEditOp(op);
        result = dialog.ShowModal();
    } while (result == ModalResult::Retry);
    if (result == ModalResult::OK) {
        RowsToLines(dialog.Rows(), state.Document.Doc);
        host.ShowLines();
    }
    // Checked whatever the result, since a copy may have filled the clip even when the dialog was
    // not closed with OK.
    if (state.LineClipCount > 0)
        host.SetPasteEnabled(true);
}

void EditReduce(EditCommandHost& host, int tag) {
    host.ReadLines();
    TfmReduce dialog(host.Session(), host.DialogParent());
    CentreOver(&dialog, *host.DialogParent());
    dialog.SetTag(tag);
    if (dialog.exec() == QDialog::Accepted)
        host.ShowLines();
}

} // namespace editcommands

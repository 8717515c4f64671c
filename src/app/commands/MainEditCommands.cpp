// The line editing commands of the main window: the block dialog (copy,
// paste, move, erase) and the discount and adjustment dialog.
#include "app/Main.h"

#include "ui/doc/ContentsPage.h"
#include "ui/edit/Edit.h"
#include "ui/edit/Reduce.h"

#include <QAction>

namespace {

// Fills the dialog's 15 rows from the document's lines.
void LinesToPanels(TfmEdit& dialog, const TDocRec& doc) {
    dialog.SetRows(LinesToRows(doc));
}

// Reads the dialog's 15 rows back into the document's lines.
void PanelsToLines(const TfmEdit& dialog, TDocRec& doc) {
    RowsToLines(dialog.Rows(), doc);
}

} // namespace

void TfmMain::EditCopyClick(QAction* sender) {
    const EditOp op = EditOpFromCode(sender->data().toInt());
    TMainState& state = State();
    TfmEdit dialog(state.LineClip, state.LineClipCount, this);
    PlaceOver(&dialog);
    ModalResult result = ModalResult::None;
    do {
        Contents()->ReadLines();
        LinesToPanels(dialog, state.Document.Doc);
        dialog.SetEditOp(op);
        result = dialog.ShowModal();
    } while (result == ModalResult::Retry);
    if (result == ModalResult::OK) {
        PanelsToLines(dialog, state.Document.Doc);
        Contents()->ShowLines(state.Document.TopLine);
        Contents()->Recalc();
    }
    if (state.LineClipCount > 0)
        Action("EditPaste")->setEnabled(true);
}

void TfmMain::EditReduceClick(QAction* sender) {
    Contents()->ReadLines();
    TfmReduce dialog(State(), this);
    PlaceOver(&dialog);
    dialog.SetTag(sender->data().toInt());
    if (dialog.exec() == QDialog::Accepted) {
        Contents()->ShowLines(State().Document.TopLine);
        Contents()->Recalc();
    }
}

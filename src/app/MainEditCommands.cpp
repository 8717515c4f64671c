// The main window's side of the Edit menu: its handlers and what the edit
// commands need from it.
#include "app/Main.h"

#include "app/commands/EditCommands.h"
#include "ui/doc/ContentsPage.h"

#include <QAction>

void TfmMain::EditCopyClick(QAction* sender) {
    editcommands::EditLines(*this, EditOpFromCode(sender->data().toInt()));
}

void TfmMain::EditReduceClick(QAction* sender) {
    editcommands::EditReduce(*this, sender->data().toInt());
}

void TfmMain::ReadLines() {
    m_contents->ReadLines();
}

void TfmMain::ShowLines() {
    m_contents->ShowLines(m_state.Document.TopLine);
    m_contents->Recalc();
}

void TfmMain::SetPasteEnabled(bool enabled) {
    Action("EditPaste")->setEnabled(enabled);
}

// The File menu: New, Open, Save and Overwrite with the change question. The
// file dialog chooses; the document use cases do the work on the session and
// its store; the host shows the outcome.
#pragma once

#include "ui/platform/MessageBox.h"

class FileCommandHost;

namespace filecommands {

// Commits the pages and, when the document changed, asks whether to save it
// first: Yes, No or Cancel.
ModalResult AskSaveChanges(FileCommandHost& host);
// The change question, answered No or by a save that happened: whether the
// document on the pages may be replaced.
bool MayReplaceDocument(FileCommandHost& host);
void NewFile(FileCommandHost& host);
void OpenFile(FileCommandHost& host);
// Whether the document was saved.
bool SaveFile(FileCommandHost& host);
void OverwriteFile(FileCommandHost& host);

} // namespace filecommands

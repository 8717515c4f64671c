// Placeholder until the file commands land.
#include "app/Main.h"

#include "platform/widgets/MessageBox.h"

// Answers No at once without showing a dialog, so callers proceed as if saving had been declined.
int TfmMain::AskSaveChanges() { return static_cast<int>(ModalResult::No); }
void TfmMain::NewFileClick() {}
void TfmMain::LoadFileClick() {}
void TfmMain::SaveFileClick() {}
void TfmMain::OverWriteClick() {}
void TfmMain::CheckDataDirOnOptionsPage() {}

// The File menu's list of issued documents: the log of the data directory,
// read afresh each time, shown in its dialog.
#include "app/Main.h"

#include "core/files/IssuedCopies.h"
#include "ui/files/Hikae.h"
#include "ui/platform/MessageBox.h"

void TfmMain::HikaeClick() {
    TLoadedIssueLog loaded = LoadIssueLog(State().DataPath);
    if (!loaded.message.empty())
        ShowMessage(loaded.message, MsgIcon::Warning, MsgButtons::OK, this);
    TfmHikae dialog(State().DataPath, std::move(loaded.log), this);
    PlaceOver(&dialog);
    dialog.exec();
}

// The File menu's list of issued documents: the records of the store, read
// afresh each time, shown in their dialog.
#include "app/commands/HikaeCommand.h"

#include "core/store/IssueStore.h"
#include "ui/files/Hikae.h"
#include "ui/platform/FixedDialog.h"

void ShowIssuedDocuments(IIssueStore& store, QWidget& window) {
    TfmHikae dialog(store, &window);
    CentreOver(&dialog, window);
    dialog.exec();
}

// The File menu's list of issued documents: the records of the store, read
// afresh each time, shown in their dialog.
#include "app/commands/HikaeCommand.h"

#include "app/commands/ArchiveCommand.h"

#include "core/store/IssueStore.h"
#include "ui/files/Hikae.h"
#include "ui/platform/FixedDialog.h"
#include "ui/platform/MessageBox.h"

void ShowIssuedDocuments(IIssueStore& store, QWidget& window) {
    TLoadedIssueLog loaded = store.Query();
    if (!loaded.message.empty())
        ShowMessage(loaded.message, MsgIcon::Warning, MsgButtons::OK, &window);
    TfmHikae dialog(store, std::move(loaded.log), &window);
    dialog.AddButton("btnVerify", "検証(&V)...", [&] { archivecommand::Verify(store, &dialog); });
    dialog.AddButton("btnExportPeriod", "期間を書き出す(&P)...",
                     [&] { archivecommand::ExportPeriod(store, &dialog); });
    CentreOver(&dialog, window);
    dialog.exec();
}

#include "app/commands/HistoryCommand.h"

#include "app/commands/HistoryCommandHost.h"
#include "core/db/SqlConnection.h"
#include "core/platform/Cp932.h"
#include "core/usecases/OpenVersion.h"
#include "ui/files/History.h"
#include "ui/platform/FixedDialog.h"
#include "ui/platform/MessageBox.h"

namespace {

// The history of the host, or nothing after a message that says why.
IDocumentHistory* HistoryOf(HistoryCommandHost& host) {
    try {
        if (IDocumentHistory* history = host.History())
            return history;
        ShowMessage(Sj("書類の履歴を開けません。\rデータの保存場所のデータベース Kestrin.db "
                       "を使えない状態です。"),
                    MsgIcon::Information, MsgButtons::OK, host.DialogParent());
    } catch (const db::SqlError& error) {
        ShowMessage(Sj("書類の履歴を開けません。\r") + error.what(), MsgIcon::Error, MsgButtons::OK,
                    host.DialogParent());
    }
    return nullptr;
}

// Opens `version` once the document on the pages may be replaced; a version
// that cannot be read is told over `dialog`, which stays.
bool OpenChosen(HistoryCommandHost& host, IDocumentHistory& history,
                const TDocumentVersion& version, QWidget& dialog) {
    if (!host.MayReplaceDocument())
        return false;
    const TLoadResult read = OpenVersion(host.Session(), history, version.id);
    if (read.status != LoadStatus::Ok) {
        ShowMessage(read.message, MsgIcon::Error, MsgButtons::OK, &dialog);
        return false;
    }
    return true;
}

} // namespace

void ShowDocumentHistory(HistoryCommandHost& host) {
    IDocumentHistory* history = HistoryOf(host);
    if (!history)
        return;
    TfmHistory dialog(
        *history,
        [&](const TDocumentVersion& version, QWidget& over) {
            return OpenChosen(host, *history, version, over);
        },
        host.DialogParent());
    CentreOver(&dialog, *host.DialogParent());
    if (dialog.exec() == QDialog::Accepted)
        host.ShowUnsavedDocument();
}

// The File menu's list of issued documents: the records of the store, read
// afresh each time, shown in their dialog; an invoice's row becomes a credit
// note on the pages.
#include "app/commands/HikaeCommand.h"

#include "app/commands/HikaeCommandHost.h"
#include "core/db/SqlConnection.h"
#include "core/platform/Cp932.h"
#include "core/session/MainState.h"
#include "core/store/DocumentStore.h"
#include "core/store/IssueStore.h"
#include "core/usecases/CreditNote.h"
#include "ui/platform/FixedDialog.h"
#include "ui/platform/MessageBox.h"

namespace {

std::string SourceText(const TIssueRowView& row, IssuedSource source) {
    switch (source) {
    case IssuedSource::History:
        return Sj("書類の履歴にある、発行したときの内容");
    case IssuedSource::Slot:
        return Sj("保存場所の ") + std::string(row.Slot) + Sj(" 番の内容");
    }
    return {};
}

// The document `row` records made the session's credit note; what stood in
// the way is told over `over`.
bool MakeCreditNoteOf(HikaeCommandHost& host, const TIssueRowView& row, QWidget& over,
                      const QDate& today, std::string& made) {
    if (!host.MayReplaceDocument())
        return false;
    TMainState& session = host.Session();
    TDocument issued;
    try {
        const TIssuedDocument found =
            FindIssuedDocument(row, host.History(), *host.Documents(), session.Options, issued);
        if (found.result.status != LoadStatus::Ok) {
            ShowMessage(found.result.message, MsgIcon::Warning, MsgButtons::OK, &over);
            return false;
        }
        made = SourceText(row, found.source);
    } catch (const db::SqlError& error) {
        ShowMessage(Sj("書類の履歴を読めません。\r") + error.what(), MsgIcon::Error, MsgButtons::OK,
                    &over);
        return false;
    }
    MakeCreditNote(session, row, issued, {today.year(), today.month(), today.day()});
    return true;
}

} // namespace

bool ShowIssuedDocuments(IIssueStore& store, QWidget& window, CreditNoteMaker make) {
    TfmHikae dialog(store, &window);
    if (make)
        dialog.SetCreditNoteMaker(std::move(make));
    CentreOver(&dialog, window);
    return dialog.exec() == QDialog::Accepted;
}

void ShowIssuedDocuments(HikaeCommandHost& host, const QDate& today) {
    std::string made;
    std::string seiri;
    const auto store = host.Issues();
    const bool accepted = ShowIssuedDocuments(
        *store, *host.DialogParent(), [&](const TIssueRowView& row, QWidget& over) {
            seiri = Sj(row.Seiri);
            return MakeCreditNoteOf(host, row, over, today, made);
        });
    if (!accepted)
        return;
    host.ShowUnsavedDocument();
    ShowMessage(Sj("請求書 No.") + seiri + Sj(" の返還請求書を、") + made +
                    Sj("から作りました。\r返品・値引きする明細だけを残して金額を直し、"
                       "日付を確かめてから、印字メニューの「返還請求書」で印字して下さい。"),
                MsgIcon::Information, MsgButtons::OK, host.DialogParent());
}

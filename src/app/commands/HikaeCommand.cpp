// The File menu's list of issued documents: the records of the store, read
// afresh each time, shown in their dialog; an invoice's row becomes a credit
// note on the pages, any row a correction, and rows are cancelled.
#include "app/commands/HikaeCommand.h"

#include "app/commands/ArchiveCommand.h"
#include "app/commands/CorrectionCommand.h"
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
        made = FoundWhere(row, found.source);
    } catch (const db::SqlError& error) {
        ShowMessage(Sj("書類の履歴を読めません。\r") + error.what(), MsgIcon::Error, MsgButtons::OK,
                    &over);
        return false;
    }
    MakeCreditNote(session, row, issued, {today.year(), today.month(), today.day()});
    return true;
}

// The buttons over the records of a row and of the whole archive.
void AddRecordButtons(TfmHikae& dialog, IIssueStore& store) {
    dialog.AddButton(TfmHikae::ButtonRow::CurrentRecord, "btnCancelIssued", "取消(&X)...", [&] {
        if (const std::optional<TIssueRow> row = dialog.CurrentRecord())
            if (correctioncommand::Cancel(store, *row, &dialog))
                dialog.Reload();
    });
    dialog.AddButton(TfmHikae::ButtonRow::CurrentRecord, "btnIssueHistory", "履歴(&H)...", [&] {
        if (const std::optional<TIssueRow> row = dialog.CurrentRecord())
            correctioncommand::ShowHistory(store, *row, &dialog);
    });
    dialog.AddButton(TfmHikae::ButtonRow::WholeList, "btnVerify", "検証(&V)...",
                     [&] { archivecommand::Verify(store, &dialog); });
    dialog.AddButton(TfmHikae::ButtonRow::WholeList, "btnExportPeriod", "期間を書き出す(&P)...",
                     [&] { archivecommand::ExportPeriod(store, &dialog); });
}

} // namespace

bool ShowIssuedDocuments(IIssueStore& store, QWidget& window, CreditNoteMaker make) {
    TfmHikae dialog(store, &window);
    if (make)
        dialog.SetCreditNoteMaker(std::move(make));
    AddRecordButtons(dialog, store);
    CentreOver(&dialog, window);
    return dialog.exec() == QDialog::Accepted;
}

void ShowIssuedDocuments(HikaeCommandHost& host, const QDate& today) {
    std::string told; // what the pages now hold, said once the list is closed
    const auto store = host.Issues();
    TfmHikae dialog(*store, host.DialogParent());
    dialog.SetCreditNoteMaker([&](const TIssueRowView& row, QWidget& over) {
        std::string made;
        if (!MakeCreditNoteOf(host, row, over, today, made))
            return false;
        told = Sj("請求書 No.") + Sj(row.Seiri) + Sj(" の返還請求書を、") + made +
               Sj("から作りました。\r返品・値引きする明細だけを残して金額を直し、"
                  "日付を確かめてから、印字メニューの「返還請求書」で印字して下さい。");
        return true;
    });
    dialog.AddButton(
        TfmHikae::ButtonRow::CurrentRecord, "btnCorrect", "訂正して再発行(&C)...", [&] {
            const std::optional<TIssueRow> row = dialog.CurrentRecord();
            std::string made;
            if (!row || !correctioncommand::Correct(host, *store, *row, dialog, made))
                return;
            told = Sj(row->Kind) + Sj(" No.") + Sj(row->Seiri) + Sj(" の訂正版を、") + made +
                   Sj("から作りました。\r内容を直してから、いつものように印字して下さい。"
                      "印字するときに訂正の理由を入力します。");
            dialog.accept();
        });
    AddRecordButtons(dialog, *store);
    CentreOver(&dialog, *host.DialogParent());
    if (dialog.exec() != QDialog::Accepted)
        return;
    host.ShowUnsavedDocument();
    ShowMessage(told, MsgIcon::Information, MsgButtons::OK, host.DialogParent());
}

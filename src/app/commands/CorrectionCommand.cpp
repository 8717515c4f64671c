/*
 * Carries out correction, cancellation and history for one row of the issued documents. Each
 * command reads the records afresh and finds the row in them, and the two that change something
 * also ask RefusalOf whether the row still allows it. Correction replaces the session's document,
 * while cancellation adds a record to the store. Message texts are in code page 932, the records'
 * own texts in UTF-8.
 */
#include "app/commands/CorrectionCommand.h"

#include "app/commands/HikaeCommandHost.h"
#include "core/db/SqlConnection.h"
#include "core/platform/Cp932.h"
#include "core/session/MainState.h"
#include "core/store/DocumentStore.h"
#include "core/store/IssueStore.h"
#include "core/usecases/CorrectIssued.h"
#include "core/usecases/CreditNote.h"
#include "ui/files/IssueHistory.h"
#include "ui/platform/FixedDialog.h"
#include "ui/platform/MessageBox.h"

#include <ctime>

namespace correctioncommand {

namespace {

// The records with the one of `row`, or nothing after telling why not.
std::optional<std::size_t> RecordOf(const TIssuedRecords& records, const TIssueRow& row,
                                    QWidget* parent) {
    // The row is looked up again in freshly read records, as it comes from a list that may be
    // older than they are.
    const std::optional<std::size_t> index = records.FindRow(row);
    if (!index) {
        std::string message = Sj("この書類の記録が見つかりません。");
        if (!records.loaded.message.empty())
            message += "\r" + records.loaded.message;
        ShowMessage(message, MsgIcon::Warning, MsgButtons::OK, parent);
    }
    return index;
}

// The record of `row` when it may be corrected or cancelled.
std::optional<std::size_t> Changeable(const TIssuedRecords& records, const TIssueRow& row,
                                      QWidget* parent) {
    const std::optional<std::size_t> index = RecordOf(records, row, parent);
    if (!index)
        return std::nullopt;
    // An empty refusal means the record may be changed; otherwise its text is the message for the
    // user.
    if (const std::string refusal = RefusalOf(records, *index); !refusal.empty()) {
        ShowMessage(refusal, MsgIcon::Information, MsgButtons::OK, parent);
        return std::nullopt;
    }
    return index;
}

// "請求明細書 No.A-1（令和8年4月1日）" (code page 932).
std::string Named(const TIssueRowView& row) {
    // Put together in UTF-8 and converted once at the end. A missing number or date drops out with
    // its decoration, so a row without a number reads as kind and date only.
    std::string text(row.Kind);
    if (!row.Seiri.empty())
        text += " No." + std::string(row.Seiri);
    if (!row.DocDate.empty())
        text += "（" + std::string(row.DocDate) + "）";
    return Sj(text);
}

} // namespace

bool Correct(HikaeCommandHost& host, IIssueStore& store, const TIssueRow& row, QWidget& over,
             std::string& made) {
    const TIssuedRecords records = ReadIssuedRecords(store);
    const std::optional<std::size_t> index = Changeable(records, row, &over);
    // The order matters: the host is asked about the open document only once the row is known to
    // be correctable, so a refused row raises no needless question.
    if (!index || !host.MayReplaceDocument())
        return false;
    TMainState& session = host.Session();
    // The issued document is loaded into a local one, so a failed search leaves the session's
    // document untouched.
    TDocument issued;
    try {
        const TIssuedDocument found = FindIssuedDocument(
            ViewOf(row), host.History(), *host.Documents(), session.Options, issued);
        if (found.result.status != LoadStatus::Ok) {
            ShowMessage(found.result.message, MsgIcon::Warning, MsgButtons::OK, &over);
            return false;
        }
        made = FoundWhere(ViewOf(row), found.source);
    } catch (const db::SqlError& error) {
        // A database error while searching the history ends the command like a document not found,
        // with `made` left unset.
        ShowMessage(Sj("書類の履歴を読めません。\r") + error.what(), MsgIcon::Error, MsgButtons::OK,
                    &over);
        return false;
    }
    // The session changes only here, after every step that can fail.
    MakeCorrection(session, issued, CorrectionOf(records, *index));
    return true;
}

bool Cancel(IIssueStore& store, const TIssueRow& row, QWidget* parent) {
    const TIssuedRecords records = ReadIssuedRecords(store);
    const std::optional<std::size_t> index = Changeable(records, row, parent);
    if (!index)
        return false;
    const TIssueRowView& original = records.Rows()[*index];
    std::optional<std::string> reason;
    // Asks until ReasonOf accepts the answer or the user cancels; a refused answer is offered
    // again for editing.
    for (std::string typed;;) {
        const std::optional<std::string> answer =
            InputQuery(Sj("取消"), Named(original) + Sj(" を取消す理由"), typed, parent);
        if (!answer)
            return false;
        if ((reason = ReasonOf(cp932::ToUtf8(*answer))))
            break;
        ShowMessage(Sj("取消す理由を入力して下さい。"), MsgIcon::Warning, MsgButtons::OK, parent);
        typed = *answer;
    }
    // The reason is held in UTF-8 for the record and converted back for this question.
    if (ShowMessage(Named(original) + Sj(" を取消します。\r理由: ") + Sj(*reason) +
                        Sj("\r\r取消の記録は後から消せません。よろしいですか？"),
                    MsgIcon::Confirmation, MsgButtons::YesNo, parent) != ModalResult::Yes)
        return false;
    const TKeptCopy kept = CancelIssued(store, records, *index, *reason, std::time(nullptr));
    // The log row decides whether the cancellation counts. If it was not written, the command
    // fails whatever else was kept.
    if (kept.logRow != atomicfile::AppendStatus::Written) {
        ShowMessage(Sj("取消を記録できませんでした。\r") + kept.message, MsgIcon::Warning,
                    MsgButtons::OK, parent);
        return false;
    }
    // A message beside a written row is only a notice, so the result stays true.
    if (!kept.message.empty())
        ShowMessage(kept.message, MsgIcon::Information, MsgButtons::OK, parent);
    return true;
}

void ShowHistory(IIssueStore& store, const TIssueRow& row, QWidget* parent) {
    const TIssuedRecords records = ReadIssuedRecords(store);
    // RecordOf is used instead of Changeable, so a document that may no longer be corrected or
    // cancelled still shows its history.
    const std::optional<std::size_t> index = RecordOf(records, row, parent);
    if (!index)
        return;
    TfmIssueHistory dialog(HistoryEntries(records, HistoryOf(records, *index)), parent);
    if (parent)
        CentreOver(&dialog, *parent);
    dialog.exec();
}

} // namespace correctioncommand

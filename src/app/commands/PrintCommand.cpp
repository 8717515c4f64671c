#include "app/commands/PrintCommand.h"

#include "app/commands/PrintCommandHost.h"
#include "core/platform/Cp932.h"
#include "core/session/MainState.h"
#include "core/store/AccountDatabase.h"
#include "core/store/IssueStore.h"
#include "core/usecases/CorrectIssued.h"
#include "core/usecases/DocumentNumber.h"
#include "ui/platform/MessageBox.h"
#include "ui/print/Inji.h"

namespace {

// False when the document's number is that of an issued document of the
// same kind and the user would rather not print it again.
bool NumberMayBePrinted(PrintCommandHost& host, IIssueStore& issues, PrintKind kind) {
    const TLoadedIssueLog loaded = issues.Query();
    const std::optional<TIssueRowView> used =
        IssuedWithNumber(loaded.log, kind, host.Session().Document.Doc.Head.Seiri.str());
    return !used || ShowMessage(NumberUsedQuestion(*used), MsgIcon::Confirmation, MsgButtons::YesNo,
                                host.DialogParent()) == ModalResult::Yes;
}

// False when the record the session's correction corrects no longer stands:
// it was cancelled or corrected since the correction was opened.
bool CorrectionMayBePrinted(PrintCommandHost& host, IIssueStore& issues) {
    const TIssuedRecords records = ReadIssuedRecords(issues);
    const std::optional<std::size_t> index = records.Find(host.Session().Correction->RecordHash);
    const std::string refusal =
        index ? RefusalOf(records, *index) : Sj("訂正する書類の記録が見つかりません。");
    if (refusal.empty())
        return true;
    ShowMessage(refusal, MsgIcon::Information, MsgButtons::OK, host.DialogParent());
    return false;
}

} // namespace

void RunPrintCommand(PrintCommandHost& host, PrintKind kind) {
    if (!host.CheckOptionsForPrint())
        return;
    host.CommitPages();
    host.Session().PrnKind = kind;
    const auto issues = host.Issues();
    // A correction carries the number of the document it corrects.
    if (host.Session().Correction ? !CorrectionMayBePrinted(host, *issues)
                                  : !NumberMayBePrinted(host, *issues, kind))
        return;
    const std::unique_ptr<TAccountBook> accounts = host.Ledger();
    TfmInji dialog(host.Session(), *issues, host.DialogParent());
    dialog.SetLedger(accounts ? &accounts->Store() : nullptr);
    host.PlaceOver(&dialog);
    dialog.exec();
}

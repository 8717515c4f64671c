#include "app/commands/FileCommands.h"

#include "app/commands/AccountCommands.h"
#include "app/commands/FileCommandHost.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/session/MainState.h"
#include "core/store/AccountDatabase.h"
#include "core/usecases/NewDocument.h"
#include "core/usecases/OpenDocument.h"
#include "core/usecases/OverwriteDocument.h"
#include "core/usecases/SaveDocument.h"
#include "ui/files/CheckDataDir.h"
#include "ui/files/FSel.h"
#include "ui/platform/FixedDialog.h"

#include <QApplication>

namespace filecommands {

namespace {

TFSelStart StartOf(const TMainState& session) {
    return TFSelStart{session.DataPath, session.CurFileNo, session.CurComment};
}

// Overwrite follows a stored save; a failure is shown over `parent`.
// Whether the save went through without a fault (a save the user declined
// did not). A save that stands but whose version the history missed is
// told, and goes through.
bool ReportSave(FileCommandHost& host, const TSaveResult& saved, QWidget* parent) {
    if (saved.stored)
        host.SetOverwriteEnabled(true);
    if (!saved.message.empty()) {
        ShowMessage(saved.message, MsgIcon::Error, MsgButtons::OK, parent);
        return false;
    }
    if (!saved.historyNotice.empty())
        ShowMessage(saved.historyNotice, MsgIcon::Warning, MsgButtons::OK, parent);
    return saved.stored;
}

// Whether the document was read; else the reason is shown over `parent`.
bool ReportRead(const TLoadResult& read, QWidget* parent) {
    if (read.status == LoadStatus::Ok)
        return true;
    ShowMessage(read.message, MsgIcon::Error, MsgButtons::OK, parent);
    return false;
}

// A save refused because another PC saved the slot since is asked about:
// Yes saves over that one, No keeps it and saves nothing.
TSaveResult AskedOverOther(TMainState& session, IDocumentStore& store, DocumentId id,
                           const std::string& comment, TSaveResult saved, QWidget* parent) {
    while (!saved.savedElsewhereAt.empty()) {
        if (ShowMessage(Format(Sj("%s 番の書類は、他のパソコンで %s に保存されています。\r"
                                  "上書きしますか？"),
                               {id.Text(), saved.savedElsewhereAt}),
                        MsgIcon::Warning, MsgButtons::YesNo, parent) != ModalResult::Yes)
            return {};
        saved = SaveDocumentOver(session, store, id, comment, saved.change);
    }
    return saved;
}

bool OverwriteConfirmed(FileCommandHost& host, const TfmFSel& dialog) {
    if (host.Session().Run.OW_Check != 1)
        return true;
    return ShowMessage(Sj("このデータを上書き保存します。"), MsgIcon::Confirmation,
                       MsgButtons::OKCancel, host.DialogParent(),
                       dialog.QuestionTopLeft()) == ModalResult::OK;
}

// Writes over the slot the open dialog found; its messages go over the dialog.
bool WriteOver(FileCommandHost& host, IDocumentStore& store, TfmFSel& dialog, DocumentId id) {
    TMainState& session = host.Session();
    if (!CheckDataDir(session.DataPath, datadir::Mode::Write, true, &dialog))
        return false;
    const std::string comment = session.CurComment;
    return ReportSave(
        host,
        AskedOverOther(session, store, id, comment, OverwriteDocument(session, store, id), &dialog),
        &dialog);
}

} // namespace

ModalResult AskSaveChanges(FileCommandHost& host) {
    host.ReadPages();
    if (!host.Session().Document.IsChanged())
        return ModalResult::No;
    QApplication::beep();
    return ShowMessage(Sj("データが変更されています。保存しますか？"), MsgIcon::Warning,
                       MsgButtons::YesNoCancel, host.DialogParent());
}

bool MayReplaceDocument(FileCommandHost& host) {
    const ModalResult answer = AskSaveChanges(host);
    if (answer == ModalResult::Cancel)
        return false;
    // A save the user asked for that did not happen keeps the document.
    return answer != ModalResult::Yes || SaveFile(host);
}

void NewFile(FileCommandHost& host) {
    if (!MayReplaceDocument(host))
        return;
    NewDocument(host.Session());
    ProposeNewDocumentNumber(
        host.Session(), [&host](std::string& problem) { return host.OpenAccounts(problem); },
        host.DialogParent());
    host.DiscardRecovery(); // the changes were saved or given up
    host.ShowNewDocument();
    host.ResetCaption();
    host.ShowAddressPage(true); // a new document starts at its first field
    host.SetOverwriteEnabled(false);
    host.SetEditMenuEnabled(false);
}

void OpenFile(FileCommandHost& host) {
    if (!MayReplaceDocument(host))
        return;
    TMainState& session = host.Session();
    const auto store = host.Documents();
    TfmFSel dialog(*store, SelMode::Open, StartOf(session), host.DialogParent());
    CentreOver(&dialog, *host.DialogParent());
    dialog.SetChoiceWork([&](const TFileChoice& choice) {
        return ReportRead(OpenDocument(session, *store, choice.id, choice.comment), &dialog);
    });
    if (dialog.exec() != QDialog::Accepted)
        return;
    host.SetOverwriteEnabled(true);
    host.ShowReadDocument();
    host.SetCaption(session.CurComment);
    host.SettleDocument();
    host.ShowAddressPage(false);
    host.SetEditMenuEnabled(false);
}

bool SaveFile(FileCommandHost& host) {
    host.ReadPages();
    TMainState& session = host.Session();
    const auto store = host.Documents();
    TfmFSel dialog(*store, SelMode::Save, StartOf(session), host.DialogParent());
    CentreOver(&dialog, *host.DialogParent());
    dialog.SetChoiceWork([&](const TFileChoice& choice) {
        return ReportSave(host,
                          AskedOverOther(session, *store, choice.id, choice.comment,
                                         SaveDocument(session, *store, choice.id, choice.comment),
                                         &dialog),
                          &dialog);
    });
    if (dialog.exec() != QDialog::Accepted)
        return false;
    host.SetCaption(session.CurComment);
    host.SettleDocument();
    return true;
}

// The dialog is shown, not run: it finds the slot of the current document,
// and stays up under the question and the messages of the write.
void OverwriteFile(FileCommandHost& host) {
    host.ReadPages();
    const auto store = host.Documents();
    TfmFSel dialog(*store, SelMode::Overwrite, StartOf(host.Session()), host.DialogParent());
    CentreOver(&dialog, *host.DialogParent());
    dialog.show();
    if (const auto& choice = dialog.Choice();
        choice && OverwriteConfirmed(host, dialog) && WriteOver(host, *store, dialog, choice->id))
        host.SettleDocument();
    dialog.close();
}

} // namespace filecommands

/*
 * Opens the payments and balances dialogs of the running accounts, and proposes account figures
 * and a document number. Each function opens the account book for itself and releases it on
 * return. The dialogs' commands tell the user when the book cannot be opened; the proposal of
 * figures stays silent, since it also runs each time the customer code field is left.
 */
#include "app/commands/AccountCommands.h"

#include "app/commands/AccountCommandHost.h"
#include "core/doc/Account.h"
#include "core/platform/Cp932.h"
#include "core/platform/PlainText.h"
#include "core/session/MainState.h"
#include "core/store/AccountDatabase.h"
#include "core/store/DbNumberCounter.h"
#include "core/usecases/AccountFigures.h"
#include "core/usecases/DocumentNumber.h"
#include "ui/accounts/Balances.h"
#include "ui/accounts/Payments.h"
#include "ui/platform/FixedDialog.h"
#include "ui/platform/MessageBox.h"

namespace {

void Open(QDialog& dialog, QWidget* parent) {
    if (parent)
        CentreOver(&dialog, *parent);
    // Blocks until the dialog is closed, so the caller's book and dialog, both locals, outlive its
    // use.
    dialog.exec();
}

// The running accounts, or nothing after the user was told why.
std::unique_ptr<TAccountBook> Accounts(AccountCommandHost& host) {
    std::string problem;
    std::unique_ptr<TAccountBook> book = host.OpenAccounts(problem);
    if (!book)
        ShowMessage(problem, MsgIcon::Warning, MsgButtons::OK, host.DialogParent());
    return book;
}

} // namespace

void ProposeAccountForCustomer(AccountCommandHost& host) {
    const TMainState& session = host.Session();
    // The document holds the code in code page 932, the accounts are asked in UTF-8. A code of
    // blanks only trims to empty and ends the proposal below.
    const std::string code = cp932::ToUtf8(TrimBlanks(session.Document.Doc.Head.K_code.str()));
    if (!host.IsNewDocument() || code.empty())
        return;
    std::string ignored;
    const std::unique_ptr<TAccountBook> book = host.OpenAccounts(ignored);
    if (!book)
        return;
    try {
        const std::optional<TProposedAccount> proposed =
            ProposeAccount(book->Store().Entries(code), code);
        // The main window narrows both figures to 32 bits, so they are checked first; one out of
        // range withholds both.
        if (proposed && kAmountRange.Holds(proposed->Zenkai) &&
            kAmountRange.Holds(proposed->Nyukin))
            host.ProposeAccountFigures(*proposed);
    } catch (const db::SqlError&) {
    }
}

void ProposeNewDocumentNumber(TMainState& session, const AccountsOpener& open, QWidget* parent,
                              const QDate& today) {
    // Without a number format nothing is proposed, and the database is not opened.
    if (session.Options.SeiriFormat.empty())
        return;
    std::string problem;
    const std::unique_ptr<TAccountBook> book = open(problem);
    try {
        // Without a book no number is taken, and the reason left by the opener is shown at the
        // end.
        if (book)
            ProposeDocumentNumber(
                session, {today.year(), today.month(), today.day()},
                [&book](const std::string& scope) { return TakeNumber(book->Connection(), scope); },
                problem);
    } catch (const db::SqlError& error) {
        problem = Sj("整理番号の連番を ") + book->Name() + Sj(" から取れません。\r") + error.what();
    }
    if (!problem.empty())
        ShowMessage(problem, MsgIcon::Warning, MsgButtons::OK, parent);
}

void ShowPayments(AccountCommandHost& host, const QDate& today) {
    const std::unique_ptr<TAccountBook> book = Accounts(host);
    if (!book)
        return;
    TfmPayments dialog(book->Store(), today, host.DialogParent());
    Open(dialog, host.DialogParent());
}

void ShowBalances(AccountCommandHost& host, const QDate& today) {
    const std::unique_ptr<TAccountBook> book = Accounts(host);
    if (!book)
        return;
    std::vector<TAccountEntry> entries;
    try {
        // The dialog gets the entries rather than the store, so a read error is met here, before
        // its window opens.
        entries = book->Store().Entries(std::nullopt);
    } catch (const db::SqlError& error) {
        ShowMessage(Sj("売掛金の台帳 ") + book->Name() + Sj(" を読めません。\r") + error.what(),
                    MsgIcon::Warning, MsgButtons::OK, host.DialogParent());
        return;
    }
    TfmBalances dialog(std::move(entries), today, host.DialogParent());
    Open(dialog, host.DialogParent());
}

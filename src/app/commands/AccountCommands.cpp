#include "app/commands/AccountCommands.h"

#include "app/commands/AccountCommandHost.h"
#include "core/platform/Cp932.h"
#include "core/store/AccountDatabase.h"
#include "ui/accounts/Balances.h"
#include "ui/accounts/Payments.h"
#include "ui/platform/FixedDialog.h"
#include "ui/platform/MessageBox.h"

namespace {

void Open(QDialog& dialog, QWidget* parent) {
    if (parent)
        CentreOver(&dialog, *parent);
    dialog.exec();
}

} // namespace

void ShowPayments(AccountCommandHost& host, const QDate& today) {
    const std::unique_ptr<TAccountBook> book = host.Accounts();
    if (!book)
        return;
    TfmPayments dialog(book->Store(), today, host.DialogParent());
    Open(dialog, host.DialogParent());
}

void ShowBalances(AccountCommandHost& host, const QDate& today) {
    const std::unique_ptr<TAccountBook> book = host.Accounts();
    if (!book)
        return;
    std::vector<TAccountEntry> entries;
    try {
        entries = book->Store().Entries(std::nullopt);
    } catch (const db::SqlError& error) {
        ShowMessage(Sj("売掛金の台帳 ") + book->Name() + Sj(" を読めません。\r") + error.what(),
                    MsgIcon::Warning, MsgButtons::OK, host.DialogParent());
        return;
    }
    TfmBalances dialog(std::move(entries), today, host.DialogParent());
    Open(dialog, host.DialogParent());
}

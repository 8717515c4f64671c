// The main window's side of the print commands and of the list of issued
// documents: the menu item's Tag names the kind, and the window is the
// print command's host.
#include "app/Main.h"

#include "app/commands/AccountCommands.h"
#include "app/commands/HikaeCommand.h"
#include "app/commands/PintWindowCommand.h"
#include "app/commands/PrintCommand.h"
#include "core/platform/Cp932.h"
#include "core/store/AccountDatabase.h"
#include "core/store/IssuedFolderStore.h"
#include "core/store/LocalHistory.h"
#include "core/store/RecordedIssueStore.h"
#include "core/store/ServerMode.h"
#include "core/usecases/AccountFigures.h"
#include "ui/doc/AddressPage.h"
#include "ui/doc/ContentsPage.h"
#include "ui/platform/MessageBox.h"
#include "ui/print/CommandSupport.h"
#include "ui/settings/OptionsPage.h"

#include <QAction>

void TfmMain::PrintProcClick(QAction* sender) {
    if (const std::optional<PrintKind> kind = PrintKindOfTag(sender->data().toInt()))
        RunPrintCommand(*this, *kind);
    ShowCaption(); // a correction issued is one no more
}

void TfmMain::HikaeClick() {
    ShowIssuedDocuments(static_cast<HikaeCommandHost&>(*this));
}

// In the local mode, only once the data directory has its database.
std::unique_ptr<TAccountBook> TfmMain::Ledger() {
    if (!m_server->On() && !AccountBookExists(m_state.DataPath))
        return nullptr;
    std::string problem;
    std::unique_ptr<TAccountBook> book = OpenAccounts(problem);
    if (!book)
        ShowMessage(problem, MsgIcon::Warning, MsgButtons::OK, this);
    return book;
}

void TfmMain::ProposeAccountFigures(const TProposedAccount& proposed) {
    m_contents->ProposeAccount(static_cast<std::int32_t>(proposed.Zenkai),
                               static_cast<std::int32_t>(proposed.Nyukin));
}

void TfmMain::PaymentsClick() {
    ShowPayments(*this);
}

void TfmMain::BalancesClick() {
    ShowBalances(*this);
}

// The mode's store: the server's, or the data directory's Issued folder with
// each record also kept in the local history.
std::unique_ptr<IIssueStore> TfmMain::Issues() {
    auto store = IssueStoreOf(*m_server, m_state.DataPath);
    TLocalHistory* history = LocalHistory();
    if (!history)
        return store;
    return std::make_unique<TRecordedIssueStore>(std::move(store), *history);
}

void TfmMain::PintClick(QAction* sender) {
    if (const std::optional<PrintKind> kind = PrintKindOfTag(sender->data().toInt()))
        RunPintWindowCommand(*this, *this, *kind);
}

std::unique_ptr<TAccountBook> TfmMain::OpenAccounts(std::string& problem) {
    const std::string name = DatabaseName(*m_server, m_state.DataPath);
    try {
        return std::make_unique<TAccountBook>(Database(), name);
    } catch (const db::SqlError& error) {
        problem = AccountBookProblem(name, error.what());
    } catch (const commandsupport::Failure& failure) {
        problem = AccountBookProblem(name, cp932::FromUtf8(failure.message).value_or(""));
    }
    return nullptr;
}

// A registration number typed just before is checked as on leaving it; one
// the user is to mend prints nothing yet.
bool TfmMain::CheckOptionsForPrint() {
    Options()->O_syohiExit();
    return Options()->O_tourokunoExit();
}

void TfmMain::CommitPages() {
    Address()->ReadHeader();
    Contents()->ReadLines();
    Options()->StoreOptionPage();
    // A tax rate typed on the options page is in force only now: the account
    // is worked out again, so the slip prints the tax of the rate it shows.
    Contents()->Recalc();
}

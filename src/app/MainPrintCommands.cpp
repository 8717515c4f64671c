// The main window's side of the print commands and of the list of issued
// documents: the menu item's Tag names the kind, and the window is the
// print command's host.
#include "app/Main.h"

#include "app/commands/HikaeCommand.h"
#include "app/commands/PintWindowCommand.h"
#include "app/commands/PrintCommand.h"
#include "core/store/LocalHistory.h"
#include "core/store/RecordedIssueStore.h"
#include "core/store/ServerMode.h"
#include "ui/doc/AddressPage.h"
#include "ui/doc/ContentsPage.h"
#include "ui/settings/OptionsPage.h"

#include <QAction>

void TfmMain::PrintProcClick(QAction* sender) {
    if (const std::optional<PrintKind> kind = PrintKindOfTag(sender->data().toInt()))
        RunPrintCommand(*this, *kind);
}

void TfmMain::HikaeClick() {
    ShowIssuedDocuments(*Issues(), *this);
}

// The mode's store: the server's, or the data directory's Issued folder with
// each record also kept in the local history.
std::unique_ptr<IIssueStore> TfmMain::Issues() {
    auto store = IssueStoreOf(*m_server, m_state.DataPath);
    TLocalHistory* history = LocalHistory();
    if (!history)
        return store;
    return std::make_unique<TRecordedIssueStore>(std::move(store), history->Records());
}

void TfmMain::PintClick(QAction* sender) {
    if (const std::optional<PrintKind> kind = PrintKindOfTag(sender->data().toInt()))
        RunPintWindowCommand(*this, *kind);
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

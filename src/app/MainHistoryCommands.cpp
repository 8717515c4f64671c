// The main window's side of the history of saved documents: the history of
// the server or of the data directory's database, the change question of the file commands
// and the pages that show the version opened.
#include "app/Main.h"

#include "app/commands/FileCommands.h"
#include "app/commands/HistoryCommand.h"
#include "core/store/DbDocumentHistory.h"
#include "core/store/LocalHistory.h"
#include "core/store/ServerMode.h"

void TfmMain::HistoryClick() {
    ShowDocumentHistory(*this);
}

// The server's history in the server mode, else the data directory's.
IDocumentHistory* TfmMain::History() {
    if (m_server->On()) {
        if (!m_serverHistory && m_server->Connection())
            m_serverHistory = std::make_unique<TDbDocumentHistory>(*m_server->Connection());
        return m_serverHistory.get();
    }
    TLocalHistory* local = LocalHistory();
    return local && local->Access() != HistoryAccess::Off ? local->History() : nullptr;
}

bool TfmMain::MayReplaceDocument() {
    return filecommands::MayReplaceDocument(*this);
}

void TfmMain::ShowUnsavedDocument() {
    ShowReadDocument();
    ResetCaption();
    SettleDocument();
    ShowAddressPage(false);
    SetOverwriteEnabled(false);
    SetEditMenuEnabled(false);
}

// The main window's side of the history of saved documents: the history of
// the data directory's database, the change question of the file commands
// and the pages that show the version opened.
#include "app/Main.h"

#include "app/commands/FileCommands.h"
#include "app/commands/HistoryCommand.h"
#include "core/db/Schema.h"
#include "core/db/SqliteConnection.h"
#include "core/platform/FileBytes.h"
#include "core/store/DbDocumentHistory.h"

namespace {

// The history in Kestrin.db of `dataPath`, its connection owned with it;
// null when the folder has no database. Raises db::SqlError.
std::shared_ptr<IDocumentHistory> OpenLocalHistory(const std::string& dataPath) {
    const std::string path = dataPath + "/Kestrin.db";
    if (!filebytes::Exists(path))
        return nullptr;
    struct Opened {
        explicit Opened(const std::string& file) : connection(file) { db::Migrate(connection); }
        db::TSqliteConnection connection;
        TDbDocumentHistory history{connection};
    };
    auto opened = std::make_shared<Opened>(path);
    return {opened, &opened->history};
}

} // namespace

void TfmMain::HistoryClick() {
    ShowDocumentHistory(*this);
}

IDocumentHistory* TfmMain::History() {
    if (!m_history || m_historyDataPath != m_state.DataPath) {
        m_history = OpenLocalHistory(m_state.DataPath);
        m_historyDataPath = m_state.DataPath;
    }
    return m_history.get();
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

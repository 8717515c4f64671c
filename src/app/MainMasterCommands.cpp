// The main window's side of the customer and item lists: the program's
// database, the server's or the data directory's, and the address page a
// customer fills.
#include "app/Main.h"

#include "app/commands/AccountCommands.h"
#include "app/commands/MasterCommands.h"

#include "core/masters/DbMasterStore.h"
#include "core/platform/IniFile.h"
#include "core/platform/Paths.h"
#include "core/settings/StoredSettings.h"
#include "core/store/LocalHistory.h"
#include "core/store/ServerMode.h"
#include "ui/doc/AddressPage.h"
#include "ui/masters/ProgramDatabase.h"
#include "ui/print/CommandSupport.h"

// The server's database in the server mode, else the data directory's, as
// the history holds it open; a database of its own only when the history
// cannot be written.
db::ISqlConnection& TfmMain::Database() {
    if (m_server->On() && m_server->Connection())
        return *m_server->Connection();
    if (TLocalHistory* history = LocalHistory(); history && history->Connection())
        return *history->Connection();
    if (!m_database) {
        // Conversion reports were shown at the start.
        TStoredSettings settings =
            ReadStoredSettings(TIniFile(SettingsFilePath()), [](const std::string&) {});
        settings.DataPath = m_state.DataPath;
        m_database = OpenProgramDatabase(settings);
    }
    return *m_database;
}

// A store over the database as it is now: the mode may have changed since.
IItemStore* TfmMain::ItemStore() {
    try {
        m_itemStore = std::make_unique<TDbItemStore>(Database());
        return m_itemStore.get();
    } catch (const db::SqlError&) {
    } catch (const commandsupport::Failure&) {
    }
    return nullptr; // the list offers nothing; the item list's command tells why
}

void TfmMain::ReadAddress() {
    m_address->ReadHeader();
}

void TfmMain::ShowAddress() {
    m_address->ShowHeader();
}

// A changed code fills the addressee; the running account is proposed on
// every leave, for figures still empty.
void TfmMain::CustomerCodeLeft(bool changed) {
    if (changed)
        FillAddressFromCustomer(*this);
    ProposeAccountForCustomer(*this);
}

void TfmMain::CustomerListAsked() {
    if (!ChooseCustomer(*this))
        return;
    ShowAddress();
    FillAddressFromCustomer(*this);
    ProposeAccountForCustomer(*this);
}

// The main window's side of the customer and item lists: the program's
// database, opened with the stored settings on the session's data directory.
#include "app/Main.h"

#include "core/platform/IniFile.h"
#include "core/platform/Paths.h"
#include "core/settings/StoredSettings.h"
#include "ui/masters/ProgramDatabase.h"

db::ISqlConnection& TfmMain::Database() {
    if (!m_database) {
        // Conversion reports were shown at the start.
        TStoredSettings settings =
            ReadStoredSettings(TIniFile(SettingsFilePath()), [](const std::string&) {});
        settings.DataPath = m_state.DataPath;
        m_database = OpenProgramDatabase(settings);
    }
    return *m_database;
}

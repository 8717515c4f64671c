// The main window's side of the backup commands: the session's data
// directory and settings file, and the session's end around a restore.
#include "app/Main.h"

#include "app/commands/BackupCommand.h"
#include "core/platform/IniFile.h"
#include "core/store/LocalHistory.h"

void TfmMain::BackupClick() {
    backupcommand::Backup(*this);
}

void TfmMain::RestoreClick() {
    backupcommand::Restore(*this);
}

std::string TfmMain::DataDirectory() {
    return m_state.DataPath;
}

std::string TfmMain::SettingsFile() {
    return SettingsFilePath();
}

// Saved or given up: not asked about again when the window closes after it.
bool TfmMain::SettleBeforeRestore() {
    return CommitSessionData(true);
}

// The window opens the data directory's files for each command and keeps no
// database connection between them, so none is open here.
// The local database is replaced whole by a restore: no connection may hold it.
void TfmMain::CloseDatabase() {
    m_history.reset();
    m_historyPath.clear();
}

void TfmMain::EndAfterRestore() {
    close();
}

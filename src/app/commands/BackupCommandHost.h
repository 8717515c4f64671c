// What the File menu's backup commands need from the main window: where the
// data and the settings are, the issued documents to check first, the window
// to centre their dialogs over, and the session's end around a restore.
#pragma once

#include <memory>
#include <string>

class IIssueStore;
class QWidget;

class BackupCommandHost {
  public:
    virtual ~BackupCommandHost() = default;

    virtual std::string DataDirectory() = 0;
    virtual std::string SettingsFile() = 0;
    virtual QWidget* DialogParent() = 0;
    // The issued documents, checked before a backup; nothing for none.
    virtual std::unique_ptr<IIssueStore> Issues() = 0;

    // Before a restore replaces the files: the document on the pages saved
    // or given up (the change question); false when the user cancelled.
    virtual bool SettleBeforeRestore() = 0;
    // Closes every connection to the data directory's database, whose file
    // the restore replaces.
    virtual void CloseDatabase() = 0;
    // After a restore: the program ends, so that it starts again from the
    // settings and data put back.
    virtual void EndAfterRestore() = 0;
};

// The backup of the data directory: into a folder the user chooses, one new
// dated folder "Kestrin-backup-YYYYMMDD-HHMMSS" holding a consistent copy of
// the database, the slot files, INDEX.DAT, Issued/ and the settings file, with
// a manifest of their sizes and SHA-256. Everything is written into a
// temporary folder beside it and read back (the database copy also checked by
// SQLite) before that folder gets the dated name, so a cancel or a failure
// leaves no half backup.
#pragma once

#include "core/usecases/BackupFiles.h"

#include <cstdint>
#include <functional>
#include <string>

struct TBackupSources {
    std::string dataDir;
    std::string settingsFile; // taken when it exists
};

enum class BackupOutcome { Written, Cancelled, Failed };

struct TBackupResult {
    BackupOutcome outcome = BackupOutcome::Written;
    std::string folder;  // the dated folder, when Written
    std::string message; // code page 932, when Failed: names the file
};

// Writes the backup of `sources` into `targetDir`, named after the local time
// `now` (seconds since the epoch). `progress` is told the bytes done; false
// from it cancels.
TBackupResult BackupDataDirectory(const TBackupSources& sources, const std::string& targetDir,
                                  std::int64_t now, const backup::Progress& progress = {});

// Test seam: called with the temporary folder once every file is written,
// before it is read back.
void SetBackupWrittenHook(std::function<void(const std::string& folder)> hook);

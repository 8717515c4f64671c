// Putting a backup of the data directory back: the backup folder is checked
// whole first (its manifest, every file's size and SHA-256, the database's own
// check); then everything the restore replaces is copied into a folder of its
// own, "Kestrin-replaced-YYYYMMDD-HHMMSS" in the data directory, and only then
// are the backup's files put in place, each whole (a temporary file renamed
// over the old one). The caller asks the user in between and closes its
// database connection before the restore.
#pragma once

#include "core/usecases/BackupFiles.h"

#include <cstdint>
#include <string>
#include <vector>

struct TRestoreTargets {
    std::string dataDir;
    std::string settingsFile;
};

struct TBackupCheck {
    std::string message; // code page 932: why the backup cannot be restored
    backup::Manifest manifest;
    bool Ok() const { return message.empty(); }
};

// Checks the backup in `folder`. `progress` may cancel: the check then says
// nothing is replaced.
TBackupCheck CheckBackup(const std::string& folder, const backup::Progress& progress = {});

// The files now in place that restoring `manifest` replaces or removes
// (everything a backup would take, and what a database keeps beside its file).
std::vector<std::string> ReplacedBy(const TRestoreTargets& targets,
                                    const backup::Manifest& manifest);

enum class RestoreOutcome { Restored, Cancelled, Failed };

struct TRestoreResult {
    RestoreOutcome outcome = RestoreOutcome::Restored;
    std::string keptIn;   // the folder holding what was replaced
    std::string message;  // code page 932, when Failed
    bool changed = false; // some or all of the backup's files were put in place
};

// Restores the backup in `folder` that CheckBackup passed as `checked`, the
// keeping folder named after the local time `now`. Each file is checked
// against the manifest again as it is put in place. A cancel is taken only
// while the files replaced are being kept (nothing is replaced then); a
// failure after that names the file and the folder keeping what was there.
TRestoreResult RestoreBackup(const std::string& folder, const TBackupCheck& checked,
                             const TRestoreTargets& targets, std::int64_t now,
                             const backup::Progress& progress = {});

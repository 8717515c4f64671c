// Copies of a SQLite database file taken while it may be in use, and the
// file's own check of such a copy, for the backups of the data directory.
#pragma once

#include "core/db/SqlConnection.h"

#include <cstdint>
#include <functional>
#include <string>

namespace db {

// Told the pages copied so far and the pages in all; false stops the copy.
using BackupSteps = std::function<bool(std::uint64_t done, std::uint64_t total)>;

enum class BackupStatus { Copied, Stopped, Failed };

struct BackupResult {
    BackupStatus status = BackupStatus::Copied;
    std::string reason; // SQLite's own words when Failed
    ErrorKind kind = ErrorKind::Other;
};

// Copies the database `from` into the new file `to` through SQLite's online
// backup, so the copy is one consistent state while other connections go on
// writing. The copy keeps a rollback journal rather than a write-ahead log,
// so it is the one file. A source that another connection keeps locked (one
// with exclusive locking) fails after a few seconds' waits. `steps` is told
// after each batch of pages. On Stopped
// or Failed, `to` may hold a part: the caller removes it.
BackupResult BackupSqliteFile(const std::string& from, const std::string& to,
                              const BackupSteps& steps = {});

// The file's own check of every page and index (PRAGMA integrity_check),
// opened read-only: empty when it passes, else what SQLite found (a file that
// is no database included).
std::string SqliteFileProblems(const std::string& path);

} // namespace db

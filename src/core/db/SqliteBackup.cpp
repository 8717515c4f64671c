/*
 * Copies a SQLite database batch by batch while others may use it, and runs SQLite's integrity
 * check on a file. Both jobs open their files through one helper, which reports failure by a
 * non-empty reason, and hold the handles in owners that close them on every return. SQLite's
 * failures come back as values, not as SqlError.
 */
#include "core/db/SqliteBackup.h"

#include "core/db/SqliteConnection.h"

#include "core/db/SqliteConnection.h"

#include <sqlite3.h>

#include <memory>

namespace db {

namespace {

constexpr int kPagesPerStep = 256;
// A source locked by another connection for this many waits of
// kBusyTimeoutMs in a row is given up (exclusive locking holds it for good).
constexpr int kBusyTries = 3;
constexpr int kBusyTimeoutMs = 1000;

struct CloseDatabase {
    void operator()(sqlite3* database) const { sqlite3_close(database); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

// Opens `path` with `flags`; on failure the reason in `reason`.
Database Open(const std::string& path, int flags, std::string& reason) {
    sqlite3* raw = nullptr;
    const int code = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
    // Owned before the code is looked at: a failed open usually still yields a handle, which holds
    // the message and must be closed.
    Database database(raw);
    if (code != SQLITE_OK)
        reason = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(code);
    return database;
}

// The default code maps to ErrorKind::Other, so only a failed copy step passes a more exact kind.
BackupResult Failed(std::string reason, int code = SQLITE_ERROR) {
    return {BackupStatus::Failed, std::move(reason), ErrorKindOf(code)};
}

} // namespace

BackupResult BackupSqliteFile(const std::string& from, const std::string& to,
                              const BackupSteps& steps) {
    std::string reason;
    const Database source = Open(from, SQLITE_OPEN_READONLY, reason);
    if (!reason.empty())
        return Failed(reason);
    const Database copy = Open(to, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, reason);
    if (!reason.empty())
        return Failed(reason);
    // Lets a step wait for a lock instead of failing at once; three waits of 1000 ms make about 3
    // seconds.
    sqlite3_busy_timeout(source.get(), kBusyTimeoutMs);
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source.get(), "main");
    if (!backup)
        return Failed(sqlite3_errmsg(copy.get()));
    int code = SQLITE_OK;
    int busy = 0;
    bool stopped = false;
    while (code == SQLITE_OK ||
           ((code == SQLITE_BUSY || code == SQLITE_LOCKED) && busy < kBusyTries)) {
        code = sqlite3_backup_step(backup, kPagesPerStep);
        // Only refusals in a row count: busy, busy, copied, busy leaves 1.
        busy = code == SQLITE_BUSY || code == SQLITE_LOCKED ? busy + 1 : 0;
        const int total = sqlite3_backup_pagecount(backup);
        const int left = sqlite3_backup_remaining(backup);
        // Also asked after a refused step, so the caller can stop during the waits, but not after
        // the last batch: 1000 pages report 256, 512 and 768.
        if (code != SQLITE_DONE && steps &&
            !steps(std::uint64_t(total - left), std::uint64_t(total))) {
            stopped = true;
            break;
        }
    }
    // Ends the backup on every path, before the copy is used below and before either handle
    // closes.
    sqlite3_backup_finish(backup);
    if (stopped)
        return {BackupStatus::Stopped, {}};
    if (code != SQLITE_DONE)
        return Failed(sqlite3_errstr(code), code);
    // The file header is copied with the pages, so a source in WAL mode gives a copy in WAL mode
    // until this changes it.
    char* error = nullptr;
    if (sqlite3_exec(copy.get(), "PRAGMA journal_mode=DELETE", nullptr, nullptr, &error) !=
        SQLITE_OK) {
        reason = error ? error : sqlite3_errmsg(copy.get());
        sqlite3_free(error);
        return Failed(reason);
    }
    return {};
}

std::string SqliteFileProblems(const std::string& path) {
    std::string reason;
    const Database database = Open(path, SQLITE_OPEN_READONLY, reason);
    if (!reason.empty())
        return reason;
    sqlite3_stmt* raw = nullptr;
    // Opening does not read the file, so one that is no database fails here or at the first step.
    if (sqlite3_prepare_v2(database.get(), "PRAGMA integrity_check", -1, &raw, nullptr) !=
        SQLITE_OK)
        return sqlite3_errmsg(database.get());
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);
    std::string problems;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(raw)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(raw, 0));
        const std::string line = text ? text : "";
        // A sound file gives the single row "ok", a damaged one a row for each problem.
        if (line != "ok")
            problems += (problems.empty() ? "" : "\n") + line;
    }
    if (code != SQLITE_DONE)
        return sqlite3_errmsg(database.get());
    return problems;
}

} // namespace db

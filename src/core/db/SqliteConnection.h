// A connection to a SQLite database file: WAL with full durability on a local
// disk, foreign keys on, a busy timeout; exclusive locking for a folder on a
// network file system, where WAL and shared locks cannot be trusted.
#pragma once

#include "core/db/SqlConnection.h"

#include <map>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

enum class SqliteLocking {
    Shared,    // WAL: readers and one writer at a time (a local disk)
    Exclusive, // a rollback journal, the file locked while the connection lives
};

struct SqliteOptions {
    SqliteLocking locking = SqliteLocking::Shared;
    bool readOnly = false;    // never writes, never creates the file
    int busyTimeoutMs = 5000; // how long a statement waits for another's lock
};

class TSqliteConnection final : public ISqlConnection {
  public:
    // Opens (or creates) the database at `path` and checks that it is one.
    // Raises SqlError: Damaged for a file that is no database, Busy when
    // another connection holds it exclusively, ReadOnly when it cannot be
    // created in a folder that cannot be written.
    explicit TSqliteConnection(const std::string& path, SqliteOptions options = {});
    ~TSqliteConnection() override;
    TSqliteConnection(const TSqliteConnection&) = delete;
    TSqliteConnection& operator=(const TSqliteConnection&) = delete;

    Engine Dialect() const override { return Engine::Sqlite; }
    std::vector<Row> Query(std::string_view sql, std::span<const Value> params = {}) override;
    std::int64_t Execute(std::string_view sql, std::span<const Value> params = {}) override;
    std::int64_t LastInsertId() override;
    void Begin() override;
    void Commit() override;
    void Rollback() override;
    bool ReadOnly() const override;

    // The file's own check of every page and, unless `quick`, of every
    // index against its table: empty when it passes, else what it found.
    std::string IntegrityProblems(bool quick = false);

  private:
    sqlite3_stmt* Prepared(std::string_view sql);
    [[noreturn]] void Fail(int code, std::string_view what) const;
    void Configure(const SqliteOptions& options);

    std::string m_path;
    sqlite3* m_db = nullptr;
    std::map<std::string, sqlite3_stmt*, std::less<>> m_statements;
};

// The kind of error a SQLite result code stands for, and the same for the
// database file `path`.
ErrorKind ErrorKindOf(int sqliteCode);
ErrorKind KindAt(int sqliteCode, const std::string& path);

} // namespace db

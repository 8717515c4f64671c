// A connection to a PostgreSQL server through libpq. The program never holds
// a password: libpq takes it from its password file (~/.pgpass, PGPASSFILE)
// or its service file, and no connection text goes into a message.
//
// Transactions are SERIALIZABLE: what SQLite gives by its single writer, the
// server gives by refusing the later of two overlapping writers with
// ErrorKind::Conflict, after which the work may run again.
//
// A new row's id: write `INSERT ... RETURNING id` and read it through Query,
// which both engines run (SQLite since 3.35). LastInsertId asks lastval(),
// which only answers after an insert that drew from a sequence in this session.
#pragma once

#include "core/db/SqlConnection.h"

#include <cstddef>
#include <string>
#include <string_view>

struct pg_conn;
struct pg_result;

namespace db {

// A statement with its `?` placeholders numbered `$1`, `$2`... as the server
// takes them, and how many there are. A `?` inside a quoted literal, a quoted
// name or a comment stays as it is.
struct NumberedStatement {
    std::string sql;
    std::size_t parameters = 0;
};
NumberedStatement NumberPlaceholders(std::string_view sql);

// The libpq connection text for the `Connection` setting: a connection string
// (`host=... dbname=...`, `postgresql://...`) as it is, a bare word as the
// name of a service in libpq's service file.
std::string ConnectionInfo(std::string_view setting);
// Whether libpq can read the setting, and whether it carries a password
// (`password=...`, or one inside a `postgresql://user:password@...` address).
enum class ConnectionCheck { Usable, Unreadable, HasPassword };
ConnectionCheck CheckConnectionSetting(std::string_view setting);
// The server the setting names, as a message or the caption shows it: the
// service's name, else host (the local socket when none) and database.
// Nothing else of the setting goes into it.
std::string ServerName(std::string_view setting);

class PgConnection final : public ISqlConnection {
  public:
    // Connects with the `Connection` setting (see ConnectionInfo); raises
    // SqlError (Unreachable) when the server cannot be reached.
    explicit PgConnection(std::string_view setting);
    ~PgConnection() override;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    Engine Dialect() const override { return Engine::Postgres; }
    std::vector<Row> Query(std::string_view sql, std::span<const Value> params = {}) override;
    std::int64_t Execute(std::string_view sql, std::span<const Value> params = {}) override;
    std::int64_t LastInsertId() override;

    void Begin() override;
    void Commit() override;
    void Rollback() override;
    bool ReadOnly() const override { return m_readOnly; }

    // Connects again after the server was lost. A statement outside a
    // transaction does this itself; within one, the transaction was lost with
    // the connection and its statements raise Unreachable until Rollback.
    void Reconnect();
    // From now on, and after a reconnect, every transaction only reads (a
    // database of a newer program).
    void KeepReadOnly();

  private:
    class Result;

    void Connect();
    // Reconnects when the connection was lost outside a transaction.
    void EnsureConnected();
    Result Run(std::string_view sql, std::span<const Value> params);
    Result RunPlain(const char* sql);
    Result Checked(pg_result* result);

    std::string m_info;
    pg_conn* m_connection = nullptr;
    bool m_inTransaction = false;
    bool m_readOnly = false;
    bool m_keepReadOnly = false;
};

} // namespace db

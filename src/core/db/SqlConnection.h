// One connection to a database, whichever engine holds it: statements with
// bound parameters only, rows of plain values, transactions, and errors sorted
// into what the program tells the user apart. The engines' differences in SQL
// text (placeholders, type names) are settled by the implementations and the
// dialect, so the stores above hold one set of queries.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

namespace db {

enum class Engine { Sqlite, Postgres };

// Bytes that are no text: a data file image, a kept PDF.
struct Blob {
    std::string bytes;
    friend bool operator==(const Blob&, const Blob&) = default;
};

// A parameter or a column value: NULL, an integer, text (UTF-8) or bytes.
using Value = std::variant<std::monostate, std::int64_t, std::string, Blob>;

struct Row {
    std::vector<Value> columns;

    bool IsNull(std::size_t column) const;
    std::int64_t Int(std::size_t column) const;  // 0 for NULL
    std::string Text(std::size_t column) const;  // empty for NULL
    std::string Bytes(std::size_t column) const; // a Blob's bytes or a text's
};

enum class ErrorKind {
    Busy,        // another connection holds the lock; trying again may pass
    Conflict,    // a serialization failure or a broken unique key
    ReadOnly,    // the database or its folder cannot be written
    Full,        // the disk or the quota is full
    Damaged,     // not a database, or one that fails its integrity check
    Unreachable, // no connection to the server, or the connection was lost
    TooNew,      // written by a newer program: a schema version unknown here
    Other,
};

class SqlError final : public std::runtime_error {
  public:
    SqlError(ErrorKind kind, const std::string& message)
        : std::runtime_error(message), m_kind(kind) {}
    ErrorKind Kind() const { return m_kind; }

  private:
    ErrorKind m_kind;
};

class ISqlConnection {
  public:
    virtual ~ISqlConnection() = default;

    virtual Engine Dialect() const = 0;
    // Runs one statement whose parameters are written `?` in `sql` and bound
    // in order from `params`; never text spliced into the statement. Returns
    // the rows of a query (none for other statements). Raises SqlError.
    virtual std::vector<Row> Query(std::string_view sql, std::span<const Value> params = {}) = 0;
    // Runs one statement and returns the number of rows it changed.
    virtual std::int64_t Execute(std::string_view sql, std::span<const Value> params = {}) = 0;
    // The id the last INSERT gave its row (the engines' own mechanism).
    virtual std::int64_t LastInsertId() = 0;

    // A transaction; an unfinished one is rolled back when the connection closes.
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() = 0;
    // Opened for reading only (a database newer than the program, a second
    // program on a shared folder, a damaged history).
    virtual bool ReadOnly() const = 0;
};

// Runs `work` in a transaction: committed when it returns, rolled back when
// it raises (the exception passes on).
template <typename Work> auto InTransaction(ISqlConnection& connection, Work work) {
    connection.Begin();
    try {
        if constexpr (std::is_void_v<decltype(work())>) {
            work();
            connection.Commit();
        } else {
            auto result = work();
            connection.Commit();
            return result;
        }
    } catch (...) {
        connection.Rollback();
        throw;
    }
}

// How many times in all a transaction that keeps being refused as a
// conflict is run.
constexpr int kTransactionAttempts = 10;

// The pause before attempt `attempt` + 1: a random time up to twice the last
// one's limit (2, 4, 8... ms, at most 128), so that writers refused together
// do not meet again.
inline std::chrono::milliseconds RetryPause(int attempt) {
    thread_local std::minstd_rand random{std::random_device{}()};
    const int limit = 1 << std::min(attempt, 7);
    return std::chrono::milliseconds(std::uniform_int_distribution<int>(1, limit)(random));
}

// Runs `work` in a transaction as InTransaction does, and from the start
// again, after a short pause, while the engine refuses it as a Conflict
// (another writer got there first: the server's SERIALIZABLE transactions
// are refused so, to be run again), up to kTransactionAttempts times; the
// last conflict passes on, as every other error does at once. `work` must
// leave nothing behind outside the transaction that a second run would spoil.
template <typename Work> auto InRetriedTransaction(ISqlConnection& connection, Work work) {
    for (int attempt = 1;; ++attempt) {
        try {
            return InTransaction(connection, work);
        } catch (const SqlError& error) {
            if (error.Kind() != ErrorKind::Conflict || attempt == kTransactionAttempts)
                throw;
        }
        std::this_thread::sleep_for(RetryPause(attempt));
    }
}

} // namespace db

// One connection to a database, whichever engine holds it: statements with
// bound parameters only, rows of plain values, transactions, and errors sorted
// into what the program tells the user apart. The engines' differences in SQL
// text (placeholders, type names) are settled by the implementations and the
// dialect, so the stores above hold one set of queries.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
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

} // namespace db

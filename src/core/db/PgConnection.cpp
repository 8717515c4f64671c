#include "core/db/PgConnection.h"

#include <libpq-fe.h>

#include <array>
#include <cstdlib>
#include <utility>

namespace db {

namespace {

// The server's numbers of the column types read back as integers or bytes.
constexpr Oid kBoolOid = 16;
constexpr Oid kByteaOid = 17;
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kUnknownOid = 0; // the server takes the type from where it stands

// Where the literal, quoted name or comment starting at `at` ends (one past
// it), or `at` when none starts there.
std::size_t SkipQuoted(std::string_view sql, std::size_t at) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kQuotes{{
        {"'", "'"},
        {"\"", "\""},
        {"--", "\n"},
        {"/*", "*/"},
    }};
    for (const auto& [open, close] : kQuotes) {
        if (sql.substr(at).starts_with(open)) {
            const std::size_t end = sql.find(close, at + open.size());
            return end == std::string_view::npos ? sql.size() : end + close.size();
        }
    }
    return at;
}

// A value in single quotes as libpq's connection strings write it.
std::string QuotedConnectionValue(std::string_view value) {
    std::string quoted = "'";
    for (const char c : value) {
        if (c == '\'' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "'";
}

bool IsConnectionString(std::string_view setting) {
    return setting.find('=') != std::string_view::npos || setting.starts_with("postgresql://") ||
           setting.starts_with("postgres://");
}

ErrorKind KindOfState(std::string_view state) {
    if (state == "40001" || state == "40P01" || state == "23505")
        return ErrorKind::Conflict;
    if (state == "55P03")
        return ErrorKind::Busy;
    if (state == "53100")
        return ErrorKind::Full;
    if (state == "25006")
        return ErrorKind::ReadOnly;
    // 08: the connection failed; 57P01-03: the server shut down or is starting.
    if (state.starts_with("08") || state == "57P01" || state == "57P02" || state == "57P03")
        return ErrorKind::Unreachable;
    return ErrorKind::Other;
}

// libpq's messages end in a line break.
std::string Trimmed(const char* message) {
    std::string text = message ? message : "";
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
        text.pop_back();
    return text;
}

[[noreturn]] void RaiseLost() {
    throw SqlError(ErrorKind::Unreachable, "the connection to the database server was lost");
}

void IgnoreNotice(void*, const char*) {}

// The parameters as libpq takes them: integers and text as text, bytes binary.
class BoundParameters final {
  public:
    explicit BoundParameters(std::span<const Value> params) : m_texts(params.size()) {
        for (std::size_t i = 0; i < params.size(); ++i)
            Bind(i, params[i]);
    }
    int Count() const { return static_cast<int>(m_values.size()); }
    const Oid* Types() const { return m_types.data(); }
    const char* const* Values() const { return m_values.data(); }
    const int* Lengths() const { return m_lengths.data(); }
    const int* Formats() const { return m_formats.data(); }

  private:
    void Bind(std::size_t i, const Value& value) {
        if (const auto* number = std::get_if<std::int64_t>(&value)) {
            m_texts[i] = std::to_string(*number);
            Add(kInt8Oid, m_texts[i].c_str(), 0, 0);
        } else if (const auto* text = std::get_if<std::string>(&value)) {
            // A text parameter ends at its first NUL; the server's text holds none.
            if (text->find('\0') != std::string::npos)
                throw SqlError(ErrorKind::Other,
                               "a text parameter holds a NUL byte; bind it as bytes");
            Add(kUnknownOid, text->c_str(), 0, 0);
        } else if (const auto* blob = std::get_if<Blob>(&value)) {
            Add(kByteaOid, blob->bytes.data(), static_cast<int>(blob->bytes.size()), 1);
        } else {
            Add(kUnknownOid, nullptr, 0, 0);
        }
    }
    void Add(Oid type, const char* value, int length, int format) {
        m_types.push_back(type);
        m_values.push_back(value);
        m_lengths.push_back(length);
        m_formats.push_back(format);
    }

    std::vector<std::string> m_texts;
    std::vector<Oid> m_types;
    std::vector<const char*> m_values;
    std::vector<int> m_lengths;
    std::vector<int> m_formats;
};

Value ReadBytea(const char* text) {
    std::size_t length = 0;
    unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &length);
    if (!bytes)
        throw SqlError(ErrorKind::Other, "out of memory reading a bytea column");
    Blob blob{std::string(reinterpret_cast<const char*>(bytes), length)};
    PQfreemem(bytes);
    return blob;
}

Value ReadValue(const PGresult* result, int row, int column) {
    if (PQgetisnull(result, row, column))
        return std::monostate{};
    const char* text = PQgetvalue(result, row, column);
    switch (PQftype(result, column)) {
    case kInt2Oid:
    case kInt4Oid:
    case kInt8Oid:
        return static_cast<std::int64_t>(std::strtoll(text, nullptr, 10));
    case kBoolOid:
        return static_cast<std::int64_t>(text[0] == 't');
    case kByteaOid:
        return ReadBytea(text);
    }
    return std::string(text, static_cast<std::size_t>(PQgetlength(result, row, column)));
}

} // namespace

NumberedStatement NumberPlaceholders(std::string_view sql) {
    NumberedStatement statement;
    statement.sql.reserve(sql.size() + 8);
    for (std::size_t at = 0; at < sql.size();) {
        if (const std::size_t end = SkipQuoted(sql, at); end != at) {
            statement.sql.append(sql.substr(at, end - at));
            at = end;
        } else if (sql[at] == '?') {
            statement.sql += '$' + std::to_string(++statement.parameters);
            ++at;
        } else {
            statement.sql += sql[at++];
        }
    }
    return statement;
}

std::string ConnectionInfo(std::string_view setting) {
    if (IsConnectionString(setting))
        return std::string(setting);
    return "service=" + QuotedConnectionValue(setting);
}

ConnectionCheck CheckConnectionSetting(std::string_view setting) {
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(ConnectionInfo(setting).c_str(), &error);
    if (!options) {
        PQfreemem(error);
        return ConnectionCheck::Unreadable;
    }
    ConnectionCheck check = ConnectionCheck::Usable;
    for (const PQconninfoOption* option = options; option->keyword; ++option) {
        if (std::string_view(option->keyword) == "password" && option->val && *option->val)
            check = ConnectionCheck::HasPassword;
    }
    PQconninfoFree(options);
    return check;
}

std::string ServerName(std::string_view setting) {
    PQconninfoOption* options = PQconninfoParse(ConnectionInfo(setting).c_str(), nullptr);
    if (!options)
        return {};
    std::string service, host, database;
    for (const PQconninfoOption* option = options; option->keyword; ++option) {
        const std::string_view keyword(option->keyword);
        const std::string value = option->val ? option->val : "";
        if (keyword == "service")
            service = value;
        else if (keyword == "host" || (keyword == "hostaddr" && host.empty()))
            host = value;
        else if (keyword == "dbname")
            database = value;
    }
    PQconninfoFree(options);
    if (!service.empty())
        return service;
    return (host.empty() ? std::string("localhost") : host) +
           (database.empty() ? std::string() : "/" + database);
}

// A result freed when it goes out of scope.
class PgConnection::Result final {
  public:
    explicit Result(PGresult* result) : m_result(result) {}
    ~Result() { PQclear(m_result); }
    Result(Result&& other) noexcept : m_result(std::exchange(other.m_result, nullptr)) {}
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result& operator=(Result&&) = delete;
    PGresult* get() const { return m_result; }

  private:
    PGresult* m_result;
};

PgConnection::PgConnection(std::string_view setting) : m_info(ConnectionInfo(setting)) {
    // libpq's own message for a text it cannot read quotes the text.
    if (CheckConnectionSetting(setting) == ConnectionCheck::Unreadable)
        throw SqlError(ErrorKind::Other, "the connection setting is no libpq connection string");
    Connect();
}

PgConnection::~PgConnection() {
    PQfinish(m_connection);
}

void PgConnection::Connect() {
    PGconn* connection = PQconnectdb(m_info.c_str());
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string message = Trimmed(PQerrorMessage(connection));
        PQfinish(connection);
        throw SqlError(ErrorKind::Unreachable, message);
    }
    PQsetNoticeProcessor(connection, IgnoreNotice, nullptr);
    m_connection = connection;
    if (PQsetClientEncoding(m_connection, "UTF8") != 0)
        throw SqlError(ErrorKind::Other, Trimmed(PQerrorMessage(m_connection)));
    if (m_keepReadOnly)
        RunPlain("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
    m_readOnly = Query("SHOW transaction_read_only").at(0).Text(0) == "on";
}

void PgConnection::KeepReadOnly() {
    m_keepReadOnly = true;
    RunPlain("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY");
    m_readOnly = true;
}

void PgConnection::Reconnect() {
    PQfinish(std::exchange(m_connection, nullptr));
    m_inTransaction = false;
    Connect();
}

void PgConnection::EnsureConnected() {
    if (m_connection && PQstatus(m_connection) == CONNECTION_OK)
        return;
    if (m_inTransaction)
        RaiseLost();
    Reconnect();
}

PgConnection::Result PgConnection::Checked(PGresult* raw) {
    Result result(raw);
    const ExecStatusType status = PQresultStatus(raw);
    if (raw && (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK))
        return result;
    const std::string message =
        Trimmed(raw ? PQresultErrorMessage(raw) : PQerrorMessage(m_connection));
    if (PQstatus(m_connection) != CONNECTION_OK)
        throw SqlError(ErrorKind::Unreachable, message);
    const char* state = raw ? PQresultErrorField(raw, PG_DIAG_SQLSTATE) : nullptr;
    throw SqlError(state ? KindOfState(state) : ErrorKind::Other, message);
}

PgConnection::Result PgConnection::Run(std::string_view sql, std::span<const Value> params) {
    EnsureConnected();
    const NumberedStatement statement = NumberPlaceholders(sql);
    if (statement.parameters != params.size())
        throw SqlError(ErrorKind::Other, "the statement has " +
                                             std::to_string(statement.parameters) +
                                             " placeholders for " + std::to_string(params.size()) +
                                             " parameters: " + std::string(sql));
    const BoundParameters bound(params);
    return Checked(PQexecParams(m_connection, statement.sql.c_str(), bound.Count(), bound.Types(),
                                bound.Values(), bound.Lengths(), bound.Formats(), 0));
}

PgConnection::Result PgConnection::RunPlain(const char* sql) {
    EnsureConnected();
    return Checked(PQexec(m_connection, sql));
}

std::vector<Row> PgConnection::Query(std::string_view sql, std::span<const Value> params) {
    const Result result = Run(sql, params);
    const PGresult* raw = result.get();
    std::vector<Row> rows(static_cast<std::size_t>(PQntuples(raw)));
    const int columns = PQnfields(raw);
    for (std::size_t row = 0; row < rows.size(); ++row) {
        rows[row].columns.reserve(static_cast<std::size_t>(columns));
        for (int column = 0; column < columns; ++column)
            rows[row].columns.push_back(ReadValue(raw, static_cast<int>(row), column));
    }
    return rows;
}

std::int64_t PgConnection::Execute(std::string_view sql, std::span<const Value> params) {
    const Result result = Run(sql, params);
    const char* changed = PQcmdTuples(result.get());
    return std::strtoll(changed, nullptr, 10);
}

std::int64_t PgConnection::LastInsertId() {
    const Result result = RunPlain("SELECT lastval()");
    return std::strtoll(PQgetvalue(result.get(), 0, 0), nullptr, 10);
}

void PgConnection::Begin() {
    RunPlain("BEGIN ISOLATION LEVEL SERIALIZABLE");
    m_inTransaction = true;
}

void PgConnection::Commit() {
    if (m_connection && PQtransactionStatus(m_connection) == PQTRANS_INERROR) {
        Rollback();
        throw SqlError(ErrorKind::Other, "a statement of the transaction failed; it was undone");
    }
    RunPlain("COMMIT");
    m_inTransaction = false;
}

void PgConnection::Rollback() {
    // A lost connection took its transaction with it.
    const bool lost = !m_connection || PQstatus(m_connection) != CONNECTION_OK;
    m_inTransaction = false;
    if (lost)
        return;
    try {
        RunPlain("ROLLBACK");
    } catch (const SqlError& error) {
        if (error.Kind() != ErrorKind::Unreachable)
            throw;
    }
}

} // namespace db

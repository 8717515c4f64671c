/*
 * Runs the engine-neutral connection interface on one SQLite handle. Execute and the transaction
 * calls go through Query, which takes a prepared statement from a cache keyed by its text, binds
 * the parameters, collects the rows and leaves the statement reset for its next use. The
 * constructor's settings take the same path, so a failure there must release cached statements
 * too. SQLite's codes are sorted into ErrorKind before they are raised as SqlError. The handle is
 * opened without SQLite's mutex, so two threads must not use a connection at once.
 */
#include "core/db/SqliteConnection.h"

#include <sqlite3.h>

#include <cctype>
#include <unistd.h>

namespace db {

namespace {

// "/data/app.db" gives "/data", "/app.db" gives "/" and "app.db" gives ".".
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool FolderWritable(const std::string& path) {
    // Also false when the folder does not exist.
    return access(FolderOf(path).c_str(), W_OK) == 0;
}

// A file name as a URI, every byte but the unreserved ones and "/" escaped.
std::string FileUri(const std::string& path, const char* query) {
    static const char* const hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        // An unescaped "?" or "#" would end the path and "%" would start an escape: "a b?" becomes
        // "file:a%20b%3F" before the query is added.
        if (std::isalnum(byte) || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += c;
        } else {
            uri += '%';
            uri += hex[byte >> 4];
            uri += hex[byte & 0xF];
        }
    }
    return uri + "?" + query;
}

bool OnlyBlanksOrSemicolons(const char* text) {
    for (; *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text)) && *text != ';')
            return false;
    return true;
}

// `index` counts from 1, as SQLite's parameters do. SQLITE_TRANSIENT makes SQLite copy the bytes,
// so the value need not outlive the call.
void Bind(sqlite3_stmt* statement, int index, const Value& value) {
    int code = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value))
        code = sqlite3_bind_null(statement, index);
    else if (const auto* number = std::get_if<std::int64_t>(&value))
        code = sqlite3_bind_int64(statement, index, *number);
    else if (const auto* text = std::get_if<std::string>(&value))
        code = sqlite3_bind_text64(statement, index, text->data(), text->size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    else if (const auto* blob = std::get_if<Blob>(&value))
        // An empty blob bound from no pointer would be NULL.
        code = blob->bytes.empty() ? sqlite3_bind_zeroblob(statement, index, 0)
                                   : sqlite3_bind_blob64(statement, index, blob->bytes.data(),
                                                         blob->bytes.size(), SQLITE_TRANSIENT);
    if (code != SQLITE_OK)
        throw SqlError(ErrorKindOf(code), sqlite3_errstr(code));
}

Value ColumnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
    // Value has no floating kind, so a REAL loses its fraction: 2.9 reads as 2.
    case SQLITE_FLOAT:
        return std::int64_t{sqlite3_column_int64(statement, column)};
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
        // The size is asked after the text, since fetching the text may convert it; using the size
        // keeps any NUL bytes inside.
        return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
    }
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        const auto size = static_cast<std::size_t>(sqlite3_column_bytes(statement, column));
        // SQLite gives a null pointer for an empty blob; it stays a Blob here and does not turn
        // into NULL.
        return Blob{bytes ? std::string(bytes, size) : std::string()};
    }
    }
    return std::monostate{};
}

// Resets a statement for its next run whatever happens to this one.
class Run final {
  public:
    explicit Run(sqlite3_stmt* statement) : m_statement(statement) {}
    // A query left unreset could keep its read lock, and uncleared bindings would hold their
    // copies as long as the statement is cached.
    ~Run() {
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

  private:
    sqlite3_stmt* m_statement;
};

} // namespace

// A file that cannot be opened or made in a folder that cannot be written.
ErrorKind KindAt(int sqliteCode, const std::string& path) {
    if ((sqliteCode & 0xff) == SQLITE_CANTOPEN && !FolderWritable(path))
        return ErrorKind::ReadOnly;
    return ErrorKindOf(sqliteCode);
}

ErrorKind ErrorKindOf(int sqliteCode) {
    // The low byte is the primary code, whatever detail an extended code adds: 2067, a broken
    // unique key, gives 19, SQLITE_CONSTRAINT, and so Conflict. InRetriedTransaction runs again on
    // Conflict only; Busy passes on at once.
    switch (sqliteCode & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return ErrorKind::Busy;
    case SQLITE_CONSTRAINT:
        return ErrorKind::Conflict;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return ErrorKind::ReadOnly;
    case SQLITE_FULL:
        return ErrorKind::Full;
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        return ErrorKind::Damaged;
    default:
        return ErrorKind::Other;
    }
}

// In a folder that cannot be written, a reader cannot make the WAL's shared
// memory file: the database is read as a file nobody changes meanwhile.
TSqliteConnection::TSqliteConnection(const std::string& path, SqliteOptions options)
    : m_path(path) {
    const bool immutable = options.readOnly && !FolderWritable(path);
    const std::string name = immutable ? FileUri(path, "immutable=1") : path;
    const int flags =
        (options.readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
        SQLITE_OPEN_NOMUTEX | (immutable ? SQLITE_OPEN_URI : 0);
    const int code = sqlite3_open_v2(name.c_str(), &m_db, flags, nullptr);
    if (code != SQLITE_OK) {
        // The message is copied before the close, which frees the handle it belongs to.
        const std::string message = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(code);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw SqlError(KindAt(code, path), path + ": " + message);
    }
    sqlite3_extended_result_codes(m_db, 1);
    try {
        // A constructor that throws gets no destructor call, so the statements and the handle are
        // released here.
        Configure(options);
    } catch (...) {
        for (auto& [sql, statement] : m_statements)
            sqlite3_finalize(statement);
        m_statements.clear();
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        throw;
    }
}

// A file that is no database fails its first read, before anything is written.
void TSqliteConnection::Configure(const SqliteOptions& options) {
    // Set first, so that the statements below already wait for a lock.
    sqlite3_busy_timeout(m_db, options.busyTimeoutMs);
    // SQLite keeps this setting per connection, so each one has to ask for it.
    Execute("PRAGMA foreign_keys = ON");
    if (options.locking == SqliteLocking::Exclusive) {
        // Must come before the first read: a database still in WAL mode is then opened without the
        // shared memory file.
        Query("PRAGMA locking_mode = EXCLUSIVE");
        Query("SELECT count(*) FROM sqlite_master");
        if (ReadOnly())
            return;
        Query("PRAGMA journal_mode = DELETE");
        // The lock is taken now and held while the connection lives.
        Execute("BEGIN EXCLUSIVE");
        Execute("COMMIT");
    } else {
        Query("SELECT count(*) FROM sqlite_master");
        // Switching to WAL writes to the file, which a read-only connection cannot do.
        if (!ReadOnly())
            Query("PRAGMA journal_mode = WAL");
    }
    // With FULL, each commit is synced to disk, in WAL mode too.
    Execute("PRAGMA synchronous = FULL");
}

TSqliteConnection::~TSqliteConnection() {
    if (!m_db)
        return;
    // Autocommit is off while a transaction is open. The result is ignored, as a destructor must
    // not throw.
    if (!sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    for (auto& [sql, statement] : m_statements)
        sqlite3_finalize(statement);
    sqlite3_close_v2(m_db);
}

// Call it right after the failing call: sqlite3_errmsg describes the latest one on the connection.
void TSqliteConnection::Fail(int code, std::string_view what) const {
    throw SqlError(KindAt(code, m_path), m_path + ": " + sqlite3_errmsg(m_db) + " (" +
                                             std::string(what.substr(0, 60)) + ")");
}

// The cache owns the statement until the connection closes, so callers must not finalize it. Each
// different text adds an entry, which is one more reason to bind values.
sqlite3_stmt* TSqliteConnection::Prepared(std::string_view sql) {
    if (const auto found = m_statements.find(sql); found != m_statements.end())
        return found->second;
    sqlite3_stmt* statement = nullptr;
    const char* tail = nullptr;
    const int code = sqlite3_prepare_v3(m_db, sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement, &tail);
    if (code != SQLITE_OK)
        Fail(code, sql);
    // SQLite compiles the first statement only and points `tail` at what follows. "SELECT 1; "
    // passes, while "SELECT 1; SELECT 2" is refused rather than losing its second half; an empty
    // text yields no statement and is refused too.
    const std::string rest(tail, sql.data() + sql.size());
    if (!statement || !OnlyBlanksOrSemicolons(rest.c_str())) {
        sqlite3_finalize(statement);
        throw SqlError(ErrorKind::Other, "one statement at a time: " + std::string(sql));
    }
    m_statements.emplace(std::string(sql), statement);
    return statement;
}

std::vector<Row> TSqliteConnection::Query(std::string_view sql, std::span<const Value> params) {
    sqlite3_stmt* statement = Prepared(sql);
    // Stands before the checks, so the statement is reset when one of them, a bind or a step
    // throws.
    const Run run(statement);
    // SQLite would read a parameter left unbound as NULL without any error.
    if (static_cast<std::size_t>(sqlite3_bind_parameter_count(statement)) != params.size())
        throw SqlError(ErrorKind::Other, "wrong number of parameters: " + std::string(sql));
    for (std::size_t i = 0; i < params.size(); ++i)
        Bind(statement, static_cast<int>(i + 1), params[i]);
    std::vector<Row> rows;
    const int columns = sqlite3_column_count(statement);
    for (;;) {
        const int code = sqlite3_step(statement);
        if (code == SQLITE_DONE)
            return rows;
        if (code != SQLITE_ROW)
            Fail(code, sql);
        Row& row = rows.emplace_back();
        row.columns.reserve(static_cast<std::size_t>(columns));
        for (int c = 0; c < columns; ++c)
            row.columns.push_back(ColumnValue(statement, c));
    }
}

std::int64_t TSqliteConnection::Execute(std::string_view sql, std::span<const Value> params) {
    Query(sql, params);
    // Meaningful after INSERT, UPDATE or DELETE; other statements leave the count of the last such
    // one.
    return sqlite3_changes64(m_db);
}

std::int64_t TSqliteConnection::LastInsertId() {
    return sqlite3_last_insert_rowid(m_db);
}

// The write lock is taken at the start, so two writers never deadlock
// upgrading their read locks.
void TSqliteConnection::Begin() {
    Execute(ReadOnly() ? "BEGIN DEFERRED" : "BEGIN IMMEDIATE");
}

void TSqliteConnection::Commit() {
    Execute("COMMIT");
}

void TSqliteConnection::Rollback() {
    // SQLite may already have rolled back by itself, after a full disk for example. A second
    // ROLLBACK would then raise and replace the error that InTransaction is passing on.
    if (!sqlite3_get_autocommit(m_db))
        Execute("ROLLBACK");
}

bool TSqliteConnection::ReadOnly() const {
    // Asks the handle, not the options: SQLite may open a write-protected file read-only even when
    // writing was requested.
    return sqlite3_db_readonly(m_db, "main") == 1;
}

// The quick check skips comparing the indexes with their tables. Each problem ends in a newline;
// an empty result means none was found.
std::string TSqliteConnection::IntegrityProblems(bool quick) {
    std::string problems;
    for (const Row& row : Query(quick ? "PRAGMA quick_check" : "PRAGMA integrity_check"))
        if (row.Text(0) != "ok")
            problems += row.Text(0) + "\n";
    return problems;
}

} // namespace db

#include "core/db/Dialect.h"

namespace db {

namespace {

struct Types {
    std::string_view id;
    std::string_view bytes;
};

Types TypesOf(Engine engine) {
    switch (engine) {
    case Engine::Sqlite:
        // The rowid itself, which counts up and is never reused after a delete
        // only with AUTOINCREMENT.
        return {"INTEGER PRIMARY KEY AUTOINCREMENT", "BLOB"};
    case Engine::Postgres:
        return {"BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY", "BYTEA"};
    }
    return {};
}

void ReplaceAll(std::string& text, std::string_view word, std::string_view by) {
    for (std::size_t at = text.find(word); at != std::string::npos;
         at = text.find(word, at + by.size()))
        text.replace(at, word.size(), by);
}

} // namespace

std::string InDialect(std::string_view sql, Engine engine) {
    const Types types = TypesOf(engine);
    std::string text(sql);
    ReplaceAll(text, "{id}", types.id);
    ReplaceAll(text, "{bytes}", types.bytes);
    return text;
}

std::string ValuesClause(std::size_t count) {
    std::string clause = " VALUES (";
    for (std::size_t i = 0; i < count; ++i)
        clause += i ? ", ?" : "?";
    return clause + ")";
}

std::string_view TableExistsQuery(Engine engine) {
    switch (engine) {
    case Engine::Sqlite:
        return "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?";
    case Engine::Postgres:
        return "SELECT count(*) FROM information_schema.tables"
               " WHERE table_schema = current_schema() AND table_name = ?";
    }
    return {};
}

std::string FromIndexed(Engine engine, std::string_view table, std::string_view index) {
    std::string from = " FROM " + std::string(table);
    switch (engine) {
    case Engine::Sqlite:
        return from + " INDEXED BY " + std::string(index);
    case Engine::Postgres:
        return from;
    }
    return from;
}

std::string ContainsPattern(std::string_view text) {
    std::string pattern = "%";
    for (const char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    return pattern + "%";
}

std::string ContainsCondition(Engine engine, std::string_view column) {
    switch (engine) {
    case Engine::Sqlite:
        return "instr(" + std::string(column) + ", ?) > 0";
    case Engine::Postgres:
        return "strpos(" + std::string(column) + ", ?) > 0";
    }
    return {};
}

} // namespace db

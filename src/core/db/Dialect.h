// What the two engines write differently, in one place: the column types of
// ids and bytes, and how a table is looked up. Everything else the stores write (upserts as INSERT
// ... ON CONFLICT ... DO UPDATE, LIKE with an ESCAPE character, LIMIT/OFFSET, 64-bit integers as
// BIGINT) both engines read alike.
#pragma once

#include "core/db/SqlConnection.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace db {

// `sql` with the engine's types put in for the words {id} (an integer key the
// database counts up, as the table's primary key) and {bytes} (a column of
// bytes).
std::string InDialect(std::string_view sql, Engine engine);

// " VALUES (?, ?, ...)" with `count` placeholders.
std::string ValuesClause(std::size_t count);

// A query of one parameter, a table's name, whose one row counts 1 when the
// table exists.
std::string_view TableExistsQuery(Engine engine);

// `FROM table` naming the index a query is to read: SQLite, which keeps no
// statistics, would otherwise scan a wider index than a small partial one;
// PostgreSQL's planner knows better and is left to choose.
std::string FromIndexed(Engine engine, std::string_view table, std::string_view index);

// `text` as a LIKE pattern that finds it anywhere in a value, its own % _ and
// \ escaped; the statement says ESCAPE '\'.
std::string ContainsPattern(std::string_view text);

// A condition of one parameter: `column` holds the parameter's text, letter
// case counting (as LIKE does not in SQLite).
std::string ContainsCondition(Engine engine, std::string_view column);

// The WHERE clause of a search and its parameters: fixed text for each
// criterion given, every value bound.
struct TWhereClause {
    std::string where;
    std::vector<Value> params;

    void Add(std::string_view condition, std::initializer_list<Value> values) {
        where += where.empty() ? " WHERE " : " AND ";
        where += condition;
        params.insert(params.end(), values);
    }
};

} // namespace db

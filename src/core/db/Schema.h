// The one schema of the program's database, whichever engine holds it, as
// numbered versions: each migration runs whole in one transaction, in order,
// and the table schema_version says how far a database has come.
#pragma once

#include "core/db/SqlConnection.h"

#include <span>
#include <string_view>
#include <vector>

namespace db {

// The statements that take a database from the version before to `version`;
// {id} and {bytes} stand for the engine's types (see Dialect.h).
struct Migration {
    int version;
    std::vector<std::string_view> statements;
};

// The program's migrations, from version 1.
std::span<const Migration> Migrations();
int CurrentSchemaVersion();

// The version the database holds: 0 for one that has none yet.
int SchemaVersionOf(ISqlConnection& connection);

// Brings the database to the last of `migrations`, each one not yet applied
// in a transaction of its own. Raises SqlError: TooNew when the database
// holds a version newer than any here (open it read-only then), ReadOnly when
// a read-only database is older than the program, and what the engine raised
// when a migration failed (the database then stays at the version before it).
void Migrate(ISqlConnection& connection, std::span<const Migration> migrations = Migrations());

} // namespace db

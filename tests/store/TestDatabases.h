// The databases the stores' contract runs against: each test gets one of its
// own, empty, and opens connections to it. A row for another engine is one
// more line in kTestDatabases.
#pragma once

#include "TestFiles.h"

#include "core/db/PgConnection.h"
#include "core/db/Schema.h"
#include "core/db/SqliteConnection.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct TTestDatabase {
    std::shared_ptr<void> place; // where the database lives, kept while it is used
    // A new connection to it, as another run of the program opens it.
    std::function<std::unique_ptr<db::ISqlConnection>()> open;
    // The program's `Connection` setting for it; empty for a local file.
    std::string setting;
};

// A new database for one test; nothing when the engine cannot be reached
// here, and `why` then says why (the test is skipped).
using TestDatabaseFactory = std::optional<TTestDatabase> (*)(std::string& why);

// Kestrin.db in a temporary folder.
inline std::optional<TTestDatabase> SqliteTestDatabase(std::string&) {
    auto dir = std::make_shared<TempDir>();
    const std::string path = dir->File("Kestrin.db");
    return TTestDatabase{dir, [path] { return std::make_unique<db::TSqliteConnection>(path); }, {}};
}

// A schema of its own on the server KESTRIN_TEST_DATABASE names (the
// PostgreSQL tier sets it), dropped when the test is done.
inline std::optional<TTestDatabase> PostgresTestDatabase(std::string& why) {
    const char* server = std::getenv("KESTRIN_TEST_DATABASE");
    if (!server || !*server) {
        why = "SKIPPED: KESTRIN_TEST_DATABASE names no PostgreSQL server"
              " (run under tests/postgres/run-postgres.sh)";
        return std::nullopt;
    }
    static std::atomic<int> made{0};
    // A name made here of digits, never outside input.
    const std::string schema =
        "kestrin_test_" + std::to_string(getpid()) + "_" + std::to_string(++made);
    auto admin = std::make_shared<db::PgConnection>(server);
    admin->Execute("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
    admin->Execute("CREATE SCHEMA " + schema);
    // Left behind when the server is gone by then: the tier's server is
    // removed with its folder anyway.
    std::shared_ptr<void> place(admin.get(), [admin, schema](void*) {
        try {
            admin->Execute("DROP SCHEMA " + schema + " CASCADE");
        } catch (const db::SqlError&) {
        }
    });
    const std::string setting = std::string(server) + " options='-c search_path=" + schema + "'";
    return TTestDatabase{place, [setting] { return std::make_unique<db::PgConnection>(setting); },
                         setting};
}

struct TDatabaseKind {
    const char* name;
    TestDatabaseFactory make;
};

inline const TDatabaseKind kTestDatabases[] = {
    {"Sqlite", SqliteTestDatabase},
    {"Postgres", PostgresTestDatabase},
};

// A connection to a new database of `kind` with the schema; what it needs
// kept, and why it is missing when it is.
struct TOpenTestDatabase {
    explicit TOpenTestDatabase(const TDatabaseKind& kind) {
        if (std::optional<TTestDatabase> made = kind.make(skipped)) {
            database = std::move(*made);
            connection = database.open();
            db::Migrate(*connection);
        }
    }

    TTestDatabase database;
    std::unique_ptr<db::ISqlConnection> connection;
    std::string skipped; // "SKIPPED: ..." reason when there is no connection
};

// The schema's versions: applied in order, each whole or not at all, once;
// a database newer than the program is refused for writing.
#include "TestFiles.h"

#include "core/db/Schema.h"
#include "core/db/SqliteConnection.h"

#include <gtest/gtest.h>

namespace {

using db::ErrorKind;
using db::Migration;
using db::SqlError;
using db::TSqliteConnection;

std::int64_t Count(db::ISqlConnection& connection, std::string_view sql) {
    return connection.Query(sql).at(0).Int(0);
}

bool HasTable(db::ISqlConnection& connection, const std::string& table) {
    const db::Value name{table};
    return connection
               .Query("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?",
                      {&name, 1})
               .at(0)
               .Int(0) > 0;
}

class Schema : public testing::Test {
  protected:
    std::string Path() const { return m_dir.File("Kestrin.db"); }
    TempDir m_dir;
};

TEST_F(Schema, AnEmptyDatabaseGetsEveryTableAndTheCurrentVersion) {
    TSqliteConnection connection(Path());
    EXPECT_EQ(db::SchemaVersionOf(connection), 0);
    db::Migrate(connection);
    EXPECT_EQ(db::SchemaVersionOf(connection), db::CurrentSchemaVersion());
    for (const char* table : {"versions", "version_images", "slots", "issued", "issued_copies",
                              "steps_done", "schema_version"})
        EXPECT_TRUE(HasTable(connection, table)) << table;
    db::Migrate(connection); // once only
    EXPECT_EQ(Count(connection, "SELECT count(*) FROM schema_version"), db::CurrentSchemaVersion());
}

TEST_F(Schema, MigrationsRunInOrderFromWhereTheDatabaseStands) {
    const Migration first{1, {"CREATE TABLE a (x BIGINT)"}};
    const Migration second{2, {"INSERT INTO a VALUES (2)", "CREATE TABLE b (y {bytes})"}};
    TSqliteConnection connection(Path());
    const Migration onlyFirst[] = {first};
    db::Migrate(connection, onlyFirst);
    EXPECT_EQ(db::SchemaVersionOf(connection), 1);
    const Migration both[] = {first, second};
    db::Migrate(connection, both);
    EXPECT_EQ(db::SchemaVersionOf(connection), 2);
    EXPECT_EQ(Count(connection, "SELECT count(*) FROM a"), 1); // the first ran once
    EXPECT_TRUE(HasTable(connection, "b"));
}

TEST_F(Schema, AFailingMigrationLeavesTheVersionBeforeIt) {
    const Migration first{1, {"CREATE TABLE a (x BIGINT)"}};
    const Migration broken{2, {"CREATE TABLE b (y BIGINT)", "INSERT INTO nowhere VALUES (1)"}};
    TSqliteConnection connection(Path());
    const Migration migrations[] = {first, broken};
    EXPECT_THROW(db::Migrate(connection, migrations), SqlError);
    EXPECT_EQ(db::SchemaVersionOf(connection), 1);
    EXPECT_FALSE(HasTable(connection, "b"));
}

TEST_F(Schema, ADatabaseNewerThanTheProgramIsTooNewAndStillReads) {
    {
        TSqliteConnection connection(Path());
        db::Migrate(connection);
        connection.Execute("INSERT INTO schema_version (version) VALUES (99)");
    }
    TSqliteConnection connection(Path());
    try {
        db::Migrate(connection);
        ADD_FAILURE() << "migrated";
    } catch (const SqlError& error) {
        EXPECT_EQ(error.Kind(), ErrorKind::TooNew);
    }
    TSqliteConnection reader(Path(), {db::SqliteLocking::Shared, true});
    EXPECT_TRUE(reader.ReadOnly());
    EXPECT_EQ(Count(reader, "SELECT count(*) FROM versions"), 0);
}

TEST_F(Schema, AReadOnlyDatabaseOlderThanTheProgramIsNotMigrated) {
    TSqliteConnection(Path()).Execute("CREATE TABLE other (x BIGINT)");
    TSqliteConnection reader(Path(), {db::SqliteLocking::Shared, true});
    try {
        db::Migrate(reader);
        ADD_FAILURE() << "migrated";
    } catch (const SqlError& error) {
        EXPECT_EQ(error.Kind(), ErrorKind::ReadOnly);
    }
}

} // namespace

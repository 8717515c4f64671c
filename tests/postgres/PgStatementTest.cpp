// What the server side does with a statement and a setting before it talks
// to a server: placeholders numbered, connection texts read.
#include "core/db/PgConnection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct PlaceholderCase {
    const char* sql;
    const char* numbered;
    std::size_t parameters;
};

class NumberPlaceholdersTest : public ::testing::TestWithParam<PlaceholderCase> {};

TEST_P(NumberPlaceholdersTest, NumbersOnlyTheMarksOutsideQuotesAndComments) {
    const PlaceholderCase& c = GetParam();
    const db::NumberedStatement statement = db::NumberPlaceholders(c.sql);
    EXPECT_EQ(statement.sql, c.numbered);
    EXPECT_EQ(statement.parameters, c.parameters);
}

INSTANTIATE_TEST_SUITE_P(
    Statements, NumberPlaceholdersTest,
    ::testing::Values(PlaceholderCase{"SELECT 1", "SELECT 1", 0},
                      PlaceholderCase{"INSERT INTO t (a, b) VALUES (?, ?)",
                                      "INSERT INTO t (a, b) VALUES ($1, $2)", 2},
                      PlaceholderCase{"SELECT '?' , ?", "SELECT '?' , $1", 1},
                      PlaceholderCase{"SELECT 'it''s ?', ?", "SELECT 'it''s ?', $1", 1},
                      PlaceholderCase{"SELECT \"odd?name\" FROM t WHERE a = ?",
                                      "SELECT \"odd?name\" FROM t WHERE a = $1", 1},
                      PlaceholderCase{"SELECT ? -- why?\n, ?", "SELECT $1 -- why?\n, $2", 2},
                      PlaceholderCase{"SELECT /* a? b? */ ?", "SELECT /* a? b? */ $1", 1},
                      PlaceholderCase{"SELECT ?,?,?,?,?,?,?,?,?,?",
                                      "SELECT $1,$2,$3,$4,$5,$6,$7,$8,$9,$10", 10},
                      PlaceholderCase{"SELECT 'open ?", "SELECT 'open ?", 0}));

struct SettingCase {
    const char* setting;
    const char* info;
    db::ConnectionCheck check;
};

class ConnectionSettingTest : public ::testing::TestWithParam<SettingCase> {};

TEST_P(ConnectionSettingTest, ReadsAConnectionStringOrAServiceName) {
    const SettingCase& c = GetParam();
    EXPECT_EQ(db::ConnectionInfo(c.setting), c.info);
    EXPECT_EQ(db::CheckConnectionSetting(c.setting), c.check);
}

using Check = db::ConnectionCheck;
INSTANTIATE_TEST_SUITE_P(
    Settings, ConnectionSettingTest,
    ::testing::Values(
        SettingCase{"service=kestrin", "service=kestrin", Check::Usable},
        SettingCase{"kestrin", "service='kestrin'", Check::Usable},
        SettingCase{"o'neil\\s", "service='o\\'neil\\\\s'", Check::Usable},
        SettingCase{"host=office dbname=kestrin sslmode=verify-full",
                    "host=office dbname=kestrin sslmode=verify-full", Check::Usable},
        SettingCase{"postgresql://office/kestrin", "postgresql://office/kestrin", Check::Usable},
        SettingCase{"host=office password=secret", "host=office password=secret",
                    Check::HasPassword},
        SettingCase{"host=office password='a b'", "host=office password='a b'", Check::HasPassword},
        SettingCase{"postgresql://kestrin:secret@office/kestrin",
                    "postgresql://kestrin:secret@office/kestrin", Check::HasPassword},
        SettingCase{"host='office", "host='office", Check::Unreadable},
        SettingCase{"host=office nosuchkey=1", "host=office nosuchkey=1", Check::Unreadable}));

} // namespace

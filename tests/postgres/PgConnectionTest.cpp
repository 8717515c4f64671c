// The connection to a real PostgreSQL server, which tests/postgres/run-postgres.sh
// starts for this program: KESTRIN_TEST_DATABASE is its connection string and
// KESTRIN_TEST_DATABASE_SERVER a command that stops and starts it.
#include "core/db/PgConnection.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using db::Blob;
using db::ErrorKind;
using db::PgConnection;
using db::SqlError;
using db::Value;

std::string DatabaseSetting() {
    return std::getenv("KESTRIN_TEST_DATABASE");
}

// Runs the tier's server command ("stop" or "start").
void Server(const char* action) {
    const char* command = std::getenv("KESTRIN_TEST_DATABASE_SERVER");
    ASSERT_NE(command, nullptr) << "KESTRIN_TEST_DATABASE_SERVER is not set";
    ASSERT_EQ(std::system((std::string(command) + " " + action).c_str()), 0) << action;
}

// The error kind a piece of work raises, or nothing when it passes.
template <typename Work> std::optional<ErrorKind> KindRaisedBy(Work work) {
    try {
        work();
    } catch (const SqlError& error) {
        return error.Kind();
    }
    return std::nullopt;
}

class PgConnectionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        m_db = std::make_unique<PgConnection>(DatabaseSetting());
        m_db->Execute("DROP TABLE IF EXISTS kept");
        m_db->Execute("CREATE TABLE kept (id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
                      " number BIGINT, words TEXT, bytes BYTEA, code TEXT UNIQUE)");
    }

    std::int64_t Count() { return m_db->Query("SELECT count(*) FROM kept").at(0).Int(0); }

    std::unique_ptr<PgConnection> m_db;
};

struct RoundTrip {
    const char* name;
    const char* column;
    Value value;
};

void PrintTo(const RoundTrip& c, std::ostream* out) {
    *out << c.name;
}

class PgRoundTripTest : public PgConnectionTest, public ::testing::WithParamInterface<RoundTrip> {};

TEST_P(PgRoundTripTest, AValueComesBackAsItWasBound) {
    const RoundTrip& c = GetParam();
    const std::vector<Value> params{c.value};
    const std::string insert =
        std::string("INSERT INTO kept (") + c.column + ") VALUES (?) RETURNING id";
    const std::int64_t id = m_db->Query(insert, params).at(0).Int(0);
    const std::vector<Value> key{id};
    const auto rows =
        m_db->Query(std::string("SELECT ") + c.column + " FROM kept WHERE id = ?", key);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].columns.at(0), c.value);
}

std::string Bytes(std::initializer_list<unsigned char> bytes) {
    return std::string(bytes.begin(), bytes.end());
}

INSTANTIATE_TEST_SUITE_P(
    Values, PgRoundTripTest,
    ::testing::Values(
        RoundTrip{"NullNumber", "number", std::monostate{}},
        RoundTrip{"NullText", "words", std::monostate{}},
        RoundTrip{"NullBytes", "bytes", std::monostate{}},
        RoundTrip{"Zero", "number", std::int64_t{0}},
        RoundTrip{"Negative", "number", std::int64_t{-1234567}},
        RoundTrip{"Largest", "number", std::numeric_limits<std::int64_t>::max()},
        RoundTrip{"Smallest", "number", std::numeric_limits<std::int64_t>::min()},
        RoundTrip{"EmptyText", "words", std::string()},
        RoundTrip{"Utf8Text", "words", std::string("株式会社　山田商店 ① ㈱ 〒100-0001")},
        RoundTrip{"QuotesInText", "words", std::string("it's \"?\" \\ $1")},
        RoundTrip{"EmptyBytes", "bytes", Blob{}},
        RoundTrip{"Cp932Bytes", "bytes", Blob{Sj("御見積書　ソ表能")}},
        RoundTrip{"NulBytes", "bytes", Blob{Bytes({0x00, 0x83, 0x5C, 0x00, 0xFF, 0x27, 0x5C})}},
        RoundTrip{"EveryByte", "bytes", Blob{[] {
                      std::string all;
                      for (int byte = 0; byte < 256; ++byte)
                          all += static_cast<char>(byte);
                      return all;
                  }()}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PgConnectionTest, EmptyTextAndNullStayApart) {
    const std::vector<Value> params{std::string(), std::monostate{}};
    m_db->Execute("INSERT INTO kept (words, code) VALUES (?, ?)", params);
    const auto rows = m_db->Query("SELECT words IS NULL, code IS NULL FROM kept");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Int(0), 0);
    EXPECT_EQ(rows[0].Int(1), 1);
}

TEST_F(PgConnectionTest, AMarkInALiteralIsNoParameter) {
    const std::vector<Value> params{std::string("bound")};
    const auto rows = m_db->Query("SELECT '?', ? -- and?\n, 'x?y'", params);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Text(0), "?");
    EXPECT_EQ(rows[0].Text(1), "bound");
    EXPECT_EQ(rows[0].Text(2), "x?y");
}

TEST_F(PgConnectionTest, ExecuteCountsTheChangedRowsAndLastInsertIdGivesTheNewId) {
    const std::vector<Value> params{std::int64_t{5}};
    EXPECT_EQ(m_db->Execute("INSERT INTO kept (number) VALUES (?)", params), 1);
    const std::int64_t first = m_db->LastInsertId();
    m_db->Execute("INSERT INTO kept (number) VALUES (?)", params);
    EXPECT_EQ(m_db->LastInsertId(), first + 1);
    EXPECT_EQ(m_db->Execute("UPDATE kept SET number = number + 1 WHERE number = ?", params), 2);
}

TEST_F(PgConnectionTest, ARolledBackTransactionLeavesNothing) {
    m_db->Begin();
    m_db->Execute("INSERT INTO kept (number) VALUES (1)");
    m_db->Rollback();
    EXPECT_EQ(Count(), 0);

    EXPECT_THROW(db::InTransaction(*m_db,
                                   [&] {
                                       m_db->Execute("INSERT INTO kept (number) VALUES (2)");
                                       m_db->Execute("INSERT INTO nosuchtable VALUES (3)");
                                   }),
                 SqlError);
    EXPECT_EQ(Count(), 0);

    db::InTransaction(*m_db, [&] { m_db->Execute("INSERT INTO kept (number) VALUES (4)"); });
    EXPECT_EQ(Count(), 1);
}

TEST_F(PgConnectionTest, ACommitAfterAFailedStatementRaisesAndKeepsNothing) {
    m_db->Begin();
    m_db->Execute("INSERT INTO kept (number) VALUES (1)");
    EXPECT_THROW(m_db->Execute("SELECT 1 / 0"), SqlError);
    EXPECT_THROW(m_db->Commit(), SqlError);
    EXPECT_EQ(Count(), 0);
}

TEST_F(PgConnectionTest, PlaceholdersAndParametersMustAgree) {
    const std::vector<Value> params{std::int64_t{1}};
    EXPECT_EQ(KindRaisedBy([&] { m_db->Query("SELECT ?, ?", params); }), ErrorKind::Other);
    // The connection goes on.
    EXPECT_EQ(m_db->Query("SELECT ?", params).at(0).Int(0), 1);
}

TEST_F(PgConnectionTest, TextWithANulByteIsRefusedRatherThanCut) {
    const std::vector<Value> params{std::string("ab\0cd", 5)};
    EXPECT_EQ(KindRaisedBy([&] { m_db->Execute("INSERT INTO kept (words) VALUES (?)", params); }),
              ErrorKind::Other);
    EXPECT_EQ(Count(), 0);
}

TEST_F(PgConnectionTest, ABrokenUniqueKeyIsAConflict) {
    const std::vector<Value> params{std::string("K001")};
    m_db->Execute("INSERT INTO kept (code) VALUES (?)", params);
    EXPECT_EQ(KindRaisedBy([&] { m_db->Execute("INSERT INTO kept (code) VALUES (?)", params); }),
              ErrorKind::Conflict);
}

TEST_F(PgConnectionTest, AWriteInAReadOnlySessionIsReadOnly) {
    EXPECT_FALSE(m_db->ReadOnly());
    PgConnection reader(DatabaseSetting() + " options='-c default_transaction_read_only=on'");
    EXPECT_TRUE(reader.ReadOnly());
    EXPECT_EQ(KindRaisedBy([&] { reader.Execute("INSERT INTO kept (number) VALUES (1)"); }),
              ErrorKind::ReadOnly);
}

TEST_F(PgConnectionTest, ARowLockedLongerThanTheLockTimeoutIsBusy) {
    m_db->Execute("INSERT INTO kept (number) VALUES (1)");
    PgConnection other(DatabaseSetting());
    other.Execute("SET lock_timeout = '50ms'");
    m_db->Begin();
    m_db->Execute("UPDATE kept SET number = 2");
    EXPECT_EQ(KindRaisedBy([&] { other.Execute("UPDATE kept SET number = 3"); }), ErrorKind::Busy);
    m_db->Commit();
    EXPECT_EQ(other.Execute("UPDATE kept SET number = 3"), 1);
}

TEST_F(PgConnectionTest, TheSecondOfTwoOverlappingTransactionsIsAConflict) {
    PgConnection other(DatabaseSetting());
    // Each writes a row numbered after what it counted: run one after the
    // other they would number 0 and 1, so together one of them must fail.
    const auto countAndInsert = [](PgConnection& connection) {
        const std::int64_t seen = connection.Query("SELECT count(*) FROM kept").at(0).Int(0);
        const std::vector<Value> params{seen};
        connection.Execute("INSERT INTO kept (number) VALUES (?)", params);
    };
    m_db->Begin();
    other.Begin();
    countAndInsert(*m_db);
    countAndInsert(other);
    m_db->Commit();
    EXPECT_EQ(KindRaisedBy([&] { other.Commit(); }), ErrorKind::Conflict);
    other.Rollback();
    EXPECT_EQ(Count(), 1);
    db::InTransaction(other, [&] { countAndInsert(other); });
    EXPECT_EQ(m_db->Query("SELECT number FROM kept ORDER BY number").at(1).Int(0), 1);
}

TEST_F(PgConnectionTest, AStoppedServerIsUnreachableAndTheConnectionGoesOnWhenItIsBack) {
    m_db->Execute("INSERT INTO kept (number) VALUES (1)");
    m_db->Begin();
    m_db->Execute("INSERT INTO kept (number) VALUES (2)");
    Server("stop");
    EXPECT_EQ(KindRaisedBy([&] { m_db->Execute("INSERT INTO kept (number) VALUES (3)"); }),
              ErrorKind::Unreachable);
    EXPECT_EQ(KindRaisedBy([&] { PgConnection again(DatabaseSetting()); }), ErrorKind::Unreachable);
    Server("start");
    // The transaction went with the connection: its statements keep failing
    // until it is rolled back, and nothing of it was kept.
    EXPECT_EQ(KindRaisedBy([&] { m_db->Execute("INSERT INTO kept (number) VALUES (4)"); }),
              ErrorKind::Unreachable);
    m_db->Rollback();
    EXPECT_EQ(m_db->Query("SELECT number FROM kept").size(), 1u);

    Server("stop");
    EXPECT_EQ(KindRaisedBy([&] { Count(); }), ErrorKind::Unreachable);
    EXPECT_EQ(KindRaisedBy([&] { Count(); }), ErrorKind::Unreachable);
    Server("start");
    EXPECT_EQ(Count(), 1);
}

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("KESTRIN_TEST_DATABASE")) {
        std::cerr << "SKIPPED: KESTRIN_TEST_DATABASE names no database server "
                     "(tests/postgres/run-postgres.sh starts one)\n";
        return 77;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

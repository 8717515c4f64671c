// The SQLite connection: values bound and read back as they were, one
// statement at a time, transactions, and each fault the file can meet sorted
// into the error the program tells the user.
#include "TestFiles.h"

#include "core/db/SqliteConnection.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using db::Blob;
using db::ErrorKind;
using db::SqlError;
using db::TSqliteConnection;
using db::Value;

// Gives the braced items one element type, so an integer, a string, a Blob and a monostate can
// stand in one list, each converted to Value.
std::vector<Value> Values(std::initializer_list<Value> values) {
    return values;
}

TEST(SqliteConnection, ValuesComeBackAsTheyWereBound) {
    const TempDir dir;
    TSqliteConnection connection(dir.File("Kestrin.db"));
    connection.Execute("CREATE TABLE t (i BIGINT, s TEXT, b BLOB, n TEXT)");
    // The length is given because the text starts with a zero byte, where a string built from the
    // pointer alone would end at once. 26 is the 25 characters written plus the literal's own
    // closing zero, so the blob ends in a zero byte too.
    const std::string bytes("\0\xFF\x81\x40 '); DROP TABLE t; --", 26);
    // The integer is -(2^53 + 1), which a double cannot hold: passed through one it would come
    // back as -9007199254740992. The monostate stands for NULL.
    const std::vector<Value> row =
        Values({std::int64_t{-9007199254740993}, std::string("山田 'quote'"), Blob{bytes},
                std::monostate{}});
    EXPECT_EQ(connection.Execute("INSERT INTO t VALUES (?, ?, ?, ?)", row), 1);
    // SQLite binds a blob given as a null pointer as NULL, so an empty Blob is the case most
    // easily lost. The second one goes into a TEXT column, which keeps a blob as a blob.
    const std::vector<Value> empty = Values({std::int64_t{0}, std::string(), Blob{}, Blob{}});
    connection.Execute("INSERT INTO t VALUES (?, ?, ?, ?)", empty);
    const std::vector<db::Row> read = connection.Query("SELECT i, s, b, n FROM t ORDER BY rowid");
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].columns, row);
    EXPECT_EQ(read[1].columns, empty); // an empty blob is no NULL
    EXPECT_EQ(connection.LastInsertId(), 2);
}

TEST(SqliteConnection, TextNeverBecomesPartOfTheStatement) {
    const TempDir dir;
    TSqliteConnection connection(dir.File("Kestrin.db"));
    connection.Execute("CREATE TABLE t (s TEXT)");
    const Value evil{std::string("x'); DROP TABLE t; --")};
    connection.Execute("INSERT INTO t VALUES (?)", {&evil, 1});
    // The same text is bound again as the search value. A count of 1 shows both that the table is
    // still there and that the text was stored unchanged.
    EXPECT_EQ(connection.Query("SELECT count(*) FROM t WHERE s = ?", {&evil, 1}).at(0).Int(0), 1);
}

TEST(SqliteConnection, OneStatementAtATimeWithEveryParameterBound) {
    const TempDir dir;
    TSqliteConnection connection(dir.File("Kestrin.db"));
    connection.Execute("CREATE TABLE t (s TEXT)");
    // The INSERT would be valid alone. The count of 0 below shows that the pair is refused before
    // its first half runs.
    EXPECT_THROW(connection.Execute("INSERT INTO t VALUES (1); DROP TABLE t"), SqlError);
    // SQLite itself reads an unbound parameter as NULL and would store a row, so the refusal has
    // to come from the connection class.
    EXPECT_THROW(connection.Execute("INSERT INTO t VALUES (?)"), SqlError);
    EXPECT_EQ(connection.Query("SELECT count(*) FROM t").at(0).Int(0), 0);
}

TEST(SqliteConnection, ARolledBackTransactionLeavesNothingAndAnOpenOneDiesWithItsConnection) {
    const TempDir dir;
    {
        TSqliteConnection connection(dir.File("Kestrin.db"));
        connection.Execute("CREATE TABLE t (s TEXT)");
        // The exception must pass through InTransaction unchanged, after the row 'a' has been
        // undone.
        EXPECT_THROW(db::InTransaction(connection,
                                       [&] {
                                           connection.Execute("INSERT INTO t VALUES ('a')");
                                           throw std::runtime_error("stop");
                                       }),
                     std::runtime_error);
        // No commit follows: the connection closes at the end of this block with 'b' still
        // pending, and the file is opened again only after that.
        connection.Begin();
        connection.Execute("INSERT INTO t VALUES ('b')");
    }
    TSqliteConnection again(dir.File("Kestrin.db"));
    EXPECT_EQ(again.Query("SELECT count(*) FROM t").at(0).Int(0), 0);
}

TEST(SqliteConnection, LocalFilesRunInWalWithFullSyncAndForeignKeys) {
    const TempDir dir;
    TSqliteConnection connection(dir.File("Kestrin.db"));
    EXPECT_EQ(connection.Query("PRAGMA journal_mode").at(0).Text(0), "wal");
    // Unlike the WAL mode, which is kept in the file, this setting and foreign_keys belong to the
    // connection and have to be set at each open.
    EXPECT_EQ(connection.Query("PRAGMA synchronous").at(0).Int(0), 2); // FULL
    EXPECT_EQ(connection.Query("PRAGMA foreign_keys").at(0).Int(0), 1);
    EXPECT_FALSE(connection.ReadOnly());
}

// What a fault is raised as, and where: at the open or at the first write.
struct Fault {
    // Also becomes the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    // Prepares the folder; returns the database path.
    std::function<std::string(const TempDir&)> prepare;
    db::SqliteOptions options;
    ErrorKind kind;
    // True: the constructor must throw. False: the open must succeed, report ReadOnly(), and the
    // INSERT must throw.
    bool atOpen;
    // Set where the fault rests on permission bits, which do not stop root.
    bool needsOrdinaryUser = false;
};

void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

// The temporary connection closes at the end of its statement, so the database is complete on disk
// before a caller takes write permission away.
std::string MakeDatabase(const std::string& path) {
    TSqliteConnection(path).Execute("CREATE TABLE t (b BLOB)");
    return path;
}

// Another program's connection that holds the file locked.
std::unique_ptr<TSqliteConnection> g_holder;

// The connection goes into g_holder because it must outlive this function: the lock has to be held
// while the test tries its own open.
std::string HeldExclusively(const TempDir& dir) {
    g_holder = std::make_unique<TSqliteConnection>(dir.File("Kestrin.db"),
                                                   db::SqliteOptions{db::SqliteLocking::Exclusive});
    g_holder->Execute("CREATE TABLE t (b BLOB)");
    return dir.File("Kestrin.db");
}

const Fault kFaults[] = {
    {"NotADatabase",
     [](const TempDir& dir) {
         // The content must not be empty, since SQLite takes an empty file for a new database.
         WriteBytes(dir.File("Kestrin.db"), std::string(8192, 'x'));
         return dir.File("Kestrin.db");
     },
     {},
     ErrorKind::Damaged,
     true},
    {"LockedExclusivelyByAnother",
     HeldExclusively,
     {db::SqliteLocking::Exclusive, false, 50},
     ErrorKind::Busy,
     true},
    {"LockedExclusivelyWhileThisOneUsesWal",
     HeldExclusively,
     {db::SqliteLocking::Shared, false, 50},
     ErrorKind::Busy,
     true},
    {"NewFileInAReadOnlyFolder",
     [](const TempDir& dir) {
         chmod(dir.Path().c_str(), 0555);
         return dir.File("Kestrin.db");
     },
     {},
     ErrorKind::ReadOnly,
     true,
     true},
    {"DatabaseInAReadOnlyFolder",
     [](const TempDir& dir) {
         const std::string path = MakeDatabase(dir.File("Kestrin.db"));
         // The file itself stays writable, but WAL needs its side files in the same folder, so the
         // open already fails.
         chmod(dir.Path().c_str(), 0555);
         return path;
     },
     {},
     ErrorKind::ReadOnly,
     true,
     true},
    {"ReadOnlyFile",
     [](const TempDir& dir) {
         const std::string path = MakeDatabase(dir.File("Kestrin.db"));
         // Here the folder stays writable and only the file is not, so the open succeeds and the
         // fault waits for the first write.
         chmod(path.c_str(), 0444);
         return path;
     },
     {},
     ErrorKind::ReadOnly,
     false,
     true},
    {"OpenedReadOnly",
     [](const TempDir& dir) { return MakeDatabase(dir.File("Kestrin.db")); },
     {db::SqliteLocking::Shared, true},
     ErrorKind::ReadOnly,
     false},
};

class SqliteFault : public testing::TestWithParam<Fault> {
  protected:
    // This body runs before m_dir is destroyed. The holder closes its file first, then the folder
    // gets its write permission back, as nothing can be removed from a folder of mode 0555.
    ~SqliteFault() override {
        g_holder.reset();
        chmod(m_dir.Path().c_str(), 0755);
    }
    TempDir m_dir;
};

TEST_P(SqliteFault, IsRaisedAsItsKind) {
    const Fault& fault = GetParam();
    if (fault.needsOrdinaryUser && geteuid() == 0)
        GTEST_SKIP() << "root may write any file; the test runs again as an ordinary user";
    const std::string path = fault.prepare(m_dir);
    // Taken after prepare, so the comparison at the end covers only what the tested connection
    // did.
    const std::string before = ReadBytes(path);
    try {
        TSqliteConnection connection(path, fault.options);
        ASSERT_FALSE(fault.atOpen) << "opened";
        EXPECT_TRUE(connection.ReadOnly());
        const Value blob{Blob{"x"}};
        connection.Execute("INSERT INTO t VALUES (?)", {&blob, 1});
        ADD_FAILURE() << "written";
    } catch (const SqlError& error) {
        EXPECT_EQ(error.Kind(), fault.kind) << error.what();
    }
    EXPECT_EQ(ReadBytes(path), before); // a fault never spoils the file
}

INSTANTIATE_TEST_SUITE_P(Faults, SqliteFault, testing::ValuesIn(kFaults),
                         [](const testing::TestParamInfo<Fault>& info) {
                             return std::string(info.param.name);
                         });

// A page overwritten in the middle of the file, as a failing disk leaves it.
TEST(SqliteConnection, ADamagedPageIsFoundByTheIntegrityCheck) {
    const TempDir dir;
    const std::string path = dir.File("Kestrin.db");
    {
        TSqliteConnection connection(path);
        connection.Execute("CREATE TABLE t (s TEXT)");
        connection.Execute("CREATE INDEX t_s ON t (s)");
        const Value text{std::string(300, 'a')};
        for (int i = 0; i < 200; ++i)
            connection.Execute("INSERT INTO t VALUES (?)", {&text, 1});
    }
    // Read only after the block has closed the connection, when the WAL has been merged into the
    // main file.
    std::string bytes = ReadBytes(path);
    ASSERT_GT(bytes.size(), 5u * 4096);
    // With pages of 4096 bytes this changes every seventh byte from 12296 up to 20479, in the
    // fourth and fifth pages. The first page, with the file header and the schema, stays whole.
    for (std::size_t i = 3 * 4096 + 8; i < 5 * 4096; i += 7)
        bytes[i] = static_cast<char>(i);
    WriteBytes(path, bytes);
    // Both outcomes pass: the file opens and the check reports problems, or an SqlError of kind
    // Damaged comes first.
    try {
        TSqliteConnection connection(path);
        EXPECT_NE(connection.IntegrityProblems(), "");
    } catch (const SqlError& error) {
        EXPECT_EQ(error.Kind(), ErrorKind::Damaged) << error.what();
    }
}

// A disk that fills up: a small file system of its own where the machine
// lets the test mount one, and the engine's own page limit everywhere.
class FullDisk : public testing::Test {
  protected:
    ~FullDisk() override {
        // Detaching works even while a file there is still in use, and it happens before m_dir is
        // destroyed.
        if (m_mounted)
            umount2(m_dir.Path().c_str(), MNT_DETACH);
    }
    void FillUntilItFails(TSqliteConnection& connection) {
        connection.Execute("CREATE TABLE t (b BLOB)");
        const Value blob{Blob{std::string(16384, 'z')}};
        try {
            // 1000 blobs of 16 KiB are about 16 MB, far beyond either limit, so the loop must end
            // in an error. The limits must still leave room for the table and one row, or the
            // count below fails.
            for (int i = 0; i < 1000; ++i)
                connection.Execute("INSERT INTO t VALUES (?)", {&blob, 1});
            ADD_FAILURE() << "never full";
        } catch (const SqlError& error) {
            EXPECT_EQ(error.Kind(), ErrorKind::Full) << error.what();
        }
        // What was written before stays readable.
        EXPECT_GT(connection.Query("SELECT count(*) FROM t").at(0).Int(0), 0);
    }

    TempDir m_dir;
    bool m_mounted = false;
};

TEST_F(FullDisk, OnASmallFileSystemIsRaisedAsFull) {
    // Mounted over the folder before the database is opened, so that the file lies on the small
    // file system.
    m_mounted = mount("tmpfs", m_dir.Path().c_str(), "tmpfs", 0, "size=256k") == 0;
    if (!m_mounted)
        GTEST_SKIP() << "SKIPPED: cannot mount a small file system here: " << std::strerror(errno);
    TSqliteConnection connection(m_dir.File("Kestrin.db"));
    FillUntilItFails(connection);
}

TEST_F(FullDisk, AtTheEnginesPageLimitIsRaisedAsFull) {
    TSqliteConnection connection(m_dir.File("Kestrin.db"));
    // The limit holds for this connection only and is not stored in the file, so the same
    // connection must do the filling. At 4096 bytes a page, 40 pages are 160 KiB.
    connection.Query("PRAGMA max_page_count = 40");
    FillUntilItFails(connection);
}

TEST(SqliteConnection, TheExclusiveLockIsLetGoWhenItsConnectionCloses) {
    const TempDir dir;
    const db::SqliteOptions exclusive{db::SqliteLocking::Exclusive, false, 50};
    {
        TSqliteConnection first(dir.File("Kestrin.db"), exclusive);
        first.Execute("CREATE TABLE t (s TEXT)");
        // Exclusive locking goes with a rollback journal, not the WAL of shared files.
        EXPECT_EQ(first.Query("PRAGMA journal_mode").at(0).Text(0), "delete");
    }
    // Were the first lock still held, this open would raise Busy, as in the
    // LockedExclusivelyByAnother case.
    TSqliteConnection second(dir.File("Kestrin.db"), exclusive);
    EXPECT_EQ(second.Query("SELECT count(*) FROM t").at(0).Int(0), 0);
}

} // namespace

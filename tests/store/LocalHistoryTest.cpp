// The local mode's database beside the slot files: the first start takes in
// what the folder holds, each save and issue is recorded after its files,
// a save the history missed is taken in at the next start, and a database
// that is damaged, newer, or held by another PC is never written.
#include "FilesFixture.h"
#include "IssuedRow.h"

#include "core/db/Schema.h"
#include "core/files/DataFile.h"
#include "core/files/IssuedCopies.h"
#include "core/platform/Cp932.h"
#include "core/platform/FileBytes.h"
#include "core/platform/FileSystemKind.h"
#include "core/platform/Sha256.h"
#include "core/settings/OptionRec.h"
#include "core/store/IssuedFolderStore.h"
#include "core/store/LocalHistory.h"
#include "core/store/RecordedDocumentStore.h"
#include "core/store/RecordedIssueStore.h"
#include "core/store/SlotDocumentStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <csignal>
#include <functional>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the history database against real files in a temporary data directory, comparing what the
// database returns with the slot files and the issue log. A typical test writes through the plain
// file stores, opens a TLocalHistory, calls CatchUp and reads the result back; opening another
// TLocalHistory on the same directory plays the next start of the program. Saves go through
// Recorded(), which pairs the slot store with the history only while that is writable, so the same
// save code is tried with and without a database. Second connections, forked children and spoiled
// files supply the failures, and the files must stay usable through them.
bool Mentions(const std::vector<std::string>& messages, const char* utf8) {
    for (const std::string& message : messages)
        if (message.find(Sj(utf8)) != std::string::npos)
            return true;
    return false;
}

class LocalHistory : public testing::Test {
  protected:
    LocalHistory() {
        // The same options go to CatchUp and to the recording store, so a version taken in from a
        // file and one recorded at a save are made under equal settings.
        m_options.Gengo = Sj("令和");
        m_options.Syohi = 10;
    }

    std::string Data() const { return m_data.Path(); }
    std::string DatabaseFile() const { return TLocalHistory::DatabasePath(Data()); }

    // Saves through the plain slot store, so the history hears nothing of it and has to find the
    // file in CatchUp. A failed ASSERT leaves only this helper, not the test that called it.
    void SaveToFiles(int slot, const TDocument& doc, const std::string& comment) {
        ASSERT_TRUE(TSlotDocumentStore(Data())
                        .Save(doc, DocumentId::Slot(slot), comment, kAnyChange)
                        .stored);
    }
    // An empty search that matches every version, up to 1000 of them. The tests read index 0 as
    // the version recorded last. History() must not be null here.
    std::vector<TDocumentVersion> Versions(TLocalHistory& history) {
        return history.History()->Search({}, 0, 1000);
    }
    // Without write access the store gets a null history and saves to the slot files alone.
    // Callers declare the history before the store, so it is destroyed after it.
    TRecordedDocumentStore Recorded(TLocalHistory& history) {
        return TRecordedDocumentStore(
            std::make_unique<TSlotDocumentStore>(Data()),
            history.Access() == HistoryAccess::Writable ? history.History() : nullptr, m_options);
    }

    TempDir m_data;
    TOptionRec m_options;
};

TEST_F(LocalHistory, TheFirstStartTakesInEveryFilledSlotAndIssuedRowOnce) {
    TDocument other = ReadFilledFixture();
    other.Doc.Head.Atena1 = Sj("北星商事");
    SaveToFiles(1, ReadFilledFixture(), Sj("山田商店　見積"));
    SaveToFiles(7, other, Sj("北星"));
    TIssuedFolderStore folder(Data());
    // The length is given because the text holds a zero byte: 9 bytes before it, the zero, and 5
    // after make 15. Built from the literal alone, the string would end after 9 bytes and a copy
    // cut short at the zero would go unnoticed.
    const std::string pdf("%PDF-1.4\n\0kept\n", 15);
    ASSERT_TRUE(folder.Append(SampleIssuedRow("A-1"), pdf).OnRecord());
    ASSERT_TRUE(folder.Append(SampleIssuedRow("A-2"), "%PDF-second").OnRecord());

    // The first pass takes in two slots and two issued rows; the second opens the same database
    // again and must still count two of each, so what is already recorded has to be recognised.
    for (int start = 0; start < 2; ++start) {
        TLocalHistory history(Data(), false);
        ASSERT_EQ(history.Access(), HistoryAccess::Writable);
        EXPECT_TRUE(history.StartMessages().empty());
        EXPECT_EQ(history.CatchUp(m_options), "");
        const std::vector<TDocumentVersion> versions = Versions(history);
        ASSERT_EQ(versions.size(), 2u) << "start " << start;
        EXPECT_EQ(versions[0].slot, DocumentId::Slot(7));
        EXPECT_EQ(versions[0].comment, Sj("北星"));
        // The figures are kept in UTF-8, so they are compared with the plain literal, while the
        // comment above is CP932 and needs Sj.
        EXPECT_EQ(versions[0].figures.Atena1, "北星商事");
        EXPECT_EQ(versions[1].comment, Sj("山田商店　見積"));
        EXPECT_EQ(history.History()->Image(versions[1].id),
                  ReadBytes(datafile::DataFileName(Data(), "001")));

        const TLoadedIssueLog records = history.Records()->Query();
        const TLoadedIssueLog log = folder.Query();
        ASSERT_EQ(records.log.rows.size(), 2u);
        // Rows are compared index by index, so the database must return them in the same order as
        // the log, not merely the same set.
        for (std::size_t i = 0; i < 2; ++i)
            EXPECT_EQ(RowOf(records.log.rows[i]), RowOf(log.log.rows[i]));
        EXPECT_EQ(history.Records()->ReadCopy(records.log.rows[0]), pdf);
    }
}

TEST_F(LocalHistory, EachSaveThroughTheStoreIsAVersionAfterItsFiles) {
    TLocalHistory history(Data(), false);
    TRecordedDocumentStore store = Recorded(history);
    TDocument doc = ReadFilledFixture();
    for (const char* name : {"一回目", "二回目"}) {
        doc.Doc.Head.Atena1 = Sj(name);
        const TSaveResult saved = store.Save(doc, DocumentId::Slot(3), Sj(name), kAnyChange);
        EXPECT_TRUE(saved.stored);
        EXPECT_EQ(saved.historyNotice, "");
    }
    const std::vector<TDocumentVersion> versions = Versions(history);
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0].figures.Atena1, "二回目");
    // A search returns versions without their file image; the bytes are fetched by id with
    // Image().
    EXPECT_EQ(versions[0].image, "");
    EXPECT_EQ(history.History()->Image(versions[0].id),
              ReadBytes(datafile::DataFileName(Data(), "003")));
    // The next start finds nothing missing.
    EXPECT_EQ(history.CatchUp(m_options), "");
    // CatchUp must see that the slot file equals its last recorded version, or a third version
    // would appear here.
    EXPECT_EQ(Versions(history).size(), 2u);
}

TEST_F(LocalHistory, ASaveTheHistoryMissedStandsIsToldAndIsTakenInAtTheNextStart) {
    TDocument doc = ReadFilledFixture();
    doc.Doc.Head.Atena1 = Sj("履歴にない宛名");
    {
        TLocalHistory history(Data(), false);
        TRecordedDocumentStore store = Recorded(history);
        // Another connection takes the table away, as a failing disk would.
        db::TSqliteConnection(DatabaseFile()).Execute("ALTER TABLE versions RENAME TO away");
        // The two outcomes are reported apart: the file save succeeds with an empty message, and
        // the failed recording shows only in historyNotice.
        const TSaveResult saved = store.Save(doc, DocumentId::Slot(9), "x", kAnyChange);
        EXPECT_TRUE(saved.stored);
        EXPECT_EQ(saved.message, "");
        EXPECT_NE(saved.historyNotice.find(Sj("書類の履歴に記録できませんでした")),
                  std::string::npos);
        TDocument loaded;
        ASSERT_EQ(store.Load(DocumentId::Slot(9), loaded).status, LoadStatus::Ok);
        EXPECT_EQ(loaded.Doc, doc.Doc);
        // The table comes back under its old name before the next start, so that start finds a
        // sound database which lacks just this one save.
        db::TSqliteConnection(DatabaseFile()).Execute("ALTER TABLE away RENAME TO versions");
    }
    TLocalHistory next(Data(), false);
    EXPECT_EQ(next.CatchUp(m_options), "");
    const std::vector<TDocumentVersion> versions = Versions(next);
    ASSERT_EQ(versions.size(), 1u);
    EXPECT_EQ(versions[0].figures.Atena1, "履歴にない宛名");
}

// A program killed while it saves, again and again: after the next start the
// slot's file and its last version are the same document.
TEST_F(LocalHistory, AfterAKillDuringSavesTheSlotFileIsItsLastVersion) {
    // The delays move the kill to different points of a save. The rounds share one data directory,
    // so later ones also start from whatever an earlier kill left behind.
    for (const int delayMs : {3, 7, 15, 30, 60}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child opens its own history after the fork, because an SQLite connection must not be
        // carried across one; the parent's history from the round before was closed at the end of
        // the loop body. The endless loop keeps the child from ever returning into the test
        // runner.
        if (child == 0) {
            TLocalHistory history(Data(), false);
            TRecordedDocumentStore store = Recorded(history);
            TDocument doc = ReadFilledFixture();
            for (int i = 0;; ++i) {
                doc.Doc.Head.Atena1 = "Save " + std::to_string(i);
                store.Save(doc, DocumentId::Slot(5), "kill", kAnyChange);
            }
        }
        usleep(static_cast<useconds_t>(delayMs) * 1000);
        kill(child, SIGKILL);
        // Waiting until the child is gone ensures that its file locks are released before the
        // parent opens the same database.
        waitpid(child, nullptr, 0);

        TLocalHistory history(Data(), false);
        // A kill can fall after the slot file was written and before its version was recorded.
        // CatchUp closes that gap, so it has to run before the file and the last version are
        // compared.
        ASSERT_EQ(history.CatchUp(m_options), "") << delayMs;
        ASSERT_EQ(history.Access(), HistoryAccess::Writable) << delayMs;
        const std::vector<TDocumentVersion> versions = Versions(history);
        if (versions.empty())
            continue; // killed before the first save
        EXPECT_EQ(history.History()->Image(versions[0].id),
                  ReadBytes(datafile::DataFileName(Data(), "005")))
            << delayMs;
    }
}

// A program killed while it writes its database (a crash, a power cut) can
// leave a journal that only a writer can roll back; a look at the file
// read-only fails on it. The next start still gets a history it can write.
TEST_F(LocalHistory, AfterAKillInTheMiddleOfATransactionTheHistoryIsWritable) {
    { TLocalHistory created(Data(), false); }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // A transaction in rollback-journal mode whose pages spill into the
        // file before it ends: the journal left behind is hot.
        sqlite3* raw = nullptr;
        // The plain SQLite API is used so that the journal mode and cache size are the ones set
        // here. The 500 rows of 2000 bytes make about 1 MB, far more than a one-page cache holds,
        // which forces changed pages into the file before any commit.
        sqlite3_open(DatabaseFile().c_str(), &raw);
        sqlite3_exec(raw,
                     "PRAGMA journal_mode=DELETE; PRAGMA cache_size=1; BEGIN;"
                     "CREATE TABLE filler (x BLOB);"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 500)"
                     " INSERT INTO filler SELECT randomblob(2000) FROM n;",
                     nullptr, nullptr, nullptr);
        // Leaves without closing the connection or ending the transaction; a close would roll it
        // back and remove the journal.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Checks the setup itself: without a journal left on disk, the start below would have nothing
    // to recover and the test would prove nothing.
    ASSERT_TRUE(filebytes::Exists(DatabaseFile() + "-journal"));

    TLocalHistory history(Data(), false);
    EXPECT_EQ(history.StartMessages(), std::vector<std::string>{});
    EXPECT_EQ(history.Access(), HistoryAccess::Writable);
}

TEST_F(LocalHistory, EachIssueIsRecordedWithItsCopyAfterTheLogRow) {
    TLocalHistory history(Data(), false);
    TRecordedIssueStore store(std::make_unique<TIssuedFolderStore>(Data()), history);
    const std::string pdf = "%PDF-issued";
    const TKeptCopy kept = store.Append(SampleIssuedRow("A-9"), pdf);
    EXPECT_TRUE(kept.OnRecord());
    EXPECT_EQ(kept.message, "");
    const TLoadedIssueLog log = TIssuedFolderStore(Data()).Query();
    const TLoadedIssueLog records = history.Records()->Query();
    ASSERT_EQ(log.log.rows.size(), 1u);
    ASSERT_EQ(records.log.rows.size(), 1u);
    EXPECT_EQ(RowOf(records.log.rows[0]), RowOf(log.log.rows[0]));
    EXPECT_EQ(history.Records()->ReadCopy(records.log.rows[0]), pdf);
    db::TSqliteConnection reader(DatabaseFile());
    // Reads the column through a separate connection, so the hash is checked as stored in the file
    // and against one computed here from the PDF bytes.
    EXPECT_EQ(reader.Query("SELECT sha256 FROM issued_copies").at(0).Text(0), Sha256Hex(pdf));
    // Nothing is taken in twice at the next start.
    EXPECT_EQ(history.CatchUp(m_options), "");
    EXPECT_EQ(history.Records()->Query().log.rows.size(), 1u);
}

// Lists the Seiri values in the order the store returns them, so the tests check both which rows
// came back and how they are sorted.
std::vector<std::string> Found(IIssueStore& store) {
    std::vector<std::string> seiris;
    for (const TIssueRow& row : store.Search({}, 0, 100).rows)
        seiris.push_back(row.Seiri);
    return seiris;
}

// A record only the database holds tells which one a search read.
TEST_F(LocalHistory, SearchesReadTheRecordsOnlyWhileTheyHoldEveryRowOfTheLog) {
    ASSERT_TRUE(TIssuedFolderStore(Data()).Append(SampleIssuedRow("A-1"), "%PDF-1").OnRecord());
    TLocalHistory history(Data(), false);
    TRecordedIssueStore store(std::make_unique<TIssuedFolderStore>(Data()), history);
    EXPECT_EQ(Found(store), std::vector<std::string>{"A-1"}); // not taken in yet

    ASSERT_EQ(history.CatchUp(m_options), "");
    // Recorded straight into the database, without a copy and without a log line, so this row can
    // turn up in a search only if the search read the database.
    history.Records()->Record(SampleIssuedRow("only-db"), std::nullopt);
    EXPECT_EQ(Found(store), (std::vector<std::string>{"only-db", "A-1"}));

    // With this table gone the next Append still writes the log and the copy but cannot record
    // them, which is why the result is on record and yet carries a message.
    db::TSqliteConnection(DatabaseFile())
        .Execute("ALTER TABLE issued_copies RENAME TO issued_copies_away");
    const TKeptCopy kept = store.Append(SampleIssuedRow("A-2"), "%PDF-2");
    EXPECT_TRUE(kept.OnRecord());
    EXPECT_NE(kept.message, "");
    // A-2 is in the log but not in the database, so the search goes back to the log; only-db
    // disappears from the result, which shows the switch.
    EXPECT_EQ(Found(store), (std::vector<std::string>{"A-2", "A-1"}));
}

TEST_F(LocalHistory, ALogLineRepeatedByHandIsOnRecordOnceAndStopsNothing) {
    TIssuedFolderStore folder(Data());
    ASSERT_TRUE(folder.Append(SampleIssuedRow("A-1"), "%PDF-1").OnRecord());
    const std::string log = ReadBytes(IssueLogPath(Data()));
    // The log ends in CR LF, so the search starts at size - 3 to pass over that last pair and find
    // the one before the final line. For "h\r\nrow\r\n", 8 bytes long, it starts at 5, finds 1,
    // and the line begins at 3: "row\r\n".
    const std::string line = log.substr(log.rfind("\r\n", log.size() - 3) + 2);
    WriteBytes(IssueLogPath(Data()), log + line);
    ASSERT_EQ(folder.Query().log.rows.size(), 2u);
    TLocalHistory history(Data(), false);
    for (int start = 0; start < 2; ++start) {
        EXPECT_EQ(history.CatchUp(m_options), "");
        EXPECT_EQ(history.Records()->Query().log.rows.size(), 1u);
    }
    // A second record can never name the same copy.
    TIssueRow again = RowOf(folder.Query().log.rows[0]);
    // Written as a try block because the kind of the error matters: it must be a Conflict, not
    // just some SqlError.
    try {
        history.Records()->Record(again, std::string("%PDF-other"));
        ADD_FAILURE() << "recorded twice";
    } catch (const db::SqlError& error) {
        EXPECT_EQ(error.Kind(), db::ErrorKind::Conflict);
    }
}

// A database that must not be written, and what the start says about it.
struct Unwritable {
    // Also becomes the suffix of the test's name, where gtest accepts only letters, digits and
    // underscores.
    const char* name;
    // Runs while there is no database file yet, so it has to create the file as well as spoil it.
    std::function<void(const std::string& path)> spoil;
    std::optional<HistoryAccess> access; // nothing: read-only or off, as the damage gives
    const char* told;
};

// gtest finds this by argument type and prints the case by name; without it a failure would show
// the raw bytes of the struct.
void PrintTo(const Unwritable& c, std::ostream* out) {
    *out << c.name;
}

// Builds a real database of at least 150,000 bytes (50 rows of 3000 characters) and then
// overwrites bytes in its middle. The header at the front stays whole, so the file still looks
// like SQLite and the damage lies deeper in.
void CorruptPages(const std::string& path) {
    {
        db::TSqliteConnection connection(path);
        db::Migrate(connection);
        connection.Execute("CREATE TABLE filler (s TEXT)");
        const db::Value text{std::string(3000, 'a')};
        for (int i = 0; i < 50; ++i)
            connection.Execute("INSERT INTO filler VALUES (?)", {&text, 1});
    }
    // Read only after the block above has closed the connection, so the file holds all that was
    // written.
    std::string bytes = ReadBytes(path);
    // Changes every fifth byte over 8192 bytes. The start lies beyond 75,000, so the range stays
    // clear of the header and ends well before the end of the file.
    for (std::size_t i = bytes.size() / 2; i < bytes.size() / 2 + 8192; i += 5)
        bytes[i] = static_cast<char>(i * 7);
    WriteBytes(path, bytes);
}

const Unwritable kUnwritable[] = {
    {"NotADatabase", [](const std::string& path) { WriteBytes(path, std::string(5000, 'x')); },
     HistoryAccess::Off, "壊れています"},
    {"DamagedPages", CorruptPages, std::nullopt, "壊れています"},
    {"NewerThanTheProgram",
     [](const std::string& path) {
         // The tables are the current ones and only the version number is ahead, so the history
         // can still be read: ReadOnly here, where a file that is no database gives Off.
         db::TSqliteConnection connection(path);
         db::Migrate(connection);
         connection.Execute("INSERT INTO schema_version (version) VALUES (999)");
     },
     HistoryAccess::ReadOnly, "新しい版のプログラム"},
};

class UnwritableHistory : public LocalHistory, public testing::WithParamInterface<Unwritable> {};

TEST_P(UnwritableHistory, IsNamedNeverWrittenAndTheSlotFilesKeepWorking) {
    SaveToFiles(1, ReadFilledFixture(), "before");
    GetParam().spoil(DatabaseFile());
    const std::string before = ReadBytes(DatabaseFile());
    {
        TLocalHistory history(Data(), false);
        EXPECT_NE(history.Access(), HistoryAccess::Writable);
        if (GetParam().access) {
            EXPECT_EQ(history.Access(), *GetParam().access);
        }
        // Null for read-only access as well as for Off, so callers must check before they use the
        // records.
        EXPECT_EQ(history.Records(), nullptr);
        EXPECT_TRUE(Mentions(history.StartMessages(), GetParam().told));
        // CatchUp has nothing to report here although slot 1 goes unrecorded; the reason was
        // already given in the start messages.
        EXPECT_EQ(history.CatchUp(m_options), "");
        TRecordedDocumentStore store = Recorded(history);
        const TSaveResult saved =
            store.Save(ReadFilledFixture(), DocumentId::Slot(2), "after", kAnyChange);
        EXPECT_TRUE(saved.stored);
        EXPECT_EQ(saved.message, "");
        EXPECT_TRUE(store.Exists(DocumentId::Slot(2)));
    }
    // Compared after the history and the store are gone, so a write made while closing would be
    // caught too.
    EXPECT_EQ(ReadBytes(DatabaseFile()), before);
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableHistory, testing::ValuesIn(kUnwritable),
                         [](const testing::TestParamInfo<Unwritable>& info) {
                             return std::string(info.param.name);
                         });

// On a network folder the first program holds the database; a second one
// is told and saves nothing there.
TEST_F(LocalHistory, OnANetworkFolderASecondProgramIsToldThatAnotherPcUsesIt) {
    // The flag makes the history treat this local directory as a network folder. It is held by
    // pointer so the test can let go of the database halfway through.
    auto first = std::make_unique<TLocalHistory>(Data(), true);
    ASSERT_EQ(first->Access(), HistoryAccess::Writable);
    EXPECT_TRUE(Mentions(first->StartMessages(), "ネットワーク上のフォルダ"));
    {
        TLocalHistory second(Data(), true);
        EXPECT_EQ(second.Access(), HistoryAccess::Off);
        EXPECT_TRUE(second.HeldElsewhere());
        const std::vector<std::string> told = second.StartMessages();
        EXPECT_TRUE(Mentions(told, "他のパソコンで使用中です。"));
        EXPECT_FALSE(Mentions(told, "ネットワーク上のフォルダ"));
    }
    first.reset();
    TLocalHistory again(Data(), true);
    EXPECT_EQ(again.Access(), HistoryAccess::Writable);
    EXPECT_FALSE(again.HeldElsewhere());
    EXPECT_TRUE(again.StartMessages().empty()); // warned once for the folder
}

// A data directory the user may only read: the history is searched, and the
// start says that it takes in nothing.
TEST_F(LocalHistory, InAReadOnlyFolderIsReadOnlyAndSaysSo) {
    // Permission bits do not stop root, so the directory would stay writable and the case could
    // not arise.
    if (geteuid() == 0)
        GTEST_SKIP() << "root may write any file; the test runs again as an ordinary user";
    SaveToFiles(4, ReadFilledFixture(), "kept");
    {
        TLocalHistory history(Data(), false);
        ASSERT_EQ(history.CatchUp(m_options), "");
    }
    const std::string before = ReadBytes(DatabaseFile());
    // Takes write permission from the directory, not from the database file. SQLite needs to
    // create its journal beside the file, so this alone prevents writing.
    chmod(Data().c_str(), 0555);
    {
        TLocalHistory history(Data(), false);
        EXPECT_EQ(history.Access(), HistoryAccess::ReadOnly);
        EXPECT_TRUE(Mentions(history.StartMessages(), "に書き込めません"));
        // Reading and recording are handed out separately: History() is there for searches while
        // Recorder() is null.
        ASSERT_NE(history.History(), nullptr);
        EXPECT_EQ(Versions(history).size(), 1u);
        EXPECT_EQ(history.Recorder(), nullptr);
    }
    // Write permission has to come back before cleanup, since deleting a file requires it on the
    // folder that holds it.
    chmod(Data().c_str(), 0755);
    EXPECT_EQ(ReadBytes(DatabaseFile()), before);
}

TEST_F(LocalHistory, AStoreRefusingSavesWritesNoFile) {
    // A store given a refusal text returns that text as the save's message and stops before the
    // slot file is written; a null history alone would still let the save through.
    TRecordedDocumentStore store(std::make_unique<TSlotDocumentStore>(Data()), nullptr, m_options,
                                 Sj("他のパソコンで使用中です。"));
    const TSaveResult saved = store.Save(ReadFilledFixture(), DocumentId::Slot(2), "x", kAnyChange);
    EXPECT_FALSE(saved.stored);
    EXPECT_EQ(saved.message, Sj("他のパソコンで使用中です。"));
    EXPECT_FALSE(store.Exists(DocumentId::Slot(2)));
}

TEST(FileSystemKind, NetworkFileSystemsAreKnownByTheirMagic) {
    // The values are long because some exceed a signed 32-bit integer: 0xFF534D42 is 4283649346,
    // above 2147483647.
    for (const long magic : {0x517BL, 0xFF534D42L, 0xFE534D42L, 0x6969L, 0x65735546L})
        EXPECT_TRUE(IsNetworkFileSystemMagic(magic)) << std::hex << magic;
    for (const long magic : {long{EXT4_SUPER_MAGIC}, long{TMPFS_MAGIC}, 0x58465342L /* xfs */})
        EXPECT_FALSE(IsNetworkFileSystemMagic(magic)) << std::hex << magic;
    const TempDir local;
    EXPECT_FALSE(OnNetworkFileSystem(local.Path()));
}

} // namespace

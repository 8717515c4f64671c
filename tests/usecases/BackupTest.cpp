// Backups of the data directory and their restore: one dated folder with
// every file and a consistent copy of the database, verified before it gets
// its name; a cancel or a failure anywhere leaves no half backup; a restore
// checks the backup whole before it replaces anything, keeps what it
// replaces, and gives the files back byte for byte.
#include "TestFiles.h"

#include "core/db/SqliteConnection.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/Sha256.h"
#include "core/usecases/BackupDataDirectory.h"
#include "core/usecases/RestoreBackup.h"

#include <gtest/gtest.h>

#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>

namespace {

namespace fs = std::filesystem;

// One fixed time is handed to every backup and restore here, so results don't depend on the clock,
// and two backups in one test compete for the same dated name.
constexpr std::int64_t kNow = 1798894500;

// Every regular file below `dir` with its bytes, by its name relative to it.
std::map<std::string, std::string> Tree(const std::string& dir) {
    // Directories get no entry of their own, so two trees that differ only in an empty folder
    // compare equal.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file())
            files[entry.path().lexically_relative(dir).generic_string()] =
                ReadBytes(entry.path().string());
    return files;
}

// The messages arrive in CP932 while the literals in this file are UTF-8, so a message is
// converted before it is searched or printed.
std::string Utf8(const std::string& cp932) {
    return cp932::ToUtf8(cp932);
}

std::vector<std::int64_t> Numbers(const std::string& database) {
    // Opened read-only, so looking at a database cannot alter the rows under test.
    db::TSqliteConnection connection(database, {.readOnly = true});
    std::vector<std::int64_t> numbers;
    for (const db::Row& row : connection.Query("SELECT n FROM t ORDER BY n"))
        numbers.push_back(std::get<std::int64_t>(row.columns[0]));
    return numbers;
}

// The data directory, the backup target and the settings folder are siblings in one temporary
// home. Members are built in declaration order: the two paths need m_home first, and m_open comes
// last so that it is destroyed first and the database is closed before its directory goes away.
class BackupFixture : public testing::Test {
  protected:
    BackupFixture() {
        fs::create_directories(m_data);
        fs::create_directories(m_target);
        fs::create_directories(m_home.File("config"));
        WriteBytes(m_data + "/SAVE001.DAT", std::string(2400, '\x81'));
        WriteBytes(m_data + "/SAVE007.DAT", std::string(2400, 'A'));
        WriteBytes(m_data + "/INDEX.DAT", "index rows\r\n");
        // Lies in the data directory but belongs to no backup; the tests take it out of what they
        // expect to be copied or kept.
        WriteBytes(m_data + "/Drive.txt", "not a data file");
        WriteBytes(Settings(), "[Option]\r\nName=x\r\n");
    }
    // The hook is set through a free function and would outlive the test, so it is cleared here
    // even when an assertion ended the test early.
    ~BackupFixture() override { SetBackupWrittenHook(nullptr); }

    std::string Settings() const { return m_home.File("config/Kestrin.INI"); }
    TBackupSources Sources() const { return {m_data, Settings()}; }
    TRestoreTargets Targets() const { return {m_data, Settings()}; }

    void AddIssued() {
        fs::create_directories(m_data + "/Issued/2027");
        WriteBytes(m_data + "/Issued/issued.csv", "header\r\nrow\r\n");
        WriteBytes(m_data + "/Issued/2027/A-1.pdf", "%PDF-1.4 copy");
    }
    // A database with rows still in its write-ahead log while `m_open` holds it.
    void AddDatabase(int rows = 200) {
        // The connection stays open after this returns, so a backup made next has to cope with a
        // live database; tests that need the file at rest reset m_open themselves.
        m_open = std::make_unique<db::TSqliteConnection>(m_data + "/Kestrin.db");
        m_open->Execute("CREATE TABLE t (n BIGINT PRIMARY KEY, s TEXT)");
        m_open->Execute("CREATE INDEX t_s ON t (s)");
        for (int n = 0; n < rows; ++n) {
            // Each row carries 300 bytes of text, which the index on s stores again, so the row
            // count sets the file size: 2000 rows hold 600000 bytes of text in the table alone.
            const std::vector<db::Value> values{std::int64_t{n},
                                                std::string(300, char('a' + n % 26))};
            m_open->Execute("INSERT INTO t VALUES (?, ?)", values);
        }
    }

    TBackupResult Backup(const backup::Progress& progress = {}) {
        return BackupDataDirectory(Sources(), m_target, kNow, progress);
    }
    std::vector<std::string> TargetEntries() const { return FileNames(m_target); }

    TempDir m_home;
    std::string m_data = m_home.File("data");
    std::string m_target = m_home.File("usb");
    std::unique_ptr<db::TSqliteConnection> m_open;
};

struct Contents {
    const char* name;
    bool database;
    bool issued;
};

// Runs the same test over data directories with and without issued documents and a database, as
// the two flags of Contents say.
class BackupContents : public BackupFixture, public testing::WithParamInterface<Contents> {};

TEST_P(BackupContents, OneDatedFolderHoldsEveryFileAndTheManifestListsThem) {
    if (GetParam().issued)
        AddIssued();
    if (GetParam().database)
        AddDatabase();
    // With a database, m_open still holds it here, so all 200 rows must reach the copy even if
    // some are only in the log.
    const TBackupResult result = Backup();
    ASSERT_EQ(result.outcome, BackupOutcome::Written) << Utf8(result.message);
    const std::vector<std::string> entries = TargetEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_TRUE(std::regex_match(entries[0], std::regex("Kestrin-backup-[0-9]{8}-[0-9]{6}")));
    EXPECT_EQ(result.folder, m_target + "/" + entries[0]);

    // The expectation starts from the source tree and loses what is not copied byte for byte. The
    // database is left out because its copy is made consistent rather than identical, and its -wal
    // and -shm files must not appear in the backup at all.
    std::map<std::string, std::string> expected = Tree(m_data);
    expected.erase("Drive.txt");
    expected.erase("Kestrin.db");
    expected.erase("Kestrin.db-wal");
    expected.erase("Kestrin.db-shm");
    // The settings file lives outside the data directory, so the backup keeps it under a Settings
    // folder of its own.
    expected["Settings/Kestrin.INI"] = ReadBytes(Settings());
    std::map<std::string, std::string> written = Tree(result.folder);
    const std::string manifest = written["MANIFEST.TXT"];
    // The manifest has no counterpart in the source, so it is set aside before the trees are
    // compared.
    written.erase("MANIFEST.TXT");
    if (GetParam().database) {
        ASSERT_EQ(written.count("Kestrin.db"), 1u);
        written.erase("Kestrin.db");
        // The copy is judged by its content: every row is there, and SQLite reports no problems,
        // which is the empty string.
        EXPECT_EQ(Numbers(result.folder + "/Kestrin.db").size(), 200u);
        EXPECT_EQ(db::TSqliteConnection(result.folder + "/Kestrin.db").IntegrityProblems(), "");
    }
    EXPECT_EQ(written, expected);
    // The pattern is the tail of a manifest line, such as " 2400 SAVE001.DAT" and a newline. The
    // leading space stops 2400 from matching the end of a longer number, and the newline stops a
    // name from matching the start of a longer one. The database is not in this map, so its line
    // is not checked here.
    for (const auto& [name, bytes] : expected)
        EXPECT_NE(manifest.find(" " + std::to_string(bytes.size()) + " " + name + "\n"),
                  std::string::npos)
            << name;
}

INSTANTIATE_TEST_SUITE_P(DataDirectories, BackupContents,
                         testing::Values(Contents{"files_only", false, false},
                                         Contents{"with_issued", false, true},
                                         Contents{"with_database", true, false},
                                         Contents{"with_both", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BackupFixture, ASecondBackupNeverGoesOverTheFirst) {
    const TBackupResult first = Backup();
    ASSERT_EQ(first.outcome, BackupOutcome::Written);
    const auto before = Tree(first.folder);
    // Changed to the same length, so an overwritten first backup would show up in the comparison
    // of bytes below.
    WriteBytes(m_data + "/SAVE001.DAT", std::string(2400, 'B'));
    const TBackupResult second = Backup();
    ASSERT_EQ(second.outcome, BackupOutcome::Written) << Utf8(second.message);
    // Both backups get kNow, so the second has to find another folder name by itself.
    EXPECT_NE(second.folder, first.folder);
    EXPECT_EQ(Tree(first.folder), before);
    EXPECT_EQ(TargetEntries().size(), 2u);
}

TEST_F(BackupFixture, ADamagedDatabaseFailsTheCheckOfItsCopyAndLeavesNoBackup) {
    AddDatabase(2000);
    // Closing the last connection lets SQLite move the log into the main file, so the damage below
    // hits the only copy of the pages.
    m_open.reset();
    // Pages in the middle of the file (the table's and its index's) overwritten.
    std::string bytes = ReadBytes(m_data + "/Kestrin.db");
    ASSERT_GT(bytes.size(), 40000u);
    // The first 8192 bytes stay intact, header included, so the file still looks like a SQLite
    // database and the fault lies in its pages.
    std::fill(bytes.begin() + 8192, bytes.begin() + 40000, '\x5a');
    WriteBytes(m_data + "/Kestrin.db", bytes);
    const TBackupResult result = Backup();
    EXPECT_EQ(result.outcome, BackupOutcome::Failed);
    EXPECT_NE(Utf8(result.message).find("Kestrin.db が壊れています"), std::string::npos)
        << Utf8(result.message);
    EXPECT_TRUE(TargetEntries().empty());
}

TEST_F(BackupFixture, AFileThatReadsBackOtherwiseFailsTheBackup) {
    // The hook gets the folder once the files are written but before they are verified. The
    // replacement has the same 2400 bytes in length, so comparing sizes would not notice it; the
    // content has to be read back.
    SetBackupWrittenHook([](const std::string& folder) {
        WriteBytes(folder + "/SAVE007.DAT", std::string(2400, 'Z'));
    });
    const TBackupResult result = Backup();
    EXPECT_EQ(result.outcome, BackupOutcome::Failed);
    EXPECT_NE(Utf8(result.message).find("SAVE007.DAT は、バックアップした時の内容ではありません"),
              std::string::npos)
        << Utf8(result.message);
    EXPECT_TRUE(TargetEntries().empty());
}

TEST_F(BackupFixture, ADatabaseAnotherConnectionKeepsLockedFailsAndIsNamed) {
    db::TSqliteConnection holder(m_data + "/Kestrin.db", {.locking = db::SqliteLocking::Exclusive});
    // Creating a table makes the holder take its lock; with exclusive locking SQLite then keeps it
    // after the statement, until the connection closes.
    holder.Execute("CREATE TABLE t (n BIGINT)");
    const TBackupResult result = Backup();
    EXPECT_EQ(result.outcome, BackupOutcome::Failed);
    EXPECT_NE(
        Utf8(result.message).find("Kestrin.db の写しを作れません。\n他のプログラムが使用中です。"),
        std::string::npos)
        << Utf8(result.message);
    EXPECT_TRUE(TargetEntries().empty());
}

TEST_F(BackupFixture, ATargetThatCannotBeWrittenIsNamed) {
    // The folder is never created, so the backup fails at its target and not at a source file.
    const TBackupResult result = BackupDataDirectory(Sources(), m_home.File("missing"), kNow, {});
    EXPECT_EQ(result.outcome, BackupOutcome::Failed);
    EXPECT_NE(Utf8(result.message).find("missing にバックアップを作れません"), std::string::npos)
        << Utf8(result.message);
}

// Cancels at the `stop`-th report; the number of reports of a whole backup
// is counted first, so every point of it is tried.
TEST_F(BackupFixture, ACancelAtAnyPointLeavesNothing) {
    AddIssued();
    AddDatabase(3000);
    int reports = 0;
    {
        // The counting run writes to a directory of its own, since a finished backup in m_target
        // would spoil the emptiness checks below.
        TempDir counted;
        ASSERT_EQ(BackupDataDirectory(Sources(), counted.Path(), kNow,
                                      [&](std::uint64_t, std::uint64_t) { return ++reports, true; })
                      .outcome,
                  BackupOutcome::Written);
    }
    // Makes sure there are enough reports for the loop to stop at different stages of the backup.
    ASSERT_GT(reports, 5);
    for (int stop = 1; stop <= reports; ++stop) {
        int seen = 0;
        const TBackupResult result =
            Backup([&](std::uint64_t, std::uint64_t) { return ++seen < stop; });
        EXPECT_EQ(result.outcome, BackupOutcome::Cancelled) << stop;
        // Also what lets the next round start from an empty target.
        EXPECT_TRUE(TargetEntries().empty()) << stop;
    }
}

TEST_F(BackupFixture, AFullDiskLeavesNoHalfBackupAndSaysWhichFile) {
    // Mounting needs privileges that an ordinary run may lack, so the test is skipped there. The
    // 64k file system cannot hold the 204800 bytes of A-2.pdf written below, while the smaller
    // files fit.
    if (mount("tmpfs", m_target.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "SKIPPED: cannot mount a small file system here: " << std::strerror(errno);
    AddIssued();
    WriteBytes(m_data + "/Issued/2027/A-2.pdf", std::string(200 * 1024, 'P'));
    const TBackupResult result = Backup();
    // Listed before unmounting, because afterwards m_target shows the plain directory underneath.
    // The checks wait until the mount is gone, so the temporary home can be removed whatever they
    // find.
    const std::vector<std::string> left = TargetEntries();
    umount2(m_target.c_str(), MNT_DETACH);
    EXPECT_EQ(result.outcome, BackupOutcome::Failed);
    EXPECT_NE(Utf8(result.message).find("A-2.pdf"), std::string::npos) << Utf8(result.message);
    // Searched in the unconverted message, as ErrnoText supplies its text in that same encoding.
    EXPECT_NE(result.message.find(ErrnoText(ENOSPC)), std::string::npos) << Utf8(result.message);
    EXPECT_TRUE(left.empty());
}

// Starts every restore test from a finished backup of a full data directory, with the database
// closed. Damaging m_backup or changing m_data is left to the single test.
class RestoreFixture : public BackupFixture {
  protected:
    void SetUp() override {
        AddIssued();
        AddDatabase();
        m_before = Tree(m_data);
        m_settings = ReadBytes(Settings());
        const TBackupResult result = Backup();
        ASSERT_EQ(result.outcome, BackupOutcome::Written) << Utf8(result.message);
        m_backup = result.folder;
        m_open.reset(); // the caller closes its connection before a restore
        // Taken again after closing, since that can fold the log into the database and remove its
        // side files; the earlier picture would no longer match an untouched directory.
        m_before = Tree(m_data);
    }
    // Changes to every kind of file after the backup.
    void ChangeEverything() {
        // Closed when this function returns, so a tree read afterwards sees the database at rest.
        // The DELETE drops 0 to 99 and leaves 100 of the 200 rows.
        db::TSqliteConnection connection(m_data + "/Kestrin.db");
        connection.Execute("DELETE FROM t WHERE n < 100");
        WriteBytes(m_data + "/SAVE001.DAT", std::string(2400, 'C'));
        // A slot the backup does not know: a restore has to take it away, not merely overwrite
        // files it has copies of.
        WriteBytes(m_data + "/SAVE050.DAT", std::string(2400, 'N'));
        // The opposite case, a file in the backup that is now gone and has to come back.
        fs::remove(m_data + "/INDEX.DAT");
        WriteBytes(m_data + "/Issued/issued.csv", "header\r\nrow\r\nrow 2\r\n");
        WriteBytes(m_data + "/Issued/2027/A-2.pdf", "%PDF-1.4 later");
        WriteBytes(Settings(), "[Option]\r\nName=changed\r\n");
    }
    std::vector<std::string> Replaced() const {
        std::vector<std::string> names;
        // Looks only at the top level of the data directory, where a restore puts the folder with
        // the files it replaced.
        for (const auto& entry : fs::directory_iterator(m_data))
            if (entry.path().filename().string().starts_with("Kestrin-replaced-"))
                names.push_back(entry.path().string());
        return names;
    }

    std::map<std::string, std::string> m_before;
    std::string m_settings;
    std::string m_backup;
};

TEST_F(RestoreFixture, ARoundTripGivesEveryFileBackByteForByteAndKeepsWhatItReplaced) {
    ChangeEverything();
    const auto changed = Tree(m_data);
    const std::string changedSettings = ReadBytes(Settings());
    const TBackupCheck check = CheckBackup(m_backup);
    ASSERT_TRUE(check.Ok()) << Utf8(check.message);
    const std::vector<std::string> replaced = ReplacedBy(Targets(), check.manifest);
    // SAVE050.DAT is not in the backup, yet it is announced too, because the restore moves it out
    // of the way.
    EXPECT_NE(std::find(replaced.begin(), replaced.end(), m_data + "/SAVE050.DAT"), replaced.end());
    EXPECT_NE(std::find(replaced.begin(), replaced.end(), Settings()), replaced.end());

    const TRestoreResult result = RestoreBackup(m_backup, check, Targets(), kNow);
    ASSERT_EQ(result.outcome, RestoreOutcome::Restored) << Utf8(result.message);
    // Exactly one folder of replaced files exists, and it is the one the result names.
    ASSERT_EQ(Replaced(), std::vector<std::string>{result.keptIn});
    auto restored = Tree(m_data);
    // That folder lies inside the data directory, so its files are dropped before comparing with
    // the state at the backup.
    std::erase_if(restored,
                  [](const auto& file) { return file.first.starts_with("Kestrin-replaced-"); });
    auto expected = m_before;
    // The restored database equals the backup's copy byte for byte, not the original file, which
    // the copy need not match.
    expected["Kestrin.db"] = ReadBytes(m_backup + "/Kestrin.db");
    EXPECT_EQ(restored, expected);
    EXPECT_EQ(ReadBytes(Settings()), m_settings);
    // All 200 rows are back, where the changed database had 100.
    EXPECT_EQ(Numbers(m_data + "/Kestrin.db").size(), 200u);

    auto kept = Tree(result.keptIn);
    EXPECT_EQ(kept["Settings/Kestrin.INI"], changedSettings);
    kept.erase("Settings/Kestrin.INI");
    // The kept files are the changed ones, SAVE050.DAT and the later A-2.pdf included. Drive.txt
    // is no part of a restore, so it stays where it was and is not among them.
    auto changedFiles = changed;
    changedFiles.erase("Drive.txt");
    EXPECT_EQ(kept, changedFiles);
}

// One way to spoil a finished backup, with a piece of the message that CheckBackup must then give.
struct Damage {
    const char* name;
    const char* file; // in the backup, empty for the manifest removed
    // Null removes the file instead of rewriting it.
    const char* bytes;
    const char* message;
};

class RestoreCheck : public RestoreFixture, public testing::WithParamInterface<Damage> {};

TEST_P(RestoreCheck, ABackupChangedSinceIsRefusedBeforeAnythingIsReplaced) {
    const Damage& damage = GetParam();
    const std::string path = m_backup + "/" + damage.file;
    // Decides by the pointer alone, so the same test covers altered and absent files, the manifest
    // among them.
    if (damage.bytes)
        WriteBytes(path, damage.bytes);
    else
        fs::remove(path);
    const TBackupCheck check = CheckBackup(m_backup);
    EXPECT_FALSE(check.Ok());
    EXPECT_NE(Utf8(check.message).find(damage.message), std::string::npos) << Utf8(check.message);
    // The check fails with the data directory and settings exactly as they were when the backup
    // was finished.
    EXPECT_EQ(Tree(m_data), m_before);
    EXPECT_EQ(ReadBytes(Settings()), m_settings);
}

INSTANTIATE_TEST_SUITE_P(
    Backups, RestoreCheck,
    testing::Values(
        Damage{"slot_changed", "SAVE001.DAT", "changed",
               "SAVE001.DAT は、バックアップした時の内容ではありません"},
        Damage{"copy_removed", "Issued/2027/A-1.pdf", nullptr, "A-1.pdf がありません"},
        Damage{"database_replaced", "Kestrin.db", "not a database at all",
               "Kestrin.db は、バックアップした時の内容ではありません"},
        Damage{"no_manifest", "MANIFEST.TXT", nullptr,
               "このプログラムのバックアップではありません"},
        Damage{
            "manifest_steps_out", "MANIFEST.TXT",
            "Kestrin backup 1\n"
            "0000000000000000000000000000000000000000000000000000000000000000 1 Issued/../../x\n",
            "MANIFEST.TXT が読み取れません"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RestoreFixture, ADatabaseThatFailsItsOwnCheckIsRefused) {
    // A damaged copy with a manifest that matches it: only SQLite's check finds it.
    std::string bytes = ReadBytes(m_backup + "/Kestrin.db");
    // The first 4096 bytes are kept, so the file still begins with a valid SQLite header and only
    // what follows is ruined.
    std::fill(bytes.begin() + 4096, bytes.end(), '\x5a');
    WriteBytes(m_backup + "/Kestrin.db", bytes);
    std::string manifest = ReadBytes(m_backup + "/MANIFEST.TXT");
    // Finds the end of the database's line by its name; searching back for the previous newline
    // and adding one gives the line's start. The hash and size between the two are replaced, and
    // the name stays.
    const std::size_t line = manifest.find(" Kestrin.db\n");
    const std::size_t start = manifest.rfind('\n', line) + 1;
    manifest.replace(start, line - start, Sha256Hex(bytes) + " " + std::to_string(bytes.size()));
    // Hash and size now agree with the damaged file, so comparing it with the manifest cannot be
    // what refuses it.
    WriteBytes(m_backup + "/MANIFEST.TXT", manifest);
    const TBackupCheck check = CheckBackup(m_backup);
    EXPECT_FALSE(check.Ok());
    EXPECT_NE(Utf8(check.message).find("Kestrin.db が壊れています"), std::string::npos)
        << Utf8(check.message);
}

TEST_F(RestoreFixture, ACancelWhileKeepingReplacesNothing) {
    ChangeEverything();
    const auto changed = Tree(m_data);
    // One check serves all the rounds, because a cancelled restore leaves the backup as it was.
    const TBackupCheck check = CheckBackup(m_backup);
    ASSERT_TRUE(check.Ok());
    // The first six reports come while the present files are still being kept, before any of them
    // is replaced, so a cancel at each must leave nothing behind.
    for (int stop = 1; stop <= 6; ++stop) {
        int seen = 0;
        const TRestoreResult result =
            RestoreBackup(m_backup, check, Targets(), kNow,
                          [&](std::uint64_t, std::uint64_t) { return ++seen < stop; });
        EXPECT_EQ(result.outcome, RestoreOutcome::Cancelled) << stop;
        // Files left in a Kestrin-replaced folder would show up here too, as the tree covers the
        // whole data directory.
        EXPECT_EQ(Tree(m_data), changed) << stop;
    }
}

TEST_F(RestoreFixture, AFileChangedAfterTheCheckStopsTheRestoreAndNamesTheKeptFolder) {
    const TBackupCheck check = CheckBackup(m_backup);
    ASSERT_TRUE(check.Ok());
    // Changed after the check passed and with the same length, so the restore must compare the
    // content again as it copies.
    WriteBytes(m_backup + "/SAVE007.DAT", std::string(2400, 'X'));
    const TRestoreResult result = RestoreBackup(m_backup, check, Targets(), kNow);
    EXPECT_EQ(result.outcome, RestoreOutcome::Failed);
    EXPECT_NE(Utf8(result.message).find("SAVE007.DAT は、確かめた後で変わりました"),
              std::string::npos)
        << Utf8(result.message);
    // Only the last part of the path is looked for: the text after the final slash is the folder's
    // own name.
    EXPECT_NE(result.message.find(result.keptIn.substr(result.keptIn.rfind('/') + 1)),
              std::string::npos);
    // The altered X bytes never reached the data directory; the slot still holds the A bytes it
    // had before the restore.
    EXPECT_EQ(ReadBytes(m_data + "/SAVE007.DAT"), std::string(2400, 'A'));
}

} // namespace

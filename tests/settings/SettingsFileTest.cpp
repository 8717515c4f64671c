// The key table of the settings file: defaults, hand-written files, texts that
// do not convert and the data directory key.
#include "core/settings/SettingsFile.h"
#include "core/settings/StoredSettings.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/IniFile.h"
#include "core/platform/Paths.h"

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Returns the raw bytes of a fixture, so a test can use the same call both to lay down the
// starting file and to check afterwards that nothing in it changed.
std::string Fixture(const char* name) {
    return ReadBytes(fs::path(KESTRIN_FIXTURES_DIR) / "settings" / name);
}

// Gives each test its own temporary directory that serves as the home, so the settings file and
// the default data directory are both found inside it.
class SettingsFileTest : public ::testing::Test {
  protected:
    // The default Drive text is derived from the environment. With XDG_DOCUMENTS_DIR unset and a
    // Documents directory present under HOME, it becomes Documents/Kestrin in the temporary home,
    // whatever the account running the tests has configured.
    void SetUp() override {
        setenv("HOME", m_dir.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (m_dir / "config").c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        fs::create_directory(m_dir / "Documents");
    }
    // The hook is set globally, not per file object, so it would outlive the test that set it.
    // SavingReplacesTheFileOnce leaves its hook in place, and that hook refers to a local counter,
    // so it must be gone before the next test writes anything.
    void TearDown() override { atomicfile::SetFaultHook(nullptr); }
    std::string IniPath() const { return (m_dir / "Kestrin.INI").string(); }

    // Reads keys, recording each conversion error reported.
    std::string Read(const TIniFile& ini, SettingKey key) {
        // Builds a new reader for each call, but the errors gather in m_reported across calls.
        // That lets a test read many keys and check once at the end that nothing was reported.
        const TSettingsReader reader(
            ini, [this](const std::string& message) { m_reported.push_back(message); });
        return reader.Text(key);
    }

    TempDir m_home;
    // Initialised from m_home, so it has to stay declared after it: members are constructed in
    // declaration order.
    fs::path m_dir{m_home.Path()};
    std::vector<std::string> m_reported;
};

TEST_F(SettingsFileTest, EveryKeyHasItsDefaultWithoutAFile) {
    const TIniFile ini(IniPath());
    const std::map<SettingKey, std::string> expected{
        {SettingKey::Reduce, Sj("値　引　き")},
        {SettingKey::OW_Check, "1"},
        {SettingKey::TabNote, "0"},
        {SettingKey::K_code, "1"},
        {SettingKey::Meisyo, ""},
        {SettingKey::Furi2, ""},
        {SettingKey::Syohi, "3"},
        {SettingKey::Gengo, ""},
        {SettingKey::Keisyo, ""},
        {SettingKey::Skip1v, " 0"},
        {SettingKey::Skip22, " 0"},
        {SettingKey::Meisyo2, ""},
        {SettingKey::Info1, Sj("自社情報1")},
        {SettingKey::Info2, Sj("自社情報2")},
        {SettingKey::Drive, (m_dir / "Documents" / "Kestrin").string()},
        {SettingKey::Meisai, "0"},
        {SettingKey::Goukei, "0"},
        {SettingKey::PrnPos, " 0"},
        {SettingKey::Tourokuno, ""},
        {SettingKey::Tourokuno2, ""},
        {SettingKey::Syohi2, "8"},
        {SettingKey::Hasu, "0"},
        {SettingKey::Hikae, "1"},
        {SettingKey::Connection, ""},
    };
    for (const auto& [key, text] : expected) {
        EXPECT_EQ(Read(ini, key), text) << Setting(key).name;
    }
    EXPECT_TRUE(m_reported.empty());
    EXPECT_FALSE(fs::exists(IniPath())) << "reading never creates the file";
}

TEST_F(SettingsFileTest, TableFollowsTheKeyOrderAndSavesOnlySectionOption) {
    std::vector<std::string> saved;
    for (const TSettingKey& key : SettingKeys()) {
        EXPECT_EQ(&Setting(key.id), &key);
        if (key.saved) {
            EXPECT_STREQ(key.section, "Option");
            saved.push_back(key.name);
        }
    }
    const std::vector<std::string> order{
        "Meisyo", "Adrs1", "Adrs2", "Telno", "Furi1", "Furi2", "Syohi", "Gengo", "Keisyo", "Skip1v",
        "Skip1h", "Skip21", "Skip22", "Drive", "Meisai", "Goukei", "PrnPos",
        // newer keys after those of older versions
        "Tourokuno", "Syohi2", "Hasu", "Hikae", "Uchizei", "SeiriFormat"};
    EXPECT_EQ(saved, order);
}

TEST_F(SettingsFileTest, RunOptionsAndSecondCompanyFromAHandWrittenFile) {
    WriteBytes(IniPath(), Fixture("hand_written.ini"));
    const TIniFile ini(IniPath());
    const TSettingsReader reader(
        ini, [this](const std::string& message) { m_reported.push_back(message); });

    const TRunOptions run = ReadRunOptions(reader);
    EXPECT_EQ(run.Reduce, Sj("お値引き"));
    EXPECT_EQ(run.OW_Check, 0);
    EXPECT_EQ(run.TabNote, 1);
    EXPECT_EQ(run.K_code, 2);

    // One call fills the second company and also Info1 and Info2, which sit directly in the record
    // and not inside Company2. The text expected for Info2 is the same as that key's default.
    TOptionRec options;
    ReadCompany2(reader, options);
    EXPECT_EQ(options.Company2.Meisyo.str(), Sj("第二商会"));
    EXPECT_EQ(options.Company2.Telno.str(), Sj("TEL 03-0000-0000"));
    EXPECT_EQ(options.Company2.Furi2.str(), "");
    EXPECT_EQ(options.Info1.str(), Sj("本店"));
    EXPECT_EQ(options.Info2.str(), Sj("自社情報2"));

    EXPECT_EQ(reader.Text(SettingKey::Meisyo), Sj("株式会社　北風"));
    EXPECT_EQ(reader.Text(SettingKey::Syohi), "10");
    EXPECT_EQ(reader.Text(SettingKey::Skip1v), "-2.5");
    EXPECT_TRUE(m_reported.empty());
}

// The server for the shared documents: the key, or the environment variable
// over it; a password or an unreadable value is refused without quoting it.
TEST_F(SettingsFileTest, DatabaseConnectionFromTheKeyOrTheEnvironment) {
    const struct {
        const char* key;         // nullptr: no such key
        const char* environment; // nullptr: not set
        const char* connection;
        const char* refusalNames; // nullptr: not refused
    } cases[] = {
        {nullptr, nullptr, "", nullptr},
        {"", nullptr, "", nullptr},
        {"service=kestrin", nullptr, "service=kestrin", nullptr},
        {"kestrin", nullptr, "kestrin", nullptr},
        {"host=office dbname=kestrin sslmode=require", nullptr,
         "host=office dbname=kestrin sslmode=require", nullptr},
        {"host=office", "host=test dbname=t", "host=test dbname=t", nullptr},
        {"host=office", "", "", nullptr},
        {nullptr, "service=kestrin", "service=kestrin", nullptr},
        {"host=office password=Secret9", nullptr, "", "Kestrin.INI の [Database] Connection"},
        {"host=office password=Secret9", "service=kestrin", "service=kestrin", nullptr},
        {nullptr, "postgresql://kestrin:Secret9@office/kestrin", "", "環境変数 KESTRIN_DATABASE"},
        {"host='office Secret9", nullptr, "", "Kestrin.INI の [Database] Connection"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key ? c.key : "(no key)") + " / " +
                     (c.environment ? c.environment : "(not set)"));
        WriteBytes(IniPath(), c.key ? std::string("[Database]\r\nConnection=") + c.key + "\r\n"
                                    : std::string("[Option]\r\nMeisyo=X\r\n"));
        const TIniFile ini(IniPath());
        const TSettingsReader reader(
            ini, [this](const std::string& message) { m_reported.push_back(message); });
        const TDatabaseSetting setting = ReadDatabaseSetting(reader, c.environment);
        EXPECT_EQ(setting.Connection, c.connection);
        if (c.refusalNames) {
            EXPECT_NE(setting.Refused.find(Sj(c.refusalNames)), std::string::npos);
            EXPECT_EQ(setting.Refused.find("Secret9"), std::string::npos);
        } else {
            EXPECT_EQ(setting.Refused, "");
        }
    }
    EXPECT_TRUE(m_reported.empty());
}

TEST_F(SettingsFileTest, APasswordInTheConnectionIsRefusedNamingThePasswordFile) {
    WriteBytes(IniPath(), "[Database]\r\nConnection=host=office password=Secret9\r\n");
    const TIniFile ini(IniPath());
    const TSettingsReader reader(ini, [](const std::string&) {});
    EXPECT_NE(ReadDatabaseSetting(reader, nullptr).Refused.find("~/.pgpass"), std::string::npos);
}

TEST_F(SettingsFileTest, StoredSettingsCarryTheConnectionWithTheEnvironmentOverIt) {
    WriteBytes(IniPath(), "[Database]\r\nConnection=service=kestrin\r\n");
    const TIniFile ini(IniPath());
    unsetenv("KESTRIN_DATABASE");
    EXPECT_EQ(ReadStoredSettings(ini, [](const std::string&) {}).Database.Connection,
              "service=kestrin");
    setenv("KESTRIN_DATABASE", "host=elsewhere", 1);
    EXPECT_EQ(ReadStoredSettings(ini, [](const std::string&) {}).Database.Connection,
              "host=elsewhere");
    unsetenv("KESTRIN_DATABASE");
}

TEST_F(SettingsFileTest, SecondSetRegistrationNumberIsNormalisedOrDropped) {
    // Full-width letters and digits are turned into ASCII and the t into a capital, so the first
    // case ends as T and thirteen digits. T71234567 has only eight digits and becomes empty.
    const struct {
        const char* stored; // UTF-8
        const char* kept;
    } cases[] = {{"ｔ７１２３４５６７８９０１２", "T7123456789012"},
                 {"T6123456789012", "T6123456789012"}, // hand-written: kept as written
                 {"T71234567", ""},
                 {"", ""}};
    for (const auto& c : cases) {
        WriteBytes(IniPath(), "[Option2]\r\nTourokuno=" + Sj(c.stored) + "\r\n");
        const TIniFile ini(IniPath());
        // Dropping an unusable number is silent: any report fails the test. FAIL() returns from
        // the enclosing function without a value, so it needs a callback that returns void.
        const TSettingsReader reader(ini, [](const std::string&) { FAIL(); });
        TOptionRec options;
        ReadCompany2(reader, options);
        EXPECT_EQ(options.Company2.Tourokuno.str(), c.kept) << c.stored;
        // The number belongs to the second set only; reading it must leave the first company's
        // number empty.
        EXPECT_TRUE(options.Company1.Tourokuno.empty());
    }
}

TEST_F(SettingsFileTest, TextsInSecondSetAreCutToTheirCapacity) {
    // Each kana takes two bytes in code page 932, so the 40 bytes kept are twenty whole characters
    // and the cut does not split one. The X added for Info1 lies beyond the cut and must not show.
    const std::string longName = Sj("ながいながいながいながいながいながいながいながい");
    WriteBytes(IniPath(), "[Option2]\r\nMeisyo=" + longName + "\r\nInfo1=" + longName + "X\r\n");
    const TIniFile ini(IniPath());
    const TSettingsReader reader(ini, [](const std::string&) { FAIL(); });
    TOptionRec options;
    ReadCompany2(reader, options);
    EXPECT_EQ(options.Company2.Meisyo.str(), longName.substr(0, 40));
    EXPECT_EQ(options.Info1.str(), longName.substr(0, 40));
}

// One bad line, placed under the section the table gives for its key, with the default text and
// the full message expected from it.
struct BadKeyCase {
    const char* line;
    SettingKey key;
    const char* fallback;
    const char* message; // UTF-8
};

TEST_F(SettingsFileTest, ATextThatDoesNotConvertIsReportedOnceAndTheDefaultStands) {
    // A key that is present but empty, like TabNote here, is an error, whereas a missing key takes
    // its default silently. Goukei rejects 2.5 because it must be an integer, while the Skip keys
    // accept decimals and so get the other wording. The lower-case skip1v is still found, and the
    // message shows the spelling from the table.
    const BadKeyCase cases[] = {
        {"OW_Check=x", SettingKey::OW_Check, "1",
         "Kestrin.INI の [ExeMode] OW_Check の値「x」は整数ではありません。既定値を使います。"},
        {"TabNote=", SettingKey::TabNote, "0",
         "Kestrin.INI の [ExeMode] TabNote の値「」は整数ではありません。既定値を使います。"},
        {"K_code=1-2", SettingKey::K_code, "1",
         "Kestrin.INI の [ExeMode] K_code の値「1-2」は整数ではありません。既定値を使います。"},
        {"Syohi=a", SettingKey::Syohi, "3",
         "Kestrin.INI の [Option] Syohi の値「a」は整数ではありません。既定値を使います。"},
        {"Meisai=-", SettingKey::Meisai, "0",
         "Kestrin.INI の [Option] Meisai の値「-」は整数ではありません。既定値を使います。"},
        {"Goukei=2.5", SettingKey::Goukei, "0",
         "Kestrin.INI の [Option] Goukei の値「2.5」は整数ではありません。既定値を使います。"},
        {"PrnPos=U", SettingKey::PrnPos, " 0",
         "Kestrin.INI の [Option] PrnPos の値「U」は整数ではありません。既定値を使います。"},
        {"Skip22=.", SettingKey::Skip22, " 0",
         "Kestrin.INI の [Option] Skip22 の値「.」は数値ではありません。既定値を使います。"},
        {"skip1v=1-2", SettingKey::Skip1v, " 0",
         "Kestrin.INI の [Option] Skip1v の値「1-2」は数値ではありません。既定値を使います。"},
    };
    for (const BadKeyCase& c : cases) {
        const TSettingKey& key = Setting(c.key);
        WriteBytes(IniPath(),
                   "[" + std::string(key.section) + "]\r\n" + c.line + "\r\nMeisyo=ABC\r\n");
        // The vector is shared by all cases, so without this the check for exactly one report
        // would fail from the second case on.
        m_reported.clear();
        const TIniFile ini(IniPath());
        const TSettingsReader reader(
            ini, [this](const std::string& message) { m_reported.push_back(message); });
        EXPECT_EQ(reader.Text(c.key), c.fallback) << c.line;
        // Has to be an ASSERT, since the next line reads element 0 and must not run on an empty
        // vector.
        ASSERT_EQ(m_reported.size(), 1u) << c.line;
        // Reports arrive in code page 932, while the expected texts are UTF-8 literals.
        EXPECT_EQ(cp932::ToUtf8(m_reported[0]), c.message);
    }
}

TEST_F(SettingsFileTest, LoadingGoesOnAfterABadIntegerKey) {
    // TabNote and K_code are given values that differ from their defaults of 0 and 1, so the
    // checks below show that they were really read after OW_Check failed.
    WriteBytes(IniPath(), "[ExeMode]\r\nOW_Check=no\r\nTabNote=1\r\nK_code=0\r\n");
    const TIniFile ini(IniPath());
    int reports = 0;
    const TSettingsReader reader(ini, [&](const std::string&) { ++reports; });
    const TRunOptions run = ReadRunOptions(reader);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(run.OW_Check, 1);
    EXPECT_EQ(run.TabNote, 1);
    EXPECT_EQ(run.K_code, 0);
}

// The saved keys go into the file at once: a failure at any point leaves the
// file as it was, never half-saved.
TEST_F(SettingsFileTest, AFailedWriteRaisesTheWriteErrorAndChangesNothing) {
    WriteBytes(IniPath(), Fixture("hand_written.ini"));
    TIniFile ini(IniPath());
    atomicfile::SetFaultHook(
        [&](const char* step) { return std::strcmp(step, "write") == 0 ? ENOSPC : 0; });
    std::vector<std::string> asked;
    EXPECT_THROW(WriteSettings(ini,
                               [&](SettingKey key) {
                                   asked.push_back(Setting(key).name);
                                   return std::string("1");
                               }),
                 EWriteError);
    atomicfile::SetFaultHook(nullptr);
    EXPECT_EQ(asked.size(), 23u); // every saved key, the six newer ones included
    EXPECT_EQ(ReadBytes(IniPath()), Fixture("hand_written.ini"));
}

TEST_F(SettingsFileTest, AValueThatCannotBeGivenWritesNoKeyAtAll) {
    WriteBytes(IniPath(), Fixture("hand_written.ini"));
    TIniFile ini(IniPath());
    EXPECT_THROW(WriteSettings(ini,
                               [&](SettingKey key) {
                                   // Drive comes after thirteen other saved keys in the table, so
                                   // this fails in the middle of the list, where a key-by-key save
                                   // would already have changed the file.
                                   if (key == SettingKey::Drive)
                                       ThrowWriteError(IniPath(), "no name");
                                   return std::string("1");
                               }),
                 EWriteError);
    EXPECT_EQ(ReadBytes(IniPath()), Fixture("hand_written.ini"));
}

TEST_F(SettingsFileTest, SavingReplacesTheFileOnce) {
    WriteBytes(IniPath(), Fixture("hand_written.ini"));
    TIniFile ini(IniPath());
    int renames = 0;
    // Used only as a counter: it returns 0 for every step, so the save runs normally. A single
    // rename for all the keys means they reach the file in one replacement.
    atomicfile::SetFaultHook([&](const char* step) {
        renames += std::strcmp(step, "rename") == 0;
        return 0;
    });
    WriteSettings(ini, [](SettingKey) { return std::string("1"); });
    EXPECT_EQ(renames, 1);
}

// Saves killed at random moments leave the file as it was before a save or
// after one, never with some of the keys written. Bounded by the number of
// kills.
TEST_F(SettingsFileTest, KilledSavesLeaveTheFileWholeBeforeOrAfter) {
    constexpr int kKills = 30;
    const auto save = [&](const std::string& path, const char* value) {
        TIniFile ini(path);
        WriteSettings(ini, [value](SettingKey) { return std::string(value); });
    };
    // Collects every content the file may legally have: the untouched fixture, and the result of
    // saving each value both straight from the fixture and after the other value. Anything else
    // found after a kill is a partly saved file.
    std::set<std::string> whole{Fixture("hand_written.ini")};
    for (const char* value : {"1", "2"}) {
        const std::string path = (m_dir / "expected.ini").string();
        WriteBytes(path, Fixture("hand_written.ini"));
        save(path, value);
        save(path, value); // the second save changes nothing
        whole.insert(ReadBytes(path));
        WriteBytes(path, Fixture("hand_written.ini"));
        save(path, value[0] == '1' ? "2" : "1");
        save(path, value);
        whole.insert(ReadBytes(path));
    }
    WriteBytes(IniPath(), Fixture("hand_written.ini"));
    // The fixed seed repeats the same series of delays in each run, though the exact point of each
    // kill still depends on scheduling.
    std::mt19937 random(7);
    for (int kill = 0; kill < kKills; ++kill) {
        const pid_t pid = ::fork();
        // Must stop the test when fork fails: the pid would be -1, and kill with -1 signals every
        // process the caller may signal.
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // The child never leaves this loop by itself, so it cannot return into the test
            // framework and run the remaining tests a second time. Only the kill below ends it.
            for (int i = 0;; ++i)
                save(IniPath(), i % 2 ? "2" : "1");
        }
        // Waits 0 to 2999 microseconds, so some kills may land before the first save. The waitpid
        // that follows makes sure the child is gone before the file is read. The file is not reset
        // between rounds, so the next child starts from whatever this one left.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ASSERT_TRUE(whole.contains(ReadBytes(IniPath()))) << "kill " << kill;
    }
}

TEST(DataPathTest, DriveKeyToDataDirectory) {
    // Stored texts are in code page 932 and the result is UTF-8. A trailing slash is dropped, so
    // /srv/data/ gives /srv/data and the root gives an empty path. A backslash is an ordinary
    // character and stays.
    const std::pair<const char*, const char*> cases[] = {
        {"/", ""},
        {"/srv/data", "/srv/data"},
        {"/srv/data/", "/srv/data"},
        {"/home/太郎/書類", "/home/太郎/書類"},
        {"/tmp/a\\b", "/tmp/a\\b"},
    };
    for (const auto& [stored, dataPath] : cases) {
        EXPECT_EQ(DataPathFromDrive(Sj(stored)), dataPath) << stored;
    }
}

TEST(DataPathTest, DataDirectoryToDriveKey) {
    // The empty path is written as a slash and not as an empty text, because an empty Drive is
    // read back as the default data directory. With this, the root survives a save and a load.
    const std::pair<const char*, const char*> cases[] = {
        {"", "/"},
        {"/srv/data", "/srv/data"},
        {"/home/太郎/書類", "/home/太郎/書類"},
        {"/tmp/a\\b", "/tmp/a\\b"},
    };
    for (const auto& [dataPath, stored] : cases) {
        EXPECT_EQ(DriveFromDataPath(dataPath), Sj(stored)) << dataPath;
    }
}

TEST(DataPathTest, APathCodePage932CannotHoldHasNoDriveText) {
    // These four bytes are one emoji, which code page 932 has no character for. The result is no
    // value at all, not a text with a substitute character in it.
    EXPECT_FALSE(DriveFromDataPath("/home/\xF0\x9F\x98\x80").has_value());
}

// Under a home like ".../müller" the default data directory keeps its name:
// it is stored as an empty Drive, never garbled, and read back as itself.
TEST(DataPathTest, DefaultDataDirectoryCodePage932CannotHoldIsAnEmptyDrive) {
    const TEnvOverride documents("XDG_DOCUMENTS_DIR", "/home/m\xC3\xBCller/Documents");
    const std::string dataPath = "/home/m\xC3\xBCller/Documents/Kestrin";
    EXPECT_EQ(Setting(SettingKey::Drive).defaultText(), "");
    EXPECT_EQ(DataPathFromDrive(""), dataPath);
    // An empty text and no value are different answers: the first can be stored and leads back to
    // the default directory, the second means the path cannot be stored.
    EXPECT_EQ(DriveFromDataPath(dataPath), std::string());
    // Only the default directory itself may become an empty Drive. Another directory under the
    // same home would be read back as the default, so it has to be refused.
    EXPECT_FALSE(DriveFromDataPath("/home/m\xC3\xBCller/other").has_value());
}

} // namespace

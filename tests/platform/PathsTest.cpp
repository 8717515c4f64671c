#include "core/platform/Paths.h"
#include "core/platform/IniFile.h"

#include "TestFiles.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

struct PathCase {
    const char* given;
    const char* held;
};

// googletest calls this to show a failing case; without it the struct would appear as raw bytes.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << '"' << c.given << '"';
}

class DataPathTable : public testing::TestWithParam<PathCase> {};

TEST_P(DataPathTable, HeldWithoutTrailingSlash) {
    EXPECT_EQ(paths::NormalizeDataPath(GetParam().given), GetParam().held);
}

// The root is held as an empty string because DataFile adds the slash itself: "" and "SAVE001.DAT"
// give "/SAVE001.DAT".
INSTANTIATE_TEST_SUITE_P(Paths, DataPathTable,
                         testing::Values(PathCase{"/", ""}, PathCase{"", ""}, PathCase{"//", ""},
                                         PathCase{"/home/a/", "/home/a"},
                                         PathCase{"/home/a", "/home/a"},
                                         PathCase{"/home/Data//", "/home/Data"}));

TEST(Paths, DataFileJoinsWithASlash) {
    EXPECT_EQ(paths::DataFile("", "SAVE001.DAT"), "/SAVE001.DAT");
    EXPECT_EQ(paths::DataFile("/home/a/Kestrin", "INDEX.DAT"), "/home/a/Kestrin/INDEX.DAT");
}

class DirectoryTable : public testing::TestWithParam<PathCase> {};

TEST_P(DirectoryTable, TheFolderHoldingAPath) {
    EXPECT_EQ(paths::DirectoryOf(GetParam().given), GetParam().held);
}

INSTANTIATE_TEST_SUITE_P(Paths, DirectoryTable,
                         testing::Values(PathCase{"/home/a/INDEX.DAT", "/home/a"},
                                         PathCase{"/INDEX.DAT", "/"}, PathCase{"INDEX.DAT", "."},
                                         PathCase{"data/INDEX.DAT", "data"}));

TEST(Paths, InFolderFollowsLinksAndNeedsAWholeName) {
    const TempDir dir;
    namespace fs = std::filesystem;
    const std::string issued = dir.File("Issued");
    fs::create_directories(issued + "/2026");
    // Shares the prefix "Issued", so a plain comparison of leading characters would wrongly count
    // it as inside.
    fs::create_directories(dir.File("Issued2"));
    fs::create_directory_symlink(issued, dir.File("link"));
    std::ofstream(issued + "/2026/copy.pdf") << "%PDF-";
    fs::create_symlink(issued + "/2026/copy.pdf", dir.File("copy-link.pdf"));
    struct Case {
        std::string path;
        bool inside;
    };
    // The new.pdf files do not exist; a path still counts as inside when its parent folder
    // resolves to one within Issued.
    for (const Case& c :
         {Case{issued + "/issued.csv", true}, Case{issued + "/2026/new.pdf", true},
          Case{dir.File("link/2026/new.pdf"), true}, Case{dir.File("copy-link.pdf"), true},
          Case{dir.File("Issued2/new.pdf"), false}, Case{dir.File("new.pdf"), false},
          Case{dir.File("missing/new.pdf"), false}})
        EXPECT_EQ(paths::InFolder(c.path, issued), c.inside) << c.path;
    EXPECT_FALSE(paths::InFolder(dir.File("new.pdf"), dir.File("missing")));
}

TEST(Paths, ProgramDirHoldsTheRunningProgram) {
    // Tied to the name of the test executable; renaming that target breaks this check.
    EXPECT_TRUE(std::filesystem::exists(paths::ProgramDir() + "/platform_core_tests"));
}

class UserDirs : public testing::Test {
  protected:
    TempDir m_home;
    TEnvOverride m_homeEnv{"HOME", m_home.Path()};
    TEnvOverride m_config{"XDG_CONFIG_HOME", std::nullopt};
    TEnvOverride m_state{"XDG_STATE_HOME", std::nullopt};
    TEnvOverride m_documents{"XDG_DOCUMENTS_DIR", std::nullopt};
    ~UserDirs() override { paths::SetDesktopDocumentsDir(std::string()); }
};

TEST_F(UserDirs, DocumentsFallBackToHome) {
    EXPECT_EQ(paths::DocumentsDir(), m_home.Path());
    EXPECT_EQ(paths::DefaultDataPath(), m_home.Path() + "/Kestrin");
    // The next call sees the new folder, so the answer is not cached from the first one.
    std::filesystem::create_directory(m_home.File("Documents"));
    EXPECT_EQ(paths::DocumentsDir(), m_home.File("Documents"));
}

// The desktop's folder as the window side gives it (its user-dirs.dirs is
// read there), while it exists; $XDG_DOCUMENTS_DIR before it.
TEST_F(UserDirs, DocumentsFromTheDesktopFolderGiven) {
    std::filesystem::create_directory(m_home.File("Documents"));
    paths::SetDesktopDocumentsDir(m_home.File("ドキュメント"));
    EXPECT_EQ(paths::DocumentsDir(), m_home.File("Documents"));
    std::filesystem::create_directory(m_home.File("ドキュメント"));
    EXPECT_EQ(paths::DocumentsDir(), m_home.File("ドキュメント"));
    EXPECT_EQ(paths::DefaultDataPath(), m_home.File("ドキュメント/Kestrin"));
    const TEnvOverride documents("XDG_DOCUMENTS_DIR", "/srv/docs");
    EXPECT_EQ(paths::DocumentsDir(), "/srv/docs");
    EXPECT_EQ(paths::DefaultDataPath(), "/srv/docs/Kestrin");
}

TEST_F(UserDirs, SettingsFileInTheConfigFolder) {
    EXPECT_EQ(SettingsFilePath(), m_home.File(".config/kestrin/Kestrin.INI"));
    const TEnvOverride config("XDG_CONFIG_HOME", "/etc/xdg-test");
    EXPECT_EQ(SettingsFilePath(), "/etc/xdg-test/kestrin/Kestrin.INI");
}

TEST_F(UserDirs, StateFolderFromTheEnvironmentWhenAbsolute) {
    EXPECT_EQ(paths::StateHome(), m_home.File(".local/state"));
    {
        const TEnvOverride state("XDG_STATE_HOME", "/var/tmp/state-test");
        EXPECT_EQ(paths::StateHome(), "/var/tmp/state-test");
    }
    const TEnvOverride relative("XDG_STATE_HOME", "state");
    EXPECT_EQ(paths::StateHome(), m_home.File(".local/state"));
}

TEST_F(UserDirs, SettingsFileBesideTheProgramWhenOneIsThere) {
    const std::string portable = paths::ProgramDir() + "/Kestrin.INI";
    // Stops before a settings file already there is overwritten and then deleted below.
    ASSERT_FALSE(std::filesystem::exists(portable)) << portable;
    WriteBytes(portable, "[Position]\r\n");
    EXPECT_EQ(SettingsFilePath(), portable);
    // A file left here would redirect SettingsFilePath in later tests as well.
    std::filesystem::remove(portable);
    EXPECT_EQ(SettingsFilePath(), m_home.File(".config/kestrin/Kestrin.INI"));
}

} // namespace

#include "platform/AtomicFile.h"

#include "TestFiles.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class AtomicReplace : public testing::Test {
  protected:
    void TearDown() override { atomicfile::SetFaultHook(nullptr); }

    TempDir m_dir;
    std::string m_path = m_dir.File("SAVE001.DAT");
};

TEST_F(AtomicReplace, WritesANewFileAndReplacesAnOldOne) {
    EXPECT_EQ(atomicfile::Replace(m_path, "first\r\n"), "");
    EXPECT_EQ(ReadBytes(m_path), "first\r\n");
    const std::string big(3 * 1024 * 1024 + 17, 'z');
    EXPECT_EQ(atomicfile::Replace(m_path, big), "");
    EXPECT_EQ(ReadBytes(m_path), big);
    EXPECT_EQ(atomicfile::Replace(m_path, ""), "");
    EXPECT_EQ(ReadBytes(m_path), "");
    EXPECT_EQ(Names(m_dir.Path()), std::vector<std::string>{"SAVE001.DAT"});
}

TEST_F(AtomicReplace, KeepsThePermissionsOfTheReplacedFile) {
    WriteBytes(m_path, "old");
    ::chmod(m_path.c_str(), 0640);
    ASSERT_EQ(atomicfile::Replace(m_path, "new"), "");
    struct stat info {};
    ASSERT_EQ(::stat(m_path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

class AtomicFault : public AtomicReplace, public testing::WithParamInterface<const char*> {};

TEST_P(AtomicFault, FailedStepLeavesTheOldFileWholeAndNoTemporaryFile) {
    const std::string old = "the old document\r\n";
    WriteBytes(m_path, old);
    const std::string failing = GetParam();
    atomicfile::SetFaultHook([&](const char* step) { return failing == step ? ENOSPC : 0; });
    EXPECT_NE(atomicfile::Replace(m_path, std::string(100000, 'n')), "");
    EXPECT_EQ(ReadBytes(m_path), old);
    EXPECT_EQ(Names(m_dir.Path()), std::vector<std::string>{"SAVE001.DAT"});
}

INSTANTIATE_TEST_SUITE_P(Steps, AtomicFault, testing::Values("open", "write", "fsync", "rename"));

TEST_F(AtomicReplace, FailedDirectorySyncIsReportedAfterTheFileIsInPlace) {
    WriteBytes(m_path, "old");
    atomicfile::SetFaultHook(
        [](const char* step) { return std::strcmp(step, "dirsync") == 0 ? EIO : 0; });
    EXPECT_NE(atomicfile::Replace(m_path, "new"), "");
    EXPECT_EQ(ReadBytes(m_path), "new");
    EXPECT_EQ(Names(m_dir.Path()), std::vector<std::string>{"SAVE001.DAT"});
}

TEST_F(AtomicReplace, MissingDirectoryIsAFailure) {
    EXPECT_NE(atomicfile::Replace(m_dir.File("no/such/dir/file"), "x"), "");
}

} // namespace

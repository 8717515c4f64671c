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

namespace {

class CreateNewFile : public AtomicReplace {};

TEST_F(CreateNewFile, WritesANewFileButNeverReplacesOne) {
    EXPECT_EQ(atomicfile::CreateNew(m_path, "first"), 0);
    EXPECT_EQ(atomicfile::CreateNew(m_path, "second"), EEXIST);
    EXPECT_EQ(ReadBytes(m_path), "first");
    EXPECT_EQ(Names(m_dir.Path()), std::vector<std::string>{"SAVE001.DAT"});
}

TEST_F(CreateNewFile, FailedStepLeavesNothingBehind) {
    for (const char* failing : {"open", "write", "fsync", "rename"}) {
        atomicfile::SetFaultHook(
            [&](const char* step) { return std::strcmp(failing, step) == 0 ? EIO : 0; });
        EXPECT_EQ(atomicfile::CreateNew(m_path, "x"), EIO) << failing;
        EXPECT_EQ(Names(m_dir.Path()), std::vector<std::string>{}) << failing;
    }
}

class AppendRecord : public AtomicReplace {};

TEST_F(AppendRecord, HeaderOnceThenRecordsInOrder) {
    EXPECT_EQ(atomicfile::AppendRecord(m_path, "h\r\n", "1\r\n"), "");
    EXPECT_EQ(atomicfile::AppendRecord(m_path, "h\r\n", "2\r\n"), "");
    EXPECT_EQ(ReadBytes(m_path), "h\r\n1\r\n2\r\n");
}

TEST_F(AppendRecord, ARecordCutShortGetsItsLineEndedFirst) {
    WriteBytes(m_path, "h\r\n1\r\n2,hal");
    EXPECT_EQ(atomicfile::AppendRecord(m_path, "h\r\n", "3\r\n"), "");
    EXPECT_EQ(ReadBytes(m_path), "h\r\n1\r\n2,hal\n3\r\n");
}

TEST_F(AppendRecord, FailedWriteLeavesTheFileAsItWas) {
    WriteBytes(m_path, "h\r\n1\r\n");
    for (const char* failing : {"open", "write"}) {
        atomicfile::SetFaultHook(
            [&](const char* step) { return std::strcmp(failing, step) == 0 ? ENOSPC : 0; });
        EXPECT_NE(atomicfile::AppendRecord(m_path, "h\r\n", "2\r\n"), "") << failing;
        EXPECT_EQ(ReadBytes(m_path), "h\r\n1\r\n") << failing;
    }
    atomicfile::SetFaultHook([](const char* step) { return std::strcmp(step, "fsync") ? 0 : EIO; });
    EXPECT_NE(atomicfile::AppendRecord(m_path, "h\r\n", "2\r\n"), "") << "an unsynced row is no success";
}

} // namespace

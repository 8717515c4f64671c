// The data directory check: the probe, its result codes and messages, and
// the probe file of someone else left alone.
#include "FilesFixture.h"

#include "core/files/DataDir.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using datadir::Mode;

// Each test probes a temporary directory of its own, and some let the probe hook supply an errno
// so that a failure needs no special disk. A probe yields one code; Passes weighs the probe for
// reading or writing, and Message turns the code into the text shown.
class DataDirTest : public ::testing::Test {
  protected:
    // The hook outlives the fixture object, so it is emptied after each test; a hook left set
    // would make later probes fail with the same errno.
    void TearDown() override { datadir::SetProbeHook({}); }
    TempDir dir;
};

TEST_F(DataDirTest, WritableDirectoryPassesAndKeepsNoProbe) {
    const datadir::Probe probe = datadir::ProbeDirectory(dir.Path());
    EXPECT_EQ(probe.code, 0);
    EXPECT_TRUE(datadir::Passes(probe, Mode::Write));
    // The probe has to remove its own file again, or every check would leave one among the user's
    // data.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(DataDirTest, MissingDirectoryFailsBothChecks) {
    const datadir::Probe probe = datadir::ProbeDirectory(dir.File("gone"));
    EXPECT_EQ(probe.code, 3);
    EXPECT_EQ(datadir::Message(probe.code), Sj("指定されたパスが見つかりません"));
    EXPECT_FALSE(datadir::Passes(probe, Mode::Read));
    EXPECT_FALSE(datadir::Passes(probe, Mode::Write));
}

TEST_F(DataDirTest, ProbeFileOfSomeoneElseIsKept) {
    WriteBytes(dir.File("Drive.chk"), "mine");
    const datadir::Probe probe = datadir::ProbeDirectory(dir.Path());
    EXPECT_EQ(probe.code, 0);
    EXPECT_EQ(ReadBytes(dir.File("Drive.chk")), "mine");
    // The count stays at one: the probe passed without leaving a second file beside the existing
    // Drive.chk.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(DataDirTest, ReadOnlyDirectoryPassesOnlyTheReadCheck) {
    // The directory itself stays writable; the errno alone must lead to code 19, which rules out
    // writing but not reading.
    datadir::SetProbeHook([](const std::string&) { return EROFS; });
    const datadir::Probe probe = datadir::ProbeDirectory(dir.Path());
    EXPECT_EQ(probe.code, 19);
    EXPECT_EQ(datadir::Message(probe.code), Sj("書込み禁止エラーです"));
    EXPECT_TRUE(datadir::Passes(probe, Mode::Read));
    EXPECT_FALSE(datadir::Passes(probe, Mode::Write));
}

TEST_F(DataDirTest, DeniedWriteStillReadsAReadableDirectory) {
    datadir::SetProbeHook([](const std::string&) { return EACCES; });
    const datadir::Probe readable = datadir::ProbeDirectory(dir.Path());
    EXPECT_EQ(readable.code, 5);
    EXPECT_TRUE(datadir::Passes(readable, Mode::Read));
    EXPECT_FALSE(datadir::Passes(readable, Mode::Write));
    // The same EACCES is in force here, so reading is judged by the directory itself and not by
    // the code of the failed write.
    const datadir::Probe missing = datadir::ProbeDirectory(dir.File("gone"));
    EXPECT_FALSE(datadir::Passes(missing, Mode::Read));
}

TEST_F(DataDirTest, ReadOnlyPermissionsForOrdinaryUsers) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root ignores permission bits; the probe seam covers this case";
    ::chmod(dir.Path().c_str(), 0555);
    // Mode 0555 allows listing but no new files. The mode is put back before the expectations, so
    // a failing one cannot leave the directory locked.
    const datadir::Probe probe = datadir::ProbeDirectory(dir.Path());
    ::chmod(dir.Path().c_str(), 0755);
    EXPECT_EQ(probe.code, 5);
    EXPECT_TRUE(datadir::Passes(probe, Mode::Read));
    EXPECT_FALSE(datadir::Passes(probe, Mode::Write));
}

TEST_F(DataDirTest, OnlyTheDefaultDirectoryIsCreated) {
    const char* saved = std::getenv("XDG_DOCUMENTS_DIR");
    // Copied before setenv, which may invalidate the pointer getenv returned; afterwards that
    // pointer only tells set from unset.
    const std::string previous = saved ? saved : "";
    ::setenv("XDG_DOCUMENTS_DIR", dir.Path().c_str(), 1);
    datadir::CreateIfDefault(dir.File("other"));
    // With the documents folder pointed at the temporary directory, its Kestrin subfolder is the
    // default one, and any other missing path must stay missing.
    datadir::CreateIfDefault(dir.File("Kestrin"));
    if (saved)
        ::setenv("XDG_DOCUMENTS_DIR", previous.c_str(), 1);
    else
        ::unsetenv("XDG_DOCUMENTS_DIR");
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("Kestrin")));
    EXPECT_FALSE(std::filesystem::exists(dir.File("other")));
}

TEST(DataDirCodes, ErrnoMapsToCodesAndMessages) {
    // Several errnos share a code, while one without a mapping passes through unchanged and is
    // printed in decimal after the dollar sign: ENOSPC, 28 on Linux, gives [$28].
    const struct {
        int error;
        int code;
        const char* message;
    } cases[] = {
        {ENOENT, 3, "指定されたパスが見つかりません"},
        {ENOTDIR, 3, "指定されたパスが見つかりません"},
        {EACCES, 5, "アクセスが拒否されました"},
        {EPERM, 5, "アクセスが拒否されました"},
        {EROFS, 19, "書込み禁止エラーです"},
        {ENOMEDIUM, 21, "ドライブの準備が出来ていません"},
        {ENXIO, 21, "ドライブの準備が出来ていません"},
        {ENODEV, 21, "ドライブの準備が出来ていません"},
        {EIO, 21, "ドライブの準備が出来ていません"},
        {ENOSPC, ENOSPC, "不明なエラーが発生[$28]"},
        {ENAMETOOLONG, ENAMETOOLONG, "不明なエラーが発生[$36]"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(datadir::CodeForErrno(c.error), c.code) << c.error;
        EXPECT_EQ(datadir::Message(c.code), Sj(c.message)) << c.error;
    }
    // ENOENT maps to 3, so the table above never reaches code 2 and its message is checked
    // separately.
    EXPECT_EQ(datadir::Message(2), Sj("ファイルが見つかりません"));
}

} // namespace

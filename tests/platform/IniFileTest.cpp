/*
 * Checks TIniFile, which reads and writes keys of a settings file as code page 932 bytes, mostly
 * on files made in a temporary folder. A file that is missing or cannot be read gives the caller's
 * default, and ReadProblem tells the reason if there is one. A write starts from the file as it is
 * on disk and replaces it in one step, so a failure raises EWriteError and leaves the old bytes.
 * The atomicfile hook is shared by the tests, which use it to fail or count a step and must clear
 * it afterwards. The last tests cover files saved as UTF-8, which are converted on reading and
 * rewritten whole.
 */
#include "core/platform/IniFile.h"

#include "TestFiles.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string kFixture = std::string(KESTRIN_FIXTURES_DIR) + "/ini/profile.ini";
// Differs from the values expected of keys that are found, so a missing key cannot pass for one
// that is present but empty.
const std::string kDefault = "<none>";

struct ReadCase {
    std::string section;
    std::string key;
    std::string expected;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << cp932::ToUtf8(c.section) << "/" << cp932::ToUtf8(c.key);
}

class IniRead : public testing::TestWithParam<ReadCase> {};

// Names match in any case, blanks around a value go, and a matching pair of quotes is taken off
// while the blanks inside it stay.
TEST_P(IniRead, FollowsTheProfileRules) {
    const TIniFile ini(kFixture);
    EXPECT_EQ(ini.ReadString(GetParam().section, GetParam().key, kDefault), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    HandWrittenFile, IniRead,
    testing::Values(ReadCase{"Position", "Size", "1024"}, // blanks around "=" and after
                    ReadCase{"POSITION", "LEFT", "12"},   // other case
                    ReadCase{"position", "Top", "  30 "}, // tabs, quotes keep inner blanks
                    ReadCase{"Position", "Width", "\"unbalanced"},
                    ReadCase{"Option", "Meisyo", Sj("株式会社ソ表")},
                    ReadCase{"Option", "Adrs1", Sj("東京都港区")}, // single quotes
                    ReadCase{"Option", "Empty", ""},               // present but empty: no default
                    ReadCase{"Option", "Quotes", "\"'mixed'"},     // quotes that do not match
                    ReadCase{"Option", "Yen", "\\1,000"},
                    ReadCase{"Option", "Syohi", "8"}, // not the comment, not the 2nd section
                    ReadCase{"Option", ";Syohi", kDefault},
                    ReadCase{"Option", Sj("ア"), "katakana a"},
                    // "ヂ" differs from "ア" only in the case of its trail byte.
                    ReadCase{"Option", Sj("ヂ"), kDefault},
                    ReadCase{Sj("ゾーン"), Sj("名前"), Sj("表示")}, // trail byte 0x5D is no "]"
                    ReadCase{"Foreign", "X", "1"},
                    ReadCase{"Foreign", "a line without an equals sign", kDefault},
                    ReadCase{"Missing", "Size", kDefault},
                    ReadCase{"Position", "Drive", kDefault}));

// Only trailing blanks go: "  7  " keeps its two leading ones, and a default of blanks alone
// becomes empty.
TEST(IniFile, DefaultLosesTrailingBlanksAndMissingFileGivesDefaults) {
    const TIniFile ini("/nonexistent/dir/Kestrin.INI");
    EXPECT_EQ(ini.ReadString("Position", "Left", "  7  "), "  7");
    EXPECT_EQ(ini.ReadString("Position", "Left", "   "), "");
}

// "B" holds 1022 bytes and a two-byte character, 1024 in all. Byte 1023 would be half of "あ", so
// the character goes whole and 1022 bytes remain.
TEST(IniFile, ValuesAreReadUpTo1023BytesNeverHalfACharacter) {
    TempDir dir;
    const std::string path = dir.File("long.ini");
    WriteBytes(path, "[S]\r\nA=" + std::string(1500, 'x') + "\r\nB=" + std::string(1022, 'y') +
                         Sj("あ") + "\r\n");
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "A", ""), std::string(1023, 'x'));
    EXPECT_EQ(ini.ReadString("S", "B", ""), std::string(1022, 'y'));
}

TEST(IniFile, ReadsFilesWithLineFeedsOnly) {
    TempDir dir;
    const std::string path = dir.File("lf.ini");
    // The last line has no line end at all, and its value must still be read.
    WriteBytes(path, "[S]\nA = 1\nB=2");
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("s", "a", ""), "1");
    EXPECT_EQ(ini.ReadString("S", "B", ""), "2");
}

// The file is read at the first read of an object and kept: a change on
// disk after it reaches the next object, not this one.
TEST(IniFile, IsReadOnceAtTheFirstReadOfTheObject) {
    TempDir dir;
    const std::string path = dir.File("once.ini");
    WriteBytes(path, "[S]\r\nA=1\r\nB=2\r\n");
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "A", ""), "1");
    // Changes a value and adds a key, so the reads below can tell the kept copy from a fresh one
    // in both ways.
    WriteBytes(path, "[S]\r\nA=3\r\nB=4\r\nC=5\r\n");
    EXPECT_EQ(ini.ReadString("S", "B", ""), "2");
    EXPECT_EQ(ini.ReadString("S", "C", "none"), "none");
    EXPECT_EQ(ini.ReadString("s", "a", ""), "1");
    const TIniFile next(path);
    EXPECT_EQ(next.ReadString("S", "B", ""), "4");
    EXPECT_EQ(next.ReadString("S", "C", ""), "5");
}

class IniWrite : public testing::Test {
  protected:
    void SetUp() override {
        m_original = ReadBytes(kFixture);
        // Without an image there is nothing to compare with, so the test stops here.
        ASSERT_FALSE(m_original.empty());
        WriteBytes(m_path, m_original);
    }
    // The hook outlives the test that sets it; left in place, it would make the writes of later
    // tests fail. TearDown also runs after a failed assertion.
    void TearDown() override { atomicfile::SetFaultHook(nullptr); }

    // The original image with `from` replaced by `to` once.
    std::string Changed(const std::string& from, const std::string& to) const {
        return Replaced(m_original, from, to);
    }
    // Replaces the first occurrence only. A text that is not found fails the test without ending
    // it, and the image comes back unchanged, because replace would throw on npos.
    static std::string Replaced(std::string image, const std::string& from, const std::string& to) {
        const std::size_t at = image.find(from);
        EXPECT_NE(at, std::string::npos) << cp932::ToUtf8(from);
        return at == std::string::npos ? image : image.replace(at, from.size(), to);
    }

    // Must stay above m_path: members are initialised in the order of declaration, and m_path asks
    // m_dir for its name.
    TempDir m_dir;
    std::string m_path = m_dir.File("Kestrin.INI");
    std::string m_original;
};

// The key takes the caller's spelling, "left" becoming "LEFT", while the section header keeps its
// own. The new value is written without the quotes the old one had.
TEST_F(IniWrite, OneKeyChangesInPlaceEveryOtherByteKept) {
    TIniFile ini(m_path);
    ini.WriteString("POSITION", "LEFT", "99");
    EXPECT_EQ(ReadBytes(m_path), Changed("\r\nleft=12\r\n", "\r\nLEFT=99\r\n"));
    ini.WriteString("option", "Meisyo", Sj("有限会社ソ"));
    EXPECT_EQ(ReadBytes(m_path), Replaced(Changed("\r\nleft=12\r\n", "\r\nLEFT=99\r\n"),
                                          Sj("Meisyo=\"株式会社ソ表\""), Sj("Meisyo=有限会社ソ")));
    EXPECT_EQ(ini.ReadString("Option", "Meisyo", ""), Sj("有限会社ソ"));
    EXPECT_EQ(ini.ReadString("Position", "Top", ""), "  30 ");
}

// A read after a write of the same object sees the file as written, keys
// changed on disk before the write included; after a failed write, the file
// as it stayed.
TEST_F(IniWrite, ReadAfterWriteSeesTheFileAsWritten) {
    TIniFile ini(m_path);
    EXPECT_EQ(ini.ReadString("Position", "Left", ""), "12");
    // The object has already read "left=12". Its write to another key must start from the disk
    // again, or it would put the 12 back over the 13.
    WriteBytes(m_path, Changed("\r\nleft=12\r\n", "\r\nleft=13\r\n"));
    ini.WriteString("Position", "Top", "7");
    EXPECT_EQ(ini.ReadString("Position", "Top", ""), "7");
    EXPECT_EQ(ini.ReadString("Position", "Left", ""), "13");

    // A hook that returns an errno makes the named step fail with it; 0 lets the step go on. Here
    // only "write" fails, as on a full disk.
    atomicfile::SetFaultHook(
        [](const char* step) { return std::strcmp(step, "write") == 0 ? ENOSPC : 0; });
    EXPECT_THROW(ini.WriteString("Position", "Top", "8"), EWriteError);
    EXPECT_EQ(ini.ReadString("Position", "Top", ""), "7");
}

TEST_F(IniWrite, MissingKeyGoesAfterTheLastLineOfItsSection) {
    TIniFile ini(m_path);
    ini.WriteString("Option", "Drive", "/home/a");
    // The new line closes its own section; at the end of the file it would belong to another one.
    EXPECT_EQ(ReadBytes(m_path),
              Changed(Sj("ア=katakana a\r\n"), Sj("ア=katakana a\r\nDrive=/home/a\r\n")));
    ini.WriteString("Foreign", "Y", "2");
    EXPECT_EQ(ini.ReadString("Foreign", "Y", ""), "2");
    EXPECT_TRUE(ReadBytes(m_path).ends_with("X=1\r\nY=2\r\n"));
}

TEST_F(IniWrite, MissingSectionIsAppended) {
    TIniFile ini(m_path);
    ini.WriteString("Print1", "Device", "PDF");
    EXPECT_EQ(ReadBytes(m_path), m_original + "[Print1]\r\nDevice=PDF\r\n");
}

// Without the added line end the new header would run on from the last value as "K=1[B]". The
// second write must put "M" before "[B]" to keep it in the first section.
TEST_F(IniWrite, LastLineWithoutLineEndGetsOne) {
    WriteBytes(m_path, "[A]\r\nK=1");
    TIniFile ini(m_path);
    ini.WriteString("B", "L", "2");
    EXPECT_EQ(ReadBytes(m_path), "[A]\r\nK=1\r\n[B]\r\nL=2\r\n");
    ini.WriteString("A", "M", "3");
    EXPECT_EQ(ReadBytes(m_path), "[A]\r\nK=1\r\nM=3\r\n[B]\r\nL=2\r\n");
}

// Neither "config" nor "kestrin" exists yet, so more than one level of folders has to be made.
TEST_F(IniWrite, NewFileAndItsFolderAreCreated) {
    const std::string path = m_dir.File("config/kestrin/Kestrin.INI");
    TIniFile ini(path);
    ini.WriteString("Position", "Size", "1280");
    EXPECT_EQ(ReadBytes(path), "[Position]\r\nSize=1280\r\n");
}

TEST_F(IniWrite, FailedWriteRaisesWriteErrorNamingTheFileAndKeepsIt) {
    atomicfile::SetFaultHook(
        [](const char* step) { return std::strcmp(step, "write") == 0 ? ENOSPC : 0; });
    TIniFile ini(m_path);
    try {
        ini.WriteString("Position", "Left", "1");
        FAIL() << "no error";
    } catch (const EWriteError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find(Sj("ファイル ") + m_path + Sj(" に書き込めません。")),
                  std::string::npos)
            << cp932::ToUtf8(message);
    }
    EXPECT_EQ(ReadBytes(m_path), m_original);
}

TEST_F(IniWrite, UnwritableFolderRaisesWriteError) {
    TIniFile ini(m_dir.File("Kestrin.INI/inside.ini")); // a file where a folder should be
    EXPECT_THROW(ini.WriteString("S", "K", "V"), EWriteError);
}

// The read falls back to the default as for a missing file, but the write must not treat the two
// alike, or it would put a new file in place of something it could not read.
TEST_F(IniWrite, UnreadableFileIsNotReplaced) {
    const std::string path = m_dir.File("folder.ini");
    std::filesystem::create_directory(path); // opens, but cannot be read
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("S", "K", "d"), "d");
    EXPECT_THROW(ini.WriteString("S", "K", "V"), EWriteError);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// What is not a regular file of sane size is never read: a FIFO would block
// the start, a link to /dev/zero would read without end. Each reads as empty,
// tells why, and is not written over.
struct NotReadCase {
    const char* name;
    // Lambdas without a capture convert to this plain pointer. An ASSERT inside one ends only the
    // lambda; the lstat check in the test then stops the run if the path was not made.
    void (*make)(const std::string& path);
    std::string problem;
};

void PrintTo(const NotReadCase& c, std::ostream* os) {
    *os << c.name;
}

class IniNotRead : public testing::TestWithParam<NotReadCase> {};

TEST_P(IniNotRead, ReadsAsEmptyTellsWhyAndIsKept) {
    TempDir dir;
    const std::string path = dir.File("Kestrin.INI");
    GetParam().make(path);
    // lstat looks at a link itself, not at its target. The same inode and size afterwards mean
    // that nothing was renamed over the path.
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);
    TIniFile ini(path);
    // The default differs from the 8 in kSettings, so "3" shows that the oversized file was not
    // read in part either, although its first lines are valid settings.
    EXPECT_EQ(ini.ReadString("Option", "Syohi", "3"), "3");
    EXPECT_EQ(cp932::ToUtf8(ini.ReadProblem()), cp932::ToUtf8(GetParam().problem));
    EXPECT_THROW(ini.WriteString("Option", "Syohi", "5"), EWriteError);
    struct stat after {};
    ASSERT_EQ(::lstat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_size, before.st_size);
}

const std::string kSettings = "[Option]\r\nSyohi=8\r\n";

INSTANTIATE_TEST_SUITE_P(
    IniFile, IniNotRead,
    testing::Values(
        NotReadCase{"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
                    Sj("通常のファイルではありません。")},
        // What its permissions are does not matter: as an ordinary user
        // (the run as nobody) this FIFO cannot even be opened.
        NotReadCase{"FifoNoOneMayOpen",
                    [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0), 0); },
                    Sj("通常のファイルではありません。")},
        NotReadCase{"LinkToDevZero",
                    [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); },
                    // The same on a machine that keeps /dev/zero from ordinary users.
                    Sj("通常のファイルではありません。")},
        NotReadCase{"Directory", [](const std::string& p) { std::filesystem::create_directory(p); },
                    Sj("通常のファイルではありません。")},
        NotReadCase{"TwoMiB",
                    [](const std::string& p) {
                        // 2 << 20 is 2,097,152 bytes, twice the 1 MiB bound. The filler is a
                        // comment line, so size alone is the reason to refuse the file.
                        WriteBytes(p, kSettings + std::string(2 << 20, ';') + "\r\n");
                    },
                    Sj("ファイルが大きすぎます（1 MiB を超えています）。")}));

TEST(IniFile, FileOfExactlyTheBoundIsRead) {
    TempDir dir;
    const std::string path = dir.File("Kestrin.INI");
    // The padding alone is longer than the bound, so the cut below gives exactly kMaxIniFileBytes,
    // and the settings in front survive it.
    const std::string padding = "\r\n;" + std::string(kMaxIniFileBytes, ';');
    WriteBytes(path, (kSettings + padding).substr(0, kMaxIniFileBytes));
    const TIniFile ini(path);
    EXPECT_EQ(ini.ReadProblem(), "");
    EXPECT_EQ(ini.ReadString("Option", "Syohi", "3"), "8");
}

TEST(IniFile, MissingFileHasNoReadProblem) {
    EXPECT_EQ(TIniFile("/nonexistent/dir/Kestrin.INI").ReadProblem(), "");
}

// A missing file reads as an empty one, yet the print command must tell it
// from a file that is there: empty, unreadable or just written.
TEST(IniFile, TellsAMissingFileFromOneThatIsThere) {
    TempDir dir;
    WriteBytes(dir.File("blocker"), "");
    WriteBytes(dir.File("empty.ini"), "");
    std::filesystem::create_directory(dir.File("folder.ini"));
    EXPECT_FALSE(TIniFile(dir.File("Kestrin.INI")).Exists());
    // "blocker" is a file, so a path below it fails with ENOTDIR, not ENOENT as for a name that is
    // not there; both count as missing.
    EXPECT_FALSE(TIniFile(dir.File("blocker/Kestrin.INI")).Exists());
    EXPECT_TRUE(TIniFile(dir.File("empty.ini")).Exists());
    EXPECT_TRUE(TIniFile(dir.File("folder.ini")).Exists());
    // The same object is asked before and after its write, so the first answer must not be kept.
    TIniFile written(dir.File("Kestrin.INI"));
    EXPECT_FALSE(written.Exists());
    written.WriteString("Option", "Syohi", "10");
    EXPECT_TRUE(written.Exists());
}

// Root reads a file without read permission: runs as an ordinary user only.
TEST(IniFileAsOrdinaryUser, FileWithoutReadPermissionTellsWhy) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads a file without read permission; run as an ordinary user";
    TempDir dir;
    const std::string path = dir.File("Kestrin.INI");
    WriteBytes(path, kSettings);
    // At mode 0 even the owner cannot read the file, but the owner may still restore the
    // permission, which the last check needs to read the bytes.
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    TIniFile ini(path);
    EXPECT_EQ(ini.ReadString("Option", "Syohi", "3"), "3");
    EXPECT_EQ(cp932::ToUtf8(ini.ReadProblem()), "アクセスが拒否されました。");
    EXPECT_THROW(ini.WriteString("Option", "Syohi", "5"), EWriteError);
    ::chmod(path.c_str(), 0600);
    EXPECT_EQ(ReadBytes(path), kSettings);
}
// A rename needs write permission on the folder, not on the file it replaces, so a read-only file
// would be overwritten unless it is refused expressly.
TEST_F(IniWrite, ReadOnlyFileIsRefusedNamingIt) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file; the test runs again as an ordinary user";
    ::chmod(m_path.c_str(), 0444);
    TIniFile ini(m_path);
    try {
        ini.WriteString("Position", "Left", "1");
        FAIL() << "no error";
    } catch (const EWriteError& e) {
        EXPECT_NE(std::string(e.what()).find(Sj("ファイル ") + m_path + Sj(" に書き込めません。")),
                  std::string::npos);
    }
    EXPECT_EQ(ReadBytes(m_path), m_original);
}

// A rename onto the link would put a regular file in its place and leave the target unchanged, so
// the write has to reach the target. The link text is relative and resolves from the link's own
// folder.
TEST_F(IniWrite, SettingsFileThatIsALinkStaysALink) {
    const std::string link = m_dir.File("linked.ini");
    std::filesystem::create_symlink("Kestrin.INI", link);
    TIniFile ini(link);
    ini.WriteString("POSITION", "LEFT", "99");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadBytes(m_path), Changed("\r\nleft=12\r\n", "\r\nLEFT=99\r\n"));
}

// Several keys written at once give the bytes that writing them one by one
// gives, whatever the file looks like.
struct BatchCase {
    const char* name;
    std::string image; // the file before; nothing for no file
    std::vector<TIniEntry> entries;
};

void PrintTo(const BatchCase& c, std::ostream* os) {
    *os << c.name;
}

std::string FixtureText(const std::string& name) {
    return ReadBytes(std::string(KESTRIN_FIXTURES_DIR) + "/" + name);
}

// Each value contains the name of its key, so a value that lands under the wrong key shows up in
// the bytes.
std::vector<TIniEntry> OptionKeys() {
    std::vector<TIniEntry> entries;
    for (const char* key :
         {"Meisyo", "Adrs1", "Adrs2", "Telno", "Furi1", "Furi2", "Syohi", "Gengo", "Keisyo",
          "Skip1v", "Skip1h", "Skip21", "Skip22", "Drive", "Meisai", "Goukei", "PrnPos"})
        entries.push_back({"Option", key, Sj("値 ") + key});
    return entries;
}

const std::vector<TIniEntry> kPositionKeys = {
    {"Position", "Size", "1920"}, {"Position", "Left", "-4"}, {"Position", "Top", "0"}};
const std::vector<TIniEntry> kPrintKeys = {
    {"Print2", "DeviceName", "PDF"},  {"Print2", "PaperSize", "9"},
    {"Print2", "PaperWidth", "2100"}, {"Print2", "PaperLength", "2970"},
    {"Print2", "Orientation", "1"},   {"Print2", "DefaultSource", "7"},
    {"Print2", "PrintQuality", "600"}};
// Later entries depend on earlier ones: the second must find the section and key the first made
// and turn "a=1" into "A=2". Looking each key up in the old image alone would give other bytes.
const std::vector<TIniEntry> kMixedKeys = {
    {"NEW", "a", "1"},         {"new", "A", "2"}, // the section made by the first, then the key
    {"option2", "INFO1", ""},  {"Foreign", "X", "="},
    {"Option", "Syohi", "5"},  {Sj(" ソーン "), Sj("名前"), Sj("値")},
    {"Position", "Top", "  "}, {"NEW", "b", "3"}};

class IniBatch : public testing::TestWithParam<BatchCase> {};

// The file written key by key serves as the model, so no expected bytes are spelled out and new
// images or key lists need only a new case. With an empty image neither file is created, and both
// start out missing.
TEST_P(IniBatch, GivesTheBytesOfOneWriteAfterAnother) {
    TempDir dir;
    const std::string single = dir.File("single.ini");
    const std::string batched = dir.File("batched.ini");
    if (!GetParam().image.empty()) {
        WriteBytes(single, GetParam().image);
        WriteBytes(batched, GetParam().image);
    }
    TIniFile one(single);
    for (const TIniEntry& entry : GetParam().entries)
        one.WriteString(entry.section, entry.key, entry.value);
    int renames = 0;
    // Returns 0 so that no step fails, and only counts renames. It is set after the single writes,
    // which would be counted too; one rename means that all entries reach the disk together.
    atomicfile::SetFaultHook([&](const char* step) {
        renames += std::strcmp(step, "rename") == 0;
        return 0;
    });
    TIniFile(batched).WriteStrings(GetParam().entries);
    atomicfile::SetFaultHook(nullptr);
    EXPECT_EQ(renames, 1);
    EXPECT_EQ(ReadBytes(batched), ReadBytes(single));
}

const std::string kProfile = FixtureText("ini/profile.ini");
const std::string kHandWritten = FixtureText("settings/hand_written.ini");
// Mixes bare line feeds, blank lines, a CR LF and a last line without an end, so the batch has to
// treat each of them as single writes do.
const std::string kNoLineEnds = "[option]\nMEISYO = x\n\n\n[Position]\r\nsize=1";

INSTANTIATE_TEST_SUITE_P(
    Files, IniBatch,
    testing::Values(BatchCase{"no file, options", "", OptionKeys()},
                    BatchCase{"no file, mixed", "", kMixedKeys},
                    BatchCase{"hand-written, options", kHandWritten, OptionKeys()},
                    BatchCase{"hand-written, position", kHandWritten, kPositionKeys},
                    BatchCase{"hand-written, mixed", kHandWritten, kMixedKeys},
                    BatchCase{"profile, options", kProfile, OptionKeys()},
                    BatchCase{"profile, print", kProfile, kPrintKeys},
                    BatchCase{"profile, mixed", kProfile, kMixedKeys},
                    BatchCase{"odd line ends, options", kNoLineEnds, OptionKeys()},
                    BatchCase{"odd line ends, mixed", kNoLineEnds, kMixedKeys}));

} // namespace

// Files that someone saved as UTF-8 in an editor.
struct EncodingCase {
    // Also serves as the test's name, where GoogleTest accepts only letters, digits and
    // underscores and no name twice.
    const char* name;
    std::string bytes;
    IniEncoding encoding;
    std::string meisyo; // code page 932, as read
};

void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

class IniEncodingTest : public testing::TestWithParam<EncodingCase> {};

// The values come back as code page 932 whatever the file's encoding. "Syohi" follows the
// converted line and shows that reading carries on correctly after it.
TEST_P(IniEncodingTest, UnicodeFilesAreDetectedAndReadAsCodePage932) {
    const EncodingCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.File("Kestrin.INI");
    WriteBytes(path, c.bytes);
    const TIniFile ini(path);
    EXPECT_EQ(ini.Encoding(), c.encoding);
    EXPECT_EQ(ini.ReadString("Option", "Meisyo", kDefault), c.meisyo);
    EXPECT_EQ(ini.ReadString("Option", "Syohi", kDefault), "10");
}

// The emoji has no form in the code page and reads as a full-width "？", which marks the file as
// not convertible. Bytes that fit both encodings, as in the ASCII case and the last one, count as
// code page 932.
INSTANTIATE_TEST_SUITE_P(
    Files, IniEncodingTest,
    testing::Values(
        EncodingCase{"Utf8WithBom", "\xEF\xBB\xBF[Option]\r\nMeisyo=北風商会\r\nSyohi=10\r\n",
                     IniEncoding::Utf8, Sj("北風商会")},
        EncodingCase{"Utf8WithLineFeeds", "[Option]\nMeisyo=北風商会 ¥\nSyohi=10\n",
                     IniEncoding::Utf8, Sj("北風商会 ¥")},
        EncodingCase{"Utf8WithAnEmoji", "\xEF\xBB\xBF[Option]\r\nMeisyo=北風😀\r\nSyohi=10\r\n",
                     IniEncoding::Utf8NotConvertible, Sj("北風？")},
        EncodingCase{"ShiftJis", Sj("[Option]\r\nMeisyo=北風商会\r\nSyohi=10\r\n"),
                     IniEncoding::Cp932, Sj("北風商会")},
        EncodingCase{"Ascii", "[Option]\r\nMeisyo=Kita\r\nSyohi=10\r\n", IniEncoding::Cp932,
                     "Kita"},
        // A half-width katakana and a long vowel mark whose bytes also read as UTF-8 "Á[".
        EncodingCase{"ShiftJisThatIsAlsoUtf8", Sj("[Option]\r\nMeisyo=ﾃー\r\nSyohi=10\r\n"),
                     IniEncoding::Cp932, Sj("ﾃー")}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return info.param.name; });

// One key is written, yet every line is converted: the byte order mark goes and line feeds become
// CR LF.
TEST(IniFile, WritingAUtf8FileRewritesItWholeInCodePage932WithCrLf) {
    TempDir dir;
    const std::string path = dir.File("Kestrin.INI");
    WriteBytes(path, "\xEF\xBB\xBF[ExeMode]\nReduce=お値引き\n; メモ\n[Option]\nMeisyo=北風\n");
    TIniFile ini(path);
    ini.WriteString("Option", "Syohi", "10");
    EXPECT_EQ(
        ReadBytes(path),
        Sj("[ExeMode]\r\nReduce=お値引き\r\n; メモ\r\n[Option]\r\nMeisyo=北風\r\nSyohi=10\r\n"));
    // The same object must now answer for the file as written, no longer as UTF-8.
    EXPECT_EQ(ini.Encoding(), IniEncoding::Cp932);
}

// The new key is plain ASCII, but the write would convert the whole file and lose the emoji in
// "Meisyo", so it is refused. There is no byte order mark here: the bytes alone show that the file
// is UTF-8.
TEST(IniFile, AUtf8FileWithCharactersOutsideCodePage932IsNeverWritten) {
    TempDir dir;
    const std::string path = dir.File("Kestrin.INI");
    const std::string original = "[Option]\r\nMeisyo=北風😀\r\n";
    WriteBytes(path, original);
    TIniFile ini(path);
    EXPECT_THROW(ini.WriteString("Option", "Syohi", "10"), EWriteError);
    EXPECT_EQ(ReadBytes(path), original);
}

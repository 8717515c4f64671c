// Saving a slot: the data file and the index as one, read-only and linked
// files, the message of a failed save, and saves killed at random moments.
#include "FaultSteps.h"
#include "FilesFixture.h"

#include "core/doc/Document.h"
#include "core/files/DataFile.h"
#include "core/files/IndexFile.h"
#include "core/files/SlotSave.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

class SlotSave : public testing::Test {
  protected:
    void SetUp() override {
        WriteBytes(m_dir.File("SAVE005.DAT"), Fixture("empty.dat"));
        WriteBytes(m_dir.File("INDEX.DAT"), Fixture("index_slot5.dat"));
    }
    void TearDown() override { atomicfile::SetFaultHook(nullptr); }

    slotsave::Result Save(const TDocument& doc, const std::string& comment) {
        indexfile::Rows rows = indexfile::ReadIndexFile(m_dir.Path(), "").rows;
        rows[4] = indexfile::SavedRow("005", "2026/12/20", comment);
        return slotsave::SaveSlot(doc, m_dir.Path(), "005", rows, 4);
    }
    // Starts a child that saves this fixture's document and `other` in turn
    // (comments "first" and "other") until it is killed after `delay`.
    void KillAChildSavingInTurn(const TDocument& other, std::chrono::microseconds delay) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            for (int i = 0;; ++i)
                (void)Save(i % 2 ? other : m_doc, i % 2 ? "other" : "first");
        }
        std::this_thread::sleep_for(delay);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    // Removes everything the last case left, and writes the files anew.
    void StartAgain() {
        for (const std::string& name : FileNames(m_dir.Path()))
            std::filesystem::remove(m_dir.File(name));
        SetUp();
    }
    bool BothOld() const {
        return ReadBytes(m_dir.File("SAVE005.DAT")) == Fixture("empty.dat") &&
               ReadBytes(m_dir.File("INDEX.DAT")) == Fixture("index_slot5.dat");
    }

    TempDir m_dir;
    TDocument m_doc = ReadFilledFixture();
};

TEST_F(SlotSave, WritesTheDataFileAndTheIndex) {
    const slotsave::Result result = Save(m_doc, "new");
    EXPECT_TRUE(result.filesNew);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(ReadBytes(m_dir.File("SAVE005.DAT")), datafile::BuildImage(m_doc).bytes);
    const indexfile::List list = indexfile::ReadIndexFile(m_dir.Path(), "");
    EXPECT_EQ(indexfile::RowComment(list.rows[4]), "new");
    EXPECT_EQ(FileNames(m_dir.Path()), (std::vector<std::string>{"INDEX.DAT", "SAVE005.DAT"}));
}

// A row that is no slot (a search filler, a damaged index's garbled row)
// never becomes "SAVE   .DAT", and rows out of slot order never become an
// index: nothing is written, and the message says so.
TEST_F(SlotSave, RowsThatAreNoSlotsWriteNothing) {
    indexfile::Rows rows = indexfile::ReadIndexFile(m_dir.Path(), "").rows;
    const slotsave::Result filler = slotsave::SaveSlot(m_doc, m_dir.Path(), "   ", rows, 4);
    std::swap(rows[0], rows[1]);
    const slotsave::Result sorted = slotsave::SaveSlot(m_doc, m_dir.Path(), "005", rows, 4);
    for (const slotsave::Result& result : {filler, sorted}) {
        EXPECT_FALSE(result.filesNew);
        EXPECT_NE(result.message.find(Sj("番号が正しくありません")), std::string::npos)
            << cp932::ToUtf8(result.message);
    }
    EXPECT_TRUE(BothOld());
    EXPECT_EQ(FileNames(m_dir.Path()), (std::vector<std::string>{"INDEX.DAT", "SAVE005.DAT"}));
}

// The index is the file that fails: the data file already renamed gets its
// old document back, and the message names the index and says so.
TEST_F(SlotSave, FailedIndexPutsTheOldDocumentBack) {
    int renames = 0;
    atomicfile::SetFaultHook([&](const char* step) {
        return std::strcmp(step, "rename") == 0 && ++renames == 2 ? ENOSPC : 0;
    });
    const slotsave::Result result = Save(m_doc, "new");
    EXPECT_FALSE(result.filesNew);
    EXPECT_NE(result.message.find(Sj("インデックスファイル ") + m_dir.File("INDEX.DAT")),
              std::string::npos);
    EXPECT_NE(result.message.find(Sj("データファイルもインデックスファイルも保存前のままです。")),
              std::string::npos);
    EXPECT_TRUE(BothOld());
}

TEST_F(SlotSave, DocumentThatCannotBePutBackIsToldApart) {
    int renames = 0;
    atomicfile::SetFaultHook([&](const char* step) {
        return std::strcmp(step, "rename") == 0 && ++renames >= 2 ? EIO : 0;
    });
    const slotsave::Result result = Save(m_doc, "new");
    EXPECT_FALSE(result.filesNew);
    EXPECT_NE(result.message.find(
                  Sj("データファイルは新しい内容、インデックスファイルは保存前のままです。")),
              std::string::npos);
    EXPECT_EQ(ReadBytes(m_dir.File("SAVE005.DAT")), datafile::BuildImage(m_doc).bytes);
}

TEST_F(SlotSave, ReadOnlyFilesAreRefusedAndKept) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file; the test runs again as an ordinary user";
    for (const char* name : {"SAVE005.DAT", "INDEX.DAT"}) {
        SetUp();
        ::chmod(m_dir.File(name).c_str(), 0444);
        const slotsave::Result result = Save(m_doc, "new");
        ::chmod(m_dir.File(name).c_str(), 0644);
        EXPECT_FALSE(result.filesNew) << name;
        EXPECT_NE(result.message.find(m_dir.File(name) + Sj(" に書き込めません。")),
                  std::string::npos)
            << name;
        EXPECT_TRUE(BothOld()) << name;
    }
}

TEST_F(SlotSave, LinkedDataFileStaysALink) {
    std::filesystem::create_directory(m_dir.File("store"));
    std::filesystem::rename(m_dir.File("SAVE005.DAT"), m_dir.File("store/real.dat"));
    std::filesystem::create_symlink("store/real.dat", m_dir.File("SAVE005.DAT"));
    ASSERT_TRUE(Save(m_doc, "new").filesNew);
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir.File("SAVE005.DAT")));
    EXPECT_EQ(ReadBytes(m_dir.File("store/real.dat")), datafile::BuildImage(m_doc).bytes);
    EXPECT_EQ(FileNames(m_dir.File("store")), std::vector<std::string>{"real.dat"});
}

// A save killed before each of its steps in turn, then the recovery that the
// file dialog runs when it opens the folder: the data file and the index are
// both as they were or both the new save, byte for byte, and the new save
// whenever a rename had been done.
TEST_F(SlotSave, KilledAtEachStepTheDataFileAndItsIndexRowAgree) {
    const std::vector<std::string> steps =
        RecordSteps([&] { ASSERT_TRUE(Save(m_doc, "new").filesNew); });
    const std::string newData = ReadBytes(m_dir.File("SAVE005.DAT"));
    const std::string newIndex = ReadBytes(m_dir.File("INDEX.DAT"));
    ASSERT_EQ(indexfile::RowComment(indexfile::ReadIndexFile(m_dir.Path(), "").rows[4]), "new");
    const std::size_t firstRename =
        static_cast<std::size_t>(std::find(steps.begin(), steps.end(), "rename") - steps.begin()) +
        1;
    bool killedMixed = false;
    for (std::size_t n = 1; n <= steps.size() + 1; ++n) {
        StartAgain();
        const std::string label = "killed before step " + std::to_string(n);
        ASSERT_TRUE(KillBeforeStep(n, [&] { (void)Save(m_doc, "new"); })) << label;
        killedMixed = killedMixed || (ReadBytes(m_dir.File("SAVE005.DAT")) == newData &&
                                      ReadBytes(m_dir.File("INDEX.DAT")) != newIndex);
        slotsave::FinishInterruptedSave(m_dir.Path());
        const bool bothNew = ReadBytes(m_dir.File("SAVE005.DAT")) == newData &&
                             ReadBytes(m_dir.File("INDEX.DAT")) == newIndex;
        EXPECT_TRUE(bothNew || BothOld()) << label;
        EXPECT_TRUE(bothNew || n < firstRename) << label;
    }
    EXPECT_TRUE(killedMixed) << "no kill fell between the renames";
}

// A recovery record that names a file of the folder no slot save writes
// (the settings, a slot past the hundredth, a name in other letters) is
// refused, and that file is never made.
TEST_F(SlotSave, RecordNamingAFileNoSlotSaveWritesIsRefused) {
    const std::vector<std::string> steps =
        RecordSteps([&] { ASSERT_TRUE(Save(m_doc, "new").filesNew); });
    const std::size_t lastRename = static_cast<std::size_t>(
        std::find(steps.rbegin(), steps.rend(), "rename").base() - steps.begin());
    const std::string intent = m_dir.File(atomicfile::kIntentName);
    for (const std::string name : {"Kestrin.INI", "SAVE101.DAT", "save005.dat"}) {
        StartAgain();
        ASSERT_TRUE(KillBeforeStep(lastRename, [&] { (void)Save(m_doc, "new"); }));
        std::string record = ReadBytes(intent);
        ASSERT_NE(record.find("INDEX.DAT"), std::string::npos) << "no record left by the kill";
        for (const std::string& left : FileNames(m_dir.Path())) {
            if (left.starts_with(".INDEX.DAT."))
                std::filesystem::rename(m_dir.File(left), m_dir.File("." + name + left.substr(10)));
        }
        for (std::size_t at = record.find("INDEX.DAT"); at != std::string::npos;
             at = record.find("INDEX.DAT", at + name.size()))
            record.replace(at, 9, name);
        WriteBytes(intent, record);
        EXPECT_EQ(slotsave::FinishInterruptedSave(m_dir.Path()), atomicfile::Recovery::Refused)
            << name;
        EXPECT_FALSE(std::filesystem::exists(m_dir.File(name))) << name;
        TDocument read;
        EXPECT_EQ(datafile::ReadDataFile(read, m_dir.Path(), "005").status,
                  datafile::ReadStatus::Ok)
            << name;
        EXPECT_FALSE(indexfile::ReadIndexFile(m_dir.Path(), "").unreadable) << name;
    }
}

// While the intent record of an earlier save stands (that save still running
// in another process, or its recovery unable to rename a file now) a save
// leaves every file as it was, and its message names the record instead of
// blaming a file. A recovery that could not finish stops the save before it
// writes a byte.
TEST_F(SlotSave, RecordOfAnEarlierSaveStillThereIsTheReasonGiven) {
    const std::vector<std::string> steps =
        RecordSteps([&] { ASSERT_TRUE(Save(m_doc, "new").filesNew); });
    const std::size_t lastRename = static_cast<std::size_t>(
        std::find(steps.rbegin(), steps.rend(), "rename").base() - steps.begin());
    const std::string intent = m_dir.File(atomicfile::kIntentName);
    for (const bool running : {true, false}) {
        const std::string label = running ? "earlier save running" : "recovery unfinished";
        StartAgain();
        ASSERT_TRUE(KillBeforeStep(lastRename, [&] { (void)Save(m_doc, "new"); })) << label;
        const std::vector<std::string> left = FileNames(m_dir.Path());
        bool wrote = false;
        const int held = running ? ::open(intent.c_str(), O_RDONLY | O_CLOEXEC) : -1;
        if (running)
            ASSERT_EQ(::flock(held, LOCK_EX), 0) << label;
        else
            atomicfile::SetFaultHook([&](const char* step) {
                wrote = wrote || std::strcmp(step, "write") == 0;
                return std::strcmp(step, "rename") == 0 ? EIO : 0;
            });
        const slotsave::Result result = Save(m_doc, "other");
        atomicfile::SetFaultHook(nullptr);
        if (held >= 0)
            ::close(held);
        EXPECT_FALSE(result.filesNew) << label;
        EXPECT_NE(result.message.find(
                      Sj("この保存場所の前回の保存が終わっていません（.kestrin.intent）。")),
                  std::string::npos)
            << label << ": " << cp932::ToUtf8(result.message);
        EXPECT_EQ(result.message.find("INDEX.DAT"), std::string::npos)
            << label << ": " << cp932::ToUtf8(result.message);
        EXPECT_EQ(FileNames(m_dir.Path()), left) << label;
        EXPECT_FALSE(wrote) << label;
        EXPECT_EQ(slotsave::FinishInterruptedSave(m_dir.Path()), atomicfile::Recovery::Finished)
            << label;
        EXPECT_TRUE(Save(m_doc, "other").filesNew) << label;
    }
}

// Child processes save two documents in turn and are killed at random
// moments; after each kill the recovery leaves the data file and the index
// row of one save: the comment in the index tells which document the data
// file holds. Bounded by the number of kills.
TEST_F(SlotSave, SavesKilledAtRandomLeaveTheDataFileAndItsIndexRowAgreeing) {
    constexpr int kKills = 300;
    TDocument other = m_doc;
    other.Doc.Head.Atena1 = Sj("別の宛名");
    const std::string firstImage = datafile::BuildImage(m_doc).bytes;
    const std::string otherImage = datafile::BuildImage(other).bytes;
    std::mt19937 random(34);
    int killedMixed = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        KillAChildSavingInTurn(other, std::chrono::microseconds(random() % 3000));
        const auto comment = [&] {
            return indexfile::RowComment(indexfile::ReadIndexFile(m_dir.Path(), "").rows[4]);
        };
        const auto expectedData = [&](const std::string& saved) {
            return saved == "first"   ? firstImage
                   : saved == "other" ? otherImage
                                      : Fixture("empty.dat");
        };
        killedMixed += ReadBytes(m_dir.File("SAVE005.DAT")) != expectedData(comment());
        slotsave::FinishInterruptedSave(m_dir.Path());
        ASSERT_EQ(ReadBytes(m_dir.File("SAVE005.DAT")), expectedData(comment()))
            << "kill " << kill << ", index row " << cp932::ToUtf8(comment());
    }
    RecordProperty("KillsBetweenTheRenames", killedMixed);
}

// Child processes save over and over and are killed at random moments; after
// each kill both files read. What the kills left, dated before this process
// as it would be for the next start of the program, goes at the next save.
// Bounded by the number of kills.
TEST_F(SlotSave, SavesKilledAtRandomLeaveReadableFilesAndNoLitter) {
    constexpr int kKills = 40;
    TDocument other = m_doc;
    other.Doc.Head.Atena1 = Sj("別の宛名");
    std::mt19937 random(12);
    for (int kill = 0; kill < kKills; ++kill) {
        KillAChildSavingInTurn(other, std::chrono::microseconds(random() % 4000));
        TDocument read;
        read.ClearDocument();
        ASSERT_EQ(datafile::ReadDataFile(read, m_dir.Path(), "005").status,
                  datafile::ReadStatus::Ok)
            << "kill " << kill;
        const indexfile::List list = indexfile::ReadIndexFile(m_dir.Path(), "");
        ASSERT_FALSE(list.unreadable);
        ASSERT_EQ(indexfile::RowSlot(list.rows[4]), "005");
    }
    const std::vector<std::string> left = FileNames(m_dir.Path());
    const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const std::string& name : left)
        ::utimensat(AT_FDCWD, m_dir.File(name).c_str(), hourAgo, 0);
    ASSERT_TRUE(Save(m_doc, "after").filesNew);
    EXPECT_EQ(FileNames(m_dir.Path()), (std::vector<std::string>{"INDEX.DAT", "SAVE005.DAT"}))
        << left.size() - 2 << " files left by the kills";
}

} // namespace

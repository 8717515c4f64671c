#include "core/platform/AtomicFile.h"

#include "FaultSteps.h"
#include "TestFiles.h"
#include "core/platform/Cp932.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class AtomicReplace : public testing::Test {
  protected:
    // Hooks capture test locals by reference, so one left installed would be called in the next
    // test with references to variables that are gone.
    void TearDown() override { atomicfile::SetFaultHook(nullptr); }

    // Must stay declared before m_path, whose initialiser calls it; members are built in the order
    // of their declaration.
    TempDir m_dir;
    std::string m_path = m_dir.File("SAVE001.DAT");
};

TEST_F(AtomicReplace, WritesANewFileAndReplacesAnOldOne) {
    EXPECT_EQ(atomicfile::Replace(m_path, "first\r\n"), "");
    EXPECT_EQ(ReadBytes(m_path), "first\r\n");
    // 3145745 bytes, no multiple of a round block size, so a writer that works in blocks has to
    // end with a partial one.
    const std::string big(3 * 1024 * 1024 + 17, 'z');
    EXPECT_EQ(atomicfile::Replace(m_path, big), "");
    EXPECT_EQ(ReadBytes(m_path), big);
    // Empty contents are a valid save: the file stays, with length zero, as the listing below
    // shows.
    EXPECT_EQ(atomicfile::Replace(m_path, ""), "");
    EXPECT_EQ(ReadBytes(m_path), "");
    EXPECT_EQ(FileNames(m_dir.Path()), std::vector<std::string>{"SAVE001.DAT"});
}

TEST_F(AtomicReplace, KeepsThePermissionsOfTheReplacedFile) {
    WriteBytes(m_path, "old");
    ::chmod(m_path.c_str(), 0640);
    ASSERT_EQ(atomicfile::Replace(m_path, "new"), "");
    struct stat info {};
    ASSERT_EQ(::stat(m_path.c_str(), &info), 0);
    // The mask drops the file type bits. Under the usual umask 022 a file newly made with 0666
    // would come out as 0644, so 0640 can only have been taken from the old file.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
}

// No one may open the new contents who may not open the old file: the
// temporary file is never more open than the file it replaces, from the start.
TEST_F(AtomicReplace, TemporaryFileIsNeverMoreOpenThanTheReplacedFile) {
    WriteBytes(m_path, "private");
    ::chmod(m_path.c_str(), 0600);
    // Fixed so that a temporary file made with a default mode would show up as too open, whatever
    // umask the test was started with. It belongs to the whole process, so it is put back before
    // the ASSERT, which may leave the test early.
    const mode_t umaskBefore = ::umask(022);
    std::vector<mode_t> modes;
    atomicfile::SetFaultHook([&](const char* step) {
        // At this step the temporary file exists but its contents are not yet in it, so a mode
        // tightened only after writing would be caught here.
        if (std::strcmp(step, "write") == 0) {
            for (const std::string& name : FileNames(m_dir.Path())) {
                struct stat info {};
                if (name.front() == '.' && ::stat(m_dir.File(name).c_str(), &info) == 0)
                    modes.push_back(info.st_mode & 07777);
            }
        }
        return 0;
    });
    const std::string reason = atomicfile::Replace(m_path, "new private");
    ::umask(umaskBefore);
    ASSERT_EQ(reason, "");
    // Comparing the whole list also demands that one temporary file was seen, once; a hook that
    // found none would fail the test instead of passing it.
    EXPECT_EQ(modes, std::vector<mode_t>{0600});
}

class AtomicFault : public AtomicReplace, public testing::WithParamInterface<const char*> {};

TEST_P(AtomicFault, FailedStepLeavesTheOldFileWholeAndNoTemporaryFile) {
    const std::string old = "the old document\r\n";
    WriteBytes(m_path, old);
    const std::string failing = GetParam();
    // `failing` is a std::string, so this compares the text of the step name and not two pointers.
    atomicfile::SetFaultHook([&](const char* step) { return failing == step ? ENOSPC : 0; });
    EXPECT_NE(atomicfile::Replace(m_path, std::string(100000, 'n')), "");
    EXPECT_EQ(ReadBytes(m_path), old);
    // The listing has to hold the target alone, so a half-written temporary file fails the test
    // even when the old contents survived.
    EXPECT_EQ(FileNames(m_dir.Path()), std::vector<std::string>{"SAVE001.DAT"});
}

// "dirsync" is absent because it comes after the rename, when the old file can no longer be
// expected; the next test covers it.
INSTANTIATE_TEST_SUITE_P(Steps, AtomicFault, testing::Values("open", "write", "fsync", "rename"));

// A reason returned by Replace does not prove that the old contents are still there: when only the
// sync of the directory fails, the new file is already under its name.
TEST_F(AtomicReplace, FailedDirectorySyncIsReportedAfterTheFileIsInPlace) {
    WriteBytes(m_path, "old");
    atomicfile::SetFaultHook(
        [](const char* step) { return std::strcmp(step, "dirsync") == 0 ? EIO : 0; });
    EXPECT_NE(atomicfile::Replace(m_path, "new"), "");
    EXPECT_EQ(ReadBytes(m_path), "new");
    EXPECT_EQ(FileNames(m_dir.Path()), std::vector<std::string>{"SAVE001.DAT"});
}

// Replace does not make missing parent folders.
TEST_F(AtomicReplace, MissingDirectoryIsAFailure) {
    EXPECT_NE(atomicfile::Replace(m_dir.File("no/such/dir/file"), "x"), "");
}

// A save of a data file and its index, both already on disk.
class AtomicPair : public AtomicReplace {
  protected:
    // Also called directly by the test that fails each step in turn, to put both files back to
    // their old contents between rounds.
    void SetUp() override {
        WriteBytes(m_path, kOldData);
        WriteBytes(m_index, kOldIndex);
    }
    // The order counts: the data file is entry 0 and the index entry 1, and Result::failed is
    // checked against these positions.
    atomicfile::Result Save() {
        const atomicfile::FileImage files[] = {{m_path, kNewData}, {m_index, kNewIndex}};
        return atomicfile::ReplaceAll(files);
    }
    // The files as they stand: "old", "new" or "mixed".
    std::string State() const {
        // Both files must match in full, so a file cut short also ends up as "mixed".
        const std::string data = ReadBytes(m_path);
        const std::string index = ReadBytes(m_index);
        if (data == kOldData && index == kOldIndex)
            return "old";
        if (data == kNewData && index == kNewIndex)
            return "new";
        return "mixed";
    }
    // Uses the same words as State(), so that what the save claims can be compared directly with
    // what is on disk.
    static std::string Name(atomicfile::Left left) {
        switch (left) {
        case atomicfile::Left::New:
            return "new";
        case atomicfile::Left::Old:
            return "old";
        case atomicfile::Left::Mixed:
            return "mixed";
        }
        // Reached only by a value outside the enumerators; it equals none of State()'s words, so
        // such a result fails the comparison.
        return "?";
    }

    // The four texts all differ, so State() cannot take old for new or one file for the other.
    static constexpr const char* kOldData = "old document\r\n";
    static constexpr const char* kNewData = "new document, longer\r\n";
    static constexpr const char* kOldIndex = "old index\r\n";
    static constexpr const char* kNewIndex = "new index\r\n";
    std::string m_index = m_dir.File("INDEX.DAT");
};

TEST_F(AtomicPair, ReplacesBothFilesAndLeavesNoTemporaryFile) {
    const atomicfile::Result result = Save();
    EXPECT_TRUE(result.Ok()) << result.reason;
    EXPECT_EQ(State(), "new");
    EXPECT_EQ(FileNames(m_dir.Path()), (std::vector<std::string>{"INDEX.DAT", "SAVE001.DAT"}));
}

// Every step of the save fails once, in turn: the files are both old or both
// new, the result says which, and nothing is left beside them.
TEST_F(AtomicPair, EachFailedStepLeavesBothOldOrBothNew) {
    const std::vector<std::string> steps = RecordSteps([&] { ASSERT_TRUE(Save().Ok()); });
    ASSERT_GE(steps.size(), 10u);
    for (std::size_t n = 1; n <= steps.size(); ++n) {
        SetUp();
        FailStep(n);
        const atomicfile::Result result = Save();
        atomicfile::SetFaultHook(nullptr);
        const std::string label = "step " + std::to_string(n) + " " + steps[n - 1];
        EXPECT_FALSE(result.Ok()) << label;
        EXPECT_EQ(Name(result.left), State()) << label;
        // Only the folder flush after the renames comes when both are new.
        EXPECT_EQ(State(), n == steps.size() ? "new" : "old") << label;
        EXPECT_EQ(FileNames(m_dir.Path()), (std::vector<std::string>{"INDEX.DAT", "SAVE001.DAT"}))
            << label;
    }
}

// With no old data file to put back, undoing the first rename means deleting the new file, so only
// the index may remain.
TEST_F(AtomicPair, FailedIndexRenameRemovesADataFileThatWasNew) {
    std::filesystem::remove(m_path);
    int renames = 0;
    atomicfile::SetFaultHook([&](const char* step) {
        // The && counts rename steps only. The first rename puts the data file in place and the
        // second is the index's, which fails; later ones pass.
        return std::strcmp(step, "rename") == 0 && ++renames == 2 ? ENOSPC : 0;
    });
    const atomicfile::Result result = Save();
    EXPECT_EQ(result.left, atomicfile::Left::Old);
    // Position of the index in the list given to ReplaceAll, not a count of failures.
    EXPECT_EQ(result.failed, 1u);
    EXPECT_EQ(FileNames(m_dir.Path()), std::vector<std::string>{"INDEX.DAT"});
}

// Where the file system has no hard links the old data file is kept as a copy.
TEST_F(AtomicPair, OldDataFileComesBackFromACopyWithoutHardLinks) {
    int renames = 0;
    atomicfile::SetFaultHook([&](const char* step) {
        // Refuses each hard link, so the old data file has to be kept some other way before its
        // name is taken over.
        if (std::strcmp(step, "link") == 0)
            return EPERM;
        // Exactly the second rename fails, so a rename that puts the old data file back still
        // works.
        return std::strcmp(step, "rename") == 0 && ++renames == 2 ? EIO : 0;
    });
    const atomicfile::Result result = Save();
    EXPECT_EQ(result.left, atomicfile::Left::Old);
    EXPECT_EQ(State(), "old");
    EXPECT_EQ(FileNames(m_dir.Path()), (std::vector<std::string>{"INDEX.DAT", "SAVE001.DAT"}));
}

TEST_F(AtomicPair, DataFileThatCannotBePutBackIsReportedAsMixed) {
    int renames = 0;
    atomicfile::SetFaultHook([&](const char* step) {
        // With >= instead of == the renames after the index's fail too, and so the attempt to put
        // the old data file back fails as well.
        return std::strcmp(step, "rename") == 0 && ++renames >= 2 ? EIO : 0;
    });
    const atomicfile::Result result = Save();
    EXPECT_EQ(result.left, atomicfile::Left::Mixed);
    EXPECT_EQ(result.failed, 1u);
    // The state that "mixed" warns of: new data beside an old index.
    EXPECT_EQ(ReadBytes(m_path), kNewData);
    EXPECT_EQ(ReadBytes(m_index), kOldIndex);
}

bool IsPairFile(std::string_view name) {
    return name == "SAVE001.DAT" || name == "INDEX.DAT";
}

// The save killed before each of its steps in turn (no clean-up, as a kill
// leaves it), then the recovery that runs before the files are used again:
// the files are both old or both new, byte for byte, and new whenever a
// rename had been done. A finished save leaves nothing beside the files.
TEST_F(AtomicPair, KilledAtEachStepRecoversBothOldOrBothNew) {
    const std::vector<std::string> steps = RecordSteps([&] { ASSERT_TRUE(Save().Ok()); });
    const std::size_t firstRename =
        static_cast<std::size_t>(std::find(steps.begin(), steps.end(), "rename") - steps.begin()) +
        1;
    ASSERT_LE(firstRename, steps.size());
    bool killedMixed = false;
    bool recoveredNew = false;
    for (std::size_t n = 1; n <= steps.size() + 1; ++n) {
        for (const std::string& name : FileNames(m_dir.Path()))
            std::filesystem::remove(m_dir.File(name));
        SetUp();
        const std::string label = "killed before step " + std::to_string(n) + " " +
                                  (n <= steps.size() ? steps[n - 1] : "");
        ASSERT_TRUE(KillBeforeStep(n, [&] { (void)Save(); })) << label;
        killedMixed = killedMixed || State() == "mixed";
        atomicfile::FinishReplace(m_dir.Path(), IsPairFile);
        const std::string state = State();
        EXPECT_NE(state, "mixed") << label;
        if (n >= firstRename) {
            EXPECT_EQ(state, "new") << label;
        }
        if (recoveredNew) {
            EXPECT_EQ(state, "new") << label << ": a later kill than one that was finished";
        }
        recoveredNew = recoveredNew || state == "new";
        if (state == "new") {
            EXPECT_EQ(FileNames(m_dir.Path()),
                      (std::vector<std::string>{"INDEX.DAT", "SAVE001.DAT"}))
                << label;
        }
        EXPECT_FALSE(std::filesystem::exists(m_dir.File(atomicfile::kIntentName))) << label;
    }
    EXPECT_TRUE(killedMixed) << "no kill fell between the renames";
}

// Whether another open file holds the lock of `path`, as a running save holds
// its intent record.
bool IsLockedElsewhere(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    const bool locked = fd >= 0 && ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (fd >= 0)
        ::close(fd);
    return locked;
}

// The save stopped before each of its steps in turn while another process
// (the file dialog, a PDF run) looks at the folder: the intent record is not
// there, or there whole and locked, and the recovery leaves the save alone,
// which then ends with both files new.
TEST_F(AtomicPair, RunningSaveShowsItsRecordOnlyWholeAndLocked) {
    const std::vector<std::string> steps = RecordSteps([&] { ASSERT_TRUE(Save().Ok()); });
    const std::string record = m_dir.File(atomicfile::kIntentName);
    for (std::size_t n = 1; n <= steps.size(); ++n) {
        SetUp();
        const std::string label = "stopped before step " + std::to_string(n) + " " + steps[n - 1];
        const bool ended = PauseAtStep(
            NthStep(n), [&] { (void)Save(); },
            [&] {
                if (std::filesystem::exists(std::filesystem::symlink_status(record))) {
                    EXPECT_TRUE(IsLockedElsewhere(record)) << label;
                    EXPECT_TRUE(ReadBytes(record).ends_with("\nend\n")) << label;
                }
                EXPECT_EQ(atomicfile::FinishReplace(m_dir.Path(), IsPairFile),
                          atomicfile::Recovery::None)
                    << label;
            });
        EXPECT_TRUE(ended) << label;
        EXPECT_EQ(State(), "new") << label;
        EXPECT_EQ(FileNames(m_dir.Path()), (std::vector<std::string>{"INDEX.DAT", "SAVE001.DAT"}))
            << label;
    }
}

// A record that took the place of the save's own while it ran (one another
// save wrote) is not the save's to remove when it ends.
TEST_F(AtomicPair, SaveRemovesOnlyItsOwnRecord) {
    const std::vector<std::string> steps = RecordSteps([&] { ASSERT_TRUE(Save().Ok()); });
    ASSERT_EQ(steps.back(), "dirsync");
    const std::string record = m_dir.File(atomicfile::kIntentName);
    const std::string other = "kestrin replace 1\nanother save's record\nend\n";
    SetUp();
    ASSERT_TRUE(PauseAtStep(
        NthStep(steps.size()), [&] { (void)Save(); },
        [&] {
            ASSERT_TRUE(std::filesystem::remove(record));
            WriteBytes(record, other);
        }));
    EXPECT_EQ(State(), "new");
    EXPECT_EQ(ReadBytes(record), other);
}

// A record that cannot be locked would be taken by another process for the
// record of a killed save: the save fails, unless the file system has no
// locks at all.
TEST_F(AtomicPair, RecordThatCannotBeLockedFailsTheSaveUnlessTheFileSystemHasNoLocks) {
    const std::pair<int, bool> cases[] = {{ENOLCK, true}, {EOPNOTSUPP, true}, {EIO, false}};
    for (const auto& [error, saved] : cases) {
        SetUp();
        atomicfile::SetFaultHook(
            [error](const char* step) { return std::strcmp(step, "lock") == 0 ? error : 0; });
        const atomicfile::Result result = Save();
        atomicfile::SetFaultHook(nullptr);
        EXPECT_EQ(result.Ok(), saved) << std::strerror(error);
        EXPECT_EQ(State(), saved ? "new" : "old") << std::strerror(error);
        EXPECT_EQ(FileNames(m_dir.Path()), (std::vector<std::string>{"INDEX.DAT", "SAVE001.DAT"}))
            << std::strerror(error);
    }
}

// The record a save is still writing, under a temporary name, stays while
// the save holds it, however old it looks to another process's sweep of the
// temporary files that killed saves left.
TEST_F(AtomicPair, SweepLeavesTheRecordOfARunningSave) {
    const auto atRecordWrite = [locked = false](const char* step) mutable {
        locked = locked || std::strcmp(step, "lock") == 0;
        return locked && std::strcmp(step, "write") == 0;
    };
    std::string temporary;
    ASSERT_TRUE(PauseAtStep(
        atRecordWrite, [&] { (void)Save(); },
        [&] {
            for (const std::string& name : FileNames(m_dir.Path()))
                if (name.starts_with("." + std::string(atomicfile::kIntentName) + "."))
                    temporary = name;
            ASSERT_NE(temporary, "");
            const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
            ASSERT_EQ(::utimensat(AT_FDCWD, m_dir.File(temporary).c_str(), hourAgo, 0), 0);
            ASSERT_EQ(atomicfile::Replace(m_dir.File("Kestrin.INI"), "[Option]\r\n"), "");
            EXPECT_TRUE(std::filesystem::exists(m_dir.File(temporary)));
        }));
    EXPECT_EQ(State(), "new");
    EXPECT_EQ(FileNames(m_dir.Path()),
              (std::vector<std::string>{"INDEX.DAT", "Kestrin.INI", "SAVE001.DAT"}));
}

// An intent record this program did not write as it stands: the recovery
// follows no name out of the folder and no link, renames nothing over a file
// it was not given, and leaves both files readable.
class AtomicRecovery : public testing::Test {
  protected:
    void SetUp() override {
        std::filesystem::create_directory(m_data);
        WriteBytes(m_dir.File("outside"), kNewIndex);
        WriteBytes(m_dir.File("INDEX.DAT"), kOutsideIndex);
    }
    void TearDown() override { atomicfile::SetFaultHook(nullptr); }

    // A save of the pair killed between its two renames: the data file new,
    // the index old, the index's temporary file and the intent record there.
    void KillBetweenTheRenames() {
        WriteBytes(File("SAVE001.DAT"), kOldData);
        WriteBytes(File("INDEX.DAT"), kOldIndex);
        const atomicfile::FileImage files[] = {{File("SAVE001.DAT"), kNewData},
                                               {File("INDEX.DAT"), kNewIndex}};
        const std::vector<std::string> steps =
            RecordSteps([&] { ASSERT_TRUE(atomicfile::ReplaceAll(files).Ok()); });
        const std::size_t secondRename = static_cast<std::size_t>(
            std::find(std::find(steps.begin(), steps.end(), "rename") + 1, steps.end(), "rename") -
            steps.begin());
        WriteBytes(File("SAVE001.DAT"), kOldData);
        WriteBytes(File("INDEX.DAT"), kOldIndex);
        ASSERT_TRUE(KillBeforeStep(secondRename + 1, [&] { (void)atomicfile::ReplaceAll(files); }));
        ASSERT_EQ(ReadBytes(File("SAVE001.DAT")), kNewData);
        ASSERT_EQ(ReadBytes(File("INDEX.DAT")), kOldIndex);
        for (const std::string& name : FileNames(m_data))
            if (name.starts_with(".INDEX.DAT."))
                m_indexTemp = name;
        ASSERT_FALSE(m_indexTemp.empty());
        m_record = ReadBytes(File(atomicfile::kIntentName));
        ASSERT_NE(m_record.find(m_indexTemp), std::string::npos);
    }
    std::string File(const std::string& name) const { return m_data + "/" + name; }
    // The intent record with every `from` made `to`.
    void Rewrite(const std::string& from, const std::string& to) {
        std::string record = m_record;
        for (std::size_t at = record.find(from); at != std::string::npos;
             at = record.find(from, at + to.size()))
            record.replace(at, from.size(), to);
        WriteBytes(File(atomicfile::kIntentName), record);
    }
    // Both files regular (no link put in their place), each old or new.
    void ExpectReadablePair(const std::string& label) const {
        for (const char* name : {"SAVE001.DAT", "INDEX.DAT"})
            EXPECT_TRUE(
                std::filesystem::is_regular_file(std::filesystem::symlink_status(File(name))))
                << label << " " << name;
        const std::string data = ReadBytes(File("SAVE001.DAT"));
        const std::string index = ReadBytes(File("INDEX.DAT"));
        EXPECT_TRUE(data == kOldData || data == kNewData) << label;
        EXPECT_TRUE(index == kOldIndex || index == kNewIndex) << label;
        EXPECT_EQ(ReadBytes(m_dir.File("outside")), kNewIndex) << label;
        EXPECT_EQ(ReadBytes(m_dir.File("INDEX.DAT")), kOutsideIndex) << label;
        EXPECT_FALSE(std::filesystem::exists(File("Kestrin.INI"))) << label;
    }

    static constexpr const char* kOldData = "old document\r\n";
    static constexpr const char* kNewData = "new document, longer\r\n";
    static constexpr const char* kOldIndex = "old index\r\n";
    static constexpr const char* kNewIndex = "new index\r\n";
    static constexpr const char* kOutsideIndex = "an index outside the folder\r\n";
    TempDir m_dir;
    std::string m_data = m_dir.File("data");
    std::string m_indexTemp;
    std::string m_record;
};

TEST_F(AtomicRecovery, HostileRecordIsRefusedAndThePairStaysReadable) {
    struct Case {
        const char* label;
        std::function<void()> tamper;
        atomicfile::Recovery expected;
    };
    const Case cases[] = {
        {"temporary file out of the folder", [this] { Rewrite(m_indexTemp, "../outside"); },
         atomicfile::Recovery::Refused},
        {"file out of the folder",
         [this] {
             // A whole new index where the names lead: ".../INDEX.DAT.N.tmp".
             std::filesystem::create_directory(File("..."));
             std::filesystem::rename(File(m_indexTemp), File(".../" + m_indexTemp.substr(1)));
             Rewrite("INDEX.DAT", "../INDEX.DAT");
         },
         atomicfile::Recovery::Refused},
        {"file named ..", [this] { Rewrite("INDEX.DAT ", ".. "); }, atomicfile::Recovery::Refused},
        {"absolute kept file", [this] { Rewrite(" - ", " " + m_dir.File("outside") + " "); },
         atomicfile::Recovery::Refused},
        {"temporary file of another name", [this] { Rewrite(m_indexTemp, "outside"); },
         atomicfile::Recovery::Refused},
        {"file the caller does not replace",
         [this] {
             const std::string temp = ".Kestrin.INI" + m_indexTemp.substr(10);
             std::filesystem::rename(File(m_indexTemp), File(temp));
             Rewrite("INDEX.DAT", "Kestrin.INI");
         },
         atomicfile::Recovery::Refused},
        {"record cut short",
         [this] {
             WriteBytes(File(atomicfile::kIntentName),
                        m_record.substr(0, m_record.rfind('\n', m_record.size() - 2) + 1));
         },
         atomicfile::Recovery::Refused},
        {"record that is a link",
         [this] {
             WriteBytes(m_dir.File("record"), m_record);
             std::filesystem::remove(File(atomicfile::kIntentName));
             std::filesystem::create_symlink("../record", File(atomicfile::kIntentName));
         },
         atomicfile::Recovery::Refused},
        {"temporary file missing", [this] { std::filesystem::remove(File(m_indexTemp)); },
         atomicfile::Recovery::RolledBack},
        {"temporary file not whole", [this] { WriteBytes(File(m_indexTemp), "new in"); },
         atomicfile::Recovery::RolledBack},
        {"temporary file that is a link",
         [this] {
             std::filesystem::remove(File(m_indexTemp));
             std::filesystem::create_symlink("../outside", File(m_indexTemp));
         },
         atomicfile::Recovery::RolledBack},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(m_data);
        SetUp();
        KillBetweenTheRenames();
        c.tamper();
        EXPECT_EQ(atomicfile::FinishReplace(m_data, IsPairFile), c.expected) << c.label;
        ExpectReadablePair(c.label);
        EXPECT_FALSE(
            std::filesystem::exists(std::filesystem::symlink_status(File(atomicfile::kIntentName))))
            << c.label;
        if (c.expected == atomicfile::Recovery::RolledBack) {
            // The data file's kept old contents came back; nothing is left.
            EXPECT_EQ(ReadBytes(File("SAVE001.DAT")), kOldData) << c.label;
            EXPECT_EQ(ReadBytes(File("INDEX.DAT")), kOldIndex) << c.label;
            EXPECT_EQ(FileNames(m_data), (std::vector<std::string>{"INDEX.DAT", "SAVE001.DAT"}))
                << c.label;
        }
    }
}

// The record of a save killed between its renames, untouched, is followed.
TEST_F(AtomicRecovery, RecordOfAKilledSaveIsFinished) {
    KillBetweenTheRenames();
    EXPECT_EQ(atomicfile::FinishReplace(m_data, IsPairFile), atomicfile::Recovery::Finished);
    EXPECT_EQ(ReadBytes(File("SAVE001.DAT")), kNewData);
    EXPECT_EQ(ReadBytes(File("INDEX.DAT")), kNewIndex);
    EXPECT_EQ(FileNames(m_data), (std::vector<std::string>{"INDEX.DAT", "SAVE001.DAT"}));
    EXPECT_EQ(atomicfile::FinishReplace(m_data, IsPairFile), atomicfile::Recovery::None);
}

// While the save that wrote the record runs (it holds the record's lock), a
// recovery in another process leaves everything alone.
TEST_F(AtomicRecovery, RunningSaveIsLeftAlone) {
    KillBetweenTheRenames();
    const int fd = ::open(File(atomicfile::kIntentName).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0)
        ::_exit(atomicfile::FinishReplace(m_data, IsPairFile) == atomicfile::Recovery::None ? 0
                                                                                            : 1);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ::close(fd);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(ReadBytes(File("INDEX.DAT")), kOldIndex);
    EXPECT_TRUE(std::filesystem::exists(File(m_indexTemp)));
}

// A record left in the folder keeps the files it names from the sweep of
// killed saves' temporary files, and keeps the next save from starting.
TEST_F(AtomicRecovery, UnfinishedRecordKeepsItsFilesAndBlocksTheNextSave) {
    KillBetweenTheRenames();
    const std::vector<std::string> left = FileNames(m_data);
    const timespec hourAgo[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    for (const std::string& name : left)
        ::utimensat(AT_FDCWD, File(name).c_str(), hourAgo, AT_SYMLINK_NOFOLLOW);
    const atomicfile::FileImage files[] = {{File("SAVE001.DAT"), kOldData},
                                           {File("INDEX.DAT"), kOldIndex}};
    const atomicfile::Result result = atomicfile::ReplaceAll(files);
    EXPECT_EQ(result.error, EEXIST);
    EXPECT_EQ(result.left, atomicfile::Left::Old);
    EXPECT_EQ(FileNames(m_data), left);
    EXPECT_EQ(atomicfile::FinishReplace(m_data, IsPairFile), atomicfile::Recovery::Finished);
    EXPECT_EQ(ReadBytes(File("INDEX.DAT")), kNewIndex);
}

TEST_F(AtomicReplace, ReplacesTheFileASymbolicLinkPointsTo) {
    std::filesystem::create_directory(m_dir.File("real"));
    const std::string target = m_dir.File("real/Kestrin.INI");
    WriteBytes(target, "old");
    // The chain has two links: m_path names "middle" by its full path, and "middle" names the
    // target relative to its own folder. Both kinds have to be followed.
    std::filesystem::create_symlink("real/Kestrin.INI", m_dir.File("middle"));
    std::filesystem::create_symlink(m_dir.File("middle"), m_path);
    std::vector<std::string> tempFolder;
    atomicfile::SetFaultHook([&](const char* step) {
        // By now the temporary file has been written but not renamed, so the folder of the target
        // should list two names. Being in the same folder keeps the rename within one file system.
        if (std::strcmp(step, "fsync") == 0) {
            tempFolder = FileNames(m_dir.File("real"));
        }
        return 0;
    });
    ASSERT_EQ(atomicfile::Replace(m_path, "new"), "");
    // Renaming over m_path itself would turn the link into a plain file and leave the target old;
    // both links must survive.
    EXPECT_TRUE(std::filesystem::is_symlink(m_path));
    EXPECT_TRUE(std::filesystem::is_symlink(m_dir.File("middle")));
    EXPECT_EQ(ReadBytes(target), "new");
    EXPECT_EQ(tempFolder.size(), 2u) << "the temporary file is made beside the target";
    EXPECT_EQ(FileNames(m_dir.File("real")), std::vector<std::string>{"Kestrin.INI"});
}

// The link dangles at first. The save has to create the file it names and not replace the link.
TEST_F(AtomicReplace, LinkToAFileNotYetMadeCreatesIt) {
    std::filesystem::create_symlink("SAVE002.DAT", m_path);
    ASSERT_EQ(atomicfile::Replace(m_path, "new"), "");
    EXPECT_TRUE(std::filesystem::is_symlink(m_path));
    EXPECT_EQ(ReadBytes(m_dir.File("SAVE002.DAT")), "new");
}

TEST_F(AtomicReplace, LinkLoopIsAFailure) {
    // The link names itself, so following it never reaches a file; Replace has to give up with a
    // reason and leave the link alone.
    std::filesystem::create_symlink("SAVE001.DAT", m_path);
    EXPECT_NE(atomicfile::Replace(m_path, "new"), "");
    EXPECT_TRUE(std::filesystem::is_symlink(m_path));
}

// A rename needs write permission on the folder, not on the file, so a read-only file would be
// replaced unless its own permission is checked first.
TEST_F(AtomicReplace, FileTheUserMayNotWriteIsRefused) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file; the test runs again as an ordinary user";
    WriteBytes(m_path, "old");
    ::chmod(m_path.c_str(), 0444);
    EXPECT_EQ(atomicfile::Replace(m_path, "new"), Sj("アクセスが拒否されました。"));
    EXPECT_EQ(ReadBytes(m_path), "old");
    EXPECT_EQ(FileNames(m_dir.Path()), std::vector<std::string>{"SAVE001.DAT"});
}

// The same refusal brought about through the "check" step, so it is tested for root as well, whom
// the permission bits do not stop.
TEST_F(AtomicReplace, RefusedCheckWritesNothing) {
    WriteBytes(m_path, "old");
    atomicfile::SetFaultHook(
        [](const char* step) { return std::strcmp(step, "check") == 0 ? EACCES : 0; });
    EXPECT_EQ(atomicfile::Replace(m_path, "new"), Sj("アクセスが拒否されました。"));
    EXPECT_EQ(ReadBytes(m_path), "old");
}

// Sets the modification time of `path` to an hour ago.
void MakeOld(const std::string& path) {
    // The first entry is the access time, the second the modification time. AT_SYMLINK_NOFOLLOW
    // changes a link itself, which is needed here because the link in the test points to a file
    // that does not exist yet.
    const timespec times[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// The cleanup is not limited to the file being saved: a save of SAVE001.DAT also removes what is
// left over from SAVE004.DAT, INDEX.DAT and Kestrin.INI.
TEST_F(AtomicReplace, TemporaryFilesOfKilledSavesAreRemovedAtTheNextSave) {
    const std::vector<std::string> litter = {".SAVE004.DAT.123456.tmp", ".INDEX.DAT.7.tmp",
                                             ".Kestrin.INI.42.tmp"};
    // Each name breaks one condition for removal. The number has seven digits where six are still
    // removed above, has a letter in it or is missing; the leading dot or the name before the
    // number is missing; or something follows ".tmp". The last two have the right form and are
    // kept for their kind and their age.
    const std::vector<std::string> kept = {
        ".SAVE005.DAT.1234567.tmp", // not a name of this program
        ".SAVE006.DAT.12a.tmp",     ".SAVE007.DAT.tmp", "SAVE008.DAT.12.tmp", "..12.tmp",
        ".SAVE009.DAT.12.tmp.bak",  ".link.12.tmp", // a link, not a file
        ".fresh.DAT.99.tmp",                        // newer than this process
    };
    for (const std::string& name : litter) {
        WriteBytes(m_dir.File(name), "half");
        MakeOld(m_dir.File(name));
    }
    for (const std::string& name : kept) {
        if (name == ".link.12.tmp")
            std::filesystem::create_symlink("SAVE001.DAT", m_dir.File(name));
        else
            WriteBytes(m_dir.File(name), "other");
        // All others are made an hour old, so that their names or kind, and not their age, are
        // what keeps them.
        if (name != ".fresh.DAT.99.tmp")
            MakeOld(m_dir.File(name));
    }
    std::vector<std::string> expected = kept;
    expected.push_back("SAVE001.DAT");
    // The comparison below depends on order, so the expected names are sorted like the listing.
    std::sort(expected.begin(), expected.end());
    ASSERT_EQ(atomicfile::Replace(m_path, "new"), "");
    EXPECT_EQ(FileNames(m_dir.Path()), expected);
}

// For files that someone else writes: PendingFile hands out a temporary path, the caller fills it,
// and Commit checks the ending before it puts the file in place.
class PendingPdf : public AtomicReplace {
  protected:
    std::string m_pdf = m_dir.File("invoice.pdf");
};

TEST_F(PendingPdf, CompleteFileReplacesTheTarget) {
    WriteBytes(m_pdf, "old");
    atomicfile::PendingFile file(m_pdf);
    ASSERT_EQ(file.Error(), "");
    // The temporary file exists as soon as the object does, beside the old target.
    EXPECT_EQ(FileNames(m_dir.Path()).size(), 2u);
    WriteBytes(file.TempPath(), "%PDF-1.4\n...\n%%EOF\n");
    // The contents end with a newline after the marker, so Commit has to accept a line end behind
    // it.
    EXPECT_EQ(file.Commit("%%EOF"), "");
    EXPECT_EQ(ReadBytes(m_pdf), "%PDF-1.4\n...\n%%EOF\n");
    EXPECT_EQ(FileNames(m_dir.Path()), std::vector<std::string>{"invoice.pdf"});
}

TEST_F(PendingPdf, TruncatedOrEmptyFileIsRefusedAndRemoved) {
    // One lacks the last letter of the marker, one is empty, and one has the marker but not at the
    // end, so merely finding it somewhere is not enough.
    for (const std::string written : {"%PDF-1.4\n...\n%%EO", "", "%%EOF trailing"}) {
        WriteBytes(m_pdf, "old");
        atomicfile::PendingFile file(m_pdf);
        ASSERT_EQ(file.Error(), "");
        WriteBytes(file.TempPath(), written);
        EXPECT_NE(file.Commit("%%EOF"), "") << written;
        EXPECT_EQ(ReadBytes(m_pdf), "old");
        // `file` is still alive here, so it is the refused Commit that removed the temporary file
        // and not the destructor.
        EXPECT_EQ(FileNames(m_dir.Path()), std::vector<std::string>{"invoice.pdf"});
    }
}

TEST_F(PendingPdf, FileNeverCommittedLeavesNothing) {
    {
        // The inner block ends the object's life before the listing, so the destructor has to do
        // the removing.
        atomicfile::PendingFile file(m_pdf);
        WriteBytes(file.TempPath(), "%PDF-1.4\n%%EOF");
    }
    EXPECT_TRUE(FileNames(m_dir.Path()).empty());
}

// A FIFO without a reader fails its open with "no device", which would
// read as a drive that is not ready.
TEST_F(PendingPdf, FifoIsRefusedAsNoRegularFile) {
    ASSERT_EQ(::mkfifo(m_pdf.c_str(), 0600), 0);
    atomicfile::PendingFile file(m_pdf);
    EXPECT_EQ(cp932::ToUtf8(file.Error()), "通常のファイルではありません。");
    EXPECT_EQ(FileNames(m_dir.Path()), std::vector<std::string>{"invoice.pdf"});
}

// The writer (Qt) stops short on a full disk without saying why: the file
// tells the reason, and a write that goes through is taken back.
TEST_F(PendingPdf, FileStoppedShortByAFullDiskSaysSo) {
    WriteBytes(m_pdf, "old");
    atomicfile::PendingFile file(m_pdf);
    ASSERT_EQ(file.Error(), "");
    WriteBytes(file.TempPath(), "%PDF-1.4\n...");
    EXPECT_EQ(file.WriteProblem(), "");
    EXPECT_EQ(ReadBytes(file.TempPath()), "%PDF-1.4\n...");
    atomicfile::SetFaultHook(
        [](const char* step) { return std::strcmp(step, "write") == 0 ? ENOSPC : 0; });
    EXPECT_EQ(cp932::ToUtf8(file.WriteProblem()), "ディスクの空き容量が足りません。");
    EXPECT_EQ(cp932::ToUtf8(file.Commit("%%EOF")), "ディスクの空き容量が足りません。");
    EXPECT_EQ(ReadBytes(m_pdf), "old");
    EXPECT_EQ(FileNames(m_dir.Path()), std::vector<std::string>{"invoice.pdf"});
}

TEST_F(PendingPdf, UnwritableTargetIsReportedBeforeAnythingIsMade) {
    atomicfile::SetFaultHook(
        [](const char* step) { return std::strcmp(step, "check") == 0 ? EACCES : 0; });
    atomicfile::PendingFile file(m_pdf);
    EXPECT_EQ(file.Error(), Sj("アクセスが拒否されました。"));
    // Commit fails as well after a failed construction, so a caller who did not look at Error() is
    // not told of a success.
    EXPECT_NE(file.Commit("%%EOF"), "");
    EXPECT_TRUE(FileNames(m_dir.Path()).empty());
}

} // namespace

namespace {

class CreateNewFile : public AtomicReplace {};

TEST_F(CreateNewFile, WritesANewFileButNeverReplacesOne) {
    // CreateNew returns an errno, 0 for success, where Replace returns a reason as text.
    EXPECT_EQ(atomicfile::CreateNew(m_path, "first"), 0);
    EXPECT_EQ(atomicfile::CreateNew(m_path, "second"), EEXIST);
    EXPECT_EQ(ReadBytes(m_path), "first");
    EXPECT_EQ(FileNames(m_dir.Path()), std::vector<std::string>{"SAVE001.DAT"});
}

TEST_F(CreateNewFile, FailedStepLeavesNothingBehind) {
    for (const char* failing : {"open", "write", "fsync", "rename"}) {
        atomicfile::SetFaultHook(
            [&](const char* step) { return std::strcmp(failing, step) == 0 ? EIO : 0; });
        EXPECT_EQ(atomicfile::CreateNew(m_path, "x"), EIO) << failing;
        // There was no file to begin with, so an empty folder shows that neither a temporary file
        // nor the target was left.
        EXPECT_EQ(FileNames(m_dir.Path()), std::vector<std::string>{}) << failing;
    }
}

// A file system without the no-replace rename (it says EINVAL) and without
// hard links (EPERM): the seam fails the first two renames so, and then the
// third with `then`; `meanwhile` runs at the second.
void NoNoReplaceRenameNorLinks(int then, std::function<void()> meanwhile = nullptr) {
    // The lambda keeps copies of `then` and `meanwhile` because it is called after this function
    // has returned. The counter lives in the lambda, so each new call of this helper starts again
    // from zero.
    atomicfile::SetFaultHook([=, renames = 0](const char* step) mutable {
        if (std::strcmp(step, "rename") != 0)
            return 0;
        ++renames;
        // Runs before the second attempt reports its failure, so the file it makes is there before
        // the third rename is tried.
        if (renames == 2 && meanwhile)
            meanwhile();
        // The attempts get EINVAL, EPERM and then `then`; with 0 the third is really carried out.
        return renames == 1 ? EINVAL : renames == 2 ? EPERM : then;
    });
}

TEST_F(CreateNewFile, WorksWithoutNoReplaceRenameAndHardLinks) {
    NoNoReplaceRenameNorLinks(0);
    EXPECT_EQ(atomicfile::CreateNew(m_path, "first"), 0);
    EXPECT_EQ(ReadBytes(m_path), "first");
    EXPECT_EQ(FileNames(m_dir.Path()), std::vector<std::string>{"SAVE001.DAT"});

    std::filesystem::remove(m_path);
    // The last way in has no help from the system against replacing a file, so CreateNew must
    // notice by itself that the name was taken, and leave that file's contents alone.
    NoNoReplaceRenameNorLinks(0, [&] { WriteBytes(m_path, "taken meanwhile"); });
    EXPECT_EQ(atomicfile::CreateNew(m_path, "second"), EEXIST);
    EXPECT_EQ(ReadBytes(m_path), "taken meanwhile");
    EXPECT_EQ(FileNames(m_dir.Path()), std::vector<std::string>{"SAVE001.DAT"});

    std::filesystem::remove(m_path);
    // Now the last attempt fails too: its errno is what comes back, and the temporary file must
    // go.
    NoNoReplaceRenameNorLinks(EIO);
    EXPECT_EQ(atomicfile::CreateNew(m_path, "third"), EIO);
    EXPECT_EQ(FileNames(m_dir.Path()), std::vector<std::string>{});
}

class AppendRecord : public AtomicReplace {
  protected:
    void TearDown() override {
        AtomicReplace::TearDown();
        atomicfile::SetAppendLockTimeout(std::chrono::seconds(5));
    }

    // Appends and gives the reason, empty when written.
    std::string Append(const std::string& record) {
        return atomicfile::AppendRecord(m_path, "h\r\n", record).reason;
    }

    // The files beside the log that hold lines moved out of it.
    std::vector<std::string> TornFiles() const {
        std::vector<std::string> torn;
        for (const std::string& name : FileNames(m_dir.Path()))
            if (name != "SAVE001.DAT")
                torn.push_back(name);
        return torn;
    }
};

TEST_F(AppendRecord, HeaderOnceThenRecordsInOrder) {
    EXPECT_EQ(Append("1\r\n"), "");
    EXPECT_EQ(Append("2\r\n"), "");
    EXPECT_EQ(ReadBytes(m_path), "h\r\n1\r\n2\r\n");
}

// A record cut short goes whole into a side file of its own, never one
// written before, and the log goes on from its last whole line.
TEST_F(AppendRecord, ARecordCutShortIsMovedToASideFileOfItsOwn) {
    WriteBytes(m_path, "h\r\n1\r\n2,hal");
    const atomicfile::Appended first = atomicfile::AppendRecord(m_path, "h\r\n", "3\r\n");
    EXPECT_EQ(first.status, atomicfile::AppendStatus::Written);
    WriteBytes(m_path, ReadBytes(m_path) + "4,\xE5\x8C");
    const atomicfile::Appended second = atomicfile::AppendRecord(m_path, "h\r\n", "5\r\n");
    EXPECT_EQ(ReadBytes(m_path), "h\r\n1\r\n3\r\n5\r\n");
    EXPECT_EQ(first.tornFile.rfind(m_path + ".torn-", 0), 0u) << first.tornFile;
    EXPECT_NE(second.tornFile, first.tornFile);
    EXPECT_EQ(ReadBytes(first.tornFile), "2,hal");
    EXPECT_EQ(ReadBytes(second.tornFile), "4,\xE5\x8C");
    EXPECT_EQ(TornFiles().size(), 2u);
}

// A file without any line end is all one cut-short line: all of it is kept
// aside and the log starts afresh with its header.
TEST_F(AppendRecord, AFileWithoutALineEndIsMovedWholeAndTheHeaderWrittenAgain) {
    WriteBytes(m_path, "\xEF\xBB\xBFh");
    const atomicfile::Appended appended = atomicfile::AppendRecord(m_path, "h\r\n", "1\r\n");
    EXPECT_EQ(ReadBytes(m_path), "h\r\n1\r\n");
    EXPECT_EQ(ReadBytes(appended.tornFile), "\xEF\xBB\xBFh");
}

// The side file must be on disk before the log is cut: when any step of it
// fails, the log keeps every byte, nothing is appended and no side file stays.
TEST_F(AppendRecord, ACutShortRecordThatCannotBeMovedLeavesTheLogAsItWas) {
    for (const char* failing : {"read", "open", "write", "fsync", "dirsync", "truncate"}) {
        WriteBytes(m_path, "h\r\n1\r\n2,hal");
        int opens = 0;
        atomicfile::SetFaultHook([&](const char* step) {
            if (std::strcmp(step, "open") == 0 && ++opens == 1)
                return 0; // the log's own open
            return std::strcmp(failing, step) == 0 ? EIO : 0;
        });
        const atomicfile::Appended appended = atomicfile::AppendRecord(m_path, "h\r\n", "3\r\n");
        atomicfile::SetFaultHook(nullptr);
        EXPECT_EQ(appended.status, atomicfile::AppendStatus::Failed) << failing;
        EXPECT_NE(appended.reason, "") << failing;
        EXPECT_EQ(appended.tornFile, "") << failing;
        EXPECT_EQ(ReadBytes(m_path), "h\r\n1\r\n2,hal") << failing;
        EXPECT_EQ(TornFiles(), std::vector<std::string>{}) << failing;
    }
}

TEST_F(AppendRecord, FailedWriteLeavesTheFileAsItWas) {
    WriteBytes(m_path, "h\r\n1\r\n");
    for (const char* failing : {"open", "lock", "write", "fsync"}) {
        atomicfile::SetFaultHook(
            [&](const char* step) { return std::strcmp(failing, step) == 0 ? ENOSPC : 0; });
        EXPECT_NE(Append("2\r\n"), "") << failing;
        EXPECT_EQ(ReadBytes(m_path), "h\r\n1\r\n") << failing;
    }
    atomicfile::SetFaultHook([](const char* step) { return std::strcmp(step, "fsync") ? 0 : EIO; });
    EXPECT_NE(Append("2\r\n"), "") << "an unsynced row is no success";
}

// A log whose length cannot be told is left alone: taking a failed write back
// to a length it never knew would empty it.
TEST_F(AppendRecord, LogOfUnknownLengthIsNotWritten) {
    WriteBytes(m_path, "h\r\n1\r\n");
    atomicfile::SetFaultHook([](const char* step) {
        return std::strcmp(step, "stat") == 0 ? EIO : std::strcmp(step, "write") == 0 ? ENOSPC : 0;
    });
    EXPECT_NE(Append("2\r\n"), "");
    EXPECT_EQ(ReadBytes(m_path), "h\r\n1\r\n");
}

// Another process (a print from the command line) appends while this one's
// append is on its way and then fails: taking the file back to its old length
// must not take the other's record, which was reported written, with it.
TEST_F(AppendRecord, AFailedAppendNeverTakesAnotherProcesssRecord) {
    WriteBytes(m_path, "h\r\n1\r\n");
    const pid_t self = ::getpid();
    pid_t other = -1;
    atomicfile::SetFaultHook([&](const char* step) {
        if (::getpid() != self || std::strcmp(step, "write") != 0 || other != -1)
            return 0;
        other = ::fork();
        if (other == 0) {
            ::close_range(3, ~0U, 0); // a process of its own holds none of this one's files
            ::_exit(atomicfile::AppendRecord(m_path, "h\r\n", "other\r\n").reason.empty() ? 0 : 1);
        }
        // The other append runs now, unless it has to wait for this one.
        for (int wait = 0; wait < 50 && ::waitpid(other, nullptr, WNOHANG) == 0; ++wait)
            ::usleep(10000);
        return ENOSPC;
    });
    EXPECT_NE(Append("2\r\n"), "");
    atomicfile::SetFaultHook(nullptr);
    ASSERT_GT(other, 0);
    int status = 0;
    ::waitpid(other, &status, 0);
    EXPECT_EQ(ReadBytes(m_path), "h\r\n1\r\nother\r\n");
}

// A lock that another process never gives back (a shared folder's stale one)
// ends the wait as busy, and the log is never written without the lock.
TEST_F(AppendRecord, ALockNeverGivenBackIsBusyAndNothingIsWritten) {
    WriteBytes(m_path, "h\r\n1\r\n");
    int locked[2];
    ASSERT_EQ(::pipe(locked), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open(m_path.c_str(), O_RDONLY);
        ::flock(fd, LOCK_EX);
        (void)!::write(locked[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char byte = 0;
    EXPECT_EQ(::read(locked[0], &byte, 1), 1);
    atomicfile::SetAppendLockTimeout(std::chrono::milliseconds(50));
    const atomicfile::Appended appended = atomicfile::AppendRecord(m_path, "h\r\n", "2\r\n");
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(locked[0]);
    ::close(locked[1]);
    EXPECT_EQ(appended.status, atomicfile::AppendStatus::Busy);
    EXPECT_NE(cp932::ToUtf8(appended.reason).find("使用中"), std::string::npos);
    EXPECT_EQ(ReadBytes(m_path), "h\r\n1\r\n");
}

} // namespace

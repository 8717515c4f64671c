// The recovery file: the unsaved document in the data file format, written
// only when it changed since the last write, removed once nothing is unsaved.
#include "FaultSteps.h"
#include "FilesFixture.h"

#include "core/files/Recovery.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

TDocument ChangedDocument() {
    TDocument doc;
    doc.ClearDocument();
    doc.Doc.Head.Atena1 = Sj("株式会社　山田商店");
    doc.Doc.Lines[2].Hinmei = Sj("用紙");
    doc.Doc.Lines[2].Suryo = 3;
    doc.Doc.Lines[2].Tanka = 1200;
    doc.Doc.Lines[2].Kingaku = 3600;
    return doc;
}

long Renames(const std::vector<std::string>& steps) {
    return std::count(steps.begin(), steps.end(), "rename");
}

class Recovery : public testing::Test {
  protected:
    TempDir m_home;
    // In a folder that does not exist yet.
    recovery::TRecoveryFile m_file{m_home.File("state/kestrin/recovery/RECOVERY.DAT")};
};

TEST(RecoveryPath, InTheStateFolder) {
    const TEnvOverride state("XDG_STATE_HOME", "/var/tmp/state-test");
    EXPECT_EQ(recovery::FilePath(), "/var/tmp/state-test/kestrin/recovery/RECOVERY.DAT");
}

TEST_F(Recovery, ChangedDocumentIsWrittenAsItsDataFileImage) {
    const TDocument doc = ChangedDocument();
    ASSERT_EQ(m_file.Keep(doc), "");
    const std::string kept = ReadBytes(m_file.Path());
    EXPECT_EQ(kept, datafile::BuildImage(doc).bytes);
    EXPECT_EQ(kept.size(), 2400u);
}

TEST_F(Recovery, SameImageIsNotWrittenAgain) {
    TDocument doc = ChangedDocument();
    EXPECT_EQ(Renames(RecordSteps([&] { EXPECT_EQ(m_file.Keep(doc), ""); })), 1);
    EXPECT_EQ(Renames(RecordSteps([&] { EXPECT_EQ(m_file.Keep(doc), ""); })), 0);
    doc.Doc.Lines[0].Hinmei = "X";
    EXPECT_EQ(Renames(RecordSteps([&] { EXPECT_EQ(m_file.Keep(doc), ""); })), 1);
    EXPECT_EQ(ReadBytes(m_file.Path()), datafile::BuildImage(doc).bytes);
}

TEST_F(Recovery, DocumentWithoutChangesRemovesTheFile) {
    TDocument doc = ChangedDocument();
    ASSERT_EQ(m_file.Keep(doc), "");
    doc.TakeSnapshot();
    EXPECT_EQ(m_file.Keep(doc), "");
    EXPECT_FALSE(m_file.Exists());
    // Changed once more with the same image as before: written again.
    doc = ChangedDocument();
    EXPECT_EQ(m_file.Keep(doc), "");
    EXPECT_TRUE(m_file.Exists());
}

TEST_F(Recovery, RemovedFileIsWrittenAtTheNextKeep) {
    const TDocument doc = ChangedDocument();
    ASSERT_EQ(m_file.Keep(doc), "");
    m_file.Remove();
    EXPECT_FALSE(m_file.Exists());
    EXPECT_EQ(m_file.Keep(doc), "");
    EXPECT_EQ(ReadBytes(m_file.Path()), datafile::BuildImage(doc).bytes);
}

TEST_F(Recovery, FailedWriteIsReportedAndTriedAgain) {
    const TDocument doc = ChangedDocument();
    FailStep(1);
    const std::string reason = m_file.Keep(doc);
    atomicfile::SetFaultHook(nullptr);
    EXPECT_NE(reason.find(Sj("復元ファイル")), std::string::npos) << reason;
    EXPECT_FALSE(m_file.Exists());
    EXPECT_EQ(m_file.Keep(doc), "");
    EXPECT_EQ(ReadBytes(m_file.Path()), datafile::BuildImage(doc).bytes);
}

TEST_F(Recovery, ReadGivesTheKeptDocumentBack) {
    const TDocument kept = ChangedDocument();
    ASSERT_EQ(m_file.Keep(kept), "");
    recovery::TRecoveryFile next(m_file.Path()); // the next start
    TDocument doc;
    doc.ClearDocument();
    ASSERT_EQ(next.Read(doc).status, datafile::ReadStatus::Ok);
    EXPECT_EQ(datafile::BuildImage(doc).bytes, datafile::BuildImage(kept).bytes);
    EXPECT_TRUE(doc.IsChanged());
    // What was read is what the file holds: the same document is not written again.
    EXPECT_EQ(Renames(RecordSteps([&] { EXPECT_EQ(next.Keep(doc), ""); })), 0);
}

// A damaged file leaves the document untouched and is kept aside, whole:
// the keep after it (an unchanged document removes the recovery file) must
// not take it.
TEST_F(Recovery, DamagedFileLeavesTheDocumentUntouchedAndIsKeptAside) {
    const std::filesystem::path folder = std::filesystem::path(m_file.Path()).parent_path();
    std::filesystem::create_directories(folder);
    const std::string damaged = datafile::BuildImage(ChangedDocument()).bytes.substr(0, 900);
    WriteBytes(m_file.Path(), damaged);
    TDocument doc;
    doc.ClearDocument();
    const datafile::ReadResult result = m_file.Read(doc);
    EXPECT_EQ(result.status, datafile::ReadStatus::Damaged);
    EXPECT_NE(result.message.find(Sj("壊れている")), std::string::npos);
    EXPECT_FALSE(doc.IsChanged());
    EXPECT_EQ(m_file.Keep(doc), "");
    EXPECT_FALSE(m_file.Exists());
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(aside[0].filename().string().rfind("RECOVERY.DAT.unreadable-", 0), 0u);
    EXPECT_EQ(ReadBytes(aside[0].string()), damaged);
    EXPECT_NE(result.message.find(aside[0].string()), std::string::npos);
}

} // namespace

// What only the files backend of the document store does: the bytes of
// SAVEnnn.DAT and INDEX.DAT, saves cut short by a fault or a kill, and an
// index that cannot be read whole.
#include "FaultSteps.h"
#include "FilesFixture.h"

#include "core/files/IndexFile.h"
#include "core/files/SlotSave.h"
#include "core/platform/Cp932.h"
#include "core/store/SlotDocumentStore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

class SlotDocumentStoreTest : public testing::Test {
  protected:
    void TearDown() override { atomicfile::SetFaultHook(nullptr); }

    // The saved index of the fixture "index_slot5.dat", dated today.
    static std::string IndexSavedToday() {
        std::string index = Fixture("index_slot5.dat");
        index.replace(4 * 80 + 37, 10, indexfile::TodayText());
        return index;
    }
    TDocument Loaded(DocumentId id) {
        TDocument doc;
        doc.ClearDocument();
        EXPECT_EQ(m_store.Load(id, doc).status, LoadStatus::Ok);
        return doc;
    }

    TempDir m_dir;
    TSlotDocumentStore m_store{m_dir.Path()};
    TDocument m_doc = ReadFilledFixture();
};

TEST_F(SlotDocumentStoreTest, SaveWritesTheDataFileAndTheIndexByteForByte) {
    // The reader cut this item name to 40 bytes; the fixture holds it whole.
    m_doc.Doc.Lines[4].Hinmei = Sj("値　引　き値　引　き値　引　き値　引　き値");
    const TSaveResult saved =
        m_store.Save(m_doc, DocumentId::Slot(5), Sj("山田商店　見積"), kAnyChange);
    EXPECT_TRUE(saved.stored);
    EXPECT_EQ(ReadBytes(m_dir.File("SAVE005.DAT")), Fixture("filled.dat"));
    EXPECT_EQ(ReadBytes(m_dir.File("INDEX.DAT")), IndexSavedToday());
    EXPECT_EQ(FileNames(m_dir.Path()), (std::vector<std::string>{"INDEX.DAT", "SAVE005.DAT"}));
}

// A save that fails at any step of the file layer leaves the data file and
// its entry both as they were or both new, and says so.
TEST_F(SlotDocumentStoreTest, SaveFailingAtAnyStepLeavesDocumentAndEntryOldOrNew) {
    TDocument changed = m_doc;
    changed.Doc.Head.Atena1 = Sj("新しい宛名");
    const auto start = [&] {
        WriteBytes(m_dir.File("SAVE005.DAT"), datafile::BuildImage(m_doc).bytes);
        WriteBytes(m_dir.File("INDEX.DAT"), Fixture("index_slot5.dat"));
    };
    start();
    const std::vector<std::string> steps = RecordSteps(
        [&] { ASSERT_TRUE(m_store.Save(changed, DocumentId::Slot(5), "new", kAnyChange).stored); });
    ASSERT_GE(steps.size(), std::size_t(10));
    for (std::size_t n = 1; n <= steps.size(); ++n) {
        SCOPED_TRACE(std::to_string(n) + " " + steps[n - 1]);
        start();
        FailStep(n);
        const TSaveResult result = m_store.Save(changed, DocumentId::Slot(5), "new", kAnyChange);
        atomicfile::SetFaultHook(nullptr);
        EXPECT_NE(result.message, "");
        const std::string comment = indexfile::RowComment(m_store.List({}).rows[4]);
        if (result.stored) {
            EXPECT_EQ(Loaded(DocumentId::Slot(5)).Doc, changed.Doc);
            EXPECT_EQ(comment, "new");
        } else {
            EXPECT_EQ(Loaded(DocumentId::Slot(5)).Doc, m_doc.Doc);
            EXPECT_EQ(comment, Sj("山田商店　見積"));
        }
    }
}

// A save killed between the renames of its two files is ended when the list
// is read: the entry and the document both tell of that save.
TEST_F(SlotDocumentStoreTest, ListEndsASaveKilledBetweenItsRenames) {
    TDocument changed = m_doc;
    changed.Doc.Head.Atena1 = Sj("新しい宛名");
    const auto start = [&] {
        WriteBytes(m_dir.File("INDEX.DAT"), Fixture("index_slot5.dat"));
        WriteBytes(m_dir.File("SAVE005.DAT"), Fixture("empty.dat"));
    };
    const auto save = [&] {
        (void)m_store.Save(changed, DocumentId::Slot(5), Sj("新しい保存"), kAnyChange);
    };
    start();
    const std::vector<std::string> steps = RecordSteps(save);
    const auto lastRename = std::find(steps.rbegin(), steps.rend(), "rename").base();
    start();
    ASSERT_TRUE(KillBeforeStep(std::size_t(lastRename - steps.begin()), save));
    ASSERT_EQ(ReadBytes(m_dir.File("INDEX.DAT")), Fixture("index_slot5.dat"));

    const TDocumentList list = m_store.List({});
    EXPECT_EQ(indexfile::RowComment(list.rows[4]), Sj("新しい保存"));
    EXPECT_EQ(Loaded(DocumentId::Slot(5)).Doc, changed.Doc);
}

TEST_F(SlotDocumentStoreTest, UnreadableIndexIsReportedAndNeverWrittenOver) {
    std::filesystem::create_directory(m_dir.File("INDEX.DAT"));
    const TDocumentList list = m_store.List(DocumentId::Slot(1));
    EXPECT_TRUE(list.unreadable);
    EXPECT_EQ(list.error,
              Sj("インデックスファイル ") + m_dir.File("INDEX.DAT") + Sj(" を読み込めません。"));
    const TSaveResult result = m_store.Save(m_doc, DocumentId::Slot(1), "x", kAnyChange);
    EXPECT_FALSE(result.stored);
    EXPECT_EQ(result.message, list.error);
    EXPECT_TRUE(std::filesystem::is_directory(m_dir.File("INDEX.DAT")));
    EXPECT_FALSE(m_store.Exists(DocumentId::Slot(1)));
}

// A damaged index is written only once it has been repaired from the rows
// that could be read; the damaged file is kept as INDEX.DAT.bak.
TEST_F(SlotDocumentStoreTest, DamagedIndexIsWrittenOnlyAfterItsRepair) {
    WriteBytes(m_dir.File("INDEX.DAT"), Fixture("index_lf.dat"));
    const TDocumentList damaged = m_store.List(DocumentId::Slot(5));
    EXPECT_TRUE(damaged.damaged);
    EXPECT_EQ(damaged.preselected, 4);
    EXPECT_EQ(m_store.RepairQuestion(), indexfile::RebuildQuestion(m_dir.Path()));
    EXPECT_FALSE(m_store.Save(m_doc, DocumentId::Slot(2), "x", kAnyChange).stored);
    EXPECT_EQ(ReadBytes(m_dir.File("INDEX.DAT")), Fixture("index_lf.dat"));
    EXPECT_FALSE(m_store.Exists(DocumentId::Slot(2)));

    ASSERT_EQ(m_store.Repair(damaged), "");
    EXPECT_EQ(ReadBytes(m_dir.File("INDEX.DAT")), Fixture("index_recovered.dat"));
    EXPECT_EQ(ReadBytes(m_dir.File("INDEX.DAT.bak")), Fixture("index_lf.dat"));
    EXPECT_FALSE(m_store.List({}).damaged);
    EXPECT_TRUE(m_store.Save(m_doc, DocumentId::Slot(2), "x", kAnyChange).stored);
}

} // namespace

// What every document store does, whatever keeps its documents: the list the
// file dialog shows, loading what was saved, saving over an id, a failed
// save that leaves the store as it was, and an id with nothing stored.
#include "FilesFixture.h"
#include "StoreBackends.h"

#include "core/doc/Document.h"
#include "core/files/IndexFile.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

namespace {

// A filled document as a store gives it back.
TDocument StoredSample() {
    return ReadFilledFixture();
}

// Loads start from a cleared document, so what a test finds in it afterwards was put there by the
// store.
TDocument EmptyStoredDocument() {
    TDocument doc;
    doc.ClearDocument();
    return doc;
}

class DocumentStoreContract : public testing::TestWithParam<DocumentBackendRow> {
  protected:
    // The backend is made with the fixture, one for each test, so by now it can say whether it
    // runs here. Skipping in SetUp keeps the test body from touching a store that cannot be used.
    void SetUp() override {
        if (const std::string skipped = m_backend->Skipped(); !skipped.empty())
            GTEST_SKIP() << skipped;
    }
    IDocumentStore& Store() { return m_backend->Store(); }

    // The list entry of `slot` (1..100) with no id pre-selected.
    std::string Row(int slot) {
        // The rows are in slot order from index 0, so slot 5 is row 4. A slot without a row makes
        // at() throw, which fails the test and does not read past the list.
        return Store().List({}).rows.at(static_cast<std::size_t>(slot - 1));
    }
    TDocument Loaded(DocumentId id) {
        TDocument doc = EmptyStoredDocument();
        // This is EXPECT because ASSERT works only in functions returning void. After a failed
        // load the caller goes on with whatever document it gets, and its own comparison fails
        // too.
        EXPECT_EQ(Store().Load(id, doc).status, LoadStatus::Ok);
        return doc;
    }

    std::unique_ptr<DocumentBackend> m_backend = GetParam().make();
};

TEST_P(DocumentStoreContract, EmptyStoreListsEveryIdEmptyWithTheFirstSelected) {
    const TDocumentList list = Store().List({});
    ASSERT_EQ(list.rows.size(), std::size_t(100));
    for (int k = 1; k <= 100; ++k) {
        const std::string& row = list.rows[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(indexfile::RowSlot(row), DocumentId::Slot(k).Text());
        // A slot with nothing stored still has its row, with ten spaces where the date would
        // stand.
        EXPECT_EQ(indexfile::RowDate(row), std::string(10, ' '));
        EXPECT_FALSE(Store().Exists(DocumentId::Slot(k)));
    }
    EXPECT_EQ(list.preselected, 0);
    EXPECT_FALSE(list.unreadable);
    EXPECT_FALSE(list.damaged);
}

TEST_P(DocumentStoreContract, SaveThenListShowsCommentAndDateWithTheSavedOneSelected) {
    const TSaveResult saved =
        Store().Save(StoredSample(), DocumentId::Slot(5), Sj("山田商店　見積"), kAnyChange);
    EXPECT_TRUE(saved.stored);
    EXPECT_EQ(saved.message, "");
    EXPECT_EQ(Row(5), indexfile::DatedRow("005", indexfile::TodayText(), Sj("山田商店　見積")));
    EXPECT_TRUE(Store().Exists(DocumentId::Slot(5)));
    EXPECT_FALSE(Store().Exists(DocumentId::Slot(6)));
    // The preselection is an index into the rows, one less than the slot: 4 is slot 5. Below, slot
    // 12 is selected although nothing is stored there.
    EXPECT_EQ(Store().List({}).preselected, 4);
    // The current document's id comes before the one saved last.
    EXPECT_EQ(Store().List(DocumentId::Slot(12)).preselected, 11);
}

TEST_P(DocumentStoreContract, LoadGivesTheDocumentSaved) {
    const TDocument doc = StoredSample();
    ASSERT_TRUE(Store().Save(doc, DocumentId::Slot(100), "x", kAnyChange).stored);
    const TDocument loaded = Loaded(DocumentId::Slot(100));
    EXPECT_EQ(loaded.Doc, doc.Doc);
    // The adjustment is kept beside Doc and is not part of its comparison, so it needs a check of
    // its own.
    EXPECT_EQ(loaded.Adjust, doc.Adjust);
}

// The choice of 内税 goes with the document, and so does its change back.
TEST_P(DocumentStoreContract, TaxIncludedPricesLoadAsSaved) {
    TDocument doc = StoredSample();
    // The order matters: true is saved first and false over it in the same slot, so a store that
    // only ever sets the flag would fail on the second turn.
    for (const bool uchizei : {true, false}) {
        doc.Doc.Head.Uchizei = uchizei;
        ASSERT_TRUE(Store().Save(doc, DocumentId::Slot(7), "x", kAnyChange).stored);
        EXPECT_EQ(Loaded(DocumentId::Slot(7)).Doc, doc.Doc) << uchizei;
    }
}

TEST_P(DocumentStoreContract, SaveOverAnIdReplacesItsDocumentAndEntryOnly) {
    TDocument first = StoredSample();
    TDocument second = StoredSample();
    second.Doc.Head.Atena1 = Sj("二度目の宛名");
    ASSERT_TRUE(Store().Save(first, DocumentId::Slot(3), "other", kAnyChange).stored);
    ASSERT_TRUE(Store().Save(first, DocumentId::Slot(7), "first", kAnyChange).stored);
    ASSERT_TRUE(Store().Save(second, DocumentId::Slot(7), "second", kAnyChange).stored);
    EXPECT_EQ(Loaded(DocumentId::Slot(7)).Doc, second.Doc);
    EXPECT_EQ(indexfile::RowComment(Row(7)), "second");
    EXPECT_EQ(Loaded(DocumentId::Slot(3)).Doc, first.Doc);
    EXPECT_EQ(indexfile::RowComment(Row(3)), "other");
    EXPECT_EQ(Store().List({}).preselected, 6);

    // Slot 3 is lower than 7 and was used before it, so a selection of 2 here can only come from
    // the latest save, not from the highest slot or the first use.
    ASSERT_TRUE(Store().Save(first, DocumentId::Slot(3), "again", kAnyChange).stored);
    EXPECT_EQ(Store().List({}).preselected, 2); // the one saved last
}

TEST_P(DocumentStoreContract, FailedSaveLeavesThePreviousState) {
    TDocument changed = StoredSample();
    changed.Doc.Head.Atena1 = Sj("保存できない宛名");
    ASSERT_TRUE(Store().Save(StoredSample(), DocumentId::Slot(5), "kept", kAnyChange).stored);
    // Taken before the fault is switched on, as the state that the failed saves have to leave
    // untouched.
    const TDocumentList before = Store().List({});
    m_backend->FailSaves();
    // Slot 5 holds a document and slot 6 holds none: a failed save may neither damage the old
    // document nor leave a half-made new one.
    for (const int slot : {5, 6}) {
        const TSaveResult failed =
            Store().Save(changed, DocumentId::Slot(slot), "lost", kAnyChange);
        EXPECT_FALSE(failed.stored);
        EXPECT_NE(failed.message, "");
    }
    m_backend->StopFailing();
    EXPECT_EQ(Store().List({}).rows, before.rows);
    // Still slot 5: the failed save into slot 6 must not count as the one saved last.
    EXPECT_EQ(Store().List({}).preselected, 4);
    EXPECT_EQ(Loaded(DocumentId::Slot(5)).Doc, StoredSample().Doc);
    EXPECT_FALSE(Store().Exists(DocumentId::Slot(6)));
}

TEST_P(DocumentStoreContract, IdWithNothingStoredLoadsAsMissing) {
    ASSERT_TRUE(Store().Save(StoredSample(), DocumentId::Slot(5), "x", kAnyChange).stored);
    // The none id is asked for as well as an empty slot, and both have to give the same status and
    // message.
    for (const DocumentId id : {DocumentId::Slot(6), DocumentId()}) {
        TDocument doc = StoredSample();
        // The sample equals what is stored in slot 5, so without this mark a load that wrongly
        // brought that document would go unnoticed.
        doc.Doc.Head.Seiri = "KEEP";
        const TDocument before = doc;
        const TLoadResult result = Store().Load(id, doc);
        EXPECT_EQ(result.status, LoadStatus::Missing);
        EXPECT_EQ(result.message, Sj("指定されたデータファイルが存在しません。"));
        EXPECT_EQ(doc.Doc, before.Doc);
    }
}

// The file dialog shows the same rows whichever store holds the slots.
TEST_P(DocumentStoreContract, ListsTheRowsTheFilesListForTheSameSaves) {
    // A second store kept in slot files gets the same saves and serves as the measure, so the
    // expected rows are not spelled out here.
    SlotFilesBackend files;
    TDocument other = StoredSample();
    other.Doc.Head.Atena1 = Sj("別の宛名");
    for (IDocumentStore* store : {&Store(), &files.Store()}) {
        ASSERT_TRUE(
            store->Save(StoredSample(), DocumentId::Slot(1), Sj("一番目"), kAnyChange).stored);
        // The comment has 19 characters of two bytes each in CP932, 38 bytes in all, which is past
        // the 32 bytes it speaks of. Both stores have to cut it at the same place.
        ASSERT_TRUE(store
                        ->Save(other, DocumentId::Slot(42),
                               Sj("長いコメントは三十二バイトで切られます"), kAnyChange)
                        .stored);
        // Saving slot 1 again with an empty comment has to clear the old one, and it makes slot 1
        // the one saved last, ahead of slot 42.
        ASSERT_TRUE(store->Save(other, DocumentId::Slot(1), "", kAnyChange).stored);
    }
    // The three cases are no current document, which falls back to the last save, a slot that is
    // stored, and a slot with nothing in it.
    for (const DocumentId current : {DocumentId(), DocumentId::Slot(42), DocumentId::Slot(77)}) {
        const TDocumentList list = Store().List(current);
        const TDocumentList expected = files.Store().List(current);
        EXPECT_EQ(list.rows, expected.rows);
        EXPECT_EQ(list.preselected, expected.preselected);
        EXPECT_EQ(list.starred, expected.starred);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DocumentStoreContract, testing::ValuesIn(DocumentBackends()),
                         [](const testing::TestParamInfo<DocumentBackendRow>& info) {
                             return info.param.name;
                         });

} // namespace

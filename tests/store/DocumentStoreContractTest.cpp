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

TDocument EmptyStoredDocument() {
    TDocument doc;
    doc.ClearDocument();
    return doc;
}

template <typename Backend> class DocumentStoreContract : public testing::Test {
  protected:
    IDocumentStore& Store() { return m_backend.Store(); }

    // The list entry of `slot` (1..100) with no id pre-selected.
    std::string Row(int slot) {
        return Store().List({}).rows.at(static_cast<std::size_t>(slot - 1));
    }
    TDocument Loaded(DocumentId id) {
        TDocument doc = EmptyStoredDocument();
        EXPECT_EQ(Store().Load(id, doc).status, LoadStatus::Ok);
        return doc;
    }

    Backend m_backend;
};

TYPED_TEST_SUITE(DocumentStoreContract, StoreBackends);

TYPED_TEST(DocumentStoreContract, EmptyStoreListsEveryIdEmptyWithTheFirstSelected) {
    const TDocumentList list = this->Store().List({});
    ASSERT_EQ(list.rows.size(), std::size_t(100));
    for (int k = 1; k <= 100; ++k) {
        const std::string& row = list.rows[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(indexfile::RowSlot(row), DocumentId::Slot(k).Text());
        EXPECT_EQ(indexfile::RowDate(row), std::string(10, ' '));
        EXPECT_FALSE(this->Store().Exists(DocumentId::Slot(k)));
    }
    EXPECT_EQ(list.preselected, 0);
    EXPECT_FALSE(list.unreadable);
    EXPECT_FALSE(list.damaged);
}

TYPED_TEST(DocumentStoreContract, SaveThenListShowsCommentAndDateWithTheSavedOneSelected) {
    const TSaveResult saved =
        this->Store().Save(StoredSample(), DocumentId::Slot(5), Sj("山田商店　見積"));
    EXPECT_TRUE(saved.stored);
    EXPECT_EQ(saved.message, "");
    EXPECT_EQ(this->Row(5),
              indexfile::DatedRow("005", indexfile::TodayText(), Sj("山田商店　見積")));
    EXPECT_TRUE(this->Store().Exists(DocumentId::Slot(5)));
    EXPECT_FALSE(this->Store().Exists(DocumentId::Slot(6)));
    EXPECT_EQ(this->Store().List({}).preselected, 4);
    // The current document's id comes before the one saved last.
    EXPECT_EQ(this->Store().List(DocumentId::Slot(12)).preselected, 11);
}

TYPED_TEST(DocumentStoreContract, LoadGivesTheDocumentSaved) {
    const TDocument doc = StoredSample();
    ASSERT_TRUE(this->Store().Save(doc, DocumentId::Slot(100), "x").stored);
    const TDocument loaded = this->Loaded(DocumentId::Slot(100));
    EXPECT_EQ(loaded.Doc, doc.Doc);
    EXPECT_EQ(loaded.Adjust, doc.Adjust);
}

TYPED_TEST(DocumentStoreContract, SaveOverAnIdReplacesItsDocumentAndEntryOnly) {
    TDocument first = StoredSample();
    TDocument second = StoredSample();
    second.Doc.Head.Atena1 = Sj("二度目の宛名");
    ASSERT_TRUE(this->Store().Save(first, DocumentId::Slot(3), "other").stored);
    ASSERT_TRUE(this->Store().Save(first, DocumentId::Slot(7), "first").stored);
    ASSERT_TRUE(this->Store().Save(second, DocumentId::Slot(7), "second").stored);
    EXPECT_EQ(this->Loaded(DocumentId::Slot(7)).Doc, second.Doc);
    EXPECT_EQ(indexfile::RowComment(this->Row(7)), "second");
    EXPECT_EQ(this->Loaded(DocumentId::Slot(3)).Doc, first.Doc);
    EXPECT_EQ(indexfile::RowComment(this->Row(3)), "other");
    EXPECT_EQ(this->Store().List({}).preselected, 6);

    ASSERT_TRUE(this->Store().Save(first, DocumentId::Slot(3), "again").stored);
    EXPECT_EQ(this->Store().List({}).preselected, 2); // the one saved last
}

TYPED_TEST(DocumentStoreContract, FailedSaveLeavesThePreviousState) {
    TDocument changed = StoredSample();
    changed.Doc.Head.Atena1 = Sj("保存できない宛名");
    ASSERT_TRUE(this->Store().Save(StoredSample(), DocumentId::Slot(5), "kept").stored);
    const TDocumentList before = this->Store().List({});
    this->m_backend.FailSaves();
    for (const int slot : {5, 6}) {
        const TSaveResult failed = this->Store().Save(changed, DocumentId::Slot(slot), "lost");
        EXPECT_FALSE(failed.stored);
        EXPECT_NE(failed.message, "");
    }
    this->m_backend.StopFailing();
    EXPECT_EQ(this->Store().List({}).rows, before.rows);
    EXPECT_EQ(this->Store().List({}).preselected, 4);
    EXPECT_EQ(this->Loaded(DocumentId::Slot(5)).Doc, StoredSample().Doc);
    EXPECT_FALSE(this->Store().Exists(DocumentId::Slot(6)));
}

TYPED_TEST(DocumentStoreContract, IdWithNothingStoredLoadsAsMissing) {
    ASSERT_TRUE(this->Store().Save(StoredSample(), DocumentId::Slot(5), "x").stored);
    for (const DocumentId id : {DocumentId::Slot(6), DocumentId()}) {
        TDocument doc = StoredSample();
        doc.Doc.Head.Seiri = "KEEP";
        const TDocument before = doc;
        const TLoadResult result = this->Store().Load(id, doc);
        EXPECT_EQ(result.status, LoadStatus::Missing);
        EXPECT_EQ(result.message, Sj("指定されたデータファイルが存在しません。"));
        EXPECT_EQ(doc.Doc, before.Doc);
    }
}

} // namespace

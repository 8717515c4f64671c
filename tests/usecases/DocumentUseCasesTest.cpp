// New, open, save and overwrite over a session and the document store of a
// data directory: what each does to the document, its id and its comment,
// and that a failure leaves the session as it was.
#include "FaultSteps.h"
#include "FilesFixture.h"
#include "StoreBackends.h"

#include "core/files/IndexFile.h"
#include "core/platform/Cp932.h"
#include "core/session/MainState.h"
#include "core/usecases/NewDocument.h"
#include "core/usecases/OpenDocument.h"
#include "core/usecases/OverwriteDocument.h"
#include "core/usecases/SaveDocument.h"

#include <gtest/gtest.h>

namespace {

// Each test starts with a filled document in slot 9 under the comment 前. The tests use other slots
// and mostly other comments, so a session that was changed can be told from one left as it was.
class DocumentUseCases : public testing::Test {
  protected:
    void SetUp() override {
        m_session.Document = ReadFilledFixture();
        m_session.CurFileNo = DocumentId::Slot(9);
        m_session.CurComment = Sj("前");
    }
    IDocumentStore& Store() { return m_backend.Store(); }
    // The list has a row for each slot in slot order, so slot 5 is row 4. at() throws if the list
    // is shorter than that, instead of reading past its end.
    std::string ListedComment(int slot) {
        return indexfile::RowComment(Store().List({}).rows.at(static_cast<std::size_t>(slot - 1)));
    }

    SlotFilesBackend m_backend;
    TMainState m_session;
};

TEST_F(DocumentUseCases, NewEmptiesTheDocumentAndItsCommentButKeepsTheId) {
    // A value other than 0, so that the check below shows it being reset.
    m_session.Document.TopLine = 5;
    NewDocument(m_session);
    // The expected state comes from ClearDocument itself, so this test need not follow changes to
    // what an empty document holds.
    TDocument empty;
    empty.ClearDocument();
    EXPECT_EQ(m_session.Document.Doc, empty.Doc);
    EXPECT_EQ(m_session.Document.Adjust, 0);
    EXPECT_EQ(m_session.Document.TopLine, 0);
    EXPECT_EQ(m_session.CurComment, "");
    EXPECT_EQ(m_session.CurFileNo, DocumentId::Slot(9));
}

// A new document is 内税 or 外税 as the options choose, and unchanged.
TEST_F(DocumentUseCases, NewTakesTheOptionsChoiceOfTaxIncludedPrices) {
    for (const bool uchizei : {true, false}) {
        m_session.Options.Uchizei = uchizei ? 1 : 0;
        // The head is first set to the opposite of the option. A NewDocument that kept the old
        // value would fail in both rounds.
        m_session.Document.Doc.Head.Uchizei = !uchizei;
        NewDocument(m_session);
        EXPECT_EQ(m_session.Document.Doc.Head.Uchizei, uchizei);
        EXPECT_FALSE(m_session.Document.IsChanged());
    }
}

TEST_F(DocumentUseCases, SaveStoresTheDocumentAndNamesItInTheSession) {
    const TSaveResult result = SaveDocument(m_session, Store(), DocumentId::Slot(5), Sj("見積"));
    EXPECT_TRUE(result.stored);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(m_session.CurFileNo, DocumentId::Slot(5));
    EXPECT_EQ(m_session.CurComment, Sj("見積"));
    EXPECT_EQ(ListedComment(5), Sj("見積"));
}

TEST_F(DocumentUseCases, FailedSaveLeavesTheSessionAsItWas) {
    m_backend.FailSaves();
    const TSaveResult result = SaveDocument(m_session, Store(), DocumentId::Slot(5), Sj("見積"));
    // The faults end before the checks, so that Exists asks a working store and its answer tells
    // what the failed save left behind.
    m_backend.StopFailing();
    EXPECT_FALSE(result.stored);
    EXPECT_NE(result.message, "");
    EXPECT_EQ(m_session.CurFileNo, DocumentId::Slot(9));
    EXPECT_EQ(m_session.CurComment, Sj("前"));
    EXPECT_FALSE(Store().Exists(DocumentId::Slot(5)));
}

// A fault after the store holds the new save (the folder flush) is reported,
// and the session names what the store now holds.
TEST_F(DocumentUseCases, SaveReportedLateStillNamesTheStoredDocument) {
    // A trial save records the steps that a save goes through, and their count is then the
    // position of the last one. Failing that step gives a fault after the new file is already in
    // place. The trial leaves slot 5 filled with comment x, so the real save below replaces a
    // document.
    const DocumentId id = DocumentId::Slot(5);
    const std::vector<std::string> steps =
        RecordSteps([&] { (void)Store().Save(m_session.Document, id, "x", kAnyChange); });
    FailStep(steps.size());
    const TSaveResult result = SaveDocument(m_session, Store(), id, Sj("見積"));
    // The hook stays set until it is cleared, and would otherwise fail file writes after this
    // test.
    atomicfile::SetFaultHook(nullptr);
    // A save can be stored and still carry a message. The session follows stored and not the
    // message; otherwise it would go on naming slot 9 while slot 5 holds its document.
    EXPECT_TRUE(result.stored);
    EXPECT_NE(result.message, "");
    EXPECT_EQ(m_session.CurFileNo, id);
    EXPECT_EQ(m_session.CurComment, Sj("見積"));
}

TEST_F(DocumentUseCases, OverwriteSavesUnderTheIdWithTheSessionsComment) {
    m_session.CurComment = Sj("十二番");
    // Slot 12 already holds an empty document with another comment, so the checks below can pass
    // only if both were replaced.
    ASSERT_TRUE(Store().Save(TDocument{}, DocumentId::Slot(12), "old", kAnyChange).stored);
    const TSaveResult result = OverwriteDocument(m_session, Store(), DocumentId::Slot(12));
    EXPECT_TRUE(result.stored);
    EXPECT_EQ(ListedComment(12), Sj("十二番"));
    EXPECT_EQ(m_session.CurFileNo, DocumentId::Slot(12));
    EXPECT_EQ(m_session.CurComment, Sj("十二番"));
    TDocument stored;
    stored.ClearDocument();
    ASSERT_EQ(Store().Load(DocumentId::Slot(12), stored).status, LoadStatus::Ok);
    EXPECT_EQ(stored.Doc, m_session.Document.Doc);
}

TEST_F(DocumentUseCases, OpenTakesTheStoredDocumentWithItsIdAndComment) {
    const TDocument saved = m_session.Document;
    ASSERT_TRUE(Store().Save(saved, DocumentId::Slot(3), "c", kAnyChange).stored);
    // The session is emptied first, so that the document found in it afterwards must come from the
    // store.
    NewDocument(m_session);
    // The comment given here differs from the c saved with the document: the session takes the one
    // that the caller passes in, not the stored one.
    const TLoadResult result = OpenDocument(m_session, Store(), DocumentId::Slot(3), Sj("一覧の"));
    EXPECT_EQ(result.status, LoadStatus::Ok);
    EXPECT_EQ(m_session.Document.Doc, saved.Doc);
    EXPECT_EQ(m_session.Document.Adjust, saved.Adjust);
    EXPECT_EQ(m_session.CurFileNo, DocumentId::Slot(3));
    EXPECT_EQ(m_session.CurComment, Sj("一覧の"));
}

TEST_F(DocumentUseCases, FailedOpenLeavesTheSessionAsItWas) {
    const TDocument before = m_session.Document;
    // Nothing was saved in slot 4, so the load reports Missing. The document, id and comment must
    // then all stay, not just the document.
    const TLoadResult result = OpenDocument(m_session, Store(), DocumentId::Slot(4), "x");
    EXPECT_EQ(result.status, LoadStatus::Missing);
    EXPECT_NE(result.message, "");
    EXPECT_EQ(m_session.Document.Doc, before.Doc);
    EXPECT_EQ(m_session.CurFileNo, DocumentId::Slot(9));
    EXPECT_EQ(m_session.CurComment, Sj("前"));
}

} // namespace

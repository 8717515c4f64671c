// Opening a version of the history: its document becomes the session's as a
// new one no slot holds; a version that cannot be read leaves the session as
// it was.
#include "FilesFixture.h"
#include "TestDatabases.h"

#include "core/files/DataFile.h"
#include "core/platform/Cp932.h"
#include "core/session/MainState.h"
#include "core/settings/OptionRec.h"
#include "core/store/DbDocumentHistory.h"
#include "core/usecases/OpenVersion.h"

#include <gtest/gtest.h>

namespace {

class OpenVersionTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_database.connection) << m_database.skipped;
        // The session gets values that opening a version must replace: an addressee of its own, a
        // scrolled list, slot 9 and a comment. The failure test checks that the same values
        // survive.
        m_session.Document.ClearDocument();
        m_session.Document.Doc.Head.Atena1 = Sj("今の宛名");
        m_session.Document.TopLine = 4;
        m_session.CurFileNo = DocumentId::Slot(9);
        m_session.CurComment = Sj("前");
    }

    // A version of the filled fixture, saved once in slot 3.
    std::int64_t RecordFilled() {
        TOptionRec options;
        options.Gengo = Sj("令和");
        options.Syohi = 10;
        // WorkOutAccount runs on a copy, so m_filled stays as it was read. The stored image is
        // built from m_filled too, which lets the test compare the opened document with it
        // directly.
        TDocument doc = m_filled;
        WorkOutAccount(doc, options);
        return m_history.Record(VersionOf(doc, options, datafile::BuildImage(m_filled).bytes,
                                          DocumentId::Slot(3), Sj("見積"), 1767225600));
    }

    TOpenTestDatabase m_database{kTestDatabases[0]};
    TDbDocumentHistory m_history{*m_database.connection};
    TDocument m_filled = ReadFilledFixture();
    TMainState m_session;
};

// The version was recorded from slot 3 with a comment, yet the session ends with no id and an
// empty comment. Neither the version's origin nor the session's former slot 9 is carried over, so
// the document is not tied to a slot that may hold something newer.
TEST_F(OpenVersionTest, TheVersionBecomesANewDocumentThatNoSlotHolds) {
    const std::int64_t id = RecordFilled();
    const TLoadResult result = OpenVersion(m_session, m_history, id);
    EXPECT_EQ(result.status, LoadStatus::Ok);
    EXPECT_EQ(result.message, "");
    EXPECT_EQ(m_session.Document.Doc, m_filled.Doc);
    EXPECT_EQ(m_session.Document.TopLine, 0);
    EXPECT_TRUE(m_session.CurFileNo.IsNone());
    EXPECT_EQ(m_session.CurComment, "");
}

TEST_F(OpenVersionTest, AVersionThatIsNotThereLeavesTheSessionAsItWas) {
    const std::int64_t id = RecordFilled();
    const TDocument before = m_session.Document;
    // One version has been recorded, so the id after it belongs to none. The history is not empty,
    // which shows that the load goes by the id and does not fall back to another version.
    const TLoadResult result = OpenVersion(m_session, m_history, id + 1);
    EXPECT_EQ(result.status, LoadStatus::Missing);
    EXPECT_NE(result.message, "");
    EXPECT_EQ(m_session.Document.Doc, before.Doc);
    EXPECT_EQ(m_session.Document.TopLine, 4);
    EXPECT_EQ(m_session.CurFileNo, DocumentId::Slot(9));
    EXPECT_EQ(m_session.CurComment, Sj("前"));
}

} // namespace

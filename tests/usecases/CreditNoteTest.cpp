// A credit note made from an issued invoice: the document as issued is found
// in the history (the latest version of its slot saved by the issue that
// agrees with the record) or else in its slot, and becomes the session's new
// document dated today, the invoice's day its original sale.
#include "FilesFixture.h"
#include "TestDatabases.h"

#include "core/files/DataFile.h"
#include "core/platform/Cp932.h"
#include "core/print/IssueRecord.h"
#include "core/session/MainState.h"
#include "core/store/DbDocumentHistory.h"
#include "core/store/SlotDocumentStore.h"
#include "core/usecases/CreditNote.h"

#include <gtest/gtest.h>

namespace {

constexpr std::time_t kIssuedAt = 1767225600;
constexpr int kSlot = 3;

// Edited changes the sales; Renamed only an item's name, which the record
// does not keep.
enum class Doc { None, Issued, Edited, Renamed };

// Keep adds the offset to kIssuedAt, so -600 is a version saved ten minutes before the issue and
// 600 one saved ten minutes after.
struct Save {
    Doc doc;
    int secondsFromIssue; // negative: before the issue
};

// One search: what was saved when, what the slot holds at the time of the search and where the
// document is expected to be found. An empty `found` expects LoadStatus::Missing.
struct FindCase {
    const char* name;
    std::vector<Save> history; // in the order saved
    bool withHistory;
    Doc slot;            // what the slot holds now
    const char* rowSlot; // the record's slot
    std::optional<IssuedSource> found;
};

void PrintTo(const FindCase& c, std::ostream* os) {
    *os << c.name;
}

class FindIssued : public testing::TestWithParam<FindCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_database.connection) << m_database.skipped;
        m_options.Gengo = Sj("令和");
        m_options.Syohi = 10;
        m_options.Syohi2 = 8;
        // Both variants are copied first and changed next, and each gets its totals worked out
        // from its own lines. 1000 more in Kingaku makes the sales of m_edited disagree with the
        // record; the new item name leaves the figures of m_renamed equal to those issued.
        m_edited = m_issued;
        m_edited.Doc.Lines[0].Kingaku += 1000; // the sales differ
        m_renamed = m_issued;
        m_renamed.Doc.Lines[0].Hinmei = Sj("別の品名");
        WorkOutAccount(m_renamed, m_options);
        WorkOutAccount(m_issued, m_options);
        WorkOutAccount(m_edited, m_options);
    }

    // Doc::None has no document and would fall through to m_renamed; the test leaves the slot
    // unsaved for it, and no history in the cases lists it.
    const TDocument& Of(Doc doc) const {
        return doc == Doc::Issued ? m_issued : doc == Doc::Edited ? m_edited : m_renamed;
    }

    void Keep(const Save& save) {
        const TDocument& doc = Of(save.doc);
        m_history.Record(VersionOf(doc, m_options, datafile::BuildImage(doc).bytes,
                                   DocumentId::Slot(kSlot), Sj("保存"),
                                   kIssuedAt + save.secondsFromIssue));
    }

    // The record is made from m_issued whatever the slot or the history holds, so agreeing with it
    // means having the issued figures.
    TIssueRow RecordOf(const char* slot) const {
        TPrintJob job{&m_issued, &m_options, &m_run, PrintKind::Seikyu};
        return IssueRowOf(job, slot, kIssuedAt);
    }

    TOpenTestDatabase m_database{kTestDatabases[0]};
    TDbDocumentHistory m_history{*m_database.connection};
    TempDir m_dir;
    TSlotDocumentStore m_slots{m_dir.Path()};
    TOptionRec m_options;
    TRunOptions m_run;
    TDocument m_issued = ReadFilledFixture();
    TDocument m_edited;
    TDocument m_renamed;
};

TEST_P(FindIssued, TakesTheVersionSavedByTheIssueThatAgreesElseTheSlot) {
    const FindCase& c = GetParam();
    for (const Save& save : c.history)
        Keep(save);
    if (c.slot != Doc::None) {
        ASSERT_TRUE(m_slots.Save(Of(c.slot), DocumentId::Slot(kSlot), "", kAnyChange).stored);
    }
    const TIssueRow row = RecordOf(c.rowSlot);

    TDocument doc;
    doc.ClearDocument();
    // A null history stands for a place that keeps none, which leaves the slot as the one source.
    const TIssuedDocument found = FindIssuedDocument(
        ViewOf(row), c.withHistory ? &m_history : nullptr, m_slots, m_options, doc);
    if (!c.found) {
        EXPECT_EQ(found.result.status, LoadStatus::Missing);
        EXPECT_NE(found.result.message, "");
        EXPECT_EQ(doc.Doc.Lines, TDocument{}.Doc.Lines); // untouched
        return;
    }
    ASSERT_EQ(found.result.status, LoadStatus::Ok) << cp932::ToUtf8(found.result.message);
    EXPECT_EQ(found.source, *c.found);
    // The whole document is compared, item names included. That is what tells m_issued from
    // m_renamed, whose figures fit the record just as well.
    EXPECT_EQ(doc.Doc, m_issued.Doc);
}

// In SavedOverAfterTheIssue both versions fit the record's figures, and the time alone rules out
// the one saved at 600. NeverSaved finds nothing although history and slot hold the issued
// document, because the record names no slot to look in.
INSTANTIATE_TEST_SUITE_P(
    CreditNote, FindIssued,
    testing::Values(
        FindCase{"SavedThenEditedInTheSlot",
                 {{Doc::Issued, -600}},
                 true,
                 Doc::Edited,
                 "003",
                 IssuedSource::History},
        // A save after the issue is no copy of what was issued.
        FindCase{"SavedOverAfterTheIssue",
                 {{Doc::Issued, -600}, {Doc::Renamed, 600}},
                 true,
                 Doc::Renamed,
                 "003",
                 IssuedSource::History},
        // Edited after the last save and issued unsaved, then saved: the
        // latest version before the issue disagrees, the older one agrees.
        FindCase{"AnOlderVersionAgrees",
                 {{Doc::Issued, -3600}, {Doc::Edited, -600}},
                 true,
                 Doc::Edited,
                 "003",
                 IssuedSource::History},
        FindCase{"OnlyTheSlotAgrees",
                 {{Doc::Edited, -600}},
                 true,
                 Doc::Issued,
                 "003",
                 IssuedSource::Slot},
        FindCase{"WithoutAHistory", {}, false, Doc::Issued, "003", IssuedSource::Slot},
        FindCase{"NothingAgrees", {{Doc::Edited, -600}}, true, Doc::Edited, "003", std::nullopt},
        FindCase{"TheSlotIsEmpty", {}, true, Doc::None, "003", std::nullopt},
        FindCase{"NeverSaved", {{Doc::Issued, -600}}, true, Doc::Issued, "", std::nullopt}),
    [](const testing::TestParamInfo<FindCase>& info) { return std::string(info.param.name); });

// The era name is a setting, and yy, mm and dd are the header fields expected for `today`, two
// characters wide with a leading blank where needed.
struct DateCase {
    const char* gengo;
    TNumberDay today;
    const char* yy;
    const char* mm;
    const char* dd;
};

class MakeCreditNoteDate : public testing::TestWithParam<DateCase> {};

TEST_P(MakeCreditNoteDate, IsTheNewDocumentOfTheInvoicesLinesDatedToday) {
    const DateCase& c = GetParam();
    TMainState session;
    session.Options.Gengo = Sj(c.gengo);
    // The session starts with a slot, a comment and a TopLine other than 0, so that the checks
    // below see each of them reset.
    session.CurFileNo = DocumentId::Slot(9);
    session.CurComment = Sj("前");
    session.Document.TopLine = 4;
    TDocument issued = ReadFilledFixture();
    // Seiri, Zenkai, Nyukin and Adjust are set to values the note must not take over; the lines
    // and the addressee are what it keeps.
    issued.Doc.Head.Seiri = "A-17";
    issued.Doc.Head.Zenkai = "50000";
    issued.Doc.Head.Nyukin = "20000";
    issued.Adjust = -300;
    TIssueRow row;
    row.Kind = "請求明細書";
    row.IssuedAt = "2026-12-20 10:29:24";
    // Differs from the day in IssuedAt, so the check on OriginalSale shows which of the two was
    // used.
    row.DocDateIso = "2026-11-30";

    MakeCreditNote(session, ViewOf(row), issued, c.today);
    const TDocument& note = session.Document;
    EXPECT_EQ(note.Doc.Lines, issued.Doc.Lines);
    EXPECT_EQ(note.Doc.Head.Atena1, issued.Doc.Head.Atena1);
    EXPECT_EQ(note.Doc.Head.K_code, issued.Doc.Head.K_code);
    EXPECT_EQ(note.Doc.Head.Seiri.str(), "");
    EXPECT_EQ(note.Doc.Head.Zenkai.str(), "0");
    EXPECT_EQ(note.Doc.Head.Nyukin.str(), "0");
    EXPECT_EQ(note.Adjust, 0);
    EXPECT_EQ(note.Doc.Head.Date_yy.str(), c.yy);
    EXPECT_EQ(note.Doc.Head.Date_mm.str(), c.mm);
    EXPECT_EQ(note.Doc.Head.Date_dd.str(), c.dd);
    EXPECT_EQ(session.OriginalSale, (TSalePeriod{"2026-11-30", ""}));
    EXPECT_TRUE(session.CurFileNo.IsNone());
    EXPECT_EQ(session.CurComment, "");
    EXPECT_EQ(note.TopLine, 0);
    EXPECT_TRUE(note.IsChanged()); // closing asks before it is lost

    row.DocDateIso = ""; // an era the calendar does not know: the day of issue
    MakeCreditNote(session, ViewOf(row), issued, c.today);
    EXPECT_EQ(session.OriginalSale, (TSalePeriod{"2026-12-20", ""}));
}

// The year is counted from the era set, not from the era in force: 2026 is 2026 - 2018 = 8 in 令和
// and 2026 - 1988 = 38 in 平成. Without an era the three fields stay blank.
INSTANTIATE_TEST_SUITE_P(CreditNote, MakeCreditNoteDate,
                         testing::Values(DateCase{"令和", {2026, 12, 24}, " 8", "12", "24"},
                                         DateCase{"平成", {2026, 1, 5}, "38", " 1", " 5"},
                                         DateCase{"", {2026, 12, 24}, "  ", "  ", "  "}));

// 返還請求書 is among the refused kinds, so a credit note cannot be made from another one; a record
// without a kind is refused too.
TEST(CreditNote, IsMadeFromInvoicesOnly) {
    for (const char* kind : {"請求明細書", "合計請求書"}) {
        TIssueRow row;
        row.Kind = kind;
        EXPECT_TRUE(IsInvoiceRecord(ViewOf(row))) << kind;
    }
    for (const char* kind : {"見積明細書", "納品明細書", "返還請求書", ""}) {
        TIssueRow row;
        row.Kind = kind;
        EXPECT_FALSE(IsInvoiceRecord(ViewOf(row))) << kind;
    }
}

} // namespace

// Corrections and cancellations over each store: a correction names the
// record it corrects, a cancellation is a record of its own without a copy,
// what is cancelled cannot be cancelled or corrected again, the history
// finds every linked record, and the archive's check agrees with all of it
// and tells a link that names no earlier record.
#include "IssuedRow.h"
#include "TestDatabases.h"
#include "TestFiles.h"

#include "core/platform/Cp932.h"
#include "core/store/DbIssueStore.h"
#include "core/store/IssuedFolderStore.h"
#include "core/store/LocalHistory.h"
#include "core/store/RecordedIssueStore.h"
#include "core/usecases/CorrectIssued.h"
#include "core/usecases/VerifyArchive.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A place that keeps issued records, reached through Store() so that one test body runs over each
// kind. Skipped() is to be read before Store(), since a DbBackend without a connection has no
// store to return.
class Backend {
  public:
    virtual ~Backend() = default;
    virtual IIssueStore& Store() = 0;
    virtual std::string Skipped() const { return {}; }
};

// The local mode: the Issued folder with its records in Kestrin.db.
class FilesBackend final : public Backend {
  public:
    IIssueStore& Store() override { return m_store; }

  private:
    // Declared first because the history and the store are built from its path, and so destroyed
    // last, after both are gone.
    TempDir m_data;
    TLocalHistory m_history{m_data.Path(), false};
    TRecordedIssueStore m_store{std::make_unique<TIssuedFolderStore>(m_data.Path()), m_history};
};

// The server mode's records.
class DbBackend final : public Backend {
  public:
    explicit DbBackend(const TDatabaseKind& kind) : m_database(kind) {
        if (m_database.connection)
            m_store = std::make_unique<TDbIssueStore>(*m_database.connection, "server");
    }
    IIssueStore& Store() override { return *m_store; }
    std::string Skipped() const override { return m_database.skipped; }

  private:
    TOpenTestDatabase m_database;
    // Declared after m_database so that the store is destroyed before the connection it was built
    // on.
    std::unique_ptr<TDbIssueStore> m_store;
};

// Holds a factory and not a backend, because the parameters are made once at registration while
// each test needs a store of its own. The name becomes the test's suffix, so it must keep to
// letters, digits and underscores.
struct BackendKind {
    std::string name;
    std::function<std::unique_ptr<Backend>()> make;
};

void PrintTo(const BackendKind& kind, std::ostream* out) {
    *out << kind.name;
}

std::vector<BackendKind> BackendKinds() {
    std::vector<BackendKind> kinds{
        {"FilesAndSqlite",
         [] { return std::unique_ptr<Backend>(std::make_unique<FilesBackend>()); }}};
    // The lambda's reference binds to the element of kTestDatabases itself, which is why it can
    // run long after this loop has ended. Taking the element by value here would leave it
    // dangling.
    for (const TDatabaseKind& database : kTestDatabases)
        kinds.push_back({std::string("Records") + database.name, [&database] {
                             return std::unique_ptr<Backend>(std::make_unique<DbBackend>(database));
                         }});
    return kinds;
}

// The text depends on the number alone, so the copies of A-1 and A-2 differ, while a correction of
// A-1 gets the same bytes as its original.
std::string PdfOf(const std::string& seiri) {
    return "%PDF-1.4\n" + seiri + "\n%%EOF\n";
}

TIssueRow Issued(const std::string& seiri, const std::string& at, const std::string& amount) {
    TIssueRow row = SampleIssuedRow(seiri);
    row.IssuedAt = at;
    row.DocDate = "令和8年4月1日";
    row.TaxIncluded = amount;
    return row;
}

std::string Findings(const TVerifyReport& report) {
    std::string text;
    for (const std::string& problem : report.problems)
        text += problem + "\n";
    return text;
}

// Tests address records by position. SetUp leaves 0 = A-1 at 1100 and 1 = A-2 at 2200, and
// whatever a test adds follows from 2 on.
class CorrectIssued : public testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override {
        m_backend = GetParam().make();
        // The skip returns from SetUp and keeps the test body from running, so Store() is not
        // called on a backend that has none.
        if (const std::string skipped = m_backend->Skipped(); !skipped.empty())
            GTEST_SKIP() << skipped;
        Issue(Issued("A-1", "2026-04-01 09:00:00", "1100"));
        Issue(Issued("A-2", "2026-04-02 09:00:00", "2200"));
    }

    IIssueStore& Store() { return m_backend->Store(); }
    void Issue(const TIssueRow& row) {
        ASSERT_TRUE(Store().Append(row, PdfOf(row.Seiri)).OnRecord());
    }
    // A correction of record `index` issued at `at` for `reason`, as the
    // print records it.
    void IssueCorrection(std::size_t index, const std::string& at, const std::string& amount,
                         const std::string& reason) {
        const TIssuedRecords records = ReadIssuedRecords(Store());
        TIssueRow row = Issued(std::string(records.Rows()[index].Seiri), at, amount);
        // The link is the original's record hash, since the number cannot tell the two apart: the
        // correction keeps the original's Seiri.
        row.Corrects = CorrectionOf(records, index).RecordHash;
        row.CorrectionReason = reason;
        Issue(row);
    }
    void Cancel(std::size_t index, const std::string& reason) {
        const TIssuedRecords records = ReadIssuedRecords(Store());
        ASSERT_EQ(RefusalOf(records, index), "");
        ASSERT_TRUE(CancelIssued(Store(), records, index, reason, 0).OnRecord());
    }

    std::unique_ptr<Backend> m_backend;
};

TEST_P(CorrectIssued, ACorrectionNamesTheRecordItCorrects) {
    IssueCorrection(0, "2026-04-03 09:00:00", "1210", "単価の誤り");
    const TIssuedRecords records = ReadIssuedRecords(Store());
    ASSERT_EQ(records.Rows().size(), 3u) << records.loaded.message;
    const TIssueRowView& correction = records.Rows()[2];
    EXPECT_EQ(correction.Corrects, records.Rows()[0].RecordHash);
    EXPECT_EQ(correction.CorrectionReason, "単価の誤り");
    EXPECT_EQ(records.Find(correction.Corrects), 0u);
    EXPECT_EQ(StateOf(records, 0), RecordState::Corrected);
    EXPECT_EQ(StateOf(records, 1), RecordState::Standing);
    EXPECT_EQ(StateOf(records, 2), RecordState::Standing);
    // The original is to be corrected again from its correction only.
    EXPECT_NE(cp932::ToUtf8(RefusalOf(records, 0)).find("訂正されています"), std::string::npos);
    EXPECT_EQ(RefusalOf(records, 2), "");
    const TCorrectionOf of = CorrectionOf(records, 0);
    // The last field stays empty although record 2 gives a reason, so the reason is not drawn from
    // the correction. Number, date and kind are those of record 0.
    EXPECT_EQ(of, (TCorrectionOf{records.hashes[0], "A-1", "令和8年4月1日", "請求明細書", ""}));
    EXPECT_TRUE(VerifyIssueStore(Store(), {}, {}).Clean())
        << Findings(VerifyIssueStore(Store(), {}, {}));
}

TEST_P(CorrectIssued, ACancellationIsARecordOfItsOwnAndTheOriginalStays) {
    // Taken before the cancellation, to be compared with the copy read afterwards. The temporary
    // records live to the end of this statement, long enough for the row view passed to ReadCopy.
    const std::string originalCopy = Store().ReadCopy(ReadIssuedRecords(Store()).Rows()[1]).value();
    Cancel(1, "二重に発行したため");
    const TIssuedRecords records = ReadIssuedRecords(Store());
    ASSERT_EQ(records.Rows().size(), 3u) << records.loaded.message;
    const TIssueRowView& original = records.Rows()[1];
    const TIssueRowView& cancellation = records.Rows()[2];
    EXPECT_EQ(cancellation.Kind, "取消");
    EXPECT_EQ(cancellation.CopyFile, "");
    EXPECT_EQ(cancellation.Corrects, original.RecordHash);
    EXPECT_EQ(cancellation.CorrectionReason, "二重に発行したため");
    EXPECT_EQ(cancellation.Seiri, "A-2");
    // The amount is carried over as it stands, 2200 and not a negative.
    EXPECT_EQ(cancellation.TaxIncluded, original.TaxIncluded);
    EXPECT_FALSE(Store().ReadCopy(cancellation).has_value());
    EXPECT_EQ(Store().ReadCopy(original), originalCopy);
    EXPECT_EQ(StateOf(records, 1), RecordState::Cancelled);
    EXPECT_TRUE(VerifyIssueStore(Store(), {}, {}).Clean())
        << Findings(VerifyIssueStore(Store(), {}, {}));
}

struct RefusedCase {
    const char* name;
    std::size_t row;     // the row refused, after A-2 is corrected and the correction cancelled
    const char* message; // what the refusal says
};

// The rows here are 0 = A-1, 1 = A-2, 2 = its correction at 2420 and 3 = the cancellation of 2.
// Cancelling the correction does not reopen row 1, which stays refused as corrected.
TEST_P(CorrectIssued, WhatIsCancelledCannotBeCancelledOrCorrectedAgain) {
    IssueCorrection(1, "2026-04-03 09:00:00", "2420", "数量の誤り");
    Cancel(2, "取引の取りやめ");
    const TIssuedRecords records = ReadIssuedRecords(Store());
    ASSERT_EQ(records.Rows().size(), 4u) << records.loaded.message;
    const std::vector<RefusedCase> cases{
        {"the_cancelled_correction", 2, "取消されています"},
        {"the_cancellation_itself", 3, "取消の記録は"},
        {"the_corrected_original", 1, "訂正されています"},
    };
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(cp932::ToUtf8(RefusalOf(records, c.row)).find(c.message), std::string::npos)
            << cp932::ToUtf8(RefusalOf(records, c.row));
    }
    EXPECT_EQ(RefusalOf(records, 0), "");
}

TEST_P(CorrectIssued, TheHistoryHoldsEveryLinkedRecordOldestFirst) {
    IssueCorrection(0, "2026-04-03 09:00:00", "1210", "単価の誤り");
    Issue(Issued("A-3", "2026-04-04 09:00:00", "3300"));
    IssueCorrection(2, "2026-04-05 09:00:00", "1320", "宛名の誤り");
    Cancel(4, "取引の取りやめ");
    const TIssuedRecords records = ReadIssuedRecords(Store());
    ASSERT_EQ(records.Rows().size(), 6u) << records.loaded.message;
    // Row 2 corrects 0, row 4 corrects 2 and row 5 cancels 4; A-2 and A-3 at 1 and 3 belong to no
    // chain. From row 2, for example, the search has to go back to 0 and forward to 4 and 5.
    const std::vector<std::size_t> expected{0, 2, 4, 5};
    for (const std::size_t from : expected)
        EXPECT_EQ(HistoryOf(records, from), expected) << "from " << from;
    EXPECT_EQ(HistoryOf(records, 3), std::vector<std::size_t>{3});
    const std::vector<THistoryEntry> entries = HistoryEntries(records, expected);
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].what, "発行");
    EXPECT_EQ(entries[1].what, "訂正");
    EXPECT_EQ(entries[1].reason, "単価の誤り");
    EXPECT_EQ(entries[2].amount, "1320");
    EXPECT_EQ(entries[3].what, "取消");
    // Row 5 is itself of kind 取消; the entry shows the kind of the document cancelled and leaves
    // the cancelling to `what`.
    EXPECT_EQ(entries[3].kind, "請求明細書");
    EXPECT_EQ(entries[3].issuedAt, records.Rows()[5].IssuedAt);
    EXPECT_TRUE(VerifyIssueStore(Store(), {}, {}).Clean())
        << Findings(VerifyIssueStore(Store(), {}, {}));
}

TEST_P(CorrectIssued, TheCheckTellsALinkThatNamesNoEarlierRecord) {
    TIssueRow stray = Issued("A-9", "2026-04-06 09:00:00", "990");
    // A hash that none of the records has. Append takes it without complaint, so the broken link
    // is left for the check to find.
    stray.Corrects = std::string(64, 'e');
    stray.CorrectionReason = "誤り";
    Issue(stray);
    const std::string findings = Findings(VerifyIssueStore(Store(), {}, {}));
    EXPECT_NE(findings.find("訂正元 " + std::string(64, 'e')), std::string::npos) << findings;
    EXPECT_NE(findings.find(" A-9）"), std::string::npos) << findings;
}

TEST(CorrectionReason, IsRequiredAndTrimmed) {
    // The trailing blank is a full-width space, which is trimmed like the half-width ones in
    // front.
    EXPECT_EQ(ReasonOf("  単価の誤り　"), "単価の誤り");
    EXPECT_EQ(ReasonOf(" \t"), std::nullopt);
    EXPECT_EQ(ReasonOf(""), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Stores, CorrectIssued, testing::ValuesIn(BackendKinds()),
                         [](const auto& info) { return info.param.name; });

} // namespace

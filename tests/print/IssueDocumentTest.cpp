// Issuing a document: drawn at the sink's resolution, printed, and only then,
// where the settings keep copies, the sink's copy appended with its record.
#include "SampleDocument.h"
#include "TestFiles.h"

#include "core/files/IssuedCopies.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/print/IssueRecord.h"
#include "core/print/PrintSink.h"
#include "core/store/IssueStore.h"
#include "core/store/IssuedFolderStore.h"
#include "core/usecases/IssueDocument.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ctime>
#include <string>
#include <vector>

namespace {

constexpr std::time_t kIssuedAt = 1797762564; // 2026-12-20 10:29:24 UTC
// Stands in for the clock handed to IssueDocument, so the expected rows can be built from the same
// fixed instant.
std::time_t IssuedAt() {
    return kIssuedAt;
}

// A sink that records what it was given and answers as told.
class RecordingSink final : public IPrintSink {
  public:
    // The call list is the fixture's and is shared by reference with the store, so print, copy and
    // append land in one vector and their order across both objects can be checked.
    RecordingSink(std::vector<std::string>& calls, int resolution)
        : m_calls(calls), m_resolution(resolution) {}

    int Resolution() const override { return m_resolution; }
    // The call, resolution and title are noted before the throw, so a failed print still leaves
    // "print" in the calls and its dpi for the checks that follow.
    void Print(const DrawList& list, const TPdfInfo& info) override {
        m_calls.push_back("print");
        printedDpi = list.dpiX;
        printedTitle = info.Title;
        if (!failure.empty())
            throw EWriteError(failure);
    }
    TPrintedCopy CopyOfPrint() override {
        m_calls.push_back("copy");
        return copy;
    }

    std::string failure; // raised by Print when not empty
    // The first value is the PDF's bytes, the second a message for when no copy could be made, as
    // in the case {"", "not kept"}.
    TPrintedCopy copy{"%PDF-1.4 copy", ""};
    int printedDpi = 0;
    std::string printedTitle;

  private:
    std::vector<std::string>& m_calls;
    int m_resolution;
};

// A store that records what was appended and answers as told.
class RecordingStore final : public IIssueStore {
  public:
    explicit RecordingStore(std::vector<std::string>& calls) : m_calls(calls) {}

    // Keeps the row and the PDF at the same index of `rows` and `pdfs`, then hands back `answer`
    // untouched, so a test decides beforehand how the store fares.
    TKeptCopy Append(TIssueRow row, const std::string& pdf) override {
        m_calls.push_back("append");
        rows.push_back(std::move(row));
        pdfs.push_back(pdf);
        return answer;
    }
    // The reading half of the interface answers with nothing, since these tests look only at what
    // Append receives.
    TLoadedIssueLog Query() override { return {}; }
    TIssuePage Search(const TIssueFilter&, std::int64_t, int) override { return {}; }
    std::optional<std::string> ReadCopy(const TIssueRowView&) override { return std::nullopt; }
    std::string CopyPath(const TIssueRowView&) const override { return {}; }
    bool Holds(const std::string&) const override { return false; }

    TKeptCopy answer;
    std::vector<TIssueRow> rows;
    std::vector<std::string> pdfs;

  private:
    std::vector<std::string>& m_calls;
};

// A ledger that keeps what it was given and answers as told.
class RecordingLedger final : public IAccountLedger {
  public:
    std::string RecordInvoice(const TInvoiceEntry& invoice) override {
        invoices.push_back(invoice);
        return answer;
    }

    // Empty unless a test sets it; a text here plays the ledger's error message.
    std::string answer;
    std::vector<TInvoiceEntry> invoices;
};

// One outcome of an issue: the setting and the sink's behaviour go in, the calls, the append and
// the result are expected out. `message` and `onRecord` are compared only when the print succeeds,
// because a failing one throws and returns no result.
struct IssueCase {
    const char* name;
    int hikae;
    const char* failure; // the sink's print error, empty when it prints
    TPrintedCopy copy;
    std::vector<std::string> calls;
    bool appended;
    const char* message;
    bool onRecord;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// IssueCase for a failure to show the case's name.
void PrintTo(const IssueCase& c, std::ostream* os) {
    *os << c.name;
}

// A case's name as a test's: letters and digits, the rest "_".
template <typename Case> std::string CaseName(const testing::TestParamInfo<Case>& info) {
    // GoogleTest takes only letters, digits and underscores here, and the names must remain
    // distinct after the change: "print failed, no copies kept" becomes
    // "print_failed__no_copies_kept", apart from "print_failed". The cast is needed because
    // isalnum is undefined for negative char values.
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

class IssueDocumentTest : public testing::Test {
  protected:
    // m_tz, being a member, has set TZ before this runs; tzset then makes the C library take it
    // up, so local times come out in UTC. Slot 7 is the "007" of the expected rows.
    void SetUp() override {
        ::tzset();
        m_session = SamplePrintState(3, 2, 0, 0, "/data");
        m_session.CurFileNo = DocumentId::Slot(7);
    }

    // Built afresh from m_session on each call, so a test must change the session's options or
    // document before calling it. The 0 is the tax choice.
    TIssueRequest Request() const {
        return IssueRequestOf(m_session, {PrintKind::Seikyu, 0, kFirstCompany});
    }

    TEnvOverride m_tz{"TZ", std::string("UTC")};
    TMainState m_session;
    std::vector<std::string> m_calls;
};

// The fixture is a plain testing::Test, so the parameter comes in through WithParamInterface
// rather than TestWithParam.
class IssueCases : public IssueDocumentTest, public testing::WithParamInterface<IssueCase> {};

// Runs one issue per case and compares the shared call list, which shows both what was called and
// in which order. The store is set to succeed, so the differences between cases come from the
// setting and the sink.
TEST_P(IssueCases, KeepsTheSinksCopyOnlyAfterAPrint) {
    const IssueCase& c = GetParam();
    m_session.Options.Hikae = c.hikae;
    RecordingSink sink(m_calls, 600);
    sink.failure = c.failure;
    sink.copy = c.copy;
    RecordingStore store(m_calls);
    store.answer = {"", true, atomicfile::AppendStatus::Written};

    TKeptCopy kept;
    // An error of the sink must reach the caller with its text unchanged. ADD_FAILURE does not end
    // the test, so the checks after the branch run whether or not the error came through.
    if (*c.failure) {
        try {
            IssueDocument(Request(), sink, store, IssuedAt);
            ADD_FAILURE() << "the sink's error did not pass on";
        } catch (const EWriteError& error) {
            EXPECT_STREQ(error.what(), c.failure);
        }
    } else {
        kept = IssueDocument(Request(), sink, store, IssuedAt);
        EXPECT_EQ(kept.message, c.message);
        EXPECT_EQ(kept.OnRecord(), c.onRecord);
    }
    EXPECT_EQ(m_calls, c.calls);
    EXPECT_EQ(sink.printedDpi, 600);
    // Fatal on a mismatch, because rows[0] and pdfs[0] below need an element to exist.
    ASSERT_EQ(store.rows.size(), c.appended ? 1u : 0u);
    if (c.appended) {
        // The expected row comes from the same IssueRowOf, so this checks that the right job, slot
        // and time were passed on; what the row's fields hold is not tested here.
        EXPECT_EQ(store.rows[0], IssueRowOf(PrintJobOf(Request(), 600), "007", kIssuedAt));
        EXPECT_EQ(store.pdfs[0], c.copy.pdf);
    }
}

// With copies switched off the sink is not asked for one, yet the result counts as on record,
// since nothing was left undone. An empty PDF differs: the copy was asked for, nothing is
// appended, the sink's message becomes the result and the issue is not on record.
INSTANTIATE_TEST_SUITE_P(
    IssueDocument, IssueCases,
    testing::Values(
        IssueCase{
            "kept", 1, "", {"%PDF-1.4 copy", ""}, {"print", "copy", "append"}, true, "", true},
        IssueCase{"no copies kept", 0, "", {"%PDF-1.4 copy", ""}, {"print"}, false, "", true},
        IssueCase{
            "print failed", 1, "no paper", {"%PDF-1.4 copy", ""}, {"print"}, false, "", false},
        IssueCase{
            "print failed, no copies kept", 0, "no paper", {"", ""}, {"print"}, false, "", false},
        IssueCase{
            "no copy made", 1, "", {"", "not kept"}, {"print", "copy"}, false, "not kept", false}),
    CaseName<IssueCase>);

// A busy log is used because it differs from the plain success of the cases above: both its
// message and its status must come back as the store gave them.
TEST_F(IssueDocumentTest, TheStoresAnswerIsTheResult) {
    m_session.Options.Hikae = 1;
    RecordingSink sink(m_calls, 360);
    RecordingStore store(m_calls);
    store.answer = {Sj("控えの記録を保存できません。"), true, atomicfile::AppendStatus::Busy};
    const TKeptCopy kept = IssueDocument(Request(), sink, store, IssuedAt);
    EXPECT_EQ(kept.message, store.answer.message);
    EXPECT_EQ(kept.logRow, atomicfile::AppendStatus::Busy);
}

// 254 differs from the 360 and 600 of the other tests, so a resolution fixed anywhere on the way
// to the sink would show.
TEST_F(IssueDocumentTest, TheDrawingIsTheRequestsAtTheSinksResolution) {
    RecordingSink sink(m_calls, 254);
    RecordingStore store(m_calls);
    IssueDocument(Request(), sink, store, IssuedAt);
    const TPrintJob job = PrintJobOf(Request(), 254);
    EXPECT_EQ(job.PrnKind, PrintKind::Seikyu);
    EXPECT_EQ(job.TaxChoice, 0);
    EXPECT_EQ(sink.printedDpi, 254);
    EXPECT_EQ(sink.printedTitle, PdfInfoOf(job).Title);
}

// Uses the real folder store on a temporary directory. Both issues share it, so the single row at
// the end also shows that the first one, with copies off, left none behind.
TEST_F(IssueDocumentTest, NoCopyIsKeptWhenTheSettingSaysSo) {
    TempDir data;
    TIssuedFolderStore store(data.Path());
    RecordingSink sink(m_calls, 360);
    sink.copy = {"%PDF-1.4", ""};
    m_session.Options.Hikae = 0;
    EXPECT_EQ(IssueDocument(Request(), sink, store, IssuedAt).message, "");
    EXPECT_FALSE(ReadBytes(IssueLogPath(data.Path())).size());
    m_session.Options.Hikae = 1;
    EXPECT_EQ(IssueDocument(Request(), sink, store, IssuedAt).message, "");
    EXPECT_EQ(ReadIssueLog(ReadBytes(IssueLogPath(data.Path()))).rows.size(), 1u);
}

// A print kind and a customer code, and whether the pair must reach the ledger.
struct LedgerCase {
    const char* name;
    PrintKind kind;
    const char* customer; // K_code as typed
    bool recorded;
};

void PrintTo(const LedgerCase& c, std::ostream* os) {
    *os << c.name;
}

class LedgerCases : public IssueDocumentTest, public testing::WithParamInterface<LedgerCase> {};

// Only invoices with a customer count in the running account, at the
// amount the account of the print says, on the document's date.
TEST_P(LedgerCases, InvoicesOfACustomerAreRecordedWithTheirAmount) {
    const LedgerCase& c = GetParam();
    // The code is set untrimmed: " K001 " must arrive as "K001", and blanks alone count as no
    // customer.
    m_session.Document.Doc.Head.K_code = c.customer;
    m_session.Document.AccSeikyu = 123456;
    // Copies are off, so an invoice must reach the ledger even when the store is given nothing.
    m_session.Options.Hikae = 0;
    RecordingSink sink(m_calls, 360);
    RecordingStore store(m_calls);
    RecordingLedger ledger;
    IssueDocument(IssueRequestOf(m_session, {c.kind, 0, kFirstCompany}), sink, store, IssuedAt,
                  &ledger);
    ASSERT_EQ(ledger.invoices.size(), c.recorded ? 1u : 0u);
    if (!c.recorded)
        return;
    const TIssueRow row = IssueRowOf(
        PrintJobOf(IssueRequestOf(m_session, {c.kind, 0, kFirstCompany}), 360), "007", kIssuedAt);
    // A document date without an ISO form falls back to the day of issue, which is kIssuedAt's day
    // in UTC.
    const std::string date = row.DocDateIso.empty() ? "2026-12-20" : row.DocDateIso;
    EXPECT_EQ(ledger.invoices[0],
              (TInvoiceEntry{"K001", date, 123456, PrintKindName(c.kind), row.Seiri}));
}

INSTANTIATE_TEST_SUITE_P(IssueDocument, LedgerCases,
                         testing::Values(LedgerCase{"seikyu", PrintKind::Seikyu, " K001 ", true},
                                         LedgerCase{"goukei", PrintKind::Goukei, "K001", true},
                                         LedgerCase{"mitsumori", PrintKind::Mitsumori, "K001",
                                                    false},
                                         LedgerCase{"nouhin", PrintKind::Nouhin, "K001", false},
                                         LedgerCase{"no customer", PrintKind::Seikyu, "  ", false}),
                         CaseName<LedgerCase>);

// A credit note counts at the amount it returns with its tax and adjustment,
// as its record states it, not at the carried account; without a customer,
// not at all.
TEST_F(IssueDocumentTest, ACreditNoteIsRecordedAsACreditOfTheAmountReturned) {
    // Sales, tax and adjustment give 4000 + 400 - 400 = 4000, far from the carried 990000, so an
    // entry taken from the wrong amount is plain to see.
    m_session.Document.AccUriage = 4000;
    m_session.Document.AccSyohi = 400;
    m_session.Document.Adjust = -400;
    m_session.Document.AccSeikyu = 990000; // carried over, which a credit note does not return
    m_session.Options.Hikae = 0;
    const TPrintChoices choices{PrintKind::Henkan, kTaxIncluded, kFirstCompany};
    for (const char* customer : {"K001", " "}) {
        m_session.Document.Doc.Head.K_code = customer;
        RecordingSink sink(m_calls, 360);
        RecordingStore store(m_calls);
        RecordingLedger ledger;
        IssueDocument(IssueRequestOf(m_session, choices), sink, store, IssuedAt, &ledger);
        if (std::string(customer) == " ") {
            EXPECT_TRUE(ledger.invoices.empty());
            continue;
        }
        const TIssueRow row =
            IssueRowOf(PrintJobOf(IssueRequestOf(m_session, choices), 360), "007", kIssuedAt);
        const std::string date = row.DocDateIso.empty() ? "2026-12-20" : row.DocDateIso;
        ASSERT_EQ(ledger.invoices.size(), 1u);
        // The last value marks the entry as a credit; the invoices in LedgerCases leave it at its
        // default.
        EXPECT_EQ(ledger.invoices[0],
                  (TInvoiceEntry{"K001", date, 4000, "返還請求書", row.Seiri, true}));
    }
}

// Both sides report a message, and the result joins them with two carriage returns, the store's
// first. The ledger's failure does not undo the record of the copy, so OnRecord stays true.
TEST_F(IssueDocumentTest, ALedgerThatFailsIsToldAfterTheStore) {
    m_session.Document.Doc.Head.K_code = "K001";
    m_session.Options.Hikae = 1;
    RecordingSink sink(m_calls, 360);
    RecordingStore store(m_calls);
    store.answer = {"copy", true, atomicfile::AppendStatus::Written};
    RecordingLedger ledger;
    ledger.answer = "ledger";
    const TKeptCopy kept = IssueDocument(Request(), sink, store, IssuedAt, &ledger);
    EXPECT_EQ(kept.message, "copy\r\rledger");
    EXPECT_TRUE(kept.OnRecord());
}

} // namespace

// The log row of a printed document: kind, form, document and the amounts
// exactly as the layouts print them, for each kind and tax choice.
#include "DrawQuery.h"
#include "SampleDocument.h"
#include "TestFiles.h"

#include "core/files/IssueLog.h"
#include "core/platform/Cp932.h"
#include "core/print/IssueRecord.h"

#include <ctime>
#include <gtest/gtest.h>

namespace {

constexpr std::time_t kIssuedAt = 1797762564; // 2026-12-20 10:29:24 UTC

class IssueRecordTest : public testing::Test {
  protected:
    // The fixture's members exist before SetUp runs, so TZ already reads UTC when tzset picks it
    // up. The expected time 10:29:24 is right in that zone only.
    void SetUp() override {
        ::tzset();
        m_doc = SampleDocument(5); // sales 19400, tax 1940, adjustment -500, carry-over 20000
        m_options.Syohi = 10;
        m_options.Gengo = Sj("令和");
        // With these two values the slips of kinds 1 to 3 report the form 調整欄有：B5 and kind 4
        // reports HISAGO GB1147. Changing either one changes the expected form names below.
        m_options.Meisai = 2;
        m_options.Goukei = 2;
    }

    TPrintJob Job(int kind, int taxChoice) const {
        TPrintJob job;
        job.Document = &m_doc;
        job.Options = &m_options;
        job.Run = &m_run;
        job.PrnKind = KindOfTag(kind);
        job.TaxChoice = taxChoice;
        return job;
    }

    TEnvOverride m_tz{"TZ", std::string("UTC")};
    TDocument m_doc;
    TOptionRec m_options;
    TRunOptions m_run;
};

struct RowCase {
    int kind;
    int taxChoice;
    const char* name;
    const char* form;
    const char* taxShown;
    // For kinds 1 to 3 this is 19400 + 1940 - 500 = 20840, and 18900 without the tax. Kind 4
    // leaves the adjustment out and adds the carry-over: 19400 + 1940 + 20000 = 41340, or 39400
    // without tax. Both amounts are logged whichever tax choice was printed.
    const char* included;
    const char* excluded;
};

void PrintTo(const RowCase& c, std::ostream* os) {
    *os << "kind " << c.kind << ", tax " << c.taxChoice;
}

class IssueRowCases : public IssueRecordTest, public testing::WithParamInterface<RowCase> {};

TEST_P(IssueRowCases, KindFormAndAmountsAsPrinted) {
    const RowCase& c = GetParam();
    const TIssueRow row = IssueRowOf(Job(c.kind, c.taxChoice), "007", kIssuedAt);
    EXPECT_EQ(row.IssuedAt, "2026-12-20 10:29:24");
    EXPECT_EQ(row.Kind, c.name);
    EXPECT_EQ(row.Form, c.form);
    EXPECT_EQ(row.TaxShown, c.taxShown);
    EXPECT_EQ(row.TaxIncluded, c.included);
    EXPECT_EQ(row.TaxExcluded, c.excluded);
    EXPECT_EQ(row.HyojunRate, "10");
    EXPECT_EQ(row.HyojunUriage, "19400");
    EXPECT_EQ(row.HyojunSyohi, "1940");
    // A document without reduced lines leaves these columns empty; they do not read "0".
    EXPECT_EQ(row.KeigenRate, "");
    EXPECT_EQ(row.KeigenUriage, "");
    EXPECT_EQ(row.KeigenSyohi, "");
    EXPECT_EQ(row.Slot, "007");
    EXPECT_EQ(row.CopyFile, "");
}

// The detail slips print sales and adjustment (with the tax when chosen); the
// total invoice the amount now invoiced, carry-over included.
INSTANTIATE_TEST_SUITE_P(
    KindsAndTaxChoices, IssueRowCases,
    testing::Values(RowCase{1, 1, "見積明細書", "調整欄有：B5", "税込み", "20840", "18900"},
                    RowCase{1, 0, "見積明細書", "調整欄有：B5", "税別", "20840", "18900"},
                    RowCase{2, 1, "納品明細書", "調整欄有：B5", "税込み", "20840", "18900"},
                    RowCase{3, 0, "請求明細書", "調整欄有：B5", "税別", "20840", "18900"},
                    RowCase{4, 1, "合計請求書", "HISAGO GB1147", "税込み", "41340", "39400"},
                    RowCase{4, 0, "合計請求書", "HISAGO GB1147", "税別", "41340", "39400"}));

TEST_F(IssueRecordTest, WholeLineOfAnInvoiceSlip) {
    // A registered issuer's adjustment (-500) lowers the standard rate's sales.
    m_options.Company1.Tourokuno = "T7123456789012";
    m_doc.Doc.Head.Atena2 = Sj("丸の内ビル, 5階");
    m_doc.Doc.Head.Simei = Sj("\"北星\"商事");
    const TIssueRow row = IssueRowOf(Job(3, 1), "", kIssuedAt);
    EXPECT_EQ(
        IssueLogLine(row),
        "2026-12-20 10:29:24,請求明細書,調整欄有：B5,税込み,A-1024,令和6年12月20日,2024-12-20,"
        "C0042,東京都千代田区丸の内1-2-3,\"丸の内ビル, 5階\",\"\"\"北星\"\"商事\",20790,18900,"
        "10,18900,1890,,,,,,1,1,T7123456789012,,,\r\n");
}

// With reduced lines, each rate's sales and tax as the account has them.
TEST_F(IssueRecordTest, BothRatesOfADocumentWithReducedLines) {
    // The account is set by hand here: 8 % of 7400 is 592, and the two sales still add up to
    // 19400. The loop shows that the tax choice leaves the columns of each rate alone.
    m_doc.AccHasKeigen = true;
    m_doc.AccHyojun = {10, 12000, 1200};
    m_doc.AccKeigen = {8, 7400, 592};
    for (const int taxChoice : {0, 1}) {
        const TIssueRow row = IssueRowOf(Job(3, taxChoice), "", kIssuedAt);
        EXPECT_EQ(row.HyojunRate, "10");
        EXPECT_EQ(row.HyojunUriage, "12000");
        EXPECT_EQ(row.HyojunSyohi, "1200");
        EXPECT_EQ(row.KeigenRate, "8");
        EXPECT_EQ(row.KeigenUriage, "7400");
        EXPECT_EQ(row.KeigenSyohi, "592");
    }
}

struct IssuerCase {
    int kind;
    int goukei;         // the total invoice form: 0 plain A4, 1 GB942, 2 GB1147
    const char* number; // the registration number of the set printed with
    int companyChoice;  // 0 Company1, 1 Company2
    const char* qualified;
    const char* company;
    const char* tourokuno; // as the form prints it
};

void PrintTo(const IssuerCase& c, std::ostream* os) {
    *os << "kind " << c.kind << ", form " << c.goukei << ", number '" << c.number << "', set "
        << c.companyChoice + 1;
}

class IssuerCases : public IssueRecordTest, public testing::WithParamInterface<IssuerCase> {};

// The other set has the other state of registration, so a row that took the
// wrong set shows it.
TEST_P(IssuerCases, QualifiedCompanyAndNumberAsPrinted) {
    const IssuerCase& c = GetParam();
    constexpr char kOtherNumber[] = "T1234567890123";
    m_options.Goukei = c.goukei;
    TCompanyInfo& chosen = c.companyChoice == 1 ? m_options.Company2 : m_options.Company1;
    TCompanyInfo& other = c.companyChoice == 1 ? m_options.Company1 : m_options.Company2;
    chosen.Tourokuno = c.number;
    other.Tourokuno = *c.number ? "" : kOtherNumber;
    TPrintJob job = Job(c.kind, 1);
    job.CompanyChoice = c.companyChoice;
    const TIssueRow row = IssueRowOf(job, "", kIssuedAt);
    EXPECT_EQ(row.Qualified, c.qualified);
    EXPECT_EQ(row.Company, c.company);
    EXPECT_EQ(row.Tourokuno, c.tourokuno);
    // The number logged is the one the page carries.
    std::string printed;
    for (const TextOp& text : TextsOf(DrawPrintJob(job)))
        for (const char* number : {c.number, kOtherNumber})
            if (*number && text.text.find(number) != std::string::npos)
                printed = number;
    EXPECT_EQ(printed, c.tourokuno);
}

constexpr char kNumber[] = "T7123456789012";

// A total invoice qualifies on the plain A4 form only; GB942 prints no
// number at all. The detail slips carry every item, but an estimate is no
// invoice.
INSTANTIATE_TEST_SUITE_P(
    RegistrationFormAndSet, IssuerCases,
    testing::Values(
        IssuerCase{4, 0, kNumber, 0, "1", "1", kNumber},
        IssuerCase{4, 0, kNumber, 1, "1", "2", kNumber}, IssuerCase{4, 0, "", 0, "0", "1", ""},
        IssuerCase{4, 0, "", 1, "0", "2", ""}, IssuerCase{4, 2, kNumber, 0, "0", "1", kNumber},
        IssuerCase{4, 2, kNumber, 1, "0", "2", kNumber}, IssuerCase{4, 2, "", 0, "0", "1", ""},
        IssuerCase{4, 2, "", 1, "0", "2", ""}, IssuerCase{4, 1, kNumber, 0, "0", "1", ""},
        IssuerCase{4, 1, kNumber, 1, "0", "2", ""}, IssuerCase{3, 2, kNumber, 1, "1", "2", kNumber},
        IssuerCase{2, 1, kNumber, 0, "1", "1", kNumber}, IssuerCase{3, 0, "", 1, "0", "2", ""},
        IssuerCase{1, 0, kNumber, 0, "0", "1", kNumber}));

// Year 6 can be turned into 2024 only when the era is known, so the ISO date stays empty while the
// printed text keeps the era as set.
TEST_F(IssueRecordTest, DateOfAnUnknownEraIsKeptAsPrintedOnly) {
    m_options.Gengo = Sj("皇紀");
    const TIssueRow row = IssueRowOf(Job(1, 1), "", kIssuedAt);
    EXPECT_EQ(row.DocDate, "皇紀6年12月20日");
    EXPECT_EQ(row.DocDateIso, "");
}

} // namespace

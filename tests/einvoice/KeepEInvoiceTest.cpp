// The kept copy of an e-invoice: its XML in the issued store with a row of
// the print's figures that names the e-invoice, its issuer as the invoice
// states it, and nothing kept where the settings keep no copies.
#include "core/usecases/KeepEInvoice.h"
#include "PintDocuments.h"
#include "TestFiles.h"

#include "core/print/IssueRecord.h"
#include "core/store/IssuedFolderStore.h"

#include <gtest/gtest.h>

namespace {

constexpr std::time_t kWrittenAt = 1797762564; // 2026-12-20 10:29:24 UTC
constexpr char kXml[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Invoice/>\n";

std::time_t WrittenAt() {
    return kWrittenAt;
}

TIssueRequest RequestOf(const PintCase& c) {
    return {&c.document, &c.options, &c.run, DocumentId::Parse("007"), {c.prnKind, 1, 0}};
}

struct KeptCase {
    const char* name;
    PrintKind kind;
    int goukei; // the total invoice form: 0 plain A4, 1 GB942 (prints no number)
    bool registered;
    const char* qualified;
    const char* tourokuno;
};

void PrintTo(const KeptCase& c, std::ostream* out) {
    *out << c.name;
}

class KeptTable : public testing::TestWithParam<KeptCase> {
  protected:
    void SetUp() override { ::tzset(); }

    TEnvOverride m_tz{"TZ", std::string("UTC")};
    TempDir m_data;
    TIssuedFolderStore m_store{m_data.Path()};
};

// The row is the print's but for the form and the issuer, which are the
// e-invoice's own: a Standard Invoice is a qualified invoice whatever form
// the paper would take.
TEST_P(KeptTable, RowIsThePrintsWithTheEInvoicesFormAndIssuer) {
    const KeptCase& c = GetParam();
    PintCase doc = BaseCase(c.name, c.kind);
    doc.options.Goukei = c.goukei;
    if (!c.registered)
        doc.options.Company1.Tourokuno = "";
    Recalc(doc);
    const TIssueRequest request = RequestOf(doc);
    const TPintInvoice invoice = BuildPintInvoice(PrintJobOf(request, 0), doc.Addresses());
    const TKeptCopy kept = KeepEInvoice(request, invoice, kXml, m_store, WrittenAt);
    ASSERT_TRUE(kept.OnRecord()) << kept.message;
    const TLoadedIssueLog loaded = m_store.Query();
    ASSERT_EQ(loaded.log.rows.size(), 1u);
    const TIssueRow row = RowOf(loaded.log.rows[0]);

    TIssueRow expected = IssueRowOf(PrintJobOf(request, 0), "007", kWrittenAt);
    expected.Form = "JP PINT";
    expected.Qualified = c.qualified;
    expected.Tourokuno = c.tourokuno;
    expected.CopyFile = kept.copyFile;
    EXPECT_EQ(row, expected);
    EXPECT_TRUE(row.CopyFile.ends_with(".xml")) << row.CopyFile;
    EXPECT_EQ(m_store.ReadCopy(loaded.log.rows[0]), kXml);
}

INSTANTIATE_TEST_SUITE_P(
    Issuers, KeptTable,
    testing::Values(KeptCase{"detail slip", PrintKind::Seikyu, 0, true, "1", kTourokuno},
                    KeptCase{"total invoice", PrintKind::Goukei, 0, true, "1", kTourokuno},
                    KeptCase{"total invoice, GB942 set", PrintKind::Goukei, 1, true, "1",
                             kTourokuno},
                    KeptCase{"not registered", PrintKind::Seikyu, 0, false, "0", ""}),
    [](const testing::TestParamInfo<KeptCase>& info) { return TestNameOf(info.param.name); });

TEST(KeepEInvoice, SettingsWithoutCopiesKeepNothing) {
    const TempDir data;
    TIssuedFolderStore store(data.Path());
    PintCase doc = BaseCase("no copies");
    doc.options.Hikae = 0;
    Recalc(doc);
    const TIssueRequest request = RequestOf(doc);
    const TPintInvoice invoice = BuildPintInvoice(PrintJobOf(request, 0), doc.Addresses());
    const TKeptCopy kept = KeepEInvoice(request, invoice, kXml, store, WrittenAt);
    EXPECT_EQ(kept.message, "");
    EXPECT_TRUE(store.Query().log.rows.empty());
}

} // namespace

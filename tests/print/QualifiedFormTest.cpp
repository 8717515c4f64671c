// Which total invoice forms carry a qualified invoice, and the notice for a
// registered issuer on one that does not.
#include "core/print/QualifiedForm.h"
#include "DrawQuery.h"
#include "core/platform/Cp932.h"
#include "core/print/LayoutText.h"
#include "core/settings/OptionRec.h"

#include <gtest/gtest.h>

namespace {

struct FormCase {
    PrintKind kind;
    int goukei;
    const char* tourokuno;
    const char* notice; // UTF-8, empty when the print qualifies or nothing is said
};

void PrintTo(const FormCase& c, std::ostream* out) {
    *out << PrintKindName(c.kind) << " form " << c.goukei << " number '" << c.tourokuno << "'";
}

constexpr char kNumber[] = "T7123456789012";

class NoticeTable : public testing::TestWithParam<FormCase> {};

TEST_P(NoticeTable, NamesWhatTheFormLeavesOutAndThePlainA4Form) {
    const FormCase& c = GetParam();
    TOptionRec options;
    options.Goukei = c.goukei;
    options.Company2.Tourokuno = c.tourokuno;
    EXPECT_EQ(cp932::ToUtf8(NotQualifiedNotice(c.kind, options, 1)), c.notice);
    // The other set has no number: nothing to say for it.
    EXPECT_EQ(NotQualifiedNotice(c.kind, options, 0), "");
}

INSTANTIATE_TEST_SUITE_P(
    Forms, NoticeTable,
    testing::Values(
        FormCase{PrintKind::Goukei, 0, kNumber, ""},
        FormCase{PrintKind::Goukei, 1, kNumber,
                 "合計請求書の様式 HISAGO GB942 は税率ごとの合計・消費税額・登録番号を印字しないた"
                 "め、適格請求書になりません。適格請求書としては、様式「ｵﾘｼﾞﾅﾙ Ａ４縦」の合計請求"
                 "書を請求明細書と合わせてお使い下さい。"},
        FormCase{PrintKind::Goukei, 2, kNumber,
                 "合計請求書の様式 HISAGO GB1147 は税率ごとの合計を印字しないため、適格請求書になり"
                 "ません。適格請求書としては、様式「ｵﾘｼﾞﾅﾙ Ａ４縦」の合計請求書を請求明細書と合わ"
                 "せてお使い下さい。"},
        FormCase{PrintKind::Goukei, 3, kNumber,
                 "合計請求書の様式 HISAGO GB1188 は税率ごとの合計を印字しないため、適格請求書になり"
                 "ません。適格請求書としては、様式「ｵﾘｼﾞﾅﾙ Ａ４縦」の合計請求書を請求明細書と合わ"
                 "せてお使い下さい。"},
        FormCase{PrintKind::Goukei, 4, kNumber,
                 "合計請求書の様式 HISAGO GB1189 は税率ごとの合計・消費税額を印字しないため、適格請"
                 "求書になりません。適格請求書としては、様式「ｵﾘｼﾞﾅﾙ Ａ４縦」の合計請求書を請求明"
                 "細書と合わせてお使い下さい。"},
        // Without a registration number no print is a qualified invoice: nothing to say.
        FormCase{PrintKind::Goukei, 1, "", ""}, FormCase{PrintKind::Goukei, 4, "", ""},
        // The detail slips carry each rate on every form; no form chosen draws nothing.
        FormCase{PrintKind::Seikyu, 1, kNumber, ""}, FormCase{PrintKind::Nouhin, 3, kNumber, ""},
        FormCase{PrintKind::Goukei, -1, kNumber, ""}));

// The table says what each form's layout draws: with a registered issuer,
// tax included and lines at both rates, the number, the tax and the rows of
// each rate are on the drawing exactly where the table has them.
TEST(TotalInvoiceFormItems, AreWhatTheLayoutsDraw) {
    for (int goukei = 0; goukei < 5; ++goukei) {
        TestJob t(4);
        t.options.Goukei = goukei;
        t.options.Syohi = 10;
        t.options.Company1.Tourokuno = kNumber;
        t.document.AccUriage = 123456;
        t.document.AccSyohi = 11803;
        t.document.AccSeikyu = 135259;
        t.document.AccHasKeigen = true;
        t.document.AccHyojun = {10, 23456, 2345};
        t.document.AccKeigen = {8, 100000, 8000};
        const DrawList list = t.Draw();
        bool tax = false;
        bool rates = false;
        for (const TextOp& op : TextsOf(list)) {
            const std::string text = cp932::ToUtf8(op.text);
            tax = tax || text.find("11,803") != std::string::npos ||
                  text.find("11803") != std::string::npos;
            rates = rates || text.starts_with("10%対象");
        }
        const std::optional<TFormItems> items = TotalInvoiceFormItems(goukei);
        ASSERT_TRUE(items) << goukei;
        EXPECT_EQ(HasText(list, TourokunoLine(t.options.Company1)), items->Tourokuno) << goukei;
        EXPECT_EQ(tax, items->Tax) << goukei;
        EXPECT_EQ(rates, items->RateTotals) << goukei;
    }
    EXPECT_EQ(TotalInvoiceFormItems(5), std::nullopt);
}

} // namespace

// The program's own check of an electronic invoice: each rule it knows broken
// once on a valid invoice, and the finding names the field.
#include "core/einvoice/PintCheck.h"
#include "PintDocuments.h"
#include "TestLines.h"
#include "core/einvoice/PintInvoice.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

// The edit takes the whole invoice by reference, because some breaches must change several fields
// together to leave one rule broken.
struct Breach {
    const char* name;
    std::function<void(TPintInvoice&)> breakIt;
    // Compared as a prefix, so the colon in 明細: keeps a finding about 明細1行目 from matching.
    const char* field; // UTF-8, as the finding starts or names it
};

// The adjustment of -20 gives AllowanceCharges an entry for a breach to change. Recalc() follows
// the last edit, or the totals would not match the lines and the invoice would break rules by
// itself. The seller's address is left empty because it comes from the registration number.
TPintInvoice ValidInvoice() {
    PintCase c = BaseCase("valid");
    auto& lines = c.document.Doc.Lines;
    lines[0] = Line(Sj("ボールペン"), 10, 120, 1200);
    lines[1] = Line(Sj("お茶"), 5, 300, 1500);
    lines[1].Keigen = true;
    c.document.Adjust = -20;
    Recalc(c);
    return BuildPintInvoice(c.Job(), {{"0188", "3210987654321"}, {}});
}

// The subtotal at 10 %. at() throws if there are no subtotals, where [] would read past the end.
TPintSubtotal& Standard(TPintInvoice& invoice) {
    return invoice.Subtotals.at(0);
}

const std::vector<Breach> kBreaches = {
    {"registration number of the wrong form", [](TPintInvoice& i) { i.Seller.TaxId = "T123"; },
     "登録番号"},
    {"no seller name", [](TPintInvoice& i) { i.Seller.Name.clear(); }, "自社名"},
    {"no seller address", [](TPintInvoice& i) { i.Seller.Endpoint = {}; }, "売り手の電子アドレス"},
    {"no buyer name", [](TPintInvoice& i) { i.Buyer.Name.clear(); }, "宛名"},
    {"no buyer address", [](TPintInvoice& i) { i.Buyer.Endpoint = {}; }, "買い手の電子アドレス"},
    {"no invoice number", [](TPintInvoice& i) { i.Id.clear(); }, "Ｎｏ"},
    {"no issue date", [](TPintInvoice& i) { i.IssueDate.clear(); }, "日付"},
    {"period ends before it starts", [](TPintInvoice& i) { i.PeriodStart = "2026-01-21"; },
     "請求期間"},
    {"no period", [](TPintInvoice& i) { i.PeriodEnd.clear(); }, "請求期間"},
    {"no lines", [](TPintInvoice& i) { i.Lines.clear(); }, "明細:"},
    {"a line without a name", [](TPintInvoice& i) { i.Lines[1].Name.clear(); }, "明細2行目の品名"},
    {"a line outside the tax",
     [](TPintInvoice& i) {
         i.Lines[0].Tax = {TPintCategory::OutOfScope, 0};
     },
     "明細1行目の税区分"},
    {"a line at a rate without its total", [](TPintInvoice& i) { i.Lines[1].Tax.Percent = 10; },
     "明細2行目の税区分"},
    {"a line whose amount is not quantity x price", [](TPintInvoice& i) { i.Lines[0].Price = 121; },
     "明細1行目の金額"},
    {"a negative price",
     [](TPintInvoice& i) {
         // -10 x -120 is still 1,200, so the product rule holds and the sign of the price is left
         // to be found.
         i.Lines[0].Price = -120;
         i.Lines[0].Quantity = -10;
     },
     "明細1行目の金額"},
    {"an allowance without its rate's total",
     [](TPintInvoice& i) {
         // Category and percent count as a pair: there are totals for standard 10 and reduced 8,
         // none for reduced 10.
         i.AllowanceCharges[0].Tax = {TPintCategory::Reduced, 10};
     },
     "値引き・調整額「調整額」"},
    {"a rate's base not the sum of its lines", [](TPintInvoice& i) { Standard(i).Taxable += 1; },
     "10%対象の課税標準額"},
    {"a rate's tax not base x rate", [](TPintInvoice& i) { Standard(i).TaxAmount += 1; },
     "10%対象の消費税額"},
    {"tax stated without a registration number",
     [](TPintInvoice& i) {
         // The profile changes along with the number, so that the fault left is the tax the
         // subtotals still state.
         i.Profile = TPintProfile::NonTax;
         i.Seller.TaxId.clear();
     },
     "10%対象の消費税額"},
    {"totals that do not add up", [](TPintInvoice& i) { i.TaxExclusive += 1; }, "合計金額"},
    {"a sum of lines that is not theirs", [](TPintInvoice& i) { i.LineTotal += 1; }, "合計金額"},
    {"an amount due other than the print's",
     [](TPintInvoice& i) {
         // The extra yen runs through a charge and the totals built on it, so the sums still agree
         // with one another and it is the amount due that departs from the print.
         i.Payable += 1;
         i.TaxInclusive += 1;
         i.TaxExclusive += 1;
         i.ChargeTotal += 1;
         i.AllowanceCharges.push_back({true, "x", 1, {TPintCategory::OutOfScope, 0}});
         i.Subtotals.back().Taxable += 1;
     },
     "請求金額"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Breach.
void PrintTo(const Breach& breach, std::ostream* out) {
    *out << breach.name;
}

class PintCheckBreach : public testing::TestWithParam<Breach> {};

TEST_P(PintCheckBreach, NamesTheField) {
    TPintInvoice invoice = ValidInvoice();
    // The untouched invoice must pass first, or a finding could come from the data and not from
    // the breach.
    ASSERT_EQ(CheckPintInvoice(invoice), std::vector<std::string>{});
    GetParam().breakIt(invoice);
    const std::vector<std::string> problems = CheckPintInvoice(invoice);
    // One breach may upset several sums, so other findings are tolerated as long as one begins
    // with the field. Findings are CP932 and are converted before the UTF-8 comparison.
    const bool named = std::any_of(problems.begin(), problems.end(), [](const std::string& p) {
        return cp932::ToUtf8(p).starts_with(GetParam().field);
    });
    EXPECT_TRUE(named) << cp932::ToUtf8(PintProblemsMessage(problems));
}

INSTANTIATE_TEST_SUITE_P(Rules, PintCheckBreach, testing::ValuesIn(kBreaches),
                         [](const testing::TestParamInfo<Breach>& info) {
                             // GoogleTest accepts letters, digits and underscores here and refuses
                             // duplicates, so names must still differ once their spaces are
                             // underscores.
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

// 内税 at 10 %: cut, ¥109 holds ¥9 of tax, which is not its base ¥100 x 10 %;
// up, ¥100 holds ¥10, not ¥90 x 10 %. JP PINT cannot state them; half up
// can state every total.
struct UchizeiCase {
    const char* name;
    bool uchizei;
    std::int32_t hasu;
    std::int32_t amount;
    // The complete list expected; empty where the invoice must pass.
    std::vector<std::string> problems; // UTF-8
};

void PrintTo(const UchizeiCase& c, std::ostream* out) {
    *out << c.name;
}

class PintCheckUchizei : public testing::TestWithParam<UchizeiCase> {};

TEST_P(PintCheckUchizei, RefusesATaxJpPintCannotStateAndNamesTheWayOut) {
    const UchizeiCase& u = GetParam();
    PintCase c = BaseCase(u.name);
    c.document.Doc.Lines[0] = Line(Sj("送料"), 0, 0, u.amount);
    c.document.Doc.Head.Uchizei = u.uchizei;
    c.options.Hasu = u.hasu;
    Recalc(c);
    const auto utf8 = [](const std::vector<std::string>& problems) {
        std::vector<std::string> texts;
        for (const std::string& problem : problems)
            texts.push_back(cp932::ToUtf8(problem));
        return texts;
    };
    // Whole lists are compared, so the document must give no other cause for a finding. Without
    // addresses CheckPintInvoice() would report those too, while UnstatableUchizeiTaxes() has to
    // return the tax findings alone.
    EXPECT_EQ(utf8(CheckPintInvoice(BuildPintInvoice(c.Job(), c.Addresses()))), u.problems);
    // The same before any address is known, as the window asks it first.
    EXPECT_EQ(utf8(UnstatableUchizeiTaxes(BuildPintInvoice(c.Job(), {}))), u.problems);
}

std::string Refused(const char* figures) {
    return std::string("10%対象の消費税額: 内税の合計 ") + figures +
           " と一致しないため、電子インボイスに書けません。オプションの消費税の端数を「四捨五入」"
           "にするか、この得意先には外税で請求して下さい。";
}

// Half up, ¥109 holds 9.9, so ¥10 on a base of ¥99, and ¥100 holds 9.09, so ¥9 on ¥91; 10 % of
// either base rounds to that tax. With tax added, ¥109 is itself the base.
INSTANTIATE_TEST_SUITE_P(
    Cases, PintCheckUchizei,
    testing::Values(
        UchizeiCase{
            "cut", true, 0, 109, {Refused("¥109 に含まれる消費税 ¥9 は課税標準額 ¥100 × 10%")}},
        UchizeiCase{
            "up", true, 2, 100, {Refused("¥100 に含まれる消費税 ¥10 は課税標準額 ¥90 × 10%")}},
        UchizeiCase{"half up", true, 1, 109, {}}, UchizeiCase{"half up too", true, 1, 100, {}},
        UchizeiCase{"tax added", false, 0, 109, {}}),
    [](const testing::TestParamInfo<UchizeiCase>& info) {
        std::string name;
        for (const char* c = info.param.name; *c; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(PintCheck, TheMessageListsEveryProblem) {
    // A \r goes before each problem and none after the last.
    const std::string message =
        cp932::ToUtf8(PintProblemsMessage({Sj("日付: ア"), Sj("請求期間: イ")}));
    EXPECT_EQ(message, "電子インボイスを書き出せません。\r日付: ア\r請求期間: イ");
}

} // namespace

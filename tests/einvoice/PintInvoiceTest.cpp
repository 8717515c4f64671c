// The electronic invoice of a document: every figure the account's, each
// line with its rate, discounts and a registered issuer's adjustment as
// allowances of their rate, the carry-over beside the amounts, and the program's own
// check passing on every document of the table.
#include "core/einvoice/PintInvoice.h"
#include "PintDocuments.h"
#include "TestLines.h"
#include "core/einvoice/PintCheck.h"
#include "core/platform/Cp932.h"
#include "core/print/LayoutText.h"
#include "core/usecases/InvoiceBuyer.h"

#include <gtest/gtest.h>

#include <tuple>

namespace {

// Builds the invoice with the buyer taken from the document itself, as no customer record is
// passed. The job points into `c`, so the case has to live until the build is done; a temporary
// case in the call does.
TPintInvoice InvoiceOf(const PintCase& c) {
    return BuildPintInvoice(c.Job(), c.Addresses());
}

// Returns a copy, not a reference: callers pass `PintCases()` directly, and that vector is gone
// once the statement ends. An unknown name throws, so a renamed case fails its test with the name
// in the message.
PintCase CaseNamed(const std::vector<PintCase>& cases, const std::string& name) {
    for (const PintCase& c : cases)
        if (c.name == name)
            return c;
    throw std::runtime_error("no case " + name);
}

// Points into `invoice`, so keep the invoice in a variable while the result is used. A null result
// means the invoice has no subtotal of that category; tests that follow the pointer unchecked rely
// on their case having sales at that rate.
const TPintSubtotal* SubtotalOf(const TPintInvoice& invoice, TPintCategory category) {
    for (const TPintSubtotal& subtotal : invoice.Subtotals)
        if (subtotal.Tax.Category == category)
            return &subtotal;
    return nullptr;
}

class PintTable : public testing::TestWithParam<PintCase> {};

// Each document passes the check, and its rates and amount due are the
// account's as the print and the issued log take them.
TEST_P(PintTable, FiguresAreTheAccountsAndPassTheCheck) {
    const PintCase& c = GetParam();
    const TPintInvoice invoice = InvoiceOf(c);
    // Comparing with an empty list, rather than asking whether it is empty, prints the problems
    // themselves when the check refuses a document.
    EXPECT_EQ(CheckPintInvoice(invoice), std::vector<std::string>{});
    const TPrintJob job = c.Job();
    const TDocument& doc = c.document;
    // The registration number alone decides whether tax is stated. Without it the rates keep their
    // subtotals and sales, but each tax amount has to be 0.
    const bool billing = !c.options.Company1.Tourokuno.empty();
    const TRateTotal hyojun = HyojunTotal(job);
    // A missing standard subtotal is accepted only when the account has no sales at that rate, so
    // a rate dropped by mistake shows up in the else branch.
    if (const TPintSubtotal* s = SubtotalOf(invoice, TPintCategory::Standard)) {
        EXPECT_EQ(s->Taxable, hyojun.Uriage);
        EXPECT_EQ(s->TaxAmount, billing ? hyojun.Syohi : 0);
        EXPECT_EQ(s->Tax.Percent, 10);
    } else {
        EXPECT_EQ(hyojun.Uriage, 0);
    }
    // For the reduced rate the subtotal and the account's flag must agree both ways: a subtotal
    // without the flag fails, and so does the flag without a subtotal.
    if (const TPintSubtotal* s = SubtotalOf(invoice, TPintCategory::Reduced)) {
        EXPECT_TRUE(doc.AccHasKeigen);
        EXPECT_EQ(s->Taxable, doc.AccKeigen.Uriage);
        EXPECT_EQ(s->TaxAmount, billing ? doc.AccKeigen.Syohi : 0);
        EXPECT_EQ(s->Tax.Percent, 8);
    } else {
        EXPECT_FALSE(doc.AccHasKeigen);
    }
    // The billed amount of a total invoice includes the carry-over, which the electronic invoice
    // tells of in its note and leaves out of the amount due. So it is taken off here for that
    // kind; a detail slip's amount is compared as it stands.
    const std::int64_t billed = InvoicedAmounts(job).TaxIncluded;
    EXPECT_EQ(invoice.Payable, c.prnKind == PrintKind::Goukei ? billed - doc.AccKuriko : billed);
    EXPECT_EQ(invoice.Profile, billing ? TPintProfile::Billing : TPintProfile::NonTax);
}

// The names must be unique and made of characters googletest accepts, hence `TestNameOf`. As it
// keeps letters and digits only, two cases whose names differ just in spaces or punctuation would
// collide.
INSTANTIATE_TEST_SUITE_P(Documents, PintTable, testing::ValuesIn(PintCases()),
                         [](const testing::TestParamInfo<PintCase>& info) {
                             return TestNameOf(info.param.name);
                         });

// The same over many generated documents.
class PintGenerated : public testing::TestWithParam<unsigned> {};

TEST_P(PintGenerated, FiguresAreTheAccountsAndPassTheCheck) {
    // Each parameter stands for a block of 1000 seeds, so 2000 runs seeds 2000 to 2999 as one
    // test. An ASSERT that fails ends the rest of its block, while the EXPECTs go on to the next
    // seed; the case name in the message tells which document it was.
    for (unsigned seed = GetParam(); seed < GetParam() + 1000; ++seed) {
        const PintCase c = GeneratedCase(seed);
        const TPintInvoice invoice = InvoiceOf(c);
        const std::vector<std::string> problems = CheckPintInvoice(invoice);
        if (StatableInPint(c)) {
            ASSERT_EQ(problems, std::vector<std::string>{}) << c.name;
        } else {
            // Only the 内税 rates are refused, each naming the ways out.
            ASSERT_FALSE(problems.empty()) << c.name;
            // Problem texts come in CP932, as the document's own strings do, so the wanted words
            // are converted with `Sj` before the search and the problem is turned to UTF-8 for the
            // message.
            for (const std::string& problem : problems)
                EXPECT_NE(problem.find(Sj("「四捨五入」にするか、この得意先には外税で")),
                          std::string::npos)
                    << cp932::ToUtf8(problem) << " in " << c.name;
        }
        // From here on the refused documents are compared too: the invoice must carry the
        // account's figures even when the check will not let it be written.
        const TPrintJob job = c.Job();
        const bool billing = !c.options.Company1.Tourokuno.empty();
        const TPintSubtotal* hyojun = SubtotalOf(invoice, TPintCategory::Standard);
        const TPintSubtotal* keigen = SubtotalOf(invoice, TPintCategory::Reduced);
        // A rate without a subtotal counts as 0, so a document of one rate passes only if the
        // account has no sales at the other.
        EXPECT_EQ(hyojun ? hyojun->Taxable : 0, HyojunTotal(job).Uriage) << c.name;
        EXPECT_EQ(keigen ? keigen->Taxable : 0, c.document.AccKeigen.Uriage) << c.name;
        const std::int64_t tax =
            (hyojun ? hyojun->TaxAmount : 0) + (keigen ? keigen->TaxAmount : 0);
        EXPECT_EQ(tax, billing ? c.document.AccSyohi : 0) << c.name;
    }
}

// The starts lie 1000 apart to match the loop's length, covering seeds 0 to 4999 once each. Change
// the step and the block length together, or seeds are skipped or run twice.
INSTANTIATE_TEST_SUITE_P(Seeds, PintGenerated, testing::Values(0u, 1000u, 2000u, 3000u, 4000u));

TEST(PintInvoice, EachLineHasItsRateAndTheReducedOnesAreMarked) {
    const TPintInvoice invoice = InvoiceOf(CaseNamed(PintCases(), "both rates"));
    ASSERT_EQ(invoice.Lines.size(), 4u);
    EXPECT_EQ(invoice.Lines[0].Name, "ボールペン");
    EXPECT_EQ(invoice.Lines[0].Tax.Category, TPintCategory::Standard);
    EXPECT_EQ(invoice.Lines[0].Quantity, 10);
    EXPECT_EQ(invoice.Lines[0].Price, 120);
    // The mark is added to the name by the invoice, and the note below explains it. Names are
    // compared as plain UTF-8 here, although the document holds them in CP932.
    EXPECT_EQ(invoice.Lines[1].Name, "お茶※");
    EXPECT_EQ(invoice.Lines[1].Tax.Category, TPintCategory::Reduced);
    EXPECT_NE(invoice.Note.find("※は軽減税率(8%)対象"), std::string::npos);
    // 10 % of 4,200 is 420; 8 % of 2,580 is 206.4, cut to 206.
    EXPECT_EQ(invoice.TaxTotal, 626);
    EXPECT_EQ(invoice.Payable, 4200 + 2580 + 626);
    EXPECT_EQ(invoice.Seller.Endpoint.Scheme, "0221");
    EXPECT_EQ(invoice.Seller.Endpoint.Id, kTourokuno);
    EXPECT_EQ(invoice.IssueDate, "2026-01-20");
    // A detail slip covers its own date only, so the period starts and ends on the issue date; a
    // total invoice has the closing period instead.
    EXPECT_EQ(invoice.PeriodStart, "2026-01-20");
    EXPECT_EQ(invoice.PeriodEnd, "2026-01-20");
}

// 内税: each line and discount gives up the tax its amount holds, rounded
// half up; a price that the quantity does not divide is for the whole
// quantity. 4,004 at 10 % holds 364, 2,503 at 8 % holds 185.4, rounded 185.
TEST(PintInvoice, TaxIncludedLinesAreStatedWithoutTheirTax) {
    const TPintInvoice invoice =
        InvoiceOf(CaseNamed(PintCases(), "tax-included prices, rounded half up"));
    // Quantity, price, the quantity the price is for, amount.
    using Stated = std::tuple<std::int64_t, std::int64_t, std::int64_t, std::int64_t>;
    // Gathering the four figures in tuples lets one comparison show every line at once. The first
    // has 1,091 for 10 pieces: 109.1 a piece is no whole yen, so the price is stated for all 10.
    // The third, 1,000 for 2, divides evenly and is priced at 500 for 1.
    std::vector<Stated> lines;
    for (const TPintLine& line : invoice.Lines)
        lines.emplace_back(line.Quantity, line.Price, line.BaseQuantity, line.Amount);
    EXPECT_EQ(lines, (std::vector<Stated>{{10, 1091, 10, 1091},
                                          {5, 1389, 5, 1389},
                                          {2, 500, 1, 1000},
                                          {6, 2727, 6, 2727},
                                          {1, 99, 1, 99}}));
    // Discounts give up their tax as well, and the sums have to close: 1,091 + 2,727 + 99 - 277 =
    // 3,640 at 10 %, and 1,389 + 1,000 - 71 = 2,318 at 8 %.
    ASSERT_EQ(invoice.AllowanceCharges.size(), 2u);
    EXPECT_EQ(invoice.AllowanceCharges[0].Amount, 277);
    EXPECT_EQ(invoice.AllowanceCharges[1].Amount, 71);
    EXPECT_EQ(SubtotalOf(invoice, TPintCategory::Standard)->Taxable, 3640);
    EXPECT_EQ(SubtotalOf(invoice, TPintCategory::Standard)->TaxAmount, 364);
    EXPECT_EQ(SubtotalOf(invoice, TPintCategory::Reduced)->Taxable, 2318);
    EXPECT_EQ(SubtotalOf(invoice, TPintCategory::Reduced)->TaxAmount, 185);
    // Taxable amount and tax together give back the tax-included sums: 3,640 + 364 = 4,004 and
    // 2,318 + 185 = 2,503.
    EXPECT_EQ(invoice.Payable, 4004 + 2503);
    EXPECT_NE(invoice.Note.find("内税（税込価格）の書類です。"), std::string::npos);
}

// 内税 with a registration number: the adjustment includes the tax as the
// lines do and gives up its share with them. 1,100 and 110 come to 1,210,
// which holds 110 of tax: 100 of the line's, 10 of the adjustment's.
TEST(PintInvoice, ATaxIncludedAdjustmentGivesUpItsShareOfTheTax) {
    PintCase c = BaseCase("tax-included, an adjustment");
    c.document.Doc.Lines[0] = Line(Sj("作業費"), 0, 0, 1100);
    c.document.Doc.Head.Uchizei = true;
    c.document.Adjust = 110;
    // Has to follow the last change to lines, settings or adjustment: the invoice takes its
    // figures from the account, which would otherwise still be that of the unchanged case.
    Recalc(c);
    const TPintInvoice invoice = InvoiceOf(c);
    ASSERT_EQ(invoice.Lines.size(), 1u);
    EXPECT_EQ(invoice.Lines[0].Amount, 1000);
    ASSERT_EQ(invoice.AllowanceCharges.size(), 1u);
    // A positive adjustment becomes a charge, a negative one an allowance; the amount itself is
    // stated without a sign.
    EXPECT_TRUE(invoice.AllowanceCharges[0].Charge);
    EXPECT_EQ(invoice.AllowanceCharges[0].Amount, 100);
    EXPECT_EQ(invoice.AllowanceCharges[0].Tax.Category, TPintCategory::Standard);
    EXPECT_EQ(SubtotalOf(invoice, TPintCategory::Standard)->Taxable, 1100);
    EXPECT_EQ(SubtotalOf(invoice, TPintCategory::Standard)->TaxAmount, 110);
    EXPECT_EQ(invoice.Payable, 1210);
    EXPECT_EQ(CheckPintInvoice(invoice), std::vector<std::string>{});
}

// What the lines' own shares leave of the rate's tax goes to the largest:
// three lines of 105 hold 9.55 each, rounded 10, but 315 holds 28.6, so 29.
TEST(PintInvoice, TheLargestTaxIncludedLineTakesWhatTheSharesLeave) {
    PintCase c = BaseCase("tax-included, three lines");
    for (int i = 0; i < 3; ++i)
        c.document.Doc.Lines[i] = Line(Sj("送料"), 0, 0, 105);
    c.document.Doc.Head.Uchizei = true;
    // This setting rounds half up, which the expected 29 depends on: cut, the 28.6 would give 28.
    c.options.Hasu = 1;
    Recalc(c);
    const TPintInvoice invoice = InvoiceOf(c);
    ASSERT_EQ(invoice.Lines.size(), 3u);
    // Three shares of 10 make 30, one more than the rate's 29, so one line gives up only 9 and
    // keeps 96. All three are equally large, and the first takes the difference: 96 + 95 + 95 + 29
    // = 315.
    EXPECT_EQ(invoice.Lines[0].Amount, 96);
    EXPECT_EQ(invoice.Lines[1].Amount, 95);
    EXPECT_EQ(invoice.Lines[2].Amount, 95);
    EXPECT_EQ(SubtotalOf(invoice, TPintCategory::Standard)->TaxAmount, 29);
    EXPECT_EQ(CheckPintInvoice(invoice), std::vector<std::string>{});
}

TEST(PintInvoice, DiscountsAreAllowancesOfTheirRateAndNameLinesNotes) {
    const TPintInvoice invoice = InvoiceOf(CaseNamed(PintCases(), "a discount on each rate"));
    ASSERT_EQ(invoice.AllowanceCharges.size(), 2u);
    EXPECT_FALSE(invoice.AllowanceCharges[0].Charge);
    // Discount lines are negative in the document, but an allowance states a positive amount and
    // `Charge` false says that it lowers the total.
    EXPECT_EQ(invoice.AllowanceCharges[0].Amount, 305);
    EXPECT_EQ(invoice.AllowanceCharges[0].Tax.Category, TPintCategory::Standard);
    EXPECT_EQ(invoice.AllowanceCharges[1].Amount, 77);
    EXPECT_EQ(invoice.AllowanceCharges[1].Tax.Category, TPintCategory::Reduced);
    // Only the goods count as lines; the discounts have moved to the allowances and the line of
    // text to the note.
    EXPECT_EQ(invoice.Lines.size(), 4u);
    EXPECT_NE(invoice.Note.find("以上、1月分"), std::string::npos);
    EXPECT_EQ(invoice.AllowanceCharges[0].Reason, "値　引　き");
    EXPECT_EQ(SubtotalOf(invoice, TPintCategory::Standard)->Taxable, 4200 - 305);
}

TEST(PintInvoice, ADiscountWithoutNameIsCalledSo) {
    PintCase c = BaseCase("unnamed discount");
    c.document.Doc.Lines[0] = Line(Sj("作業費"), 1, 1000, 1000);
    // A negative amount with neither quantity nor price is enough to make the line a discount. Its
    // reason must not stay empty, so a fixed word stands in for the missing name.
    c.document.Doc.Lines[1] = Line("", 0, 0, -100);
    Recalc(c);
    const TPintInvoice invoice = InvoiceOf(c);
    ASSERT_EQ(invoice.AllowanceCharges.size(), 1u);
    EXPECT_EQ(invoice.AllowanceCharges[0].Reason, "値引き");
}

// A registered issuer's adjustment is an allowance of its rate, the standard
// one unless the reduced one was chosen, and lowers that rate's base;
// without a registration number it stands outside the tax.
TEST(PintInvoice, TheAdjustmentIsAnAllowanceOfItsRate) {
    // One way of issuing the document and what it should lead to: the category the adjustment
    // falls in, and that category's taxable amount once the 13 yen are off.
    struct Row {
        const char* name;
        bool registered;
        bool keigen;
        TPintCategory category;
        std::int64_t taxable;
    };
    const Row rows[] = {
        {"standard rate", true, false, TPintCategory::Standard, 4200 - 13},
        {"reduced rate chosen", true, true, TPintCategory::Reduced, 2580 - 13},
        // Beside the tax the print adds, which stands outside the tax too.
        {"no registration number", false, false, TPintCategory::OutOfScope, 626 - 13},
    };
    for (const Row& row : rows) {
        // A fresh copy for each row, so that a cleared registration number or a chosen rate does
        // not reach the next one.
        PintCase c = CaseNamed(PintCases(), "an adjustment");
        if (!row.registered)
            c.options.Company1.Tourokuno = "";
        c.document.AdjustKeigen = row.keigen;
        Recalc(c);
        const TPintInvoice invoice = InvoiceOf(c);
        // Found by its reason rather than by position, because without a registration number the
        // amount added as tax is in the same list.
        const TPintAllowanceCharge* adjustment = nullptr;
        for (const TPintAllowanceCharge& change : invoice.AllowanceCharges)
            if (change.Reason == "調整額")
                adjustment = &change;
        ASSERT_NE(adjustment, nullptr) << row.name;
        EXPECT_FALSE(adjustment->Charge) << row.name;
        EXPECT_EQ(adjustment->Amount, 13) << row.name;
        EXPECT_EQ(adjustment->Tax.Category, row.category) << row.name;
        const TPintSubtotal* subtotal = SubtotalOf(invoice, row.category);
        ASSERT_NE(subtotal, nullptr) << row.name;
        EXPECT_EQ(subtotal->Taxable, row.taxable) << row.name;
        EXPECT_EQ(CheckPintInvoice(invoice), std::vector<std::string>{}) << row.name;
    }
}

// Without a registration number no tax is stated; what the print adds as
// tax is a charge outside the tax, so the amount due stays the printed one.
TEST(PintInvoice, WithoutRegistrationNumberNoTaxIsStated) {
    const TPintInvoice invoice = InvoiceOf(CaseNamed(PintCases(), "no registration number"));
    EXPECT_EQ(invoice.Profile, TPintProfile::NonTax);
    EXPECT_EQ(invoice.TaxTotal, 0);
    EXPECT_TRUE(invoice.Seller.TaxId.empty());
    ASSERT_EQ(invoice.AllowanceCharges.size(), 1u);
    EXPECT_EQ(invoice.AllowanceCharges[0].Reason, "消費税相当額");
    EXPECT_EQ(invoice.AllowanceCharges[0].Amount, 626);
    // Nor is there a seller address without one given.
    const PintCase& c = CaseNamed(PintCases(), "no registration number");
    // With empty addresses passed in place of the case's own, nothing is left to make a seller
    // address from; a registered issuer's would come from its number.
    EXPECT_TRUE(BuildPintInvoice(c.Job(), {}).Seller.Endpoint.Empty());
}

// One line per rate for the period; the carry-over in the note only.
TEST(PintInvoice, TheTotalInvoiceIsSummarisedAndCarriesOverInTheNote) {
    const TPintInvoice invoice = InvoiceOf(CaseNamed(PintCases(), "a total invoice"));
    // Goods and discounts of a rate are summed into its line, so the reduced one is 2,580 - 80 =
    // 2,500 and no allowance is needed for the 80.
    ASSERT_EQ(invoice.Lines.size(), 2u);
    EXPECT_EQ(invoice.Lines[0].Name, "10%対象 御買上額");
    EXPECT_EQ(invoice.Lines[0].Amount, 4200);
    EXPECT_EQ(invoice.Lines[1].Name, "8%対象 御買上額");
    EXPECT_EQ(invoice.Lines[1].Amount, 2580 - 80);
    EXPECT_EQ(invoice.PeriodStart, "2025-12-21");
    EXPECT_EQ(invoice.PeriodEnd, "2026-01-20");
    EXPECT_NE(invoice.Note.find("繰越金額 ¥2,000"), std::string::npos) << invoice.Note;
    EXPECT_NE(invoice.Note.find("月末締め"), std::string::npos);
    // Tax is 10 % of 4,200 and 8 % of 2,500, which makes 7,320 due. The 2,000 carried over is not
    // in it.
    EXPECT_EQ(invoice.Payable, 4200 + 2500 + 420 + 200);
}

TEST(PintInvoice, GivenAddressesAreTaken) {
    // The buyer's address comes first, then the seller's; two different numbers show that they are
    // not swapped.
    const TPintAddresses given{{"0188", "1111111111111"}, {"0188", "2222222222222"}};
    const TPintInvoice invoice =
        BuildPintInvoice(CaseNamed(PintCases(), "no registration number").Job(), given);
    EXPECT_EQ(invoice.Buyer.Endpoint.Id, "1111111111111");
    EXPECT_EQ(invoice.Seller.Endpoint.Id, "2222222222222");
    EXPECT_EQ(CheckPintInvoice(invoice), std::vector<std::string>{});
}

// The flags say where the buyer's data can come from; the last four fields are the buyer expected
// on the invoice. An empty `endpoint` means that no address is found and that the check must
// refuse the invoice.
struct BuyerCase {
    const char* name;
    bool record;        // the customer list holds the document's customer
    bool recordAddress; // and its electronic address
    bool recordName;    // and its name and address lines
    bool given;         // --buyer gives an address
    const char* endpoint;
    const char* buyerName;
    const char* street;
    const char* postal;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// `BuyerCase`; without it a failure would print the struct's raw bytes.
void PrintTo(const BuyerCase& c, std::ostream* out) {
    *out << c.name;
}

class BuyerTable : public testing::TestWithParam<BuyerCase> {};

// The record stands for the document's addressee field by field; an address
// given on the command line stands for the record's.
TEST_P(BuyerTable, BuyerIsTheCustomerRecordsWithTheAddressGivenFirst) {
    const BuyerCase& c = GetParam();
    TCustomer customer = MasterBuyer();
    if (!c.recordAddress)
        customer.EAddress.clear();
    // Empties every field that could replace the addressee, leaving a record that gives at most
    // its address.
    if (!c.recordName)
        customer.Simei = customer.Atena1 = customer.Atena2 = customer.Yubin = "";
    const TPintAddresses given{c.given ? TPintAddress{"0188", "1111111111111"} : TPintAddress{},
                               {}};
    const PintCase doc = MasterBuyerCase();
    // The optional keeps the party alive for the call below, which takes a pointer to it, or null
    // when there is no record to stand for the document's addressee.
    const std::optional<TPintParty> listed =
        PintBuyerOf(c.record ? std::optional<TCustomer>(customer) : std::nullopt);
    const TPintInvoice invoice = BuildPintInvoice(doc.Job(), given, listed ? &*listed : nullptr);
    const TPintParty& buyer = invoice.Buyer;
    // Joined as `scheme:id`, the form `--buyer` takes, so that one string in the table covers both
    // parts.
    EXPECT_EQ(buyer.Endpoint.Empty() ? "" : buyer.Endpoint.Scheme + ":" + buyer.Endpoint.Id,
              c.endpoint);
    EXPECT_EQ(buyer.Name, c.buyerName);
    EXPECT_EQ(buyer.Street, c.street);
    EXPECT_EQ(buyer.PostalZone, c.postal);
    const std::vector<std::string> problems = CheckPintInvoice(invoice);
    // Asks whether the expected address is non-empty. Without one the check must report exactly
    // this problem, so a second complaint about the same invoice also fails the test.
    if (*c.endpoint)
        EXPECT_EQ(problems, std::vector<std::string>{});
    else
        EXPECT_EQ(problems, std::vector<std::string>{
                                Sj("買い手の電子アドレス: 得意先の電子アドレスがわかりません。")});
}

// The number is that of `kMasterBuyerId`; the two have to be changed together.
constexpr char kFromRecord[] = "0188:9876543210987";
constexpr char kGiven[] = "0188:1111111111111";

INSTANTIATE_TEST_SUITE_P(
    Records, BuyerTable,
    testing::Values(BuyerCase{"record", true, true, true, false, kFromRecord,
                              "株式会社ほしぞら商会", "札幌市中央区大通西4-1", "060-0042"},
                    BuyerCase{"record and given", true, true, true, true, kGiven,
                              "株式会社ほしぞら商会", "札幌市中央区大通西4-1", "060-0042"},
                    BuyerCase{"record without address, given", true, false, true, true, kGiven,
                              "株式会社ほしぞら商会", "札幌市中央区大通西4-1", "060-0042"},
                    BuyerCase{"record without address", true, false, true, false, "",
                              "株式会社ほしぞら商会", "札幌市中央区大通西4-1", "060-0042"},
                    BuyerCase{"record of an address only", true, true, false, false, kFromRecord,
                              "喫茶ほしぞら", "札幌市中央区北1条西2-3", "060-0001"},
                    BuyerCase{"no record, given", false, false, false, true, kGiven, "喫茶ほしぞら",
                              "札幌市中央区北1条西2-3", "060-0001"},
                    BuyerCase{"no record", false, false, false, false, "", "喫茶ほしぞら",
                              "札幌市中央区北1条西2-3", "060-0001"}),
    [](const testing::TestParamInfo<BuyerCase>& info) { return TestNameOf(info.param.name); });

// The period starts the day after the previous closing: 20 January follows 20 December, so 21
// December. A closing on the month's last day starts on the 1st, as 30 April does. Where the month
// before is too short, as for 30 March 2026, the start is 1 March. An empty or impossible date
// gives an empty string.
TEST(ClosingPeriodStart, IsTheMonthUpToTheClosingDay) {
    const std::vector<std::pair<std::string, std::string>> rows = {{"2026-01-20", "2025-12-21"},
                                                                   {"2026-01-31", "2026-01-01"},
                                                                   {"2026-03-30", "2026-03-01"},
                                                                   {"2026-04-30", "2026-04-01"},
                                                                   {"2024-02-29", "2024-02-01"},
                                                                   {"2024-03-29", "2024-03-01"},
                                                                   {"2026-03-15", "2026-02-16"},
                                                                   {"", ""},
                                                                   {"2026-02-30", ""}};
    for (const auto& [closing, start] : rows)
        EXPECT_EQ(ClosingPeriodStart(closing), start) << closing;
}

// The scheme must be exactly four digits and the id must not be empty. The refused texts each
// break one part: no colon, no id, three or five digits, a letter among them, or no scheme at all.
TEST(ParsePintAddress, TakesSchemeColonId) {
    EXPECT_EQ(ParsePintAddress("0188:3210987654321")->Id, "3210987654321");
    EXPECT_EQ(ParsePintAddress("0221:T7123456789012")->Scheme, "0221");
    for (const char* bad : {"", "0188", "0188:", "188:1", "01a8:1", ":123", "01888:1"})
        EXPECT_FALSE(ParsePintAddress(bad)) << bad;
}

} // namespace

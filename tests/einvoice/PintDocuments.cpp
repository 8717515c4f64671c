/*
 * Builds the documents the electronic invoice tests run on, some fixed and some generated from a
 * seed. A case starts from BaseCase(), which supplies options and a head but no lines; the builder
 * then fills in lines, adjustment and rounding, and Recalc() computes the account from them. That
 * order matters, since the stored totals do not follow later edits. Job() and Addresses() then
 * turn a finished case into the arguments of the invoice builder, and StatableInPint() tells
 * whether its taxes can be stated at all.
 */
#include "PintDocuments.h"

#include "TestLines.h"
#include "core/doc/Account.h"
#include "core/platform/Cp932.h"
#include "core/print/LayoutText.h"

#include <random>

// The job holds pointers into this case, so the case has to outlive it and must not be a
// temporary.
TPrintJob PintCase::Job() const {
    TPrintJob job;
    job.Document = &document;
    job.Options = &options;
    job.Run = &run;
    job.PrnKind = prnKind;
    return job;
}

// A seller address is supplied only when there is no registration number; otherwise it stays empty
// and the invoice uses the number.
TPintAddresses PintCase::Addresses() const {
    TPintAddresses addresses{{"0188", "3210987654321"}, {}};
    if (options.Company1.Tourokuno.empty())
        addresses.Seller = {"0188", "1234567890123"};
    return addresses;
}

void PrintTo(const PintCase& c, std::ostream* out) {
    *out << c.name;
}

// Drops everything but letters and digits, so "one rate" becomes "onerate". Names that differ in
// spaces or punctuation alone would collide.
std::string TestNameOf(const std::string& name) {
    std::string letters;
    for (const char ch : name)
        if (std::isalnum(static_cast<unsigned char>(ch)))
            letters += ch;
    return letters;
}

PintCase BaseCase(const std::string& name, PrintKind prnKind) {
    PintCase c;
    c.name = name;
    c.prnKind = prnKind;
    TOptionRec& options = c.options;
    options.Syohi = 10;
    options.Syohi2 = 8;
    // 0 cuts fractions of a yen, 1 rounds half up and 2 rounds up.
    options.Hasu = 0;
    options.Gengo = Sj("令和");
    options.Company1.Meisyo = Sj("北星工業株式会社");
    options.Company1.Adrs1 = Sj("東京都港区芝公園4-2-8");
    options.Company1.Adrs2 = Sj("北星ビル3階");
    options.Company1.Tourokuno = kTourokuno;
    THeadRec& head = c.document.Doc.Head;
    head.Seiri = "B-77";
    // Year 8 of 令和 is 2026, so the document is dated 2026-01-20.
    head.Date_yy = " 8";
    head.Date_mm = " 1";
    head.Date_dd = "20";
    head.Yubin = "060-0001";
    head.Atena1 = Sj("札幌市中央区北1条西2-3");
    head.Simei = Sj("喫茶ほしぞら");
    // Recalc() passes both to std::stoi, which throws on empty text, so they need a zero.
    head.Zenkai = "0";
    head.Nyukin = "0";
    return c;
}

// The code K042 is what ties this customer to the document of MasterBuyerCase().
TCustomer MasterBuyer() {
    TCustomer customer;
    customer.Code = "K042";
    customer.Simei = Sj("株式会社ほしぞら商会");
    customer.Furigana = Sj("ホシゾラショウカイ");
    customer.Yubin = "060-0042";
    customer.Atena1 = Sj("札幌市中央区大通西4-1");
    customer.Atena2 = Sj("ほしぞらビル2階");
    customer.Tourokuno = "T9234567890123";
    customer.EAddress = std::string("0188:") + kMasterBuyerId;
    return customer;
}

PintCase MasterBuyerCase() {
    PintCase c = BaseCase("buyer from the customer list");
    // The head keeps the name and address from BaseCase(), which differ from the listed
    // customer's, so a test can tell which of the two reached the invoice.
    c.document.Doc.Head.K_code = "K042";
    c.document.Doc.Lines[0] = Line(Sj("ボールペン"), 10, 120, 1200);
    c.document.Doc.Lines[1] = Line(Sj("お茶"), 5, 300, 1500);
    c.document.Doc.Lines[1].Keigen = true;
    Recalc(c);
    return c;
}

// Must run again after a change to the lines, rounding, tax-included flag, adjustment, previous
// balance or payment, or the account is stale. The adjustment's rate is looked up for the first
// company set.
void Recalc(PintCase& c) {
    TDocument& doc = c.document;
    doc.TakeAccount(ComputeAccount(std::stoi(doc.Doc.Head.Zenkai.str()),
                                   std::stoi(doc.Doc.Head.Nyukin.str()), doc.Doc.Lines,
                                   TaxRuleOf(c.options, doc.Doc.Head), doc.Adjust,
                                   AdjustRateFor(doc, c.options, kFirstCompany)));
}

namespace {

TLineRec Reduced(TLineRec line) {
    line.Keigen = true;
    return line;
}

// 4,200 yen at the standard rate and 2,580 at the reduced one. The second tax is 206.4, so the
// rounding shows: 206 when cut, 207 when rounded up. Rows from index 4 on are free for the caller,
// who also has to call Recalc().
PintCase BothRates(const std::string& name, PrintKind prnKind = PrintKind::Seikyu) {
    PintCase c = BaseCase(name, prnKind);
    auto& lines = c.document.Doc.Lines;
    lines[0] = Line(Sj("ボールペン"), 10, 120, 1200);
    lines[1] = Reduced(Line(Sj("お茶"), 5, 300, 1500));
    lines[2] = Reduced(Line(Sj("弁当"), 2, 540, 1080));
    lines[3] = Line(Sj("コピー用紙"), 6, 500, 3000);
    return c;
}

} // namespace

// Cases are stored without totals and calculated together at the end, so a new one belongs above
// that loop.
std::vector<PintCase> PintCases() {
    std::vector<PintCase> cases;
    cases.push_back(BothRates("both rates"));

    PintCase one = BaseCase("one rate");
    one.document.Doc.Lines[0] = Line(Sj("作業費"), 3, 12345, 37035);
    // An amount with neither quantity nor price. The base is 37,035 + 999 = 38,034 and its tax
    // 3,803.4, which is cut.
    one.document.Doc.Lines[1] = Line(Sj("部品代"), 0, 0, 999);
    one.document.Doc.Head.Biko1[0] = Sj("毎度ありがとうございます。");
    cases.push_back(one);

    PintCase reducedOnly = BaseCase("reduced rate only");
    reducedOnly.document.Doc.Lines[0] = Reduced(Line(Sj("米"), 3, 333, 999));
    cases.push_back(reducedOnly);

    PintCase discounts = BothRates("a discount on each rate");
    discounts.document.Doc.Lines[4] = Line(Sj("値　引　き"), 0, 0, -305);
    discounts.document.Doc.Lines[5] = Reduced(Line(Sj("値　引　き"), 0, 0, -77));
    // A row of text without any amount, below the discounts.
    discounts.document.Doc.Lines[6] = Line(Sj("以上、1月分"), 0, 0, 0);
    cases.push_back(discounts);

    PintCase returned = BaseCase("a returned item");
    returned.document.Doc.Lines[0] = Line(Sj("ノート"), 10, 150, 1500);
    // The return has a negative quantity and a positive price: -2 x 150 = -300.
    returned.document.Doc.Lines[1] = Line(Sj("ノート返品"), -2, 150, -300);
    cases.push_back(returned);

    PintCase adjustment = BothRates("an adjustment");
    adjustment.document.Adjust = -13;
    cases.push_back(adjustment);

    PintCase reducedAdjustment = BothRates("an adjustment at the reduced rate");
    reducedAdjustment.document.Adjust = -250;
    reducedAdjustment.document.AdjustKeigen = true;
    cases.push_back(reducedAdjustment);

    PintCase charge = BothRates("a positive adjustment, rounded half up");
    // Above zero the adjustment is a charge, no longer an allowance.
    charge.document.Adjust = 250;
    charge.options.Hasu = 1;
    cases.push_back(charge);

    PintCase up = BothRates("rounded up");
    up.options.Hasu = 2;
    cases.push_back(up);

    PintCase nontax = BothRates("no registration number");
    nontax.options.Company1.Tourokuno = "";
    cases.push_back(nontax);

    PintCase total = BothRates("a total invoice", PrintKind::Goukei);
    // 52,000 less the 50,000 paid leaves 2,000 carried over from before, next to this month's
    // sales.
    total.document.Doc.Head.Zenkai = "52000";
    total.document.Doc.Head.Nyukin = "50000";
    total.document.Doc.Head.Biko2 = Sj("月末締め");
    total.document.Doc.Lines[4] = Reduced(Line(Sj("値　引　き"), 0, 0, -80));
    cases.push_back(total);

    PintCase totalOne =
        BaseCase("a total invoice of one rate, closed at the month's end", PrintKind::Goukei);
    totalOne.document.Doc.Head.Date_dd = "31";
    totalOne.document.Doc.Lines[0] = Line(Sj("1月分"), 0, 0, 48000);
    totalOne.document.Adjust = 100;
    cases.push_back(totalOne);

    PintCase totalNontax =
        BothRates("a total invoice without registration number", PrintKind::Goukei);
    totalNontax.options.Company1.Tourokuno = "";
    cases.push_back(totalNontax);

    PintCase largest = BaseCase("the largest amounts");
    // Even rows hold a bare 99,999,999 at the standard rate, odd rows 9,999 x 10,000 = 99,990,000
    // at the reduced one, so both totals grow large.
    for (int i = 0; i < kLineCount; ++i)
        largest.document.Doc.Lines[i] = i % 2 ? Reduced(Line(Sj("大口"), 9999, 10000, 99990000))
                                              : Line(Sj("大口"), 0, 0, 99999999);
    cases.push_back(largest);

    PintCase uchizei = BothRates("tax-included prices, rounded half up");
    uchizei.document.Doc.Head.Uchizei = true;
    // Half up keeps the included tax statable: the standard rows come to 4,004, which holds
    // exactly 364 on a base of 3,640.
    uchizei.options.Hasu = 1;
    uchizei.document.Doc.Lines[4] = Line(Sj("値　引　き"), 0, 0, -305);
    uchizei.document.Doc.Lines[5] = Reduced(Line(Sj("値　引　き"), 0, 0, -77));
    uchizei.document.Doc.Lines[6] = Line(Sj("送料"), 0, 0, 109);
    cases.push_back(uchizei);

    PintCase uchizeiTotal = BothRates("a total invoice of tax-included prices", PrintKind::Goukei);
    uchizeiTotal.document.Doc.Head.Uchizei = true;
    uchizeiTotal.options.Hasu = 1;
    uchizeiTotal.document.Doc.Lines[4] = Line(Sj("送料"), 0, 0, 109);
    cases.push_back(uchizeiTotal);

    // Without a registration number no tax is stated: every rounding will do.
    PintCase uchizeiNontax = BothRates("tax-included prices without registration number");
    uchizeiNontax.document.Doc.Head.Uchizei = true;
    uchizeiNontax.options.Company1.Tourokuno = "";
    uchizeiNontax.document.Doc.Lines[4] = Line(Sj("送料"), 0, 0, 109);
    cases.push_back(uchizeiNontax);

    PintCase uchizeiAdjustment =
        BothRates("tax-included prices with an adjustment at the reduced rate");
    uchizeiAdjustment.document.Doc.Head.Uchizei = true;
    uchizeiAdjustment.options.Hasu = 1;
    uchizeiAdjustment.document.Adjust = -250;
    uchizeiAdjustment.document.AdjustKeigen = true;
    cases.push_back(uchizeiAdjustment);

    PintCase uchizeiTotalAdjustment =
        BothRates("a total invoice of tax-included prices with an adjustment", PrintKind::Goukei);
    uchizeiTotalAdjustment.document.Doc.Head.Uchizei = true;
    uchizeiTotalAdjustment.options.Hasu = 1;
    uchizeiTotalAdjustment.document.Adjust = 300;
    cases.push_back(uchizeiTotalAdjustment);

    PintCase uchizeiNontaxAdjustment =
        BothRates("tax-included prices and an adjustment without registration number");
    uchizeiNontaxAdjustment.document.Doc.Head.Uchizei = true;
    uchizeiNontaxAdjustment.options.Company1.Tourokuno = "";
    uchizeiNontaxAdjustment.document.Adjust = 120;
    cases.push_back(uchizeiNontaxAdjustment);

    PintCase negative = BaseCase("the most negative line");
    negative.document.Doc.Lines[0] = Line(Sj("機械"), 1, 20000000, 20000000);
    // The first line outweighs this one, leaving 20,000,000 - 9,999,999 = 10,000,001.
    negative.document.Doc.Lines[1] = Line(Sj("下取り"), 0, 0, -9999999);
    cases.push_back(negative);

    // By reference, or the totals would go into copies and be lost.
    for (PintCase& c : cases)
        Recalc(c);
    return cases;
}

namespace {

// A number in [low, high] from the generator's own output, which the
// standard fixes for every library.
std::int32_t Between(std::mt19937& random, std::int32_t low, std::int32_t high) {
    // Both ends are included: for 0 to 2 the remainder is taken by 3. The span high - low + 1 has
    // to be positive and fit in 32 bits.
    return low + static_cast<std::int32_t>(random() % static_cast<std::uint32_t>(high - low + 1));
}

TLineRec GeneratedLine(std::mt19937& random, int index) {
    const std::string name = Sj("品目") + std::to_string(index + 1);
    TLineRec line;
    // Three of the six values fall to default, so about half the rows have a quantity and a price.
    switch (Between(random, 0, 5)) {
    case 0:
        line = Line(Sj("値　引　き"), 0, 0, -Between(random, 1, 5000));
        break;
    case 1:
        line = Line(name, 0, 0, Between(random, 0, 9999999));
        break;
    case 2:
        line = Line(Sj("備考の行"), 0, 0, 0);
        break;
    default: {
        // Drawn in two statements because the order in which function arguments are evaluated is
        // not fixed, and swapped draws would change the document. The largest product, 999 x
        // 99,999 = 99,899,001, fits in 32 bits.
        const std::int32_t suryo = Between(random, 1, 999);
        const std::int32_t tanka = Between(random, 1, 99999);
        line = Line(name, suryo, tanka, suryo * tanka);
    }
    }
    line.Keigen = Between(random, 0, 2) == 0;
    return line;
}

} // namespace

// The same seed gives the same document as long as the draws keep their number and order; a new
// draw in the middle would shift those after it. The result may hold an included tax that cannot
// be stated, so callers that need a valid invoice have to ask StatableInPint().
PintCase GeneratedCase(unsigned seed) {
    std::mt19937 random(seed);
    PintCase c = BaseCase("generated " + std::to_string(seed),
                          Between(random, 0, 3) ? PrintKind::Seikyu : PrintKind::Goukei);
    c.options.Hasu = Between(random, 0, 2);
    if (Between(random, 0, 4) == 0)
        c.options.Company1.Tourokuno = "";
    const int count = Between(random, 1, kLineCount);
    c.document.Doc.Lines[0] = Line(Sj("基本品目"), 1, Between(random, 5000, 99999), 0);
    // Copied from the price, since a second call of Between() would draw another number.
    c.document.Doc.Lines[0].Kingaku = c.document.Doc.Lines[0].Tanka;
    for (int i = 1; i < count; ++i)
        c.document.Doc.Lines[i] = GeneratedLine(random, i);
    if (Between(random, 0, 2) == 0) {
        c.document.Adjust = Between(random, -3000, 3000);
        c.document.AdjustKeigen = Between(random, 0, 1) == 0;
    }
    if (c.prnKind == PrintKind::Goukei) {
        c.document.Doc.Head.Zenkai = std::to_string(Between(random, 0, 900000));
        c.document.Doc.Head.Nyukin = std::to_string(Between(random, 0, 900000));
    }
    // Drawn last, so that the seeds give the documents they gave before.
    c.document.Doc.Head.Uchizei = Between(random, 0, 2) == 0;
    Recalc(c);
    return c;
}

namespace {

// floor(sales x rate / 100) <= tax <= its ceiling, for negative sales too.
bool TaxWithinRounding(const TRateTotal& total) {
    // 64 bits, because a total of 300,000,000 x 10 would overflow 32. Division truncates toward
    // zero, so a negative product with a remainder needs one less: -3,050 gives -30 and is
    // corrected to -31, with -30 as the ceiling. A base of 100 at 10 % has 10 as both bounds, so a
    // tax of 9 fails.
    const std::int64_t product = std::int64_t{total.Uriage} * total.Rate;
    const std::int64_t floor = product / 100 - (product % 100 < 0 ? 1 : 0);
    const std::int64_t ceiling = floor + (product % 100 != 0 ? 1 : 0);
    return total.Syohi >= floor && total.Syohi <= ceiling;
}

} // namespace

// Reads the calculated totals, so Recalc() has to come first. Tax-added prices and sellers without
// a registration number pass at once; otherwise both rates must pass.
bool StatableInPint(const PintCase& c) {
    if (!c.document.Doc.Head.Uchizei || c.options.Company1.Tourokuno.empty())
        return true;
    const TPrintJob job = c.Job();
    return TaxWithinRounding(HyojunTotal(job)) && TaxWithinRounding(c.document.AccKeigen);
}

// ¥109 holds 9.9 yen of tax. Cutting, which BaseCase() sets, leaves ¥9 on a base of ¥100, whose 10
// % is exactly ¥10.
PintCase UnstatableUchizeiCase() {
    PintCase c = BaseCase("tax-included prices, cut");
    c.document.Doc.Lines[0] = Line(Sj("送料"), 0, 0, 109);
    c.document.Doc.Head.Uchizei = true;
    Recalc(c);
    return c;
}

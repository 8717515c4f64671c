#include "core/einvoice/PintInvoice.h"

#include "core/doc/Account.h"
#include "core/doc/EraCalendar.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/platform/PlainText.h"
#include "core/print/LayoutText.h"
#include "core/print/PrintJob.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr char kInvoiceAddressScheme[] = "0221"; // a registration number as address

// The one place the print kind is asked: a total invoice or a detail slip.
bool IsTotalInvoice(const TPrintJob& job) {
    return job.PrnKind == PrintKind::Goukei;
}

std::string Text(std::string_view cp932) {
    return cp932::ToUtf8(TrimBlanks(cp932));
}

template <std::size_t Capacity> std::string Text(const FixedText<Capacity>& cp932) {
    return Text(cp932.str());
}

std::string Yen(std::int64_t amount) {
    return cp932::ToUtf8(Format(Sj("%m"), {amount}));
}

void AddNote(std::string& note, const std::string& text) {
    if (text.empty())
        return;
    if (!note.empty())
        note += '\n';
    note += text;
}

TPintTax StandardTax(const TPrintJob& job) {
    return {TPintCategory::Standard, job.Options->Syohi};
}

TPintTax ReducedTax(const TPrintJob& job) {
    return {TPintCategory::Reduced, job.Options->Syohi2};
}

TPintTax TaxOf(const TPrintJob& job, const TLineRec& line) {
    return line.Keigen ? ReducedTax(job) : StandardTax(job);
}

TPintParty SellerOf(const TPrintJob& job, const TPintAddresses& addresses) {
    const TCompanyInfo& company = ChosenCompany(job);
    TPintParty seller;
    seller.Name = Text(company.Meisyo);
    seller.Street = Text(company.Adrs1);
    seller.AdditionalStreet = Text(company.Adrs2);
    seller.TaxId = Text(company.Tourokuno);
    seller.Endpoint = addresses.Seller;
    if (seller.Endpoint.Empty() && !seller.TaxId.empty())
        seller.Endpoint = {kInvoiceAddressScheme, seller.TaxId};
    seller.IdentifiedByAddress = seller.TaxId.empty();
    return seller;
}

// The list's text where it has one, else the document's.
std::string Either(const std::string& listed, std::string_view document) {
    return listed.empty() ? Text(document) : listed;
}

TPintParty BuyerOf(const THeadRec& head, const TPintParty* listed,
                   const TPintAddresses& addresses) {
    const TPintParty none;
    const TPintParty& record = listed ? *listed : none;
    TPintParty buyer;
    buyer.Name = Either(record.Name, head.Simei.str());
    buyer.Street = Either(record.Street, head.Atena1.str());
    buyer.AdditionalStreet = Either(record.AdditionalStreet, head.Atena2.str());
    buyer.PostalZone = Either(record.PostalZone, head.Yubin.str());
    buyer.Endpoint = addresses.Buyer.Empty() ? record.Endpoint : addresses.Buyer;
    return buyer;
}

// An allowance for a negative amount, a charge for a positive one, none for 0.
void AddPriceChange(TPintInvoice& invoice, const std::string& reason, std::int64_t amount,
                    const TPintTax& tax) {
    if (amount == 0)
        return;
    invoice.AllowanceCharges.push_back({amount > 0, reason, amount > 0 ? amount : -amount, tax});
}

// A line of goods: quantity and price of one when the amount is their
// product, else one of the amount. The price is never negative: a negative
// sign goes to the quantity.
TPintLine GoodsLine(const TLineRec& line, const TPintTax& tax) {
    TPintLine item;
    item.Name = Text(ItemName(line));
    item.Amount = line.Kingaku;
    item.Tax = tax;
    const std::int64_t product = std::int64_t{line.Suryo} * line.Tanka;
    if (line.Suryo != 0 && line.Tanka != 0 && product == line.Kingaku) {
        item.Price = line.Tanka < 0 ? -std::int64_t{line.Tanka} : line.Tanka;
        item.Quantity = line.Tanka < 0 ? -std::int64_t{line.Suryo} : line.Suryo;
    } else {
        item.Price = line.Kingaku;
    }
    return item;
}

// A discount line's name, "値引き" for one without.
std::string DiscountReason(const TLineRec& line) {
    const std::string name = Text(line.Hinmei);
    return name.empty() ? "値引き" : name;
}

// The item lines of a detail slip: goods as lines, negative amounts (the
// discounts) as allowances of their rate, lines with a name alone as notes.
void AddItemLines(const TPrintJob& job, TPintInvoice& invoice, std::string& noteLines) {
    for (const TLineRec& line : job.Document->Doc.Lines) {
        if (!LineInUse(line))
            continue;
        if (line.Kingaku < 0)
            AddPriceChange(invoice, DiscountReason(line), line.Kingaku, TaxOf(job, line));
        else if (line.Kingaku == 0 && line.Suryo == 0 && line.Tanka == 0)
            AddNote(noteLines, Text(line.Hinmei));
        else
            invoice.Lines.push_back(GoodsLine(line, TaxOf(job, line)));
    }
}

// A line's or discount's amount with its sign: what it adds to its rate.
struct SignedAmount {
    std::int64_t* Amount;
    std::int64_t Sign;

    std::int64_t Value() const { return Sign * *Amount; }
};

std::vector<SignedAmount> AmountsOf(TPintInvoice& invoice, TPintCategory category) {
    std::vector<SignedAmount> amounts;
    for (TPintLine& line : invoice.Lines)
        if (line.Tax.Category == category)
            amounts.push_back({&line.Amount, 1});
    for (TPintAllowanceCharge& change : invoice.AllowanceCharges)
        if (change.Tax.Category == category)
            amounts.push_back({&change.Amount, change.Charge ? 1 : -1});
    return amounts;
}

constexpr auto kShareRounding = static_cast<std::int32_t>(THasu::HalfUp);

// With 内税 each line and discount of a rate gives up its share of the
// rate's tax as the account has it: the tax its own amount holds, rounded
// half up, and what those shares leave over on the largest amount. So the
// rate's amounts come to the account's sales at that rate exactly.
void TakeOutTax(TPintInvoice& invoice, const TPintTax& tax, std::int64_t rateTax) {
    std::vector<SignedAmount> amounts = AmountsOf(invoice, tax.Category);
    if (amounts.empty())
        return;
    std::vector<std::int64_t> shares;
    std::size_t largest = 0;
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        shares.push_back(IncludedTax(amounts[i].Value(), tax.Percent, kShareRounding));
        rateTax -= shares.back();
        if (std::abs(amounts[i].Value()) > std::abs(amounts[largest].Value()))
            largest = i;
    }
    shares[largest] += rateTax;
    for (std::size_t i = 0; i < amounts.size(); ++i)
        *amounts[i].Amount = amounts[i].Sign * (amounts[i].Value() - shares[i]);
}

// The price of a line whose amount lost its tax: of one when the quantity
// divides it, else of the whole quantity.
void PriceAfterTax(TPintLine& line) {
    if (line.Quantity > 0 && line.Amount % line.Quantity == 0) {
        line.Price = line.Amount / line.Quantity;
        return;
    }
    line.Price = line.Amount;
    line.BaseQuantity = line.Quantity;
}

// A summary line states its amount as one of it; a negative one as minus
// one, so that the price is never negative.
void StateAsOne(TPintLine& line) {
    line.Quantity = line.Amount < 0 ? -1 : 1;
    line.Price = line.Amount < 0 ? -line.Amount : line.Amount;
}

void TakeOutIncludedTax(const TPrintJob& job, TPintInvoice& invoice) {
    TakeOutTax(invoice, StandardTax(job), HyojunTotal(job).Syohi);
    TakeOutTax(invoice, ReducedTax(job), job.Document->AccKeigen.Syohi);
    for (TPintLine& line : invoice.Lines)
        IsTotalInvoice(job) ? StateAsOne(line) : PriceAfterTax(line);
}

// The sales of one rate its summary line states. The adjustment stands as an
// allowance or charge of its own, so the line gives the sales without it;
// with 内税 the sales with their tax, taken out of line and adjustment alike.
std::int64_t LinesOfRate(const TRateTotal& total, const TDocument& doc, TAdjustRate rate) {
    std::int64_t sales = total.Uriage;
    if (doc.Doc.Head.Uchizei)
        sales += total.Syohi;
    if (doc.AccAdjustRate == rate)
        sales -= doc.Adjust;
    return sales;
}

// A summary line of one rate of a total invoice: the period's sales at it.
void AddRateLine(TPintInvoice& invoice, std::int64_t sales, const TPintTax& tax) {
    TPintLine line;
    line.Name = cp932::ToUtf8(Format(Sj("%d%%対象 御買上額"), {tax.Percent}));
    line.Amount = sales;
    line.Tax = tax;
    StateAsOne(line);
    invoice.Lines.push_back(line);
}

void AddSummaryLines(const TPrintJob& job, TPintInvoice& invoice) {
    const TDocument& doc = *job.Document;
    AddRateLine(invoice, LinesOfRate(HyojunTotal(job), doc, TAdjustRate::Hyojun), StandardTax(job));
    if (doc.AccHasKeigen)
        AddRateLine(invoice, LinesOfRate(doc.AccKeigen, doc, TAdjustRate::Keigen), ReducedTax(job));
}

// The category of the adjustment: its rate's, or outside the tax.
TPintTax AdjustTax(const TPrintJob& job) {
    switch (job.Document->AccAdjustRate) {
    case TAdjustRate::Hyojun:
        return StandardTax(job);
    case TAdjustRate::Keigen:
        return ReducedTax(job);
    case TAdjustRate::None:
        break;
    }
    return {TPintCategory::OutOfScope, 0};
}

bool HasCategory(const TPintInvoice& invoice, TPintCategory category) {
    for (const TPintLine& line : invoice.Lines)
        if (line.Tax.Category == category)
            return true;
    for (const TPintAllowanceCharge& change : invoice.AllowanceCharges)
        if (change.Tax.Category == category)
            return true;
    return false;
}

// The tax of each rate exactly as the account has it; a business without a
// registration number states no tax (the amount it adds stands as a charge
// outside the tax, so that the total is the printed one).
void AddSubtotals(const TPrintJob& job, TPintInvoice& invoice) {
    const bool billing = invoice.Profile == TPintProfile::Billing;
    const TRateTotal hyojun = HyojunTotal(job);
    const TRateTotal& keigen = job.Document->AccKeigen;
    if (HasCategory(invoice, TPintCategory::Standard))
        invoice.Subtotals.push_back({StandardTax(job), hyojun.Uriage, billing ? hyojun.Syohi : 0});
    if (HasCategory(invoice, TPintCategory::Reduced))
        invoice.Subtotals.push_back({ReducedTax(job), keigen.Uriage, billing ? keigen.Syohi : 0});
    std::int64_t outside = 0;
    for (const TPintAllowanceCharge& change : invoice.AllowanceCharges)
        if (change.Tax.Category == TPintCategory::OutOfScope)
            outside += change.Charge ? change.Amount : -change.Amount;
    if (HasCategory(invoice, TPintCategory::OutOfScope))
        invoice.Subtotals.push_back({{TPintCategory::OutOfScope, 0}, outside, 0});
}

void AddTotals(TPintInvoice& invoice) {
    for (const TPintLine& line : invoice.Lines)
        invoice.LineTotal += line.Amount;
    for (const TPintAllowanceCharge& change : invoice.AllowanceCharges)
        (change.Charge ? invoice.ChargeTotal : invoice.AllowanceTotal) += change.Amount;
    for (const TPintSubtotal& subtotal : invoice.Subtotals)
        invoice.TaxTotal += subtotal.TaxAmount;
    invoice.TaxExclusive = invoice.LineTotal - invoice.AllowanceTotal + invoice.ChargeTotal;
    invoice.TaxInclusive = invoice.TaxExclusive + invoice.TaxTotal;
    invoice.Payable = invoice.TaxInclusive;
}

// What the print bills for this invoice's own sales: a detail slip's
// headline, a total invoice's amount now invoiced without the carry-over.
std::int64_t AccountBilled(const TPrintJob& job) {
    const TInvoicedAmounts amounts = InvoicedAmounts(job);
    if (IsTotalInvoice(job))
        return std::int64_t{amounts.TaxIncluded} - job.Document->AccKuriko;
    return amounts.TaxIncluded;
}

// The previous invoice, the payment and the carry-over stand beside the
// invoice's own amounts, never among them.
std::string CarryOverNote(const TDocument& doc) {
    if (doc.AccZenkai == 0 && doc.AccNyukin == 0)
        return {};
    return "前回御請求額 " + Yen(doc.AccZenkai) + " 御入金額 " + Yen(doc.AccNyukin) + " 繰越金額 " +
           Yen(doc.AccKuriko) + " 今回御請求額(繰越を含む) " + Yen(doc.AccSeikyu);
}

std::string Remarks(const TPrintJob& job) {
    const THeadRec& head = job.Document->Doc.Head;
    if (IsTotalInvoice(job))
        return Text(head.Biko2);
    std::string remarks;
    for (const auto& line : head.Biko1)
        AddNote(remarks, Text(line));
    return remarks;
}

void SetDates(const TPrintJob& job, TPintInvoice& invoice) {
    const THeadRec& head = job.Document->Doc.Head;
    invoice.IssueDate = EraDayIso(Text(job.Options->Gengo), Text(head.Date_yy), Text(head.Date_mm),
                                  Text(head.Date_dd))
                            .value_or("");
    invoice.PeriodEnd = invoice.IssueDate;
    invoice.PeriodStart =
        IsTotalInvoice(job) ? ClosingPeriodStart(invoice.IssueDate) : invoice.IssueDate;
}

TPintInvoice BuildIssuedInvoice(const TPrintJob& job, const TPintAddresses& addresses,
                                const TPintParty* listed) {
    const TDocument& doc = *job.Document;
    TPintInvoice invoice;
    invoice.Seller = SellerOf(job, addresses);
    invoice.Profile = invoice.Seller.TaxId.empty() ? TPintProfile::NonTax : TPintProfile::Billing;
    invoice.Buyer = BuyerOf(doc.Doc.Head, listed, addresses);
    invoice.Id = Text(doc.Doc.Head.Seiri);
    SetDates(job, invoice);

    std::string noteLines;
    invoice.Uchizei = Uchizei(job);
    if (IsTotalInvoice(job))
        AddSummaryLines(job, invoice);
    else
        AddItemLines(job, invoice, noteLines);
    const TPintTax outside{TPintCategory::OutOfScope, 0};
    // With 内税 an adjustment of a rate includes the tax as the lines do and
    // gives up its share of it with them.
    AddPriceChange(invoice, "調整額", doc.Adjust, AdjustTax(job));
    if (invoice.Uchizei)
        TakeOutIncludedTax(job, invoice);
    if (invoice.Profile == TPintProfile::NonTax)
        AddPriceChange(invoice, "消費税相当額", doc.AccSyohi, outside);
    AddSubtotals(job, invoice);
    AddTotals(invoice);
    invoice.AccountBilled = AccountBilled(job);

    AddNote(invoice.Note, Remarks(job));
    AddNote(invoice.Note, noteLines);
    if (doc.AccHasKeigen)
        AddNote(invoice.Note, Text(KeigenNote(job)));
    // The printed lines hold the tax; the buyer is told why these do not.
    if (invoice.Uchizei)
        AddNote(invoice.Note, "内税（税込価格）の書類です。明細の金額は、税込価格から税率ごとの"
                              "消費税を除いた額で記載しています。");
    if (IsTotalInvoice(job))
        AddNote(invoice.Note, CarryOverNote(doc));
    return invoice;
}

} // namespace

const char* CategoryCode(TPintCategory category) {
    switch (category) {
    case TPintCategory::Standard:
        return "S";
    case TPintCategory::Reduced:
        return "AA";
    case TPintCategory::OutOfScope:
        return "O";
    }
    return "S";
}

std::optional<TPintAddress> ParsePintAddress(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon != 4 || colon + 1 == text.size())
        return std::nullopt;
    for (const char c : text.substr(0, 4))
        if (c < '0' || c > '9')
            return std::nullopt;
    return TPintAddress{std::string(text.substr(0, 4)), std::string(text.substr(5))};
}

std::string ClosingPeriodStart(std::string_view closing) {
    using namespace std::chrono;
    int y = 0;
    unsigned m = 0, d = 0;
    if (std::sscanf(std::string(closing).c_str(), "%d-%u-%u", &y, &m, &d) != 3)
        return {};
    const year_month_day day{year{y}, month{m}, std::chrono::day{d}};
    if (!day.ok())
        return {};
    year_month_day start{day.year(), day.month(), std::chrono::day{1}};
    if (day != year_month_day{year_month_day_last{day.year(), month_day_last{day.month()}}}) {
        year_month_day before = day - months{1};
        if (!before.ok())
            before = year_month_day_last{before.year(), month_day_last{before.month()}};
        start = sys_days{before} + days{1};
    }
    return IsoDay(int{start.year()}, static_cast<int>(unsigned{start.month()}),
                  static_cast<int>(unsigned{start.day()}))
        .value_or("");
}

TPintInvoice BuildPintInvoice(const TPrintJob& job, const TPintAddresses& addresses,
                              const TPintParty* listed) {
    return WithIssuedDocument(job, [&addresses, listed](const TPrintJob& issued) {
        return BuildIssuedInvoice(issued, addresses, listed);
    });
}

// The printed sheet, the issued log's row and the electronic invoice of one
// document state the same sales and tax of each rate and the same amount
// invoiced, over many generated documents: every tax display, tax added and
// tax included (内税), every detail slip and total invoice form. The sheet's figures are read back
// from the texts of its drawing list.
#include "DrawQuery.h"
#include "PintDocuments.h"
#include "core/doc/NumText.h"
#include "core/einvoice/PintInvoice.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/print/IssueRecord.h"
#include "core/print/LayoutText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

namespace {

constexpr unsigned kDocuments = 100000;
constexpr unsigned kChunks = 100;

// KESTRIN_PROPERTY_DOCUMENTS sets another count, fewer where every step is
// slow.
unsigned DocumentCount() {
    const char* count = std::getenv("KESTRIN_PROPERTY_DOCUMENTS");
    return count && *count ? static_cast<unsigned>(std::strtoul(count, nullptr, 10)) : kDocuments;
}

struct RateFigures {
    std::int64_t Base = 0;
    std::int64_t Tax = 0;

    friend bool operator==(const RateFigures&, const RateFigures&) = default;
};

// What one output states: each rate's sales (without tax) and tax, and the
// amount invoiced with its tax (a total invoice's without the carry-over).
struct Figures {
    RateFigures Hyojun;
    RateFigures Keigen;
    std::int64_t Billed = 0;

    friend bool operator==(const Figures&, const Figures&) = default;
};

void PrintTo(const Figures& f, std::ostream* out) {
    *out << "standard " << f.Hyojun.Base << " + " << f.Hyojun.Tax << ", reduced " << f.Keigen.Base
         << " + " << f.Keigen.Tax << ", billed " << f.Billed;
}

bool LeadByte(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// An amount as the layouts print it (code page 932): half- or full-width
// digits, separators, yen signs, blanks and a minus sign; nothing for any
// other text.
std::optional<std::int64_t> AmountOf(std::string_view text) {
    std::string digits;
    bool negative = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (LeadByte(c) && i + 1 < text.size()) {
            const auto trail = static_cast<unsigned char>(text[++i]);
            if (c == 0x82 && trail >= 0x4F && trail <= 0x58)
                digits += static_cast<char>('0' + trail - 0x4F);
            else if (c == 0x81 && trail == 0x7C) // －
                negative = true;
            else if (!(c == 0x81 && trail == 0x8F)) // ￥
                return std::nullopt;
        } else if (c >= '0' && c <= '9') {
            digits += static_cast<char>(c);
        } else if (c == '-') {
            negative = true;
        } else if (c != ' ' && c != ',' && c != '\\') {
            return std::nullopt;
        }
    }
    if (digits.empty())
        return std::nullopt;
    const std::int64_t value = std::stoll(digits);
    return negative ? -value : value;
}

// The first text op beginning with `prefix`.
const TextOp* FirstStarting(const std::vector<TextOp>& texts, const std::string& prefix) {
    for (const TextOp& op : texts)
        if (op.text.starts_with(prefix))
            return &op;
    return nullptr;
}

// The amount printed on the row of `label`, to the right of it.
std::optional<std::int64_t> AmountBeside(const std::vector<TextOp>& texts,
                                         const std::string& label) {
    const TextOp* labelOp = FirstStarting(texts, label);
    if (!labelOp)
        return std::nullopt;
    for (const TextOp& op : texts)
        if (op.y == labelOp->y && op.x > labelOp->x)
            if (const auto amount = AmountOf(op.text))
                return amount;
    return std::nullopt;
}

// "10%対象 ¥X 消費税 ¥Y" of `rate`: X the sales, with the tax when the tax
// choice includes it, and Y the tax.
std::optional<RateFigures> RateRowOf(const std::vector<TextOp>& texts, std::int32_t rate,
                                     bool taxIncluded) {
    const std::string lead = Format(Sj("%d%%対象 "), {rate});
    const TextOp* op = FirstStarting(texts, lead);
    if (!op)
        return std::nullopt;
    const std::string between = Sj(" 消費税 ");
    const std::size_t split = op->text.find(between);
    const auto amount = AmountOf(op->text.substr(lead.size(), split - lead.size()));
    const auto tax = AmountOf(op->text.substr(split + between.size()));
    if (!amount || !tax)
        return std::nullopt;
    return RateFigures{taxIncluded ? *amount - *tax : *amount, *tax};
}

const TextOp& Expect(const TextOp* op, const char* what) {
    if (!op)
        throw std::runtime_error(std::string("not on the sheet: ") + what);
    return *op;
}

std::int64_t Expect(const std::optional<std::int64_t>& amount, const char* what) {
    if (!amount)
        throw std::runtime_error(std::string("not on the sheet: ") + what);
    return *amount;
}

// A 内税 document's sheet says so, and only such a sheet.
void ExpectUchizeiMark(const PintCase& c, const std::vector<TextOp>& texts) {
    const bool marked = FirstStarting(texts, Sj("内税（税込価格）")) != nullptr;
    if (marked != c.document.Doc.Head.Uchizei)
        throw std::runtime_error(marked ? "内税 printed on a sheet of tax added"
                                        : "内税 not printed");
}

bool Registered(const TPrintJob& job) {
    return !ChosenCompany(job).Tourokuno.empty();
}

// The detail slip: the rows of each rate, or with one rate its 小計 and
// 消費税 (内消費税 within the 小計 of a 内税 document); the headline's
// amount as the tax choice gives it.
Figures SlipFigures(const PintCase& c, const TPrintJob& job, const DrawList& list) {
    const std::vector<TextOp> texts = TextsOf(list);
    const bool included = job.TaxChoice == kTaxIncluded;
    const bool uchizei = c.document.Doc.Head.Uchizei;
    ExpectUchizeiMark(c, texts);
    const std::int64_t subtotal = Expect(AmountBeside(texts, Sj("小　　　計")), "小計");
    Figures printed;
    if (c.document.AccHasKeigen) {
        printed.Hyojun = RateRowOf(texts, c.options.Syohi, included).value_or(RateFigures{-1, -1});
        printed.Keigen = RateRowOf(texts, c.options.Syohi2, included).value_or(RateFigures{-1, -1});
    } else if (uchizei) {
        const std::int64_t tax = Expect(AmountBeside(texts, Sj("内消費税")), "内消費税");
        printed.Hyojun = {subtotal - tax, tax};
    } else {
        printed.Hyojun = {subtotal, Expect(AmountBeside(texts, Sj("消　費　税")), "消費税")};
    }
    const std::string& headline =
        Expect(FirstStarting(texts, Sj(" 御 請 求 金 額")), "御請求金額").text;
    const std::string label = Sj(" 御 請 求 金 額");
    const std::int64_t amount =
        Expect(AmountOf(headline.substr(label.size(), headline.find(Sj("-（")) - label.size())),
               "御請求金額");
    // The headline without tax adds it back, so all outputs compare with tax.
    printed.Billed = included ? amount : amount + printed.Hyojun.Tax + printed.Keigen.Tax;
    // 合計 sums the rows above it: the adjustment is among them where the
    // sheet has an adjustment row, which a registered issuer's adjustment,
    // part of its rate, always gets; outside the rates it is added after them.
    const std::int64_t total = Expect(AmountBeside(texts, Sj("合　　　計")), "合計");
    const bool adjustRow = FirstStarting(texts, Sj("調  整  額")) != nullptr;
    const bool rated = Registered(job) && c.document.Adjust != 0;
    if (rated && !adjustRow)
        throw std::runtime_error("no adjustment row for an adjustment of a rate");
    const std::int64_t adjust =
        adjustRow ? Expect(AmountBeside(texts, Sj("調  整  額")), "調整額") : 0;
    // With one rate its sales are the 小計 and the adjustment of that rate.
    if (rated && !c.document.AccHasKeigen)
        printed.Hyojun.Base += adjust;
    // 小計 is the lines' sum: without the adjustment of a rate, and with the
    // tax only when 内税 puts it within.
    const std::int64_t taxes = printed.Hyojun.Tax + printed.Keigen.Tax;
    const std::int64_t sales = printed.Hyojun.Base + printed.Keigen.Base + taxes;
    const std::int64_t lines = sales - (rated ? adjust : 0);
    if (subtotal != (uchizei ? lines : lines - taxes))
        throw std::runtime_error("小計 " + std::to_string(subtotal) + " is not the lines' sum");
    const std::int64_t sum = sales + (rated ? 0 : adjust);
    if (total != sum)
        throw std::runtime_error("合計 " + std::to_string(total) + " is not the sum " +
                                 std::to_string(sum));
    return printed;
}

// Where each total invoice form prints the amount now invoiced, in device
// pixels at 254 dpi of its first part.
struct Place {
    int x;
    int y;
};
constexpr Place kInvoicedPlace[] = {
    {1545, 770}, {1520, 820}, {1710, 670}, {1690, 650}, {1380, 690}};

// Where the pre-printed forms (GB942, GB1147, GB1188, GB1189) print the
// sales of the period and, with the tax included, the tax; a form without a
// tax box prints the sales with their tax then.
struct SalesPlaces {
    Place sales;
    std::optional<Place> tax;
};
constexpr SalesPlaces kSalesPlaces[] = {{{1138, 820}, std::nullopt},
                                        {{870, 670}, Place{1120, 670}},
                                        {{1155, 650}, Place{1410, 650}},
                                        {{1160, 690}, std::nullopt}};

std::int64_t AmountAt(const DrawList& list, Place place, const char* what) {
    const std::optional<TextOp> op = TextAt(list, place.x, place.y);
    return Expect(op ? AmountOf(op->text) : std::nullopt, what);
}

// The sales and tax a pre-printed form prints are the sums of those of each rate.
void ExpectPreprintedSales(const DrawList& list, int goukei, bool included,
                           const Figures& expected) {
    const SalesPlaces& places = kSalesPlaces[goukei - 1];
    const std::int64_t base = expected.Hyojun.Base + expected.Keigen.Base;
    const std::int64_t tax = expected.Hyojun.Tax + expected.Keigen.Tax;
    const std::int64_t sales = AmountAt(list, places.sales, "御買上額");
    const bool withTax = included && !places.tax;
    if (sales != (withTax ? base + tax : base))
        throw std::runtime_error("御買上額 " + std::to_string(sales) +
                                 " is not the sum of the rates");
    if (included && places.tax && AmountAt(list, *places.tax, "消費税額") != tax)
        throw std::runtime_error("消費税額 is not the sum of the rates");
}

// The total invoice: the amount now invoiced on every form, without the
// carry-over; the rows of each rate on plain A4 where it prints them, else
// there the sales and tax boxes of the one rate; on a pre-printed form the
// sums of the rates.
Figures TotalFigures(const PintCase& c, const TPrintJob& job, const DrawList& list,
                     Figures expected) {
    const bool included = job.TaxChoice == kTaxIncluded;
    const Place place = kInvoicedPlace[c.options.Goukei];
    const std::optional<TextOp> invoiced = TextAt(list, place.x, place.y);
    std::int64_t amount =
        Expect(invoiced ? AmountOf(invoiced->text) : std::nullopt, "今回御請求額");
    const TDocument& doc = c.document;
    amount -= doc.AccKuriko;
    if (!included)
        amount += doc.AccSyohi;
    Figures printed = expected; // what a pre-printed form does not print is not compared
    printed.Billed = amount;
    ExpectUchizeiMark(c, TextsOf(list));
    if (c.options.Goukei != 0) {
        ExpectPreprintedSales(list, c.options.Goukei, included, expected);
        return printed;
    }
    const std::vector<TextOp> texts = TextsOf(list);
    if (const auto hyojun = RateRowOf(texts, c.options.Syohi, included)) {
        printed.Hyojun = *hyojun;
        printed.Keigen = RateRowOf(texts, c.options.Syohi2, included).value_or(RateFigures{});
        return printed;
    }
    // No rows of each rate: the boxes, the tax box only with the tax included.
    std::vector<TextOp> row;
    for (const TextOp& op : texts)
        if (op.y == invoiced->y && op.x < invoiced->x && AmountOf(op.text))
            row.push_back(op);
    printed.Hyojun.Base =
        Expect(row.size() >= 4 ? AmountOf(row[3].text) : std::nullopt, "御買上額");
    if (included)
        printed.Hyojun.Tax =
            Expect(row.size() == 5 ? AmountOf(row[4].text) : std::nullopt, "消費税額");
    return printed;
}

std::int64_t Number(const std::string& text) {
    return text.empty() ? 0 : std::stoll(text);
}

Figures RowFigures(const TIssueRow& row, const TDocument& doc, bool total) {
    return {{Number(row.HyojunUriage), Number(row.HyojunSyohi)},
            {Number(row.KeigenUriage), Number(row.KeigenSyohi)},
            Number(row.TaxIncluded) - (total ? doc.AccKuriko : 0)};
}

RateFigures SubtotalOf(const TPintInvoice& invoice, TPintCategory category) {
    for (const TPintSubtotal& subtotal : invoice.Subtotals)
        if (subtotal.Tax.Category == category)
            return {subtotal.Taxable, subtotal.TaxAmount};
    return {};
}

// Without a registration number the invoice states no tax; the tax the
// print adds stands as one charge outside the tax.
Figures InvoiceFigures(const TPintInvoice& invoice, const TDocument& doc) {
    Figures figures{SubtotalOf(invoice, TPintCategory::Standard),
                    SubtotalOf(invoice, TPintCategory::Reduced), invoice.Payable};
    if (invoice.Profile == TPintProfile::NonTax) {
        for (const TPintAllowanceCharge& change : invoice.AllowanceCharges)
            if (change.Reason == "消費税相当額")
                figures.Hyojun.Tax = change.Amount;
        // Which rate the tax belongs to is not stated: compare it with the sum.
        figures.Hyojun.Tax -= doc.AccKeigen.Syohi;
        figures.Keigen.Tax = doc.AccKeigen.Syohi;
    }
    return figures;
}

// The seed chooses the tax display and the form, each in turn.
TPrintJob JobFor(PintCase& c, unsigned seed) {
    c.options.Meisai = static_cast<std::int32_t>(seed / 2 % 4);
    c.options.Goukei = static_cast<std::int32_t>(seed / 2 % 5);
    TPrintJob job = c.Job();
    job.TaxChoice = seed % 2 == 0 ? kTaxIncluded : 0;
    job.DpiX = 254;
    job.DpiY = 254;
    return job;
}

std::string Describe(const PintCase& c, const TPrintJob& job) {
    std::ostringstream out;
    out << c.name << " (" << PrintKindName(c.prnKind) << ", tax "
        << (job.TaxChoice == kTaxIncluded ? "included" : "excluded") << ", form "
        << (c.prnKind == PrintKind::Goukei ? c.options.Goukei : c.options.Meisai) << ", rounding "
        << c.options.Hasu << ", adjustment " << c.document.Adjust
        << (c.document.AdjustKeigen ? " at the reduced rate" : "")
        << (c.document.Doc.Head.Uchizei ? ", 内税" : ", 外税") << ")";
    return out.str();
}

void ExpectOutputsAgree(unsigned seed) {
    PintCase c = GeneratedCase(seed);
    const TPrintJob job = JobFor(c, seed);
    const bool total = c.prnKind == PrintKind::Goukei;
    const Figures logged = RowFigures(IssueRowOf(job, "001", 0), c.document, total);
    const Figures invoiced = InvoiceFigures(BuildPintInvoice(job, c.Addresses()), c.document);
    const DrawList list = DrawPrintJob(job);
    try {
        const Figures printed =
            total ? TotalFigures(c, job, list, logged) : SlipFigures(c, job, list);
        ASSERT_EQ(printed, logged) << "sheet and log row of " << Describe(c, job);
    } catch (const std::runtime_error& e) {
        FAIL() << e.what() << " in " << Describe(c, job);
    }
    ASSERT_EQ(invoiced, logged) << "e-invoice and log row of " << Describe(c, job);
    // A registered issuer's every price change belongs to a rate: what is
    // billed is the sales and tax of the rates.
    if (Registered(job)) {
        ASSERT_EQ(logged.Hyojun.Base + logged.Hyojun.Tax + logged.Keigen.Base + logged.Keigen.Tax,
                  logged.Billed)
            << "rates and amount billed of " << Describe(c, job);
    }
}

class OutputsAgree : public testing::TestWithParam<unsigned> {};

TEST_P(OutputsAgree, OnSheetLogRowAndElectronicInvoice) {
    const unsigned count = DocumentCount();
    const unsigned first = GetParam() * count / kChunks;
    const unsigned last = (GetParam() + 1) * count / kChunks;
    for (unsigned seed = first; seed < last; ++seed) {
        ExpectOutputsAgree(seed);
        if (HasFatalFailure())
            return;
    }
}

INSTANTIATE_TEST_SUITE_P(Documents, OutputsAgree, testing::Range(0u, kChunks));

// The reading of the sheet itself: each way it prints an amount.
TEST(OutputsAgreeReading, ReadsAmountsAsPrinted) {
    EXPECT_EQ(AmountOf(FormatAmount("%8.0N", -1234567)), -1234567);
    EXPECT_EQ(AmountOf(Format("%8d", {905})), 905);
    EXPECT_EQ(AmountOf(Sj("￥１,２３４")), 1234);
    EXPECT_EQ(AmountOf(Sj("－￥１２")), -12);
    EXPECT_EQ(AmountOf(" \\12,000"), 12000);
    EXPECT_EQ(AmountOf(Sj("( 10 ％)")), std::nullopt);
    EXPECT_EQ(AmountOf("   "), std::nullopt);
}

} // namespace

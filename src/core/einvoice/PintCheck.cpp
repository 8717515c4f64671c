/*
 * Checks a finished invoice for the electronic format and collects each mismatch as a message in
 * code page 932. CheckPintInvoice runs the checks for parties, dates, lines, rates and totals one
 * after the other on one list, without stopping at the first problem, so the user sees them
 * together. The invoice is only read; its stated sums are compared with sums formed anew from its
 * lines, allowances, charges and tax subtotals. UnstatableUchizeiTaxes gives the 内税 tax problems
 * alone, by the same TaxFits test.
 */
#include "core/einvoice/PintCheck.h"

#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/settings/Tourokuno.h"

#include <functional>

namespace {

using Problems = std::vector<std::string>;

std::string RateName(const TPintTax& tax) {
    if (tax.Category == TPintCategory::OutOfScope)
        return Sj("対象外");
    return Format(Sj("%d%%対象"), {tax.Percent});
}

// The percentage does not count for out-of-scope amounts, so two of them match whatever Percent
// holds.
bool SameTax(const TPintTax& a, const TPintTax& b) {
    return a.Category == b.Category &&
           (a.Category == TPintCategory::OutOfScope || a.Percent == b.Percent);
}

// floor(n / 100) and its ceiling, for negative n too.
std::int64_t FloorHundredth(std::int64_t n) {
    // Integer division cuts towards zero, so a negative remainder needs one less: -250 / 100 is -2
    // with remainder -50, giving -3.
    return n / 100 - (n % 100 < 0 ? 1 : 0);
}

void CheckParties(const TPintInvoice& invoice, Problems& problems) {
    if (invoice.Profile == TPintProfile::Billing &&
        CheckTourokuno(invoice.Seller.TaxId) == TourokunoCheck::BadForm)
        problems.push_back(Sj("登録番号: 「") + Sj(invoice.Seller.TaxId) +
                           Sj("」は T と13桁の数字ではありません。"));
    if (invoice.Seller.Name.empty())
        problems.push_back(Sj("自社名: 自社情報に会社名がありません。"));
    if (invoice.Seller.Endpoint.Empty())
        problems.push_back(Sj("売り手の電子アドレス: 登録番号がないため指定が必要です。"));
    if (invoice.Buyer.Name.empty())
        problems.push_back(Sj("宛名: 買い手の氏名(会社名)がありません。"));
    if (invoice.Buyer.Endpoint.Empty())
        problems.push_back(Sj("買い手の電子アドレス: 得意先の電子アドレスがわかりません。"));
}

void CheckDates(const TPintInvoice& invoice, Problems& problems) {
    if (invoice.Id.empty())
        problems.push_back(Sj("Ｎｏ: 請求書番号がありません。"));
    if (invoice.IssueDate.empty())
        problems.push_back(Sj("日付: 書類の日付が正しい日付ではありません。"));
    // ISO days compare as texts.
    if (invoice.PeriodStart.empty() || invoice.PeriodEnd.empty() ||
        invoice.PeriodStart > invoice.PeriodEnd)
        problems.push_back(Sj("請求期間: 開始日と終了日が正しくありません。"));
}

bool HasSubtotal(const TPintInvoice& invoice, const TPintTax& tax) {
    for (const TPintSubtotal& subtotal : invoice.Subtotals)
        if (SameTax(subtotal.Tax, tax))
            return true;
    return false;
}

void CheckLines(const TPintInvoice& invoice, Problems& problems) {
    if (invoice.Lines.empty())
        problems.push_back(Sj("明細: 品目の行がありません。"));
    int number = 0;
    for (const TPintLine& line : invoice.Lines) {
        const std::string row = Format(Sj("明細%d行目"), {++number});
        if (line.Name.empty())
            problems.push_back(row + Sj("の品名: 品名がありません。"));
        if (line.Tax.Category == TPintCategory::OutOfScope || !HasSubtotal(invoice, line.Tax))
            problems.push_back(row + Sj("の税区分: 10%対象(S)か軽減税率対象(AA)の税率別の合計が"
                                        "ありません。"));
        // Compared as products so that no division rounds: 3 pieces at 1000 per 10 make 300, as 3
        // x 1000 = 300 x 10. A base quantity of 0 is refused first, since it would make the right
        // side 0 for every amount. The price may not be negative, so a negative amount needs a
        // negative quantity.
        if (line.Price < 0 || line.BaseQuantity <= 0 ||
            line.Quantity * line.Price != line.Amount * line.BaseQuantity)
            problems.push_back(row + Sj("の金額: 数量×単価と一致しません。"));
    }
    // The direction lies in the Charge flag, so Amount itself must be above 0 for allowances and
    // charges alike.
    for (const TPintAllowanceCharge& change : invoice.AllowanceCharges)
        if (change.Amount <= 0 || !HasSubtotal(invoice, change.Tax))
            problems.push_back(Sj("値引き・調整額「") + Sj(change.Reason) +
                               Sj("」: 金額か税区分が正しくありません。"));
}

// The sum of the signed amounts of one tax.
std::int64_t BaseOf(const TPintInvoice& invoice, const TPintTax& tax) {
    std::int64_t base = 0;
    for (const TPintLine& line : invoice.Lines)
        if (SameTax(line.Tax, tax))
            base += line.Amount;
    for (const TPintAllowanceCharge& change : invoice.AllowanceCharges)
        if (SameTax(change.Tax, tax))
            base += change.Charge ? change.Amount : -change.Amount;
    return base;
}

// A 内税 total whose contained tax, as the rounding gives it, is not its
// base x rate: JP PINT states the base and the tax, so no rounding of the
// document's own can make them agree.
std::string UchizeiTaxProblem(const std::string& rate, const TPintSubtotal& subtotal) {
    return Format(Sj("%sの消費税額: 内税の合計 %m に含まれる消費税 %m は課税標準額 %m × %d%% と"
                     "一致しないため、電子インボイスに書けません。オプションの消費税の端数を"
                     "「四捨五入」にするか、この得意先には外税で請求して下さい。"),
                  {rate, subtotal.Taxable + subtotal.TaxAmount, subtotal.TaxAmount,
                   subtotal.Taxable, subtotal.Tax.Percent});
}

bool TaxFits(const TPintInvoice& invoice, const TPintSubtotal& subtotal) {
    // Where no tax can arise, only a stated tax of exactly 0 fits.
    if (invoice.Profile == TPintProfile::NonTax ||
        subtotal.Tax.Category == TPintCategory::OutOfScope || subtotal.Tax.Percent == 0)
        return subtotal.TaxAmount == 0;
    // Accepts the tax rounded down or up to a whole yen: 1234 at 10% is 123.4, so 123 and 124 both
    // fit. A 内税 total of 1000 at 10% contains 90.9: taken as 91 it leaves a base of 909, whose
    // 90.9 allows 91, but taken as 90 it leaves 910, whose tax is exactly 91, so 90 does not fit.
    const std::int64_t product = subtotal.Taxable * subtotal.Tax.Percent;
    const std::int64_t floor = FloorHundredth(product);
    const std::int64_t ceiling = floor + (product % 100 != 0 ? 1 : 0);
    return subtotal.TaxAmount >= floor && subtotal.TaxAmount <= ceiling;
}

void CheckRates(const TPintInvoice& invoice, Problems& problems) {
    for (const TPintSubtotal& subtotal : invoice.Subtotals) {
        const std::string rate = RateName(subtotal.Tax);
        // The base and the tax are judged separately, so one rate can give two messages.
        if (subtotal.Taxable != BaseOf(invoice, subtotal.Tax))
            problems.push_back(rate + Sj("の課税標準額: 明細の合計と一致しません。"));
        if (TaxFits(invoice, subtotal))
            continue;
        problems.push_back(invoice.Uchizei
                               ? UchizeiTaxProblem(rate, subtotal)
                               : rate + Sj("の消費税額: 課税標準額×税率と一致しません。"));
    }
}

// Item has to be named at the call, because it cannot be deduced from a lambda passed as a
// std::function.
template <typename Item>
std::int64_t SumOf(const std::vector<Item>& items,
                   const std::function<std::int64_t(const Item&)>& amount) {
    std::int64_t sum = 0;
    for (const Item& item : items)
        sum += amount(item);
    return sum;
}

void CheckTotals(const TPintInvoice& invoice, Problems& problems) {
    const auto lineAmount = [](const TPintLine& line) { return line.Amount; };
    // Makes the reader for one direction; changes of the other direction count as 0, so each
    // change enters just one of the two totals.
    const auto changeOf = [](bool charge) {
        return
            [charge](const TPintAllowanceCharge& c) { return c.Charge == charge ? c.Amount : 0; };
    };
    const auto taxAmount = [](const TPintSubtotal& subtotal) { return subtotal.TaxAmount; };
    // First the stated totals against their items, then the chain between them: 10000 less 500
    // plus 200 is 9700 without tax, and with a tax of 970 both TaxInclusive and Payable must be
    // 10670. A break at any point gives the same single message.
    const bool sums =
        invoice.LineTotal == SumOf<TPintLine>(invoice.Lines, lineAmount) &&
        invoice.AllowanceTotal ==
            SumOf<TPintAllowanceCharge>(invoice.AllowanceCharges, changeOf(false)) &&
        invoice.ChargeTotal ==
            SumOf<TPintAllowanceCharge>(invoice.AllowanceCharges, changeOf(true)) &&
        invoice.TaxTotal == SumOf<TPintSubtotal>(invoice.Subtotals, taxAmount) &&
        invoice.TaxExclusive == invoice.LineTotal - invoice.AllowanceTotal + invoice.ChargeTotal &&
        invoice.TaxInclusive == invoice.TaxExclusive + invoice.TaxTotal &&
        invoice.Payable == invoice.TaxInclusive;
    if (!sums)
        problems.push_back(Sj("合計金額: 明細・値引き・消費税の合計と一致しません。"));
    // Kept apart from the sums above: an invoice can add up in itself and still differ from the
    // amount billed on paper.
    if (invoice.Payable != invoice.AccountBilled)
        problems.push_back(Format(Sj("請求金額: %m が印字される請求額 %m と一致しません。"),
                                  {invoice.Payable, invoice.AccountBilled}));
}

} // namespace

// The list is empty for an invoice without 内税, even when a tax does not fit; CheckRates reports
// that case with its own wording.
std::vector<std::string> UnstatableUchizeiTaxes(const TPintInvoice& invoice) {
    Problems problems;
    if (!invoice.Uchizei)
        return problems;
    for (const TPintSubtotal& subtotal : invoice.Subtotals)
        if (!TaxFits(invoice, subtotal))
            problems.push_back(UchizeiTaxProblem(RateName(subtotal.Tax), subtotal));
    return problems;
}

// The order of the calls is the order of the messages, and an empty list means that no check
// failed.
std::vector<std::string> CheckPintInvoice(const TPintInvoice& invoice) {
    Problems problems;
    CheckParties(invoice, problems);
    CheckDates(invoice, problems);
    CheckLines(invoice, problems);
    CheckRates(invoice, problems);
    CheckTotals(invoice, problems);
    return problems;
}

// The heading says that the export failed and is written even for an empty list, so call this only
// with problems at hand.
std::string PintProblemsMessage(const std::vector<std::string>& problems) {
    std::string message = Sj("電子インボイスを書き出せません。");
    for (const std::string& problem : problems)
        message += "\r" + problem;
    return message;
}

/*
 * Works out the amounts and builds the texts that the layouts and the issue log share. The amounts
 * rest on one split: Adjust counts either in RatedSales or in OutsideAdjust, depending on
 * AccAdjustRate, and InvoicedAmounts adds both parts. The tax choice then picks one of the two
 * resulting figures.
 */
#include "core/print/LayoutText.h"

#include "core/doc/Account.h"
#include "core/doc/NumText.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/print/PrintJob.h"

namespace {

constexpr char kYenSign = '\\'; // 0x5C, the yen sign of code page 932
constexpr std::size_t kYenFieldLimit = 20;
constexpr std::size_t kPostalLineLimit = 12;

// The amount now invoiced of the total invoice.
TInvoicedAmounts NowInvoiced(const TDocument& doc) {
    // AccSeikyu already holds the tax, so the figure without it is found by subtraction: 11000
    // with a tax of 1000 gives {11000, 10000}.
    return {doc.AccSeikyu, doc.AccSeikyu - doc.AccSyohi};
}

// The adjustment when it stands outside the rates, added after the tax.
std::int32_t OutsideAdjust(const TDocument& doc) {
    return doc.AccAdjustRate == TAdjustRate::None ? doc.Adjust : 0;
}

std::int32_t Chosen(const TPrintJob& job, const TInvoicedAmounts& amounts) {
    return TaxIncluded(job) ? amounts.TaxIncluded : amounts.TaxExcluded;
}

} // namespace

TInvoicedAmounts InvoicedAmounts(const TPrintJob& job) {
    const TDocument& doc = *job.Document;
    if (FamilyOf(job.PrnKind) == PrintFamily::Goukei)
        return NowInvoiced(doc);
    // With sales 10000, tax 1000 and an adjustment of -500 outside the rates, this gives {10500,
    // 9500}. An adjustment that belongs to a rate is already in RatedSales, and OutsideAdjust then
    // adds 0, so it is never counted twice.
    return {SalesWithTax(job) + OutsideAdjust(doc), RatedSales(doc) + OutsideAdjust(doc)};
}

std::int32_t RatedSales(const TDocument& doc) {
    return doc.AccUriage + (doc.AccAdjustRate == TAdjustRate::None ? 0 : doc.Adjust);
}

std::int32_t SalesWithTax(const TPrintJob& job) {
    return RatedSales(*job.Document) + job.Document->AccSyohi;
}

std::int32_t SalesAsChosen(const TPrintJob& job) {
    return TaxIncluded(job) ? SalesWithTax(job) : RatedSales(*job.Document);
}

std::int32_t InvoicedAmount(const TPrintJob& job) {
    return Chosen(job, InvoicedAmounts(job));
}

bool TaxIncluded(const TPrintJob& job) {
    return job.TaxChoice == 1;
}

bool Uchizei(const TPrintJob& job) {
    return job.Document->Doc.Head.Uchizei;
}

std::string UchizeiMark() {
    return Sj("内税（税込価格）");
}

const TCompanyInfo& ChosenCompany(const TPrintJob& job) {
    return ChosenCompany(*job.Options, job.CompanyChoice);
}

const TCompanyInfo& ChosenCompany(const TOptionRec& options, int companyChoice) {
    return companyChoice == 1 ? options.Company2 : options.Company1;
}

std::string YenText(const TPrintJob& job, int style) {
    // Takes the total invoice's figure whatever the print kind, unlike InvoicedAmount, which looks
    // at the family first.
    const std::int32_t amount = Chosen(job, NowInvoiced(*job.Document));
    std::string field = style == 2 ? FormatAmount("%8.0N", amount) : Format("%8d", {amount});
    field = cp932::Cut(field, kYenFieldLimit);
    // The last blank is the one right before the number: "   12345" becomes "  \12345", and the
    // blank put in front makes it 9 characters. A number that fills the field, such as 12345678,
    // has no blank to replace, so the sign goes in front and the length is again 9.
    const std::size_t blank = field.rfind(' ');
    if (blank == std::string::npos)
        return kYenSign + field;
    field[blank] = kYenSign;
    return ' ' + field;
}

std::string ToZenkaku(std::string_view text) {
    static const std::string fullYen = Sj("￥");
    static const std::string fullMinus = Sj("－");
    std::string result;
    // Goes byte by byte, so the text must be single-byte: a double-byte character whose second
    // byte is 0x5C would have that byte replaced by the yen sign.
    for (const char c : text) {
        if (c == ' ')
            continue;
        if (c >= '0' && c <= '9') {
            // Full-width digits in code page 932 are 0x82 followed by 0x4F to 0x58, so '7' (0x37)
            // becomes 0x82 0x56.
            result += static_cast<char>(0x82);
            result += static_cast<char>(c + 0x1F);
        } else if (c == kYenSign) {
            result += fullYen;
        } else if (c == '-') {
            result += fullMinus;
        } else {
            result += c;
        }
    }
    return result;
}

std::string PostalLine(const THeadRec& head) {
    // The cut comes after joining, so the two bytes of the mark count towards the limit and leave
    // ten for the code.
    return cp932::Cut(Sj("〒") + head.Yubin.str(), kPostalLineLimit);
}

std::string NameLine(const THeadRec& head, const std::string& keisyo) {
    return head.Simei.str() + ' ' + keisyo;
}

std::string TourokunoLine(const TCompanyInfo& company) {
    const std::string number = company.Tourokuno.str();
    // The detail slip also tests this result for emptiness to place the company block, so a label
    // without a number must not be returned.
    return number.empty() ? std::string() : Sj("登録番号：") + number;
}

std::string ItemName(const TLineRec& line) {
    std::string name = line.Hinmei.str();
    if (!line.Keigen || !LineInUse(line))
        return name;
    // Drops the padding so that the mark follows the name directly. For a name of blanks only,
    // npos + 1 is 0 and just the mark remains.
    name.erase(name.find_last_not_of(' ') + 1);
    return name + Sj("※");
}

std::string KeigenNote(const TPrintJob& job) {
    return Format(Sj("※は軽減税率(%d%%)対象"), {job.Options->Syohi2});
}

std::string RateRow(const TPrintJob& job, const TRateTotal& total) {
    // Widening the first operand makes the addition 64-bit. Sales of 10000 with a tax of 1000 give
    // 11000 for "税込み", and the tax is still passed on separately.
    const std::int64_t amount =
        TaxIncluded(job) ? std::int64_t{total.Uriage} + total.Syohi : total.Uriage;
    return RateTotalText(total.Rate, amount, total.Syohi);
}

bool ShowsRates(const TPrintJob& job) {
    return job.Document->AccHasKeigen;
}

TRateTotal HyojunTotal(const TPrintJob& job) {
    const TDocument& doc = *job.Document;
    if (doc.AccHasKeigen)
        return doc.AccHyojun;
    // Sales and tax here cover the whole account; an adjustment outside the rates is not part of
    // them.
    return {job.Options->Syohi, RatedSales(doc), doc.AccSyohi};
}

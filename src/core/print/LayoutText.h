// Texts and choices the print layouts share: the amount now invoiced with its
// yen mark, the full-width headline amount, the chosen company set, the
// addressee lines, and what a qualified invoice adds (registration number,
// reduced-rate mark and note, the sales and tax of each rate).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TCompanyInfo;
struct TDocument;
struct THeadRec;
struct TLineRec;
struct TOptionRec;
struct TPrintJob;
struct TRateTotal;

// True when the dialog's tax choice is "税込み".
bool TaxIncluded(const TPrintJob& job);
// True when the document's prices include the tax (内税).
bool Uchizei(const TPrintJob& job);
// What a 内税 document's forms print to say so: "内税（税込価格）".
std::string UchizeiMark();
// Company2 when the dialog chose the second set, else Company1.
const TCompanyInfo& ChosenCompany(const TPrintJob& job);
// The same of `options` for a company choice (0 or 1).
const TCompanyInfo& ChosenCompany(const TOptionRec& options, int companyChoice);

// The amount invoiced as the layouts print it, with and without the tax: on
// the detail slips the headline (sales and adjustment), on the total invoice
// the amount now invoiced.
struct TInvoicedAmounts {
    std::int32_t TaxIncluded;
    std::int32_t TaxExcluded;
};
TInvoicedAmounts InvoicedAmounts(const TPrintJob& job);
// The sales of the rates: the lines, and the adjustment where it belongs to
// a rate (a registered issuer's).
std::int32_t RatedSales(const TDocument& doc);
// The sales of the rates with their tax, an adjustment outside them left out.
std::int32_t SalesWithTax(const TPrintJob& job);
// The sales of the rates as the tax choice prints them: with their tax for "税込み".
std::int32_t SalesAsChosen(const TPrintJob& job);
// The one of them the dialog's tax choice prints.
std::int32_t InvoicedAmount(const TPrintJob& job);

// The amount now invoiced, without the tax when the tax choice is "税  別",
// with the yen sign right before its first character: style 2 formats it
// "%8.0N", any other style "%8d". One character longer than the number field.
std::string YenText(const TPrintJob& job, int style);
// A currency text with full-width digits and yen sign; blanks are dropped,
// "," stays half-width and a minus sign becomes the full-width "－".
std::string ToZenkaku(std::string_view text);

// "〒" and the postal code, at most 12 bytes.
std::string PostalLine(const THeadRec& head);
// The addressee's name, a blank and the honorific.
std::string NameLine(const THeadRec& head, const std::string& keisyo);

// "登録番号：" and the set's registration number; empty when it has none.
std::string TourokunoLine(const TCompanyInfo& company);
// The item name as printed: a line in use at the reduced rate carries "※"
// after its name.
std::string ItemName(const TLineRec& line);
// What the mark means, with the reduced rate: "※は軽減税率(8%)対象".
std::string KeigenNote(const TPrintJob& job);
// "10%対象 ¥X 消費税 ¥Y" of one rate; X includes the tax when the tax choice
// is "税込み".
std::string RateRow(const TPrintJob& job, const TRateTotal& total);
// True when the document has lines at the reduced rate: the totals show
// each rate.
bool ShowsRates(const TPrintJob& job);
// The sales and tax of the standard rate; without reduced lines, those of the
// whole account at the rate of the settings.
TRateTotal HyojunTotal(const TPrintJob& job);

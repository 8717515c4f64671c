// Texts and choices the print layouts share: the amount now invoiced with its
// yen mark, the full-width headline amount, the chosen company set and the
// addressee lines.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TCompanyInfo;
struct THeadRec;
struct TPrintJob;

// True when the dialog's tax choice is "税込み".
bool TaxIncluded(const TPrintJob& job);
// Company2 when the dialog chose the second set, else Company1.
const TCompanyInfo& ChosenCompany(const TPrintJob& job);

// The amount invoiced as the layouts print it, with and without the tax: on
// the detail slips the headline (sales and adjustment), on the total invoice
// the amount now invoiced.
struct TInvoicedAmounts {
    std::int32_t TaxIncluded;
    std::int32_t TaxExcluded;
};
TInvoicedAmounts InvoicedAmounts(const TPrintJob& job);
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

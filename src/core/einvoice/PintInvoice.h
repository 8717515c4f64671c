// The electronic invoice of a printed invoice, as JP PINT (UBL 2.1) states
// it: seller, buyer, period, lines, allowances and charges, notes, the tax of
// each rate and the totals. Every figure is the document's account as the
// print takes it; texts are UTF-8, amounts whole yen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TPrintJob;

// The Standard Invoice of a registered issuer, or the invoice of a business
// without a registration number.
enum class TPintProfile { Billing, NonTax };

// S: the standard rate, AA: the reduced rate, O: outside the tax (the
// adjustment, which belongs to no rate).
enum class TPintCategory { Standard, Reduced, OutOfScope };

// "S", "AA" or "O".
const char* CategoryCode(TPintCategory category);

// An electronic address: scheme ("0188", "0221", ...) and identifier.
struct TPintAddress {
    std::string Scheme;
    std::string Id;

    bool Empty() const { return Scheme.empty() && Id.empty(); }
};

// "SCHEME:ID", the scheme four digits; nothing for any other form.
std::optional<TPintAddress> ParsePintAddress(std::string_view text);

struct TPintParty {
    std::string Name;
    std::string Street;           // first address line
    std::string AdditionalStreet; // second address line
    std::string PostalZone;
    std::string TaxId; // the seller's registration number (Standard Invoice only)
    TPintAddress Endpoint;
    // A seller without a registration number is identified by its address.
    bool IdentifiedByAddress = false;
};

struct TPintTax {
    TPintCategory Category = TPintCategory::Standard;
    std::int32_t Percent = 0; // not stated for OutOfScope
};

struct TPintLine {
    std::string Name;
    std::int64_t Quantity = 1;
    std::int64_t Price = 0;        // net price of BaseQuantity, never negative
    std::int64_t BaseQuantity = 1; // the quantity the price is for
    std::int64_t Amount = 0;       // quantity x price / base quantity
    TPintTax Tax;
};

// A document-level allowance (a discount line, a negative adjustment) or
// charge.
struct TPintAllowanceCharge {
    bool Charge = false;
    std::string Reason;
    std::int64_t Amount = 0; // positive
    TPintTax Tax;
};

struct TPintSubtotal {
    TPintTax Tax;
    std::int64_t Taxable = 0;
    std::int64_t TaxAmount = 0;
};

struct TPintInvoice {
    TPintProfile Profile = TPintProfile::Billing;
    std::string Id;
    std::string IssueDate; // ISO day, empty when the document's date is no day
    std::string PeriodStart;
    std::string PeriodEnd;
    std::string Note; // remarks, note lines, the reduced-rate statement, the carry-over
    TPintParty Seller;
    TPintParty Buyer;
    std::vector<TPintLine> Lines;
    std::vector<TPintAllowanceCharge> AllowanceCharges;
    std::vector<TPintSubtotal> Subtotals; // the account's figures of each rate
    std::int64_t LineTotal = 0;
    std::int64_t AllowanceTotal = 0;
    std::int64_t ChargeTotal = 0;
    std::int64_t TaxExclusive = 0;
    std::int64_t TaxTotal = 0;
    std::int64_t TaxInclusive = 0;
    std::int64_t Payable = 0;
    // What the print bills for the period (the carry-over left out), from
    // the account: the totals must come to it.
    std::int64_t AccountBilled = 0;
    // The document's prices include the tax (内税): its lines are stated
    // here without the tax each holds.
    bool Uchizei = false;
};

// The electronic addresses that neither the settings nor the document hold.
struct TPintAddresses {
    TPintAddress Buyer;
    TPintAddress Seller; // needed only without a registration number
};

// The invoice of a job of kind 3 (請求明細書) or 4 (合計請求書, stated as a
// summarised invoice: one line per rate); the job's document holds its
// account. The seller's electronic address is its registration number
// (scheme 0221) unless `addresses` gives one. The buyer is `listed`, the
// buyer as the customer list has it, where there is one (its name, postal
// code, address lines and electronic address; a field it leaves empty is
// the document's), else the document's addressee; an address `addresses`
// gives is the buyer's in either case.
TPintInvoice BuildPintInvoice(const TPrintJob& job, const TPintAddresses& addresses,
                              const TPintParty* listed = nullptr);

// The invoicing period of a total invoice closed on `closing` ("2026-01-20"):
// the month up to it, from the day after the same day a month before, or from
// the first of the month when it closes on a month's last day. Empty for no day.
std::string ClosingPeriodStart(std::string_view closing);

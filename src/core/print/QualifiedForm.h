// Which total invoice forms carry what a qualified invoice must state, and
// the notice for a registered issuer whose chosen form does not.
#pragma once

#include "core/print/PrintKind.h"

#include <optional>
#include <string>

struct TOptionRec;

// What a total invoice form prints besides the amounts of the account.
struct TFormItems {
    bool Tourokuno = false;  // the issuer's registration number
    bool Tax = false;        // the tax (with the tax choice "税込み")
    bool RateTotals = false; // the sales and tax of each rate

    friend bool operator==(const TFormItems&, const TFormItems&) = default;
};

// The items of total invoice form `goukei` (option Goukei, 0..4); nothing
// for any other value.
std::optional<TFormItems> TotalInvoiceFormItems(int goukei);

// What a print of `kind` on the form type of `options` carries: the detail
// slips every item; a total invoice what its form prints. Nothing for a total
// invoice form outside the list.
std::optional<TFormItems> PrintedItems(PrintKind kind, const TOptionRec& options);

// Whether the print is a qualified invoice: an invoice or delivery slip (an
// estimate is none) of an issuer with a registration number (the company set
// of `companyChoice`) on a form that carries every item.
bool IsQualifiedInvoice(PrintKind kind, const TOptionRec& options, int companyChoice);

// The registration number the print carries (code page 932): the company
// set's, empty when it has none or the form prints none.
std::string PrintedTourokuno(PrintKind kind, const TOptionRec& options, int companyChoice);

// For an issuer with a registration number (the company set of
// `companyChoice`, 0 or 1) printing a total invoice on a form without the
// sales and tax of each rate: that the print is no qualified invoice, what
// the form leaves out and the form to use instead (code page 932). Empty
// when the print qualifies or no notice applies.
std::string NotQualifiedNotice(PrintKind kind, const TOptionRec& options, int companyChoice);

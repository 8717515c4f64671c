// One print: what the layouts read and the drawing they make.
#pragma once

#include "core/doc/Document.h"
#include "core/print/Correction.h"
#include "core/print/DrawList.h"
#include "core/print/PrintKind.h"
#include "core/print/SalePeriod.h"
#include "core/settings/OptionRec.h"

#include <optional>

// What the print dialog opens on, and what `--pdf` prints with.
constexpr int kTaxIncluded = 1;
constexpr int kFirstCompany = 0;

struct TPrintJob {
    const TDocument* Document = nullptr;
    const TOptionRec* Options = nullptr;
    const TRunOptions* Run = nullptr;
    PrintKind PrnKind = PrintKind::Mitsumori;
    int TaxChoice = kTaxIncluded;      // 0 tax-excluded, 1 tax-included
    int CompanyChoice = kFirstCompany; // 0 Company1, 1 Company2
    int DpiX = 360;                    // LOGPIXELSX / LOGPIXELSY of the printer
    int DpiY = 360;
    TSalePeriod OriginalSale{};                // what a credit note returns or discounts
    std::optional<TCorrectionOf> Correction{}; // the record a correction corrects
};

// True when the company set `companyChoice` (0 or 1) has a registration
// number: the issuer of a qualified invoice.
bool Registered(const TOptionRec& options, int companyChoice);

// Where the adjustment of `doc` goes for the company set `companyChoice`:
// into a rate when the set is registered.
TAdjustRate AdjustRateFor(const TDocument& doc, const TOptionRec& options, int companyChoice);

// The document as the job's issuer bills it: the job's own when its account
// already places the adjustment so, else a copy with the account worked out
// again (from the same carried amounts) for that issuer.
TDocument IssuedDocument(const TPrintJob& job);

// `output` of the job rebound to its issued document, so that every output
// takes the figures of the same account.
template <typename Output> auto WithIssuedDocument(const TPrintJob& job, Output output) {
    const TDocument issued = IssuedDocument(job);
    TPrintJob own = job;
    own.Document = &issued;
    return output(own);
}

// Draws the page for the job's kind and form type, every part in its place.
DrawList DrawPrintJob(const TPrintJob& job);

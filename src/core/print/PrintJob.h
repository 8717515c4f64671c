// One print: what the layouts read and the drawing they make.
#pragma once

#include "core/doc/Document.h"
#include "core/print/DrawList.h"
#include "core/print/PrintKind.h"
#include "core/print/SalePeriod.h"
#include "core/settings/OptionRec.h"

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
    TSalePeriod OriginalSale{}; // what a credit note returns or discounts
};

// Draws the page for the job's kind and form type, every part in its place.
DrawList DrawPrintJob(const TPrintJob& job);

// Issuing a document: drawing it, printing it on a print sink and, where the
// settings keep copies, keeping the PDF of what was printed with its record.
// The print dialog and `kestrin --pdf` both issue through here.
#pragma once

#include "core/files/IssuedCopies.h"
#include "core/print/PrintJob.h"
#include "core/print/SalePeriod.h"
#include "core/store/AccountStore.h"
#include "core/store/DocumentId.h"

#include <ctime>
#include <optional>
#include <string>

class IAccountLedger;
class IIssueStore;
class IPrintSink;
struct TMainState;

// What the print dialog asks for; the command line prints with the defaults.
struct TPrintChoices {
    PrintKind Kind = PrintKind::Mitsumori;
    int TaxChoice = kTaxIncluded;              // 0 tax-excluded, 1 tax-included
    int CompanyChoice = kFirstCompany;         // 0 Company1, 1 Company2
    TSalePeriod OriginalSale{};                // a credit note's original sale
    std::optional<TCorrectionOf> Correction{}; // the record a correction corrects, with why
};

// The document to issue with the settings it prints with, and the id it was
// saved under (none when it never was).
struct TIssueRequest {
    const TDocument* Document = nullptr;
    const TOptionRec* Options = nullptr;
    const TRunOptions* Run = nullptr;
    DocumentId Slot;
    TPrintChoices Choices;
};

// The session's document, settings and slot with the dialog's choices.
TIssueRequest IssueRequestOf(const TMainState& session, const TPrintChoices& choices);

// The print job of the request drawn at `resolution` dots per inch.
TPrintJob PrintJobOf(const TIssueRequest& request, int resolution);

// The time an issue is recorded at.
using IssueClock = std::time_t (*)();
std::time_t IssueTimeNow();

// Draws the request at the sink's resolution and prints it there; the sink's
// EWriteError passes on, with nothing kept. Then, unless the settings keep no
// copies (Hikae 0), appends the record of the issue (at `now`) with the
// sink's copy of the print to `store`. An invoice (請求明細書, 合計請求書) of a
// customer code is recorded in `ledger`, where there is one, with its
// 今回御請求額, and a credit note (返還請求書) with the amount it returns. The message of the
// result is empty when all was kept or nothing was to be; else it tells the user what was not.
TKeptCopy IssueDocument(const TIssueRequest& request, IPrintSink& sink, IIssueStore& store,
                        IssueClock now = IssueTimeNow, IAccountLedger* ledger = nullptr);

// The ledger's entry of the issue of `row` (the record of `request` made
// at its issue); nothing for a kind that is neither invoice nor credit note,
// or a document without a customer code.
std::optional<TInvoiceEntry> InvoiceEntryOf(const TIssueRequest& request, const TIssueRow& row);

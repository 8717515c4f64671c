// Keeping an e-invoice once it is written: its XML in the issue store beside
// the printed copies, with a log row that names it.
#pragma once

#include "core/files/IssuedCopies.h"
#include "core/usecases/IssueDocument.h"

#include <ctime>
#include <string>

class IIssueStore;
struct TPintInvoice;

// The form an e-invoice's log row names.
extern const char* const kEInvoiceForm;

// The log row of `invoice`, the checked e-invoice of `request`, written at
// `issuedAt`: the figures of the print's row, the form kEInvoiceForm, a
// qualified invoice when it is the Standard Invoice, and the seller's
// registration number.
TIssueRow EInvoiceRowOf(const TIssueRequest& request, const TPintInvoice& invoice,
                        std::time_t issuedAt);

// Keeps `xml`, the e-invoice `invoice` of `request` as it was written, with its
// row (at `now`) in `store`, unless the settings keep no copies (Hikae 0). The
// message of the result is empty when all was kept or nothing was to be; else
// it tells the user what was not.
TKeptCopy KeepEInvoice(const TIssueRequest& request, const TPintInvoice& invoice,
                       const std::string& xml, IIssueStore& store, IssueClock now = IssueTimeNow);

/*
 * EInvoiceRowOf starts from the row a print job of the same request would get and overwrites what
 * differs for an e-invoice; KeepEInvoice appends that row with the XML.
 */
#include "core/usecases/KeepEInvoice.h"

#include "core/einvoice/PintInvoice.h"
#include "core/print/IssueRecord.h"
#include "core/store/IssueStore.h"

namespace {

// An e-invoice is drawn on no printer.
constexpr int kNothingDrawn = 0;

} // namespace

const char* const kEInvoiceForm = "JP PINT";

TIssueRow EInvoiceRowOf(const TIssueRequest& request, const TPintInvoice& invoice,
                        std::time_t issuedAt) {
    TIssueRow row = IssueRowOf(PrintJobOf(request, kNothingDrawn), request.Slot.Text(), issuedAt);
    row.Form = kEInvoiceForm;
    row.Qualified = invoice.Profile == TPintProfile::Billing ? "1" : "0";
    row.Tourokuno = invoice.Seller.TaxId;
    return row;
}

TKeptCopy KeepEInvoice(const TIssueRequest& request, const TPintInvoice& invoice,
                       const std::string& xml, IIssueStore& store, IssueClock now) {
    // Tested before now() is called, so with Hikae 0 neither the clock nor the store is touched.
    if (request.Options->Hikae == 0)
        return {};
    return store.Append(EInvoiceRowOf(request, invoice, now()), xml);
}

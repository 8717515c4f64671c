/*
 * Turns a session and the print choices into a request, prints it on a sink and then records the
 * issue. IssueDocument makes the record's row only after printing and uses it for both the ledger
 * entry and the kept copy, so an exception while printing leaves neither. Request and job hold
 * plain pointers to the document and settings, which must outlive them.
 */
#include "core/usecases/IssueDocument.h"

#include "core/platform/PlainText.h"
#include "core/print/IssueRecord.h"
#include "core/print/PdfInfo.h"
#include "core/print/PrintSink.h"
#include "core/session/MainState.h"
#include "core/store/IssueStore.h"

#include <utility>

TIssueRequest IssueRequestOf(const TMainState& session, const TPrintChoices& choices) {
    return {&session.Document, &session.Options, &session.Run, session.CurFileNo, choices};
}

TPrintJob PrintJobOf(const TIssueRequest& request, int resolution) {
    TPrintJob job;
    job.Document = request.Document;
    job.Options = request.Options;
    job.Run = request.Run;
    job.PrnKind = request.Choices.Kind;
    job.TaxChoice = request.Choices.TaxChoice;
    job.CompanyChoice = request.Choices.CompanyChoice;
    job.DpiX = resolution;
    job.DpiY = resolution;
    job.OriginalSale = request.Choices.OriginalSale;
    job.Correction = request.Choices.Correction;
    return job;
}

std::time_t IssueTimeNow() {
    return std::time(nullptr);
}

// The drawing is made before the sink begins its document, so a layout that
// fails leaves no half-written page behind.
std::optional<TInvoiceEntry> InvoiceEntryOf(const TIssueRequest& request, const TIssueRow& row) {
    const PrintKind kind = request.Choices.Kind;
    const bool creditNote = kind == PrintKind::Henkan;
    if ((kind != PrintKind::Seikyu && kind != PrintKind::Goukei && !creditNote) ||
        row.K_code.empty())
        return std::nullopt;
    // Without a document date the day of issue stands in, the first ten characters of IssuedAt.
    const std::string date = row.DocDateIso.empty() ? row.IssuedAt.substr(0, 10) : row.DocDateIso;
    // A credit note's amount is the one it returns, with its tax, as logged;
    // an invoice's the amount billed as the print worked it out.
    const std::int64_t amount = creditNote ? WholeNumber<std::int64_t>(row.TaxIncluded).value_or(0)
                                           : IssuedDocument(PrintJobOf(request, 0)).AccSeikyu;
    return TInvoiceEntry{row.K_code, date, amount, row.Kind, row.Seiri, creditNote};
}

namespace {

// The ledger's message follows what the store said.
void Join(std::string& message, const std::string& more) {
    // Two messages are parted by two carriage returns; a single one stands without them.
    if (!more.empty())
        message += (message.empty() ? "" : "\r\r") + more;
}

} // namespace

TKeptCopy IssueDocument(const TIssueRequest& request, IPrintSink& sink, IIssueStore& store,
                        IssueClock now, IAccountLedger* ledger) {
    const TPrintJob job = PrintJobOf(request, sink.Resolution());
    sink.Print(DrawPrintJob(job), PdfInfoOf(job));
    const TIssueRow row = IssueRowOf(job, request.Slot.Text(), now());
    std::string recorded;
    // The ledger is written whether or not copies are kept. Its message waits in recorded, because
    // kept is assigned as a whole further down and would overwrite it.
    if (ledger)
        if (const std::optional<TInvoiceEntry> invoice = InvoiceEntryOf(request, row))
            recorded = ledger->RecordInvoice(*invoice);
    TKeptCopy kept;
    // With Hikae 0 the default result stands, and only the ledger's message can be added to it.
    if (job.Options->Hikae != 0) {
        TPrintedCopy copy = sink.CopyOfPrint();
        // An empty PDF means the sink has no copy to give: its notKept becomes the message and the
        // store is not called, so no record is appended either.
        kept = copy.pdf.empty()
                   ? TKeptCopy{std::move(copy.notKept), false, atomicfile::AppendStatus::Failed}
                   : store.Append(row, copy.pdf);
    }
    Join(kept.message, recorded);
    return kept;
}

#include "core/usecases/IssueDocument.h"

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
    return job;
}

std::time_t IssueTimeNow() {
    return std::time(nullptr);
}

// The drawing is made before the sink begins its document, so a layout that
// fails leaves no half-written page behind.
TKeptCopy IssueDocument(const TIssueRequest& request, IPrintSink& sink, IIssueStore& store,
                        IssueClock now) {
    const TPrintJob job = PrintJobOf(request, sink.Resolution());
    sink.Print(DrawPrintJob(job), PdfInfoOf(job));
    if (job.Options->Hikae == 0)
        return {};
    TPrintedCopy copy = sink.CopyOfPrint();
    if (copy.pdf.empty())
        return {std::move(copy.notKept), false, atomicfile::AppendStatus::Failed};
    return store.Append(IssueRowOf(job, request.Slot.Text(), now()), copy.pdf);
}

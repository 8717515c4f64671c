/*
 * Draws the page of a print job, first settling which account figures it shows. The document is
 * copied and, if the issuer's registration changes where the adjustment goes, its account is
 * computed again; the layouts then read that copy through a rebound job. A total invoice repeats
 * one layout at several heights on the sheet, while the other kinds are drawn once.
 */
#include "core/print/PrintJob.h"

#include "core/print/LayoutText.h"
#include "core/print/Layouts.h"
#include "core/print/PrintCanvas.h"

#include <cassert>
#include <initializer_list>

namespace {

// The detail slips start 15 mm into the printable area; the total invoice
// layouts are drawn 20 mm further left, so their X 20 is the area's edge.
constexpr float kDetailBaseX = 15;
constexpr float kInvoiceBaseX = -20;

// PrnPos 0 asks for the upper part, 1 for the lower and 2 for both; with another value just the
// middle part is drawn.
bool UpperPart(int prnPos) {
    return prnPos == 0 || prnPos == 2;
}
bool LowerPart(int prnPos) {
    return prnPos == 1 || prnPos == 2;
}

// The same layout runs once per height; what changes between the runs is the section Y the canvas
// adds.
template <typename Draw>
void DrawParts(TPrintCanvas& canvas, std::initializer_list<float> sectionYs, Draw draw) {
    for (const float sectionY : sectionYs) {
        canvas.SetSectionY(sectionY);
        draw();
    }
}

// The parts of a three-part form that the PrnPos setting asks for; the middle
// one is always drawn.
template <typename Draw>
void DrawThreeParts(TPrintCanvas& canvas, int prnPos, float upper, float middle, float lower,
                    Draw draw) {
    // With PrnPos 0 the GB1147 form is drawn at 0 and 101.5 mm, with 2 also at 199.
    if (UpperPart(prnPos))
        DrawParts(canvas, {upper}, draw);
    DrawParts(canvas, {middle}, draw);
    if (LowerPart(prnPos))
        DrawParts(canvas, {lower}, draw);
}

void DrawTotalInvoice(TPrintCanvas& canvas, const TPrintJob& job) {
    canvas.SetBaseX(kInvoiceBaseX);
    const int goukei = job.Options->Goukei;
    const int prnPos = job.Options->PrnPos;
    switch (goukei) {
    case 0:
        DrawParts(canvas, {0, 105}, [&] { PrintGoukeiA4(canvas, job); });
        break;
    case 1:
        DrawParts(canvas, {-5, 109}, [&] { PrintGB942(canvas, job); });
        break;
    case 2:
        DrawThreeParts(canvas, prnPos, 0, 101.5f, 199, [&] { PrintGB1147(canvas, job); });
        break;
    case 3:
    // Both forms share one layout and its heights; the layout is told them apart by 8 for form 3
    // and 9 for form 4.
    case 4:
        DrawThreeParts(canvas, prnPos, 0, 99.5f, 198.5f,
                       [&] { PrintGB1188(canvas, job, goukei + 5); });
        break;
    default:
        break; // no total invoice form chosen: an empty page
    }
}

// Runs with the job already rebound, so job.Document is the issued copy here, which lives until
// this returns.
DrawList DrawIssued(const TPrintJob& job) {
    TPrintCanvas canvas(job.DpiX, job.DpiY, job.PrnKind, *job.Options);
    if (FamilyOf(job.PrnKind) == PrintFamily::Goukei) {
        DrawTotalInvoice(canvas, job);
    } else {
        canvas.SetBaseX(kDetailBaseX);
        canvas.SetSectionY(0);
        PrintMeisai(canvas, job);
    }
    return canvas.TakeList();
}

} // namespace

bool Registered(const TOptionRec& options, int companyChoice) {
    return !ChosenCompany(options, companyChoice).Tourokuno.empty();
}

TAdjustRate AdjustRateFor(const TDocument& doc, const TOptionRec& options, int companyChoice) {
    return AdjustRateOf(doc.Doc.Lines, doc.Adjust, doc.AdjustKeigen,
                        Registered(options, companyChoice));
}

TDocument IssuedDocument(const TPrintJob& job) {
    TDocument doc = *job.Document;
    const TAdjustRate rate = AdjustRateFor(doc, *job.Options, job.CompanyChoice);
    // When the rates agree, the stored account is kept as it is; only a different rate leads to
    // new figures, from the same previous balance and receipts fields.
    if (rate != doc.AccAdjustRate)
        doc.TakeAccount(ComputeAccount(doc.AccZenkai, doc.AccNyukin, doc.Doc.Lines,
                                       TaxRuleOf(*job.Options, doc.Doc.Head), doc.Adjust, rate));
    return doc;
}

DrawList DrawPrintJob(const TPrintJob& job) {
    // These pointers are null in a fresh TPrintJob, and IssuedDocument dereferences the document
    // and the options before anything is drawn.
    assert(job.Document && job.Options && job.Run && "a print job needs its document and settings");
    return WithIssuedDocument(job, DrawIssued);
}

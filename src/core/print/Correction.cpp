/*
 * Words the line that marks a correction, joined in UTF-8 and converted as a whole, and draws it
 * for jobs that carry one.
 */
#include "core/print/Correction.h"

#include "core/platform/Cp932.h"
#include "core/print/Layouts.h"
#include "core/print/PrintCanvas.h"
#include "core/print/PrintJob.h"

std::string CorrectionLine(const TCorrectionOf& correction) {
    std::string original = "元の書類";
    // An empty number or date takes its label or blank with it.
    if (!correction.Seiri.empty())
        original += " No." + correction.Seiri;
    if (!correction.DocDate.empty())
        original += " " + correction.DocDate;
    return Sj("訂正版（" + original + "）");
}

void PrintCorrectionMark(TPrintCanvas& canvas, const TPrintJob& job, float x, float y) {
    if (!job.Correction)
        return;
    canvas.SetFont(FontFace::Mincho, 9);
    canvas.PrnText(CorrectionLine(*job.Correction), x, y);
}

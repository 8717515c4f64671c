// The credit note (適格返還請求書) is the detail slip with these parts added:
// what it is for below the title, and the sale it returns or discounts where
// an estimate has its conditions.
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/print/Layouts.h"
#include "core/print/PrintCanvas.h"
#include "core/print/PrintJob.h"

void PrintCreditNoteParts(TPrintCanvas& canvas, const TPrintJob& job) {
    canvas.SetFont(FontFace::Mincho, 12);
    canvas.PrnText(Sj("（返品・値引き）"), 56, 18);
    canvas.SetFont(FontFace::Mincho, 12, true);
    canvas.PrnText(Format(Sj(" 元の取引日 %-34s "), {SalePeriodText(job.OriginalSale)}), 1, 57);
}

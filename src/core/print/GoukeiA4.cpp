// The total invoice drawn whole on plain A4: one copy in the upper half of
// the sheet; the caller draws it again lower down for the second copy.
#include "core/doc/NumText.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/print/LayoutText.h"
#include "core/print/Layouts.h"
#include "core/print/PrintCanvas.h"
#include "core/print/PrintJob.h"

namespace {

constexpr std::size_t kClosingDateLimit = 33;

void Text(TPrintCanvas& canvas, FontFace face, double points, bool underline,
          const std::string& text, float x, float y) {
    canvas.SetFont(face, points, underline);
    canvas.PrnText(text, x, y);
}

void Mincho(TPrintCanvas& canvas, double points, const std::string& text, float x, float y) {
    Text(canvas, FontFace::Mincho, points, false, text, x, y);
}

void Underlined(TPrintCanvas& canvas, const std::string& text, float x, float y) {
    Text(canvas, FontFace::Mincho, 12, true, text, x, y);
}

void Gothic(TPrintCanvas& canvas, double points, const std::string& text, float x, float y) {
    Text(canvas, FontFace::Gothic, points, false, text, x, y);
}

std::string ClosingDate(const THeadRec& head) {
    return cp932::Cut(" " + head.Date_yy.str() + Sj(" 年 ") + head.Date_mm.str() + Sj(" 月 ") +
                          head.Date_dd.str() + Sj(" 日  締切分 "),
                      kClosingDateLimit);
}

void PrintAddressee(TPrintCanvas& canvas, const TPrintJob& job) {
    const THeadRec& head = job.Document->Doc.Head;
    Mincho(canvas, 10, head.K_code, 50, 7.2f);
    Underlined(canvas, Format("No.%8s", {head.Seiri.str()}), 175, 8);
    Underlined(canvas, ClosingDate(head), 135, 16);
    Mincho(canvas, 12, PostalLine(head), 40, 22);
    Mincho(canvas, 12, head.Atena1, 40, 28);
    Mincho(canvas, 12, head.Atena2, 40, 33.5f);
    Mincho(canvas, 12, NameLine(head, job.Options->Keisyo), 40, 40);
}

// A registration number goes below the name; the telephone and bank lines
// move down into the room above the account boxes.
void PrintCompany(TPrintCanvas& canvas, const TCompanyInfo& company) {
    const std::string tourokuno = TourokunoLine(company);
    const bool numbered = !tourokuno.empty();
    Mincho(canvas, 12, company.Adrs1, 130, 27);
    Mincho(canvas, 12, company.Adrs2, 130, 31);
    Mincho(canvas, 13, company.Meisyo, 130, 36);
    if (numbered)
        Mincho(canvas, 12, tourokuno, 130, 41);
    Mincho(canvas, 12, company.Telno, 130, numbered ? 45.5f : 41);
    const float bankShift = numbered ? 3 : 0;
    Mincho(canvas, 12, company.Furi1, 130, 48 + bankShift);
    Mincho(canvas, 12, company.Furi2, 130, 53 + bankShift);
}

void PrintAccount(TPrintCanvas& canvas, const TPrintJob& job) {
    const TDocument& doc = *job.Document;
    Gothic(canvas, 15, FormatAmount("%8.0N", doc.AccZenkai), 24, 77);
    Gothic(canvas, 15, FormatAmount("%8.0N", doc.AccNyukin), 54, 77);
    Gothic(canvas, 15, FormatAmount("%8.0N", doc.AccKuriko), 84.8f, 77);
    Gothic(canvas, 15, FormatAmount("%8.0N", RatedSales(doc)), 114.8f, 77);
    if (TaxIncluded(job))
        Gothic(canvas, 15, FormatAmount("%8.0N", doc.AccSyohi), 144.8f, 77);
    Gothic(canvas, 15, YenText(job, 2), 174.5f, 77);
}

// A 内税 document's mark beside the title.
void PrintUchizeiMark(TPrintCanvas& canvas, const TPrintJob& job) {
    if (Uchizei(job))
        Mincho(canvas, 9, UchizeiMark(), 130, 9);
}

void PrintLabels(TPrintCanvas& canvas) {
    Mincho(canvas, 8, Sj("お客様コードNo."), 28, 8);
    Mincho(canvas, 10, Sj("毎度ありがとうございます。下記の通り御請求致します。"), 25, 60);
    Gothic(canvas, 12, Sj("前回御請求額"), 25, 68);
    Gothic(canvas, 12, Sj(" 御 入 金 額"), 55, 68);
    Gothic(canvas, 12, Sj(" 繰 越 金 額"), 85, 68);
    Gothic(canvas, 12, Sj("税抜御買上額"), 115, 68);
    Gothic(canvas, 12, Sj(" 消 費 税 額"), 145, 68);
    Gothic(canvas, 12, Sj("今回御請求額"), 177, 68);
    canvas.SetFont(FontFace::Gothic, 16, false, true);
    canvas.PrnText(Sj("合 計 請 求 書"), 90, 5);
}

void PrintRules(TPrintCanvas& canvas) {
    canvas.SetPen(canvas.ThickPen());
    canvas.PrnBox(23, 66, 206, 84);
    canvas.PrnLine(23, 74, 206, 74);
    for (const float x : {23, 53, 83, 113, 143, 173})
        canvas.PrnLine(x, 66, x, 84);
    canvas.SetPen(2 * canvas.ThickPen());
    canvas.PrnBox(173, 66, 206, 84);
    canvas.SetPen(1, PenStyle::Dot);
    canvas.PrnLine(0, 102, 220, 102);
}

} // namespace

void PrintGoukeiA4(TPrintCanvas& canvas, const TPrintJob& job) {
    PrintAddressee(canvas, job);
    PrintCompany(canvas, ChosenCompany(job));
    PrintAccount(canvas, job);
    // The sales and tax of each rate go under the boxes, the remark below. The
    // boxes name no rate and show no tax when it is excluded, so a registered
    // issuer's invoice gives the row of the standard rate also without
    // reduced lines.
    float remarkY = 87;
    const bool rates = ShowsRates(job);
    if (rates || !TourokunoLine(ChosenCompany(job)).empty()) {
        Mincho(canvas, 12, RateRow(job, HyojunTotal(job)), 25, 86);
        remarkY = 92;
    }
    if (rates)
        Mincho(canvas, 12, RateRow(job, job.Document->AccKeigen), 115, 86);
    Underlined(canvas, Format(Sj("備考：%-75s"), {job.Document->Doc.Head.Biko2.str()}), 25,
               remarkY);
    PrintUchizeiMark(canvas, job);
    PrintCorrectionMark(canvas, job, 90, 12);
    PrintLabels(canvas);
    PrintRules(canvas);
}

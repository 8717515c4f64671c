// The detail slip shared by estimates, delivery slips, invoices and credit
// notes, laid out for B5; the A4 forms are the same layout stretched by the canvas.
#include "core/doc/NumText.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/print/LayoutText.h"
#include "core/print/Layouts.h"
#include "core/print/PrintCanvas.h"
#include "core/print/PrintJob.h"

namespace {

struct KindTexts {
    const char* title;
    const char* lead;
    const char* headline;
};

// The total invoice has a layout of its own; it never comes here.
KindTexts TextsOf(PrintKind kind) {
    switch (kind) {
    case PrintKind::Mitsumori:
        return {" 御　見　積　書 ", "下記の通り御見積り申し上げます。", " 御 見 積 金 額%8s%s"};
    case PrintKind::Nouhin:
        return {" 納　　品　　書 ", "下記の通り納品致しました。", " 合　計　金　額%8s%s"};
    case PrintKind::Henkan:
        return {" 適格返還請求書 ", "下記の通り返品・値引き致しました。", " 返 還 金 額%8s%s"};
    case PrintKind::Seikyu:
    case PrintKind::Goukei:
        break;
    }
    return {" 請 求 明 細 書 ", "下記の通り御請求致します。", " 御 請 求 金 額%8s%s"};
}

constexpr FontFace kMincho = FontFace::Mincho;
constexpr int kRateRowHeight = 6;
// The name column holds 40 half-width characters at 12 pt; a name that fills
// them and carries the reduced-rate mark prints at 11 pt so the mark stays
// inside the column.
constexpr std::size_t kNameColumnBytes = 40;
constexpr double kLinePoints = 12;
constexpr double kLongNamePoints = 11;
constexpr bool kUnderlined = true;

void Text(TPrintCanvas& canvas, double points, bool underline, const std::string& text, float x,
          float y) {
    canvas.SetFont(kMincho, points, underline);
    canvas.PrnText(text, x, y);
}

void PrintHeading(TPrintCanvas& canvas, const TPrintJob& job, const KindTexts& texts) {
    const THeadRec& head = job.Document->Doc.Head;
    const TOptionRec& options = *job.Options;
    Text(canvas, 20, kUnderlined, Sj(texts.title), 45, 10);
    PrintCorrectionMark(canvas, job, 45, 5);
    Text(canvas, 12, kUnderlined, Format(Sj(" No.%8s "), {head.Seiri.str()}), 127, 15);
    if (job.Run->K_code == 1) {
        Text(canvas, 8, false, Sj("お客様コードNo."), 1, 13);
        Text(canvas, 10, false, head.K_code, 22.5f, 12.5f);
    }
    Text(canvas, 12, false, PostalLine(head), 1, 23);
    Text(canvas, 12, false,
         Format(Sj("%s  %2s 年 %2s 月 %2s 日"),
                {options.Gengo.str(), head.Date_yy.str(), head.Date_mm.str(), head.Date_dd.str()}),
         105, 24);
    Text(canvas, 12, false, head.Atena1, 1, 28);
    Text(canvas, 12, false, head.Atena2, 1, 33);
    Text(canvas, 12, kUnderlined, Format("%-28s", {head.Simei.str()}) + "  " + options.Keisyo.str(),
         1, 39);
    Text(canvas, 12, false, Sj(texts.lead), 3, 49);
}

// With a registration number the block starts 5 mm higher, so the number
// fits below the name and the telephone stays clear of the stamp box.
void PrintCompany(TPrintCanvas& canvas, const TPrintJob& job) {
    const TCompanyInfo& company = ChosenCompany(job);
    const std::string tourokuno = TourokunoLine(company);
    const float top = tourokuno.empty() ? 34 : 29;
    Text(canvas, 12, false, company.Adrs1, 84, top);
    Text(canvas, 12, false, company.Adrs2, 84, top + 5);
    Text(canvas, 13, false, company.Meisyo, 84, top + 10);
    if (!tourokuno.empty())
        Text(canvas, 12, false, tourokuno, 84, 44);
    Text(canvas, 12, false, company.Telno, 84, 49);
}

// The four conditions of an estimate.
void PrintConditions(TPrintCanvas& canvas, const THeadRec& head) {
    Text(canvas, 12, kUnderlined, Format(Sj(" 1.受渡期日 %-30s "), {head.Kijitu.str()}), 1, 57);
    Text(canvas, 12, kUnderlined, Format(Sj(" 2.納入場所 %-30s "), {head.Nonyu.str()}), 1, 63);
    Text(canvas, 12, kUnderlined, Format(Sj(" 3.支払条件 %-30s "), {head.Siharai.str()}), 1, 69);
    Text(canvas, 12, kUnderlined, Format(Sj(" 4.有効期限 %-30s "), {head.Yukou.str()}), 1, 75);
}

void PrintStampBox(TPrintCanvas& canvas) {
    Text(canvas, 12, false, Sj("検   印"), 115.7f, 57);
    Text(canvas, 12, false, Sj("担当者印"), 136.5f, 57);
    canvas.SetPen(canvas.ThickPen());
    canvas.PrnBox(112, 56, 155, 77);
    canvas.PrnLine(134, 56, 134, 77);
    canvas.PrnLine(112, 62, 155, 62);
}

void PrintColumnHeads(TPrintCanvas& canvas) {
    Text(canvas, 12, false, Sj("品　　　　　名"), 30, 92);
    Text(canvas, 12, false, Sj("数　量"), 91.2f, 92);
    Text(canvas, 12, false, Sj("単　価"), 110, 92);
    Text(canvas, 12, false, Sj("金　　額"), 133, 92);
}

void PrintRemarks(TPrintCanvas& canvas, const THeadRec& head, int adj) {
    canvas.SetFont(kMincho, 12);
    canvas.PrnText(Sj("備　考："), 2, 208 + adj);
    for (int i = 0; i < 3; ++i)
        canvas.PrnText(head.Biko1[i], 19, 208 + 5 * i + adj);
}

// `rates` is the height of the rows of each rate below the total, 0 without.
void PrintRules(TPrintCanvas& canvas, int adj, int rates) {
    canvas.SetPen(canvas.ThinPen());
    for (int i = 2; i <= 15; ++i)
        canvas.PrnLine(1, 91 + 6 * i, 155, 91 + 6 * i);
    canvas.SetPen(canvas.ThickPen());
    canvas.PrnLine(1, 97, 155, 97);
    for (const float y : {187, 193, 199, 205})
        canvas.PrnLine(1, y, 155, y);
    if (adj != 0)
        canvas.PrnLine(1, 211, 155, 211);
    for (int y = kRateRowHeight; y <= rates; y += kRateRowHeight)
        canvas.PrnLine(1, 205 + adj + y, 155, 205 + adj + y);
    canvas.PrnLine(90, 91, 90, 187);
    canvas.PrnLine(105, 91, 105, 187);
    canvas.PrnLine(128, 91, 128, 205 + adj);
    canvas.PrnBox(1, 91, 155, 225 + adj + rates);
}

// The rows of each rate below the total: both rates where the document has
// reduced lines; on a credit note, which states the tax of each rate, the
// one rate of the others too.
int RateRowCount(const TPrintJob& job) {
    if (ShowsRates(job))
        return 2;
    return job.PrnKind == PrintKind::Henkan ? 1 : 0;
}

// Below the total, one row per rate with its sales and tax, and the note
// on the reduced-rate mark beside the reduced rate.
void PrintRateRows(TPrintCanvas& canvas, const TPrintJob& job, int adj) {
    const TDocument& doc = *job.Document;
    const float y = 206 + adj;
    canvas.SetFont(kMincho, 12);
    canvas.PrnText(RateRow(job, HyojunTotal(job)), 3, y);
    if (!ShowsRates(job))
        return;
    canvas.PrnText(RateRow(job, doc.AccKeigen), 3, y + kRateRowHeight);
    canvas.PrnText(KeigenNote(job), 100, y + kRateRowHeight);
}

// The form types with an adjustment row have it always; on the others a
// registered issuer's adjustment, a price change of its rate, gets the row
// too, so that the printed rows add up to the total.
bool HasAdjustRow(const TPrintJob& job) {
    const TDocument& doc = *job.Document;
    return job.Options->Meisai >= 2 || (doc.AccAdjustRate != TAdjustRate::None && doc.Adjust != 0);
}

std::int32_t AdjustRatePercent(const TPrintJob& job) {
    return job.Document->AccAdjustRate == TAdjustRate::Keigen ? job.Options->Syohi2
                                                              : job.Options->Syohi;
}

} // namespace

void PrintItemLine(TPrintCanvas& canvas, const TLineRec& line, int row) {
    const float y = 98 + 6 * row;
    const std::string name = ItemName(line);
    if (name.size() > kNameColumnBytes) {
        canvas.SetFont(kMincho, kLongNamePoints);
        canvas.PrnText(name, 3, y);
        canvas.SetFont(kMincho, kLinePoints);
    } else {
        canvas.PrnText(name, 3, y);
    }
    if (line.Suryo != 0)
        canvas.PrnText(FormatAmount("%4.0n", line.Suryo), 93, y);
    if (line.Tanka != 0)
        canvas.PrnText(FormatAmount("%7.0n", line.Tanka), 107.5f, y);
    if (line.Kingaku != 0)
        canvas.PrnText(FormatAmount("%8.0n", line.Kingaku), 132, y);
}

void PrintTotals(TPrintCanvas& canvas, const TPrintJob& job, int adj) {
    const TDocument& doc = *job.Document;
    const bool taxIncluded = TaxIncluded(job);
    const std::string amount = ToZenkaku(Format("%8.0m", {InvoicedAmount(job)})) +
                               Sj(taxIncluded ? "-（消費税込）" : "-（消費税別）");
    Text(canvas, 14, kUnderlined, Format(Sj(TextsOf(job.PrnKind).headline), {"", amount}), 14, 83);

    canvas.SetFont(kMincho, 12);
    // 小計 is the sum of the lines; with 内税 it holds the tax, which the
    // row below names as contained in it (a registered issuer's adjustment's
    // share of it too, so that 小計 and 調整額 come to the total).
    const bool uchizei = Uchizei(job);
    if (uchizei)
        canvas.PrnText(UchizeiMark(), 3, 188);
    canvas.PrnText(Sj("小　　　計"), 52, 188);
    canvas.PrnText(FormatAmount("%8.0N", uchizei ? doc.AccUriage + doc.AccSyohi : doc.AccUriage),
                   132, 188);
    canvas.PrnText(Sj(uchizei ? "内消費税" : "消　費　税"), 52, 194);
    // With two rates the rows of each rate below the total give them.
    if (!ShowsRates(job))
        canvas.PrnText(Format(Sj("( %d ％)"), {job.Options->Syohi}), 77, 194);
    canvas.PrnText(FormatAmount("%8.0N", doc.AccSyohi), 132, 194);
    // The adjustment row, where the form has one, goes into the total; with
    // two rates it names the rate the adjustment belongs to; with 内税 the
    // total is the 小計 and adjustment, the tax being within them.
    std::int32_t total = SalesWithTax(job);
    if (adj != 0) {
        canvas.PrnText(Sj("調  整  額"), 52, 200);
        if (ShowsRates(job) && doc.AccAdjustRate != TAdjustRate::None)
            canvas.PrnText(Format(Sj("(%d%%対象)"), {AdjustRatePercent(job)}), 77, 200);
        canvas.PrnText(FormatAmount("%8.0N", doc.Adjust), 132, 200);
        total = InvoicedAmounts(job).TaxIncluded;
    }
    canvas.PrnText(Sj("合　　　計"), 52, 200 + adj);
    canvas.PrnText(FormatAmount("%8.0N", total), 132, 200 + adj);
}

void PrintMeisai(TPrintCanvas& canvas, const TPrintJob& job) {
    const THeadRec& head = job.Document->Doc.Head;
    const int adj = HasAdjustRow(job) ? 6 : 0;
    const int rates = RateRowCount(job) * kRateRowHeight;
    PrintHeading(canvas, job, TextsOf(job.PrnKind));
    PrintCompany(canvas, job);
    if (job.PrnKind == PrintKind::Mitsumori)
        PrintConditions(canvas, head);
    if (job.PrnKind == PrintKind::Henkan)
        PrintCreditNoteParts(canvas, job);
    PrintStampBox(canvas);
    PrintColumnHeads(canvas);
    canvas.SetFont(kMincho, kLinePoints);
    for (int row = 0; row < kLineCount; ++row)
        PrintItemLine(canvas, job.Document->Doc.Lines[row], row);
    PrintTotals(canvas, job, adj);
    if (rates != 0)
        PrintRateRows(canvas, job, adj);
    PrintRemarks(canvas, head, adj + rates);
    PrintRules(canvas, adj, rates);
}

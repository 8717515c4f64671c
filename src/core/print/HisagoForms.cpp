// The total invoice filled into the pre-printed HISAGO forms: data only, at
// the places each form leaves for it, one part of the sheet per call.
#include "core/doc/NumText.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/print/LayoutText.h"
#include "core/print/Layouts.h"
#include "core/print/PrintCanvas.h"
#include "core/print/PrintJob.h"

#include <utility>
#include <vector>

namespace {

// One field of a form: the text, its font and its place, handed unchanged to SetFont and PrnText
// by DrawRows.
struct Row {
    std::string text;
    FontFace face;
    double points;
    float x;
    float y;
};

constexpr FontFace Mincho = FontFace::Mincho;
constexpr FontFace Gothic = FontFace::Gothic;

// The font is set anew for each row, so no row depends on what was drawn before it. Rows are drawn
// in list order.
void DrawRows(TPrintCanvas& canvas, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
        canvas.SetFont(row.face, row.points);
        canvas.PrnText(row.text, row.x, row.y);
    }
}

// The result refers into the job's document, so job.Document must be set and must outlive the use
// of it.
const THeadRec& HeadOf(const TPrintJob& job) {
    return job.Document->Doc.Head;
}

// Padded on the left to eight places, so 12345 becomes three blanks and the digits; in a
// fixed-pitch font amounts of different length then end at the same place. GB942 and GB1189 take
// this form.
std::string Plain8(std::int32_t value) {
    return Format("%8d", {value});
}

// The counterpart of Plain8 for GB1147 and GB1188, with the same minimum width of eight.
std::string Grouped8(std::int32_t value) {
    return FormatAmount("%8.0N", value);
}

// Year, month and day as one text with `gap` blanks between the parts.
std::string DateText(const THeadRec& head, std::size_t gap, std::size_t limit) {
    const std::string blanks(gap, ' ');
    // With a gap of 6, two-digit parts make 2+6+2+6+2 = 18 characters, so the limit of 24 cuts
    // only a date with longer parts.
    return cp932::Cut(
        head.Date_yy.str() + blanks + head.Date_mm.str() + blanks + head.Date_dd.str(), limit);
}

// The registration number of the chosen set in the gap the form leaves
// between the telephone and the bank lines, when the set has one.
void AddTourokuno(std::vector<Row>& rows, const TCompanyInfo& company, double points, float y) {
    // Not const, so that the text can be moved into the row. An empty line adds no row and leaves
    // the gap on the form blank.
    std::string line = TourokunoLine(company);
    if (!line.empty())
        rows.push_back({std::move(line), Mincho, points, 130, y});
}

// A 内税 document's mark, small below the sales of the period.
void DrawUchizeiMark(TPrintCanvas& canvas, const TPrintJob& job, float x, float y) {
    if (Uchizei(job))
        DrawRows(canvas, {{UchizeiMark(), Mincho, 9, x, y}});
}

} // namespace

// The date goes out as three rows because each part has its own place on this form. The sales
// figure comes from SalesAsChosen, and the tax has no row of its own.
void PrintGB942(TPrintCanvas& canvas, const TPrintJob& job) {
    const THeadRec& head = HeadOf(job);
    const TDocument& doc = *job.Document;
    const TCompanyInfo& company = ChosenCompany(job);
    DrawRows(canvas, {
                         {head.Seiri, Mincho, 12, 203, 12},
                         {head.K_code, Mincho, 12, 41, 12},
                         {head.Date_yy, Mincho, 12, 120, 21},
                         {head.Date_mm, Mincho, 12, 133, 21},
                         {head.Date_dd, Mincho, 12, 146, 21},
                         {PostalLine(head), Mincho, 12, 23, 22},
                         {head.Atena1, Mincho, 12, 23, 28},
                         {head.Atena2, Mincho, 12, 23, 34},
                         {NameLine(head, job.Options->Keisyo), Mincho, 15, 23, 40},
                         {company.Adrs1, Mincho, 12, 130, 37},
                         {company.Adrs2, Mincho, 12, 130, 41},
                         {company.Meisyo, Mincho, 13, 130, 46},
                         {company.Telno, Mincho, 12, 130, 51},
                         {company.Furi1, Mincho, 12, 130, 58},
                         {company.Furi2, Mincho, 12, 130, 63},
                         {Plain8(doc.AccZenkai), Gothic, 15, 22, 87},
                         {Plain8(doc.AccNyukin), Gothic, 15, 50, 87},
                         {Plain8(doc.AccKuriko), Gothic, 15, 105.8f, 87},
                         {Plain8(SalesAsChosen(job)), Gothic, 15, 133.8f, 87},
                         {YenText(job, 1), Gothic, 15, 172, 87},
                         {head.Biko2, Mincho, 12, 32, 103},
                     });
    // The same x as the sales amount and 6 below its row at 87.
    DrawUchizeiMark(canvas, job, 133.8f, 93);
    PrintCorrectionMark(canvas, job, 90, 6);
}

// Unlike GB942, the date is one text with wide gaps, and the sales figure is RatedSales with the
// tax in a field beside it. The rows are gathered in a vector first because some of them depend on
// the job.
void PrintGB1147(TPrintCanvas& canvas, const TPrintJob& job) {
    const THeadRec& head = HeadOf(job);
    const TDocument& doc = *job.Document;
    const TCompanyInfo& company = ChosenCompany(job);
    std::vector<Row> rows = {
        {head.Seiri, Mincho, 11, 205, 1.2f},
        {head.K_code, Mincho, 11, 56, 37.2f},
        {DateText(head, 6, 24), Mincho, 11, 140, 1.2f},
        {PostalLine(head), Mincho, 12, 40, 7},
        {head.Atena1, Mincho, 12, 40, 13},
        {head.Atena2, Mincho, 12, 40, 19},
        {NameLine(head, job.Options->Keisyo), Mincho, 12, 40, 25},
        {company.Adrs1, Mincho, 10, 130, 20},
        {company.Adrs2, Mincho, 10, 130, 24},
        {company.Meisyo, Mincho, 10, 130, 29},
        {company.Telno, Mincho, 10, 130, 34},
        {company.Furi1, Mincho, 10, 130, 41},
        {company.Furi2, Mincho, 10, 130, 46},
        {Grouped8(doc.AccZenkai), Gothic, 14, 31, 67},
        {Grouped8(doc.AccNyukin), Gothic, 14, 56, 67},
        {Grouped8(doc.AccKuriko), Gothic, 14, 81.8f, 67},
        {Grouped8(RatedSales(doc)), Gothic, 14, 107, 67},
    };
    // When the tax is not included its field stays blank; no zero is printed there.
    if (TaxIncluded(job))
        rows.push_back({Grouped8(doc.AccSyohi), Gothic, 14, 132, 67});
    // The field is one character narrower than the yen text: its leading
    // blank goes, or the yen sign itself when the amount fills the field.
    rows.push_back({YenText(job, 2).substr(1), Gothic, 14, 191, 67});
    rows.push_back({head.Biko2, Mincho, 12, 38, 79});
    // A caption and not data: it stands 9 above the sales amount and names that figure as the
    // sales without tax.
    rows.push_back({Sj(" 税抜御買上額"), Gothic, 10, 106.5f, 58});
    // 37.7 lies between the telephone at 34 and the first bank line at 41; the size of 9 is a
    // little below the 10 of those lines.
    AddTourokuno(rows, company, 9, 37.7f);
    DrawRows(canvas, rows);
    DrawUchizeiMark(canvas, job, 107, 73);
    PrintCorrectionMark(canvas, job, 60, 1.2f);
}

// Serves two forms: a `form` of 9 selects GB1189 and any other value GB1188. The lambdas below
// hold the differences in number format and place, so a field that both forms share is listed
// once.
void PrintGB1188(TPrintCanvas& canvas, const TPrintJob& job, int form) {
    const bool gb1189 = form == 9;
    const THeadRec& head = HeadOf(job);
    const TDocument& doc = *job.Document;
    const TCompanyInfo& company = ChosenCompany(job);
    const auto amount = [gb1189](std::int32_t value) {
        return gb1189 ? Plain8(value) : Grouped8(value);
    };
    // Places that differ between the two forms: GB1188 first, then GB1189.
    const auto at = [gb1189](float x1188, float y1188, float x1189, float y1189) {
        // Both branches must give the same pair type, so the parameters are all float. For the
        // document number, at(197, 11.2f, 198, 3.2f) yields (197, 11.2) on GB1188 and (198, 3.2)
        // on GB1189.
        return gb1189 ? std::pair{x1189, y1189} : std::pair{x1188, y1188};
    };
    // Splits the pair from `at` into x and y, which a braced Row cannot do by itself. Fields at
    // the same place on both forms are written as plain braces.
    const auto row = [](std::string text, FontFace face, double points,
                        std::pair<float, float> place) {
        return Row{std::move(text), face, points, place.first, place.second};
    };

    // The sales row changes its source as well as its place: GB1189 takes SalesAsChosen, as GB942
    // does, while GB1188 takes RatedSales and gets the tax as a row of its own below.
    std::vector<Row> rows = {
        row(head.Seiri, Mincho, 11, at(197, 11.2f, 198, 3.2f)),
        row(head.K_code, Mincho, 11, at(55, 40.2f, 55, 2.4f)),
        {DateText(head, 5, 22), Mincho, 11, 134, 11.2f},
        {PostalLine(head), Mincho, 12, 40, 10},
        {head.Atena1, Mincho, 12, 40, 16},
        {head.Atena2, Mincho, 12, 40, 22},
        {NameLine(head, job.Options->Keisyo), Mincho, 12, 40, 28},
        {company.Adrs1, Mincho, 11, 130, 20},
        {company.Adrs2, Mincho, 11, 130, 24},
        {company.Meisyo, Mincho, 11, 130, 29},
        {company.Telno, Mincho, 11, 130, 34},
        {company.Furi1, Mincho, 11, 130, 41},
        {company.Furi2, Mincho, 11, 130, 46},
        row(amount(doc.AccZenkai), Gothic, 14, at(33, 65, 40, 69)),
        row(amount(doc.AccNyukin), Gothic, 14, at(58.5f, 65, 64, 69)),
        row(amount(doc.AccKuriko), Gothic, 14, at(110, 65, 112.5f, 69)),
        row(amount(gb1189 ? SalesAsChosen(job) : RatedSales(doc)), Gothic, 14,
            at(135.5f, 65, 136, 69)),
    };
    // Only GB1188 gets this row, between the sales at 135.5 and the total at 189. On GB1189 the
    // total itself stands at 158, so a tax row at 161 would run into it if the two shared a line.
    if (!gb1189 && TaxIncluded(job))
        rows.push_back({amount(doc.AccSyohi), Gothic, 14, 161, 65});
    // The second argument matches the other forms: 1 as in PrintGB942, 2 as in PrintGB1147. Here
    // the text keeps its first character, which PrintGB1147 drops for its narrower field.
    rows.push_back(row(YenText(job, gb1189 ? 1 : 2), Gothic, 14, at(189, 65, 158, 69)));
    rows.push_back(row(head.Biko2, Mincho, 12, at(39, 75.5f, 46, 81.5f)));
    // One place does for both forms, since the telephone at 34 and the bank line at 41 are the
    // same on each.
    AddTourokuno(rows, company, 8, 38);
    // Rows added to the vector after this call would not be printed; the two marks below draw
    // themselves.
    DrawRows(canvas, rows);
    // Keeps the mark 6 below the sales amount on either form: 65 becomes 71 and 69 becomes 75. A
    // new place for that amount has to be carried over here.
    const auto [markX, markY] = at(135.5f, 71, 136, 75);
    DrawUchizeiMark(canvas, job, markX, markY);
    PrintCorrectionMark(canvas, job, 75, 4);
}

// The page layouts. Each draws in layout millimetres on the canvas, reading
// the job's document, settings and dialog choices; the canvas's BaseX and
// SectionY place it on the sheet.
#pragma once

struct TLineRec;
struct TPrintJob;
class TPrintCanvas;

// The estimate, delivery and invoice detail slip, whole.
void PrintMeisai(TPrintCanvas& canvas, const TPrintJob& job);
// Item line `row` (0..14) of the detail slip.
void PrintItemLine(TPrintCanvas& canvas, const TLineRec& line, int row);
// What a credit note adds to the detail slip: the kind of return below its
// title, and the day or period of the sale it returns or discounts.
void PrintCreditNoteParts(TPrintCanvas& canvas, const TPrintJob& job);
// A correction's line, small, at (x, y) near the title; nothing for a print
// that corrects nothing.
void PrintCorrectionMark(TPrintCanvas& canvas, const TPrintJob& job, float x, float y);
// The headline amount and the totals block; `adj` is 6 with an adjustment row.
void PrintTotals(TPrintCanvas& canvas, const TPrintJob& job, int adj);

// One copy of the total invoice drawn whole on plain A4.
void PrintGoukeiA4(TPrintCanvas& canvas, const TPrintJob& job);

// One part of the total invoice on the pre-printed HISAGO forms.
void PrintGB942(TPrintCanvas& canvas, const TPrintJob& job);
void PrintGB1147(TPrintCanvas& canvas, const TPrintJob& job);
// `form` is 8 for GB1188 and 9 for GB1189.
void PrintGB1188(TPrintCanvas& canvas, const TPrintJob& job, int form);

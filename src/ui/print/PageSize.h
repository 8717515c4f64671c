// The device mode's paper as Qt page sizes, and the page the PDF printer
// writes. Nothing here asks the print system: `kestrin --pdf` works out its
// page with it alone.
#pragma once

#include "core/print/DevMode.h"
#include "core/print/PrintKind.h"

#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <optional>
#include <string>

struct TOptionRec;

// The page a PDF is written on and the dots per inch it is drawn at.
struct TPdfPage {
    QPageLayout Layout;
    int Resolution = 1200;
};

// The Qt page size of the device mode's paper; an invalid one for a paper
// code the program does not know.
QPageSize PageSizeOf(const TDevMode& mode);
// A standard paper reads back as its code alone; any other size as the user
// size with its width and length.
void ReadPaper(const QPageSize& page, TDevMode& mode);

// The portrait size of the device mode's paper; nothing for a paper code the
// program does not know.
std::optional<TPaperSize> PaperSizeOf(const TDevMode& mode);

// A stored set-up made for another form type keeps its printer, source and
// quality, but paper that cannot hold the whole form of the print kind and
// form type gives way to the form's own, portrait.
void FitPaperToForm(TDevMode& mode, PrintKind kind, const TOptionRec& options);

// A printer name as the device mode holds it: code page 932, cut to its field.
std::string DeviceNameOf(const QString& name);

// The name under which the PDF printer is listed and its set-up stored.
QString PdfPrinterName();
// The PDF printer's device mode before any set-up: what its QPrinter (high
// resolution, A4, monochrome) reads back.
TDevMode PdfDevMode();
// The page the PDF printer writes for `mode`: its paper (A4 for one the
// program does not know) and orientation without margins, at its quality or
// else the 1200 dpi of a high-resolution QPrinter.
TPdfPage PdfPageOf(const TDevMode& mode);

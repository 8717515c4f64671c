// A drawing list onto a print device: one page on a printer, or a PDF file
// that appears only whole.
#pragma once

#include "core/print/DrawList.h"
#include "core/print/PdfInfo.h"
#include "ui/print/PageSize.h"

#include <QString>

#include <string>

class QPagedPaintDevice;

// Paints the list as one print document; the reason (UTF-8) when it failed.
const char* PaintFailure(QPagedPaintDevice& device, const DrawList& list);

// Writes the list as a PDF of `page` into `file`, through Qt's PDF writer
// alone (no print system). Qt may end a PDF cleanly although its writes
// failed, so the PDF goes to a temporary file beside the chosen one and
// replaces it only when it is complete: a failed print leaves no partial
// file. An existing file that is no PDF is not replaced, nor is anything
// written into `keptDir`, the folder of the kept copies. The file carries
// `info` as its document properties. Raises EWriteError naming the file.
void PrintPdf(const QString& file, const TPdfPage& page, const DrawList& list, const TPdfInfo& info,
              const std::string& keptDir);

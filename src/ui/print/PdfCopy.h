// The kept copy of an issued document: the PDF of a drawing list on the page
// a printer was set up for (a document printed on paper), or the PDF file
// the document was printed to.
#pragma once

#include "core/files/IssuedCopies.h"
#include "core/print/DrawList.h"
#include "ui/print/PageSize.h"

#include <QByteArray>
#include <QString>

#include <string>

struct TPdfInfo;
struct TPrintJob;

// Paints `list` with the same painter function as the printer, on `page`
// (the device's size, margins and resolution), with the document properties
// `info`, as a PDF print has them. Empty when painting failed.
QByteArray PdfOfDrawList(const DrawList& list, const TPdfPage& page, const TPdfInfo& info);

// Keeps the PDF file `pdfFile` the job was printed to as the copy of the
// issued document with its log row, when the settings keep copies; a file
// that cannot be read keeps neither.
TKeptCopy KeepPrintedPdfFile(const TPrintJob& job, const std::string& dataPath,
                             const std::string& slot, const QString& pdfFile);

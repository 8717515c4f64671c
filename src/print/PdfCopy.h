// The PDF of a drawing list on the page a printer was set up for: the kept
// copy of a document printed on paper.
#pragma once

#include "print/DrawList.h"

#include <QByteArray>

class QPrinter;

// Paints `list` with the same painter function as the printer, on a PDF page
// of the device's size, margins and resolution. Empty when painting failed.
QByteArray PdfOfDrawList(const DrawList& list, const QPrinter& device);

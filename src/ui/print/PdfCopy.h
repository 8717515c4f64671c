// The kept copy of a document printed on paper: the PDF of its drawing list
// on the page the printer was set up for.
#pragma once

#include "core/print/DrawList.h"
#include "ui/print/PageSize.h"

#include <QByteArray>

struct TPdfInfo;

// Paints `list` with the same painter function as the printer, on `page`
// (the device's size, margins and resolution), with the document properties
// `info`, as a PDF print has them. Empty when painting failed.
QByteArray PdfOfDrawList(const DrawList& list, const TPdfPage& page, const TPdfInfo& info);

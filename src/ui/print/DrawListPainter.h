// Renders a drawing list on any painter: a printer, a PDF file or the preview.
#pragma once

#include "core/print/DrawList.h"

#include <QFont>

class QPainter;

// The Qt font of a layout font at the list's resolution: IPAMincho or
// IPAGothic, n points being n x dpi / 72 pixels high.
QFont QtFontOf(const DrawFont& font, int dpi);

// Draws the list in the painter's coordinates, scaled from the list's
// resolution to the painter's device.
void PaintDrawList(QPainter& painter, const DrawList& list);

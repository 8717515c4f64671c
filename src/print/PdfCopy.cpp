/*
 * Renders a drawing list into a PDF held in memory, using the printer's resolution and page
 * layout.
 */
#include "print/PdfCopy.h"

#include "print/DrawListPainter.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

QByteArray PdfOfDrawList(const DrawList& list, const QPrinter& device) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block destroys painter and writer before the buffer's bytes are taken.
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Kestrin"));
        writer.setResolution(device.resolution());
        writer.setPageLayout(device.pageLayout());
        QPainter painter;
        if (!painter.begin(&writer))
            return {};
        PaintDrawList(painter, list);
        if (!painter.end())
            return {};
    }
    return buffer.data();
}

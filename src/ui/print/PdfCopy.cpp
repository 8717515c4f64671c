/*
 * Paints a drawing list into a PDF held in memory and appends the document properties to its end.
 */
#include "ui/print/PdfCopy.h"

#include "core/print/PdfInfo.h"
#include "ui/print/DrawListPainter.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

QByteArray PdfOfDrawList(const DrawList& list, const TPdfPage& page, const TPdfInfo& info) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Kestrin"));
        writer.setResolution(page.Resolution);
        writer.setPageLayout(page.Layout);
        QPainter painter;
        if (!painter.begin(&writer))
            return {};
        PaintDrawList(painter, list);
        if (!painter.end())
            return {};
    }
    // The block above closes first, so the writer is gone and the PDF complete before its bytes
    // are read; PdfInfoUpdate needs the finished file.
    const QByteArray& pdf = buffer.data();
    const auto properties = PdfInfoUpdate(std::string_view(pdf.constData(), pdf.size()), info);
    return properties ? pdf + QByteArray::fromStdString(*properties) : QByteArray();
}

/*
 * Replays a drawing list on a painter of whatever resolution. The painter is scaled once from the
 * list's dots to the device's, so the operations and font sizes below stay in list pixels.
 * Operations run in list order, which matters because a text blanks what lies under it.
 */
#include "print/DrawListPainter.h"

#include "platform/widgets/QtText.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <variant>

namespace {

QString FamilyOf(FontFace face) {
    switch (face) {
    case FontFace::Mincho:
        return QStringLiteral("IPAMincho");
    case FontFace::Gothic:
        return QStringLiteral("IPAGothic");
    }
    return QStringLiteral("IPAMincho");
}

// The text's cell, as wide as the text and as high as the font, goes white
// first: a text covers what was drawn under it.
void PaintText(QPainter& painter, const TextOp& op, int dpi) {
    const QString text = ToQt(op.text);
    painter.setFont(QtFontOf(op.font, dpi));
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QRectF cell(op.x, op.y, metrics.horizontalAdvance(text), metrics.height());
    painter.fillRect(cell, Qt::white);
    painter.setPen(QPen(Qt::black));
    // drawText wants the baseline while op.y is the top of the cell, hence the added ascent.
    painter.drawText(QPointF(op.x, op.y + metrics.ascent()), text);
}

// Pixel coordinates name pixels; the line runs through their centres.
void PaintLine(QPainter& painter, const LineOp& op) {
    const Qt::PenStyle style = op.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine;
    // Width 0 would give a cosmetic pen that ignores the scaling, so the least width is 1.
    painter.setPen(QPen(Qt::black, std::max(op.width, 1), style, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(op.x1 + 0.5, op.y1 + 0.5), QPointF(op.x2 + 0.5, op.y2 + 0.5));
}

} // namespace

QFont QtFontOf(const DrawFont& font, int dpi) {
    QFont qfont(FamilyOf(font.face));
    // A point is 1/72 inch: 10 points at 600 dpi give 83.3, rounded to 83 pixels. The floor of 1
    // is there because Qt refuses a pixel size of 0.
    qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pointSize * dpi / 72.0))));
    qfont.setBold(font.bold);
    qfont.setUnderline(font.underline);
    qfont.setKerning(false);
    qfont.setHintingPreference(QFont::PreferNoHinting);
    return qfont;
}

void PaintDrawList(QPainter& painter, const DrawList& list) {
    if (list.dpiX <= 0 || list.dpiY <= 0)
        return;
    painter.save();
    const QPaintDevice* device = painter.device();
    // A list made at 600 dpi and painted on a 1200 dpi device is scaled by 2.
    painter.scale(device->logicalDpiX() / static_cast<qreal>(list.dpiX),
                  device->logicalDpiY() / static_cast<qreal>(list.dpiY));
    for (const DrawOp& op : list.ops) {
        if (const auto* text = std::get_if<TextOp>(&op))
            PaintText(painter, *text, list.dpiX);
        else
            PaintLine(painter, std::get<LineOp>(op));
    }
    painter.restore();
}

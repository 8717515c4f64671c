#include "ui/print/DrawListPainter.h"

#include "core/platform/Cp932.h"
#include "ui/platform/QtText.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPen>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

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

// The text's characters, each with the cells its bytes take.
struct CellChar {
    QString text;
    int cells;
};

std::vector<CellChar> CellCharsOf(const std::string& cp932) {
    std::vector<CellChar> chars;
    for (std::size_t i = 0; i < cp932.size();) {
        const bool pair =
            cp932::IsLeadByte(static_cast<unsigned char>(cp932[i])) && i + 1 < cp932.size();
        const std::size_t length = pair ? 2 : 1;
        chars.push_back({ToQt(cp932.substr(i, length)), static_cast<int>(length)});
        i += length;
    }
    return chars;
}

// A font of the list made once, with its metrics and the advance of each
// character it has drawn, so that a text is measured only by the painter
// that draws it.
struct FontState {
    QFont font;
    QFontMetricsF metrics;
    qreal half = 0; // one half-width cell
    QHash<char16_t, qreal> advances;

    FontState(const QFont& qfont, const QPaintDevice* device)
        : font(qfont), metrics(qfont, device), half(metrics.horizontalAdvance(QLatin1Char(' '))) {}

    qreal Advance(QChar c) {
        const auto found = advances.constFind(c.unicode());
        if (found != advances.constEnd())
            return *found;
        return *advances.insert(c.unicode(), metrics.horizontalAdvance(c));
    }

    // True when every character of `text` (the code page 932 `cp932`)
    // advances by the cells its bytes take.
    bool FitsCells(const std::string& cp932, const QString& text) {
        qsizetype k = 0;
        for (std::size_t i = 0; i < cp932.size(); ++k) {
            const bool pair =
                cp932::IsLeadByte(static_cast<unsigned char>(cp932[i])) && i + 1 < cp932.size();
            if (k >= text.size() || text[k].isSurrogate() ||
                std::abs(Advance(text[k]) - (pair ? 2 : 1) * half) > 0.01)
                return false;
            i += pair ? 2 : 1;
        }
        return k == text.size();
    }
};

// Most texts advance one half-width cell per byte in the fixed-pitch fonts,
// but a few characters do not: the IPA fonts draw the one-byte yen sign
// full-width. Those are drawn squeezed or widened into their own cells, so
// every character keeps the column its bytes give it.
void PaintByCells(QPainter& painter, const std::string& cp932, QPointF baseline,
                  const FontState& state) {
    qreal x = baseline.x();
    for (const CellChar& c : CellCharsOf(cp932)) {
        const qreal width = c.cells * state.half;
        const qreal advance = state.metrics.horizontalAdvance(c.text);
        if (advance > 0 && std::abs(advance - width) > 0.01) {
            painter.save();
            painter.translate(x, baseline.y());
            painter.scale(width / advance, 1);
            painter.drawText(QPointF(0, 0), c.text);
            painter.restore();
        } else {
            painter.drawText(QPointF(x, baseline.y()), c.text);
        }
        x += width;
    }
}

// The text's cell, one half-width cell per byte and as high as the font,
// goes white first: a text covers what was drawn under it.
void PaintText(QPainter& painter, const TextOp& op, FontState& state) {
    const QFontMetricsF& metrics = state.metrics;
    const qreal width = static_cast<qreal>(op.text.size()) * state.half;
    painter.fillRect(QRectF(op.x, op.y, width, metrics.height()), Qt::white);
    painter.setFont(state.font);
    painter.setPen(QPen(Qt::black));
    const QPointF baseline(op.x, op.y + metrics.ascent());
    const QString text = ToQt(op.text);
    if (state.FitsCells(op.text, text))
        painter.drawText(baseline, text);
    else
        PaintByCells(painter, op.text, baseline, state);
}

// Pixel coordinates name pixels; the line runs through their centres.
void PaintLine(QPainter& painter, const LineOp& op) {
    const Qt::PenStyle style = op.style == PenStyle::Dot ? Qt::DotLine : Qt::SolidLine;
    painter.setPen(QPen(Qt::black, std::max(op.width, 1), style, Qt::RoundCap, Qt::RoundJoin));
    painter.drawLine(QPointF(op.x1 + 0.5, op.y1 + 0.5), QPointF(op.x2 + 0.5, op.y2 + 0.5));
}

} // namespace

QFont QtFontOf(const DrawFont& font, int dpi) {
    QFont qfont(FamilyOf(font.face));
    qfont.setPixelSize(std::max(1, static_cast<int>(std::lround(font.pointSize * dpi / 72.0))));
    qfont.setBold(font.bold);
    qfont.setUnderline(font.underline);
    qfont.setKerning(false);
    // Set here, not taken from the window font: a page is the same whichever
    // application paints it (the window, the print preview, --pdf).
    qfont.setHintingPreference(QFont::PreferNoHinting);
    qfont.setStyleStrategy(QFont::PreferDefault);
    return qfont;
}

void PaintDrawList(QPainter& painter, const DrawList& list) {
    if (list.dpiX <= 0 || list.dpiY <= 0)
        return;
    painter.save();
    const QPaintDevice* device = painter.device();
    painter.scale(device->logicalDpiX() / static_cast<qreal>(list.dpiX),
                  device->logicalDpiY() / static_cast<qreal>(list.dpiY));
    std::vector<std::pair<DrawFont, FontState>> fonts; // a list has a few
    const auto stateOf = [&](const DrawFont& font) -> FontState& {
        for (auto& [key, state] : fonts) {
            if (key == font)
                return state;
        }
        return fonts.emplace_back(font, FontState(QtFontOf(font, list.dpiX), device)).second;
    };
    for (const DrawOp& op : list.ops) {
        if (const auto* text = std::get_if<TextOp>(&op))
            PaintText(painter, *text, stateOf(text->font));
        else
            PaintLine(painter, std::get<LineOp>(op));
    }
    painter.restore();
}

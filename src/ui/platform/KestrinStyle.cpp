/*
 * The style passes drawing and measuring to the style it wraps and steps in at three points. For
 * one icon it hands out a QIcon over a deferred engine, which asks the wrapped style for the real
 * icon on first use and keeps it in a record shared by its copies. For a tall tab frame it repeats
 * the wrapped style's drawing under successive clips, and for a menu item it widens the size the
 * wrapped style returned.
 */
#include "ui/platform/KestrinStyle.h"

#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

// A one-pixel side of a frame is one span per row; Qt's raster engine splits
// a fill of 96 spans or more over its worker threads.
constexpr int kBandRows = 90;

// An icon of the style's own that is made when it is first needed.
class DeferredStandardIcon final : public QIconEngine {
  public:
    DeferredStandardIcon(const QStyle* style, QStyle::StandardPixmap which)
        : m_made(std::make_shared<Made>(Made{style, which, std::nullopt})) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }
    bool isNull() override { return Icon().isNull(); }

    // QIcon asks for high-density pixmaps through this hook. The size arrives in device pixels
    // while QIcon::pixmap takes a logical size and a ratio, so 32x32 at scale 2 is asked for as
    // 16x16 at ratio 2.
    void virtual_hook(int id, void* data) override {
        if (id != ScaledPixmapHook) {
            QIconEngine::virtual_hook(id, data);
            return;
        }
        auto& argument = *static_cast<ScaledPixmapArgument*>(data);
        argument.pixmap = Icon().pixmap(argument.size / argument.scale, argument.scale,
                                        argument.mode, argument.state);
    }

  private:
    struct Made {
        // An icon can outlive the style; the pointer then reads null and Icon() yields an empty
        // icon.
        QPointer<const QStyle> style;
        QStyle::StandardPixmap which;
        std::optional<QIcon> icon;
    };

    const QIcon& Icon() {
        // An empty result is stored as well, so the style is asked once at most.
        if (!m_made->icon)
            m_made->icon = m_made->style ? m_made->style->standardIcon(m_made->which) : QIcon();
        return *m_made->icon;
    }

    std::shared_ptr<Made> m_made; // shared by the copies, so the icon is made once
};

} // namespace

KestrinStyle::KestrinStyle(QStyle* base) : QProxyStyle(base) {}

QIcon KestrinStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                 const QWidget* widget) const {
    // The engine keeps no option, so a call that brings one is answered at once. It is given the
    // wrapped style, not this one, whose standardIcon would only return another deferred icon,
    // without end.
    if (standardIcon == SP_ToolBarHorizontalExtensionButton && !option)
        return QIcon(new DeferredStandardIcon(baseStyle(), standardIcon));
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

void KestrinStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                 QPainter* painter, const QWidget* widget) const {
    if (element != PE_FrameTabWidget || option->rect.height() <= kBandRows) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    const QRect& rect = option->rect;
    // A frame of 200 rows from row 0 is drawn three times, with clips starting at rows 0, 90 and
    // 180. Each band needs its own save and restore: clips intersect, so a second band inside the
    // first one's clip would be empty.
    for (int top = rect.top(); top <= rect.bottom(); top += kBandRows) {
        painter->save();
        painter->setClipRect(QRect(rect.left(), top, rect.width(), kBandRows), Qt::IntersectClip);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        painter->restore();
    }
}

QSize KestrinStyle::sizeFromContents(ContentsType type, const QStyleOption* option,
                                     const QSize& size, const QWidget* widget) const {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    if (type != CT_MenuItem || !item || !item->text.contains(QLatin1Char('&')))
        return result;
    // Text after the tab is the shortcut, which has its own column. If the label measures 90
    // pixels with its '&' and 80 as shown, the item grows by 10.
    const QString text = item->text.section(QLatin1Char('\t'), 0, 0);
    const QFontMetrics& metrics = item->fontMetrics;
    const int shown = metrics.size(Qt::TextSingleLine | Qt::TextShowMnemonic, text).width();
    result.rwidth() += std::max(0, metrics.horizontalAdvance(text) - shown);
    return result;
}

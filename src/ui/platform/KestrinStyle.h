// The program's widget style: the style Qt chose for the platform, drawing
// exactly what it draws, with two changes that only save time at start-up
// and room for the whole text of a menu item.
#pragma once

#include <QProxyStyle>

class KestrinStyle final : public QProxyStyle {
    Q_OBJECT

  public:
    // Wraps `base` and takes it over.
    explicit KestrinStyle(QStyle* base);

    // The menu bar's overflow button gets its icon when the button is first
    // drawn or measured: reading the icon's files loads Qt's image plug-ins,
    // and a menu bar that fits never shows the button.
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                       const QWidget* widget) const override;

    // The page control's frame is drawn in bands of fewer rows than Qt's
    // raster engine hands to its worker threads (it waits for them), so the
    // frame's sides are drawn on this thread; every pixel is the same.
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;

    // A menu item is measured without the '&' of its mnemonic, but Qt's
    // styles shorten its text to fit the item measuring the '&' too: the
    // widest item of a menu without shortcuts showed "貼り付け…)...". The
    // item gets the width of what the '&' adds.
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
};

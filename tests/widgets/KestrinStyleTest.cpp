// The program's style draws and shows what the platform's style does.
#include "WidgetTestSupport.h"

#include "ui/platform/KestrinStyle.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPaintEngine>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <vector>

namespace {

// A page control's frame of `size`, drawn by `style` on the window colour,
// optionally inside a clip of the painter's own.
QImage TabFrame(const QStyle& style, const QSize& size, const QRect& clip) {
    // Two pixels are left free on each side of the frame, so anything a style paints outside its
    // rectangle shows up in the comparison too.
    QImage image(size + QSize(4, 4), QImage::Format_ARGB32_Premultiplied);
    image.fill(QApplication::palette().window().color());
    QStyleOptionTabWidgetFrame option;
    option.rect = QRect(QPoint(2, 2), size);
    option.palette = QApplication::palette();
    option.state = QStyle::State_Enabled;
    QPainter painter(&image);
    // A default QRect is not valid and means no clip, which is how the test's rows ask for none.
    if (clip.isValid())
        painter.setClipRect(clip);
    style.drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter);
    return image;
}

QImage Pixels(const QIcon& icon, const QSize& size) {
    return icon.pixmap(size).toImage();
}

// A paint device that keeps the texts drawn on it and nothing else.
class TextRecorder final : public QPaintDevice {
  public:
    // Declared before the engine, which keeps a reference to it.
    std::vector<QString> texts;

    QPaintEngine* paintEngine() const override { return &m_engine; }

  protected:
    // A device without pixels still has to tell its size and resolution. 1000 by 1000 at 96 dpi
    // gives the painter plain values to work with; what isn't listed is left to Qt.
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 1000;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatioScaled:
            return static_cast<int>(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

  private:
    // Takes what the painter sends and keeps the text items. Shapes and pixmaps are dropped, and
    // `begin` must return true or the painter would not start.
    class Engine final : public QPaintEngine {
      public:
        explicit Engine(std::vector<QString>& texts) : m_texts(texts) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
        void drawTextItem(const QPointF&, const QTextItem& item) override {
            m_texts.push_back(item.text());
        }
        Type type() const override { return User; }

      private:
        std::vector<QString>& m_texts;
    };
    // Mutable because paintEngine() is const, yet must return a pointer the painter can change the
    // engine through.
    mutable Engine m_engine{texts};
};

} // namespace

class KestrinStyleTest final : public QObject {
    Q_OBJECT

  private slots:
    void tabFrameIsDrawnAsTheBaseStyleDrawsIt_data();
    void tabFrameIsDrawnAsTheBaseStyleDrawsIt();
    void overflowButtonIconIsTheBaseStylesIcon();
    void menuBarThatOverflowsShowsTheIcon();
    void menuItemsShowTheirWholeCaption_data();
    void menuItemsShowTheirWholeCaption();
};

// The sizes cover even and odd heights and two that differ by a single row. The last row repeats
// the first with a clip well inside the frame, so a style that replaced the painter's clip would
// paint outside it.
void KestrinStyleTest::tabFrameIsDrawnAsTheBaseStyleDrawsIt_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("clip");
    QTest::newRow("main window's page control") << QSize(745, 392) << QRect();
    QTest::newRow("one band") << QSize(300, 90) << QRect();
    QTest::newRow("one row past a band") << QSize(300, 91) << QRect();
    QTest::newRow("odd height") << QSize(120, 197) << QRect();
    QTest::newRow("painter's own clip kept") << QSize(745, 392) << QRect(100, 30, 200, 250);
}

void KestrinStyleTest::tabFrameIsDrawnAsTheBaseStyleDrawsIt() {
    QFETCH(QSize, size);
    QFETCH(QRect, clip);
    const std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    const KestrinStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    // Compares size and pixels of the two images, so a single differing pixel fails.
    QCOMPARE(TabFrame(style, size, clip), TabFrame(*base, size, clip));
}

void KestrinStyleTest::overflowButtonIconIsTheBaseStylesIcon() {
    const std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    const KestrinStyle style(QStyleFactory::create(QStringLiteral("Fusion")));
    const QIcon direct = base->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
    const QIcon deferred =
        style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, nullptr, nullptr);
    QVERIFY(!deferred.isNull());
    QCOMPARE(deferred.availableSizes(), direct.availableSizes());
    // Sizes below and above one another are asked for, so both icons have to choose or scale the
    // same way and not just agree at one size.
    for (const QSize size : {QSize(8, 16), QSize(16, 32), QSize(12, 24), QSize(32, 64)}) {
        QCOMPARE(deferred.actualSize(size), direct.actualSize(size));
        QCOMPARE(Pixels(deferred, size), Pixels(direct, size));
    }
    const QIcon copy = deferred; // a copy shows the same icon
    QCOMPARE(Pixels(copy, QSize(16, 32)), Pixels(direct, QSize(16, 32)));
}

void KestrinStyleTest::menuBarThatOverflowsShowsTheIcon() {
    // Makes sure the application runs with the style under test; otherwise the icon compared below
    // would prove nothing about it.
    QVERIFY(qobject_cast<KestrinStyle*>(QApplication::style()));
    QMainWindow window;
    // Twelve menus can't fit into a window 200 pixels wide, which makes the menu bar bring out its
    // overflow button.
    for (int i = 0; i < 12; ++i)
        window.menuBar()->addMenu(QStringLiteral("メニュー%1").arg(i));
    window.resize(200, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto* overflow = window.menuBar()->findChild<QToolButton*>();
    QVERIFY(overflow);
    // The button may be shown after the window is, so the test keeps handling events until it is
    // visible or the time runs out.
    QTRY_VERIFY(overflow->isVisible());
    const std::unique_ptr<QStyle> base(QStyleFactory::create(QStringLiteral("Fusion")));
    const QSize size = overflow->iconSize();
    QCOMPARE(Pixels(overflow->icon(), size),
             Pixels(base->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton), size));
}

// The "&" marks the letter to underline and is not drawn itself.
void KestrinStyleTest::menuItemsShowTheirWholeCaption_data() {
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("edit menu, widest without a shortcut")
        << QStringList{QStringLiteral("コピー(&C)..."), QStringLiteral("貼り付け(&P)..."),
                       QStringLiteral("値引き(&R)...")};
    QTest::newRow("help menu") << QStringList{QStringLiteral("目次(&C)"),
                                              QStringLiteral("キーワードで検索(&T)..."),
                                              QStringLiteral("ﾊﾞｰｼﾞｮﾝ情報(&A)...")};
    QTest::newRow("an item without a mnemonic")
        << QStringList{QStringLiteral("貼り付け..."), QStringLiteral("移動(&M)...")};
}

// Every item of a menu in the program's font is drawn with its whole
// caption, none shortened with "…".
void KestrinStyleTest::menuItemsShowTheirWholeCaption() {
    QFETCH(QStringList, captions);
    QVERIFY(qobject_cast<KestrinStyle*>(QApplication::style()));
    QMenu menu;
    for (const QString& caption : captions)
        menu.addAction(caption);
    // Gives the menu the style's font and settings before its size is asked for.
    menu.ensurePolished();
    // The menu gets exactly the size the style worked out. Were that too narrow for a caption, the
    // text would be drawn shortened and the search below would fail.
    menu.resize(menu.sizeHint());
    TextRecorder recorder;
    menu.render(&recorder);
    QString drawn; // an item's text comes in runs (script, underlined mnemonic)
    for (const QString& text : recorder.texts)
        drawn += text;
    // The caption is looked for as it is drawn, without the mark: "コピー(&C)..." as "コピー(C)...". The
    // runs are joined without anything between them, so a caption split at its underlined letter
    // is still found whole.
    for (const QString& caption : captions)
        QVERIFY2(drawn.contains(QString(caption).remove(QLatin1Char('&'))), qPrintable(drawn));
}

KESTRIN_WIDGET_TEST_MAIN(KestrinStyleTest)
#include "KestrinStyleTest.moc"

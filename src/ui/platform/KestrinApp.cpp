#include "ui/platform/KestrinApp.h"

#include "ui/platform/HelpWindow.h"
#include "ui/platform/KestrinStyle.h"
#include "ui/platform/MessageBox.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include <vector>

namespace {

constexpr const char* kHelpContext = "kestrinHelpContext";

// The widgets whose own mouse, wheel or timer handling is running, innermost last.
std::vector<QPointer<QWidget>> g_pressHandlers;
// How many times the running presses were ended for a message box.
unsigned g_pressesEnded = 0;

void EndPress(QWidget* widget);

bool IsPressHandling(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::Timer:
        return true;
    default:
        return false;
    }
}

// Records a widget as handling a press for the lifetime of the event.
class PressHandling final {
  public:
    PressHandling(QObject* receiver, const QEvent* event) {
        auto* widget = qobject_cast<QWidget*>(receiver);
        m_recorded = widget && IsPressHandling(event->type());
        if (m_recorded)
            g_pressHandlers.emplace_back(widget);
    }
    // A box shown during the press took its release: a widget that took the
    // press only after the box (a button whose click moved the focus out of
    // a field with a check) has its press ended too.
    ~PressHandling() {
        if (!m_recorded)
            return;
        const QPointer<QWidget> widget = g_pressHandlers.back();
        g_pressHandlers.pop_back();
        if (g_pressesEnded != m_endedBefore && widget)
            EndPress(widget);
    }
    PressHandling(const PressHandling&) = delete;
    PressHandling& operator=(const PressHandling&) = delete;

  private:
    bool m_recorded = false;
    unsigned m_endedBefore = g_pressesEnded;
};

void EndPress(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        button->setDown(false); // also stops its auto-repeat
        return;
    }
    auto* slider = qobject_cast<QAbstractSlider*>(widget);
    if (!slider)
        return;
    // A dragged handle goes back to the value last taken, so that letting
    // it go does not run the handler again.
    if (slider->isSliderDown())
        slider->setSliderPosition(slider->value());
    // The release that the message box takes: it stops the repeat timer and
    // clears the pressed part.
    const QPointF outside(-1, -1);
    QMouseEvent release(QEvent::MouseButtonRelease, outside, slider->mapToGlobal(outside),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &release);
}

} // namespace

void EndRunningPresses() {
    ++g_pressesEnded;
    for (const QPointer<QWidget>& widget : g_pressHandlers)
        if (widget)
            EndPress(widget);
}

void ShowStandardError(const std::exception& error) {
    ShowMessage(error.what(), MsgIcon::Error, MsgButtons::OK, QApplication::activeWindow());
}

void SetHelpContext(QWidget* window, int context) {
    window->setProperty(kHelpContext, context);
}

QFont ProgramFont() {
    QFont font(QStringLiteral("IPAGothic"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(20);
    // The font's own TrueType hints are not asked for: at this size they
    // squash the low line "_" to no height, and a file name such as
    // 20261220-135657_見積明細書_42.pdf would show blanks for it.
    // Its Japanese and Latin texts need no shaping (no kerning, no
    // ligatures): glyphs are looked up directly, without HarfBuzz.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

KestrinApp::KestrinApp(int& argc, char** argv) : QApplication(argc, argv) {
    // Menus and dialogs are windows of their own and do not take the main
    // window's font; the application's font reaches them all.
    setStyle(new KestrinStyle(style()));
    setFont(ProgramFont());
    UseDesktopDocumentsFolder();
}

bool KestrinApp::notify(QObject* receiver, QEvent* event) {
    // Held while the error box is shown, so that the box ends the press too.
    const PressHandling pressHandling(receiver, event);
    bool handled = false;
    RunHandler([&] { handled = HandleHelpKey(event) || QApplication::notify(receiver, event); });
    return handled;
}

bool KestrinApp::HandleHelpKey(QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->isAutoRepeat())
        return false;
    QWidget* window = activeWindow();
    const QVariant context = window ? window->property(kHelpContext) : QVariant();
    if (!context.isValid())
        return false;
    HelpWindow::Instance().ShowContext(context.toInt());
    return true;
}

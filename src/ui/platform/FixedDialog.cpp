#include "ui/platform/FixedDialog.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>
#include <QRect>

namespace {

bool IsPlainEnter(const QKeyEvent& key) {
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) &&
           modifiers == Qt::NoModifier;
}

// Watches a window for the Enter keys its focused push button let pass.
class EnterPressesButton final : public QObject {
  public:
    explicit EnterPressesButton(QWidget* window) : QObject(window), m_window(window) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window || event->type() != QEvent::KeyPress ||
            !IsPlainEnter(*static_cast<QKeyEvent*>(event)))
            return false;
        auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (!button || !m_window->isAncestorOf(button) || !button->isEnabled() ||
            !button->isVisible())
            return false;
        button->click();
        return true;
    }

  private:
    QWidget* m_window;
};

// Where the outer frame of a dialog of outer size `frame` goes so that it is
// centred on `window`'s outer frame (integer halves toward zero).
QPoint CentredOn(const QWidget& window, QSize frame) {
    const QRect outer = window.frameGeometry();
    return {outer.left() + outer.width() / 2 - frame.width() / 2,
            outer.top() + outer.height() / 2 - frame.height() / 2};
}

// A dialog is placed before it is shown, with the frame it is expected to get;
// the window manager may give it another one. Once shown (the window manager
// moves it into its frame, or activates it), it is placed again with the frame
// it really has, if that is of another size.
class KeepCentred final : public QObject {
  public:
    KeepCentred(QWidget* dialog, const QWidget& window, QSize frame)
        : QObject(dialog), m_dialog(dialog), m_window(window), m_frame(frame) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (watched != m_dialog || !m_dialog->isVisible() ||
            (type != QEvent::Move && type != QEvent::Resize && type != QEvent::WindowActivate))
            return false;
        const QSize frame = m_dialog->frameGeometry().size();
        if (frame != m_frame) {
            m_frame = frame;
            m_dialog->move(CentredOn(m_window, frame));
        }
        return false;
    }

  private:
    QWidget* m_dialog;
    const QWidget& m_window;
    QSize m_frame;
};

} // namespace

void CentreOver(QWidget* dialog, const QWidget& window) {
    dialog->adjustSize();
    // Not shown yet, the dialog has no frame; it is expected to get one like
    // the window's.
    const QSize frame = dialog->size() + (window.frameGeometry().size() - window.size());
    dialog->move(CentredOn(window, frame));
    dialog->installEventFilter(new KeepCentred(dialog, window, frame));
}

void SetFixedDialogFrame(QDialog* dialog, int width, int height) {
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setFixedSize(width, height);
    PressFocusedButtonOnEnter(dialog);
}

void PressFocusedButtonOnEnter(QWidget* window) {
    window->installEventFilter(new EnterPressesButton(window));
}

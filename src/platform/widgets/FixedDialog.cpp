/*
 * Gives a dialog its fixed frame and makes a plain Enter click the push button that has the focus.
 * The filter sits on the window, so it sees a key press only after the focused child let it pass.
 */
#include "platform/widgets/FixedDialog.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

namespace {

bool IsPlainEnter(const QKeyEvent& key) {
    // Enter on the number pad carries KeypadModifier, so that flag is masked out; Shift, Ctrl or
    // Alt still fails the test.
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
        // Swallowing the press keeps QDialog from also clicking its default button.
        return true;
    }

  private:
    QWidget* m_window;
};

} // namespace

void SetFixedDialogFrame(QDialog* dialog, int width, int height) {
    // This replaces the whole flag set, and Qt hides a visible widget when its flags change, so
    // call it before showing the dialog.
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setFixedSize(width, height);
    PressFocusedButtonOnEnter(dialog);
}

void PressFocusedButtonOnEnter(QWidget* window) {
    window->installEventFilter(new EnterPressesButton(window));
}

/*
 * Puts every event through one gate: F1 is tried first, then normal delivery, with two kinds of
 * error turned into a message box. Windows carry their help context as a dynamic property, so the
 * key handler needs no table of windows.
 */
#include "platform/widgets/KestrinApp.h"

#include "platform/Errors.h"
#include "platform/widgets/HelpWindow.h"
#include "platform/widgets/MessageBox.h"

#include <QKeyEvent>
#include <QWidget>

namespace {

constexpr const char* kHelpContext = "kestrinHelpContext";

} // namespace

void ShowStandardError(const std::exception& error)
{
    ShowMessage(error.what(), MsgIcon::Error, MsgButtons::OK, QApplication::activeWindow());
}

void SetHelpContext(QWidget* window, int context)
{
    window->setProperty(kHelpContext, context);
}

QFont ProgramFont()
{
    QFont font(QStringLiteral("IPAGothic"));
    font.setStyleHint(QFont::Monospace);
    font.setPixelSize(20);
    return font;
}

KestrinApp::KestrinApp(int& argc, char** argv) : QApplication(argc, argv)
{
    // Menus and dialogs are windows of their own and do not take the main
    // window's font; the application's font reaches them all.
    setFont(ProgramFont());
}

bool KestrinApp::notify(QObject* receiver, QEvent* event)
{
    try {
        if (HandleHelpKey(event))
            return true;
        return QApplication::notify(receiver, event);
    } catch (const EConvertError& error) {
        ShowStandardError(error);
    } catch (const EWriteError& error) {
        ShowStandardError(error);
    }
    // Reached only after a caught error: the event counts as not handled. Exceptions of other
    // types leave notify.
    return false;
}

bool KestrinApp::HandleHelpKey(QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->isAutoRepeat())
        return false;
    QWidget* window = activeWindow();
    const QVariant context = window ? window->property(kHelpContext) : QVariant();
    // With no active window, or one without the property, the variant is invalid and F1 goes on to
    // its receiver. Context 0 is valid and opens the help.
    if (!context.isValid())
        return false;
    HelpWindow::Instance().ShowContext(context.toInt());
    return true;
}

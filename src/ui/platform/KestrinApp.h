// The application object: its event boundary shows the run time's standard
// errors (a text that is no number, a file that cannot be written) in the
// standard error box, ending only the event handler that raised them. F1
// opens the help topic of the active window.
#pragma once

#include "core/platform/Errors.h"
#include "ui/platform/DocumentsFolder.h"

#include <QApplication>
#include <QFont>

#include <exception>

// The program's one font, "ＭＳ ゴシック" 20 pixels high: the main window,
// its menus and its dialogs all use it (set for the whole application).
QFont ProgramFont();

// The help context of a window, read by F1.
void SetHelpContext(QWidget* window, int context);

// The standard error box with the error's message.
void ShowStandardError(const std::exception& error);

// Runs a handler and shows its standard error, which ends only that handler.
// The event boundary uses it, and so does a handler that a widget's signal
// calls from inside the widget's own mouse or timer handling (a scroll bar's
// action, a button's click) or a focus move: an exception must not unwind
// through Qt's own frames, which are built without exception cleanup and
// would leak what they hold (the scroll bar's style option, its palette).
template <class Handler> void RunHandler(Handler&& handler) {
    try {
        handler();
    } catch (const EConvertError& error) {
        ShowStandardError(error);
    } catch (const EWriteError& error) {
        ShowStandardError(error);
    }
}

// Ends the press of each widget whose own mouse, wheel or timer handling is
// running now (a pressed button, a scroll bar's arrow and its repeat timer).
// Called before a message box opens there: the box takes the mouse release,
// and a repeat would run the handler again behind the box.
void EndRunningPresses();

class KestrinApp final : public QApplication {
    Q_OBJECT

  public:
    KestrinApp(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

  private:
    bool HandleHelpKey(QEvent* event);
};

// The application object: its event boundary shows the run time's standard
// errors (a text that is no number, a file that cannot be written) in the
// standard error box, ending only the event handler that raised them. F1
// opens the help topic of the active window.
#pragma once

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

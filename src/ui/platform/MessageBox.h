// The one way the program shows a message box, asks a one-line question,
// chooses a directory or sets up a printer. Tests install a script of answers
// and read back what was asked, so no test ever waits on a window.
#pragma once

#include <QPoint>
#include <QString>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

enum class MsgIcon { None, Warning, Error, Confirmation, Information };
enum class MsgButtons { OK, OKCancel, Yes, YesNo, YesNoCancel, RetryCancel };
enum class ModalResult { None, OK, Cancel, Yes, No, Retry };

// Shows `text` (code page 932) with the icon and buttons; returns the button
// pressed (Cancel, or No where there is no Cancel, when the box is closed).
// `topLeft` places the box's top-left corner on the screen.
ModalResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons,
                        QWidget* parent = nullptr, std::optional<QPoint> topLeft = {});

// While one is alive, ShowMessage shows nothing and gives at once the answer
// of a box closed without a button: the program is ending on its own and no
// one is left to answer.
class UnattendedMessages final {
  public:
    UnattendedMessages();
    ~UnattendedMessages();
    UnattendedMessages(const UnattendedMessages&) = delete;
    UnattendedMessages& operator=(const UnattendedMessages&) = delete;
};

// The one-line input query: the text typed (code page 932), or nothing on Cancel.
std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                      const std::string& initial, QWidget* parent = nullptr);

// The system's directory chooser: the directory chosen, or nothing on Cancel.
std::optional<QString> ChooseDirectory(const QString& caption, const QString& start,
                                       QWidget* parent = nullptr);

// The standard save dialog for a file name: the name, or nothing on Cancel.
std::optional<QString> ChooseSaveFile(const QString& caption, const QString& start,
                                      const QString& filter, QWidget* parent = nullptr);

// The standard open dialog for an existing file: the name, or nothing on Cancel.
std::optional<QString> ChooseOpenFile(const QString& caption, const QString& start,
                                      const QString& filter, QWidget* parent = nullptr);

// --- Test seam --------------------------------------------------------------

struct AskedMessage {
    std::string text; // code page 932
    MsgIcon icon;
    MsgButtons buttons;
    std::optional<QPoint> topLeft;
    QString start; // where a chooser opens
};

// One scripted answer. For message boxes `result` is used; for the input
// query `text` (nothing means Cancel); for the choosers `path` (nothing means
// Cancel).
struct ScriptedAnswer {
    ModalResult result = ModalResult::OK;
    std::optional<std::string> text;
    std::optional<QString> path;
};

namespace dialogscript {
// While a script is installed, no window is shown: each call takes the next
// answer; a call with the script empty fails the test (the answer is Cancel).
void Install(std::deque<ScriptedAnswer> answers);
void Uninstall();
bool Installed();
// What was asked since Install, in order (message boxes and queries; a query
// is recorded with its caption as text and MsgIcon::None).
const std::vector<AskedMessage>& Asked();
// Answers left unused.
std::size_t Remaining();
// Called when a scripted call finds the script empty.
void SetOnExhausted(std::function<void(const std::string& what)> handler);
// Runs before each scripted answer is given, as the time a user spends over
// an open box (events go on meanwhile). Uninstall clears it.
void SetWhileShown(std::function<void()> whileShown);
} // namespace dialogscript

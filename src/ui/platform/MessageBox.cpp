/*
 * Puts questions to the user as message boxes, an input field or file dialogs, or answers them
 * from an installed script without opening anything. Each scripted question is first recorded and
 * then takes the next answer from the queue; when the queue is empty, the caller gets the same
 * result as from a dismissed dialog. Running mouse presses are ended on both paths before an
 * answer is produced. The script is one object for the whole process, set up and read through the
 * functions of dialogscript.
 */
#include "ui/platform/MessageBox.h"

#include "ui/platform/KestrinApp.h"
#include "ui/platform/QtText.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Install and Uninstall reset different parts of this: the record of questions survives Uninstall
// and is cleared by the next Install, while onExhausted stays until it is set again.
struct Script {
    bool installed = false;
    std::deque<ScriptedAnswer> answers;
    std::vector<AskedMessage> asked;
    std::function<void(const std::string&)> onExhausted;
    std::function<void()> whileShown;
};

// A count rather than a flag, so that nested objects work: messages stay unattended until the last
// one is destroyed.
int g_unattended = 0; // the UnattendedMessages alive

Script& TheScript() {
    static Script script;
    return script;
}

// The next scripted answer, or nothing (and a report) when the script ran dry.
std::optional<ScriptedAnswer> NextAnswer(const std::string& what) {
    // A scripted question ends the presses as a real box does, so handlers behave alike under a
    // script.
    EndRunningPresses();
    Script& script = TheScript();
    if (script.answers.empty()) {
        if (script.onExhausted)
            script.onExhausted(what);
        return std::nullopt;
    }
    ScriptedAnswer answer = script.answers.front();
    // The answer is copied and removed before the callback runs, so a question asked from inside
    // the callback takes the following answer, not this one again.
    script.answers.pop_front();
    // The callback is called through a copy: it may replace itself or uninstall the script, which
    // would otherwise destroy the function while it runs.
    if (const auto whileShown = script.whileShown)
        whileShown();
    return answer;
}

// The width a title bar needs for the whole caption of `window`: the caption
// in a bold face of the window's font, and room for the window manager's icon
// and buttons.
int TitleBarWidth(const QWidget& window) {
    // A caption 200 pixels wide in bold gives 320.
    constexpr int kIconAndButtons = 120;
    QFont bold = window.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(window.windowTitle()) + kIconAndButtons;
}

QMessageBox::Icon BoxIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Confirmation:
        return QMessageBox::Question;
    case MsgIcon::Information:
        return QMessageBox::Information;
    }
    return QMessageBox::NoIcon;
}

struct ButtonSpec {
    ModalResult result;
    const char* text;
    QMessageBox::ButtonRole role;
};

// The order matters: ShowMessage makes the first entry the default button, so Enter answers YesNo
// with Yes. The list must not be empty.
std::vector<ButtonSpec> ButtonsOf(MsgButtons buttons) {
    const ButtonSpec ok{ModalResult::OK, "OK", QMessageBox::AcceptRole};
    const ButtonSpec cancel{ModalResult::Cancel, "キャンセル", QMessageBox::RejectRole};
    const ButtonSpec yes{ModalResult::Yes, "はい(&Y)", QMessageBox::YesRole};
    const ButtonSpec no{ModalResult::No, "いいえ(&N)", QMessageBox::NoRole};
    const ButtonSpec retry{ModalResult::Retry, "再試行(&R)", QMessageBox::AcceptRole};
    switch (buttons) {
    case MsgButtons::OK:
        return {ok};
    case MsgButtons::OKCancel:
        return {ok, cancel};
    case MsgButtons::Yes:
        return {yes};
    case MsgButtons::YesNo:
        return {yes, no};
    case MsgButtons::YesNoCancel:
        return {yes, no, cancel};
    case MsgButtons::RetryCancel:
        return {retry, cancel};
    }
    return {ok};
}

// The answer when the box is closed without a button.
ModalResult EscapeResult(MsgButtons buttons) {
    // Also the answer for unattended messages and for a script that ran dry. Where there is a
    // declining button its result is used; a box with a single button gives that button's result.
    switch (buttons) {
    case MsgButtons::OK:
        return ModalResult::OK;
    case MsgButtons::Yes:
        return ModalResult::Yes;
    case MsgButtons::YesNo:
        return ModalResult::No;
    case MsgButtons::OKCancel:
    case MsgButtons::YesNoCancel:
    case MsgButtons::RetryCancel:
        return ModalResult::Cancel;
    }
    return ModalResult::Cancel;
}

} // namespace

ModalResult ShowMessage(const std::string& text, MsgIcon icon, MsgButtons buttons, QWidget* parent,
                        std::optional<QPoint> topLeft) {
    // Tested before the script, so an unattended message is neither recorded nor takes an answer
    // from the queue.
    if (g_unattended > 0)
        return EscapeResult(buttons);
    if (TheScript().installed) {
        // Recorded before the answer is looked up, so a question that finds the queue empty still
        // appears in Asked().
        TheScript().asked.push_back({text, icon, buttons, topLeft, {}});
        const auto answer = NextAnswer(text);
        return answer ? answer->result : EscapeResult(buttons);
    }
    EndRunningPresses();
    QMessageBox box(BoxIcon(icon), QApplication::applicationName(), ToQt(text),
                    QMessageBox::NoButton, parent);
    // Pairs each button, which the box owns, with its result. The clicked button is looked up here
    // afterwards, because exec() does not return a ModalResult for buttons added by text.
    std::vector<std::pair<QAbstractButton*, ModalResult>> pressed;
    for (const ButtonSpec& button : ButtonsOf(buttons))
        pressed.emplace_back(box.addButton(QString::fromUtf8(button.text), button.role),
                             button.result);
    box.setDefaultButton(static_cast<QPushButton*>(pressed.front().first));
    if (topLeft)
        box.move(*topLeft);
    box.exec();
    for (const auto& [button, result] : pressed)
        if (box.clickedButton() == button)
            return result;
    return EscapeResult(buttons);
}

UnattendedMessages::UnattendedMessages() {
    ++g_unattended;
}

UnattendedMessages::~UnattendedMessages() {
    --g_unattended;
}

// Nothing means cancelled, while an empty string means that an empty field was accepted; callers
// must keep the two apart. A scripted answer without a text counts as cancelled.
std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                      const std::string& initial, QWidget* parent) {
    if (TheScript().installed) {
        TheScript().asked.push_back({caption, MsgIcon::None, MsgButtons::OKCancel, {}, {}});
        const auto answer = NextAnswer(caption);
        return answer ? answer->text : std::nullopt;
    }
    EndRunningPresses();
    QInputDialog dialog(parent);
    dialog.setWindowTitle(ToQt(caption));
    dialog.setLabelText(ToQt(prompt));
    dialog.setTextValue(ToQt(initial));
    // The dialog takes its width from its layout: widen the field instead.
    dialog.sizeHint(); // lays the dialog out
    auto* field = dialog.findChild<QLineEdit*>();
    if (field && dialog.layout()) {
        const QMargins margins = dialog.layout()->contentsMargins();
        // The margins are taken off because the layout adds them around the field again: for a
        // title bar of 320 and margins of 9 on each side the field gets at least 302.
        field->setMinimumWidth(TitleBarWidth(dialog) - margins.left() - margins.right());
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return FromQt(dialog.textValue()).value_or(std::string());
}

namespace {

// The path the script answers, or the one the user chose in `show`'s
// dialog; nothing when cancelled.
template <typename Show>
std::optional<QString> ChoosePath(const QString& caption, const QString& start, Show show) {
    // With a script installed `show` is not called, so no file dialog opens. An answer that
    // carries no path stands for a cancelled dialog.
    if (TheScript().installed) {
        const std::string asked = FromQt(caption).value_or(std::string());
        TheScript().asked.push_back({asked, MsgIcon::None, MsgButtons::OKCancel, {}, start});
        const auto answer = NextAnswer(asked);
        return answer ? answer->path : std::nullopt;
    }
    EndRunningPresses();
    const QString path = show();
    // Qt's file dialog functions return a null string when cancelled.
    if (path.isEmpty())
        return std::nullopt;
    return path;
}

} // namespace

std::optional<QString> ChooseDirectory(const QString& caption, const QString& start,
                                       QWidget* parent) {
    return ChoosePath(caption, start,
                      [&] { return QFileDialog::getExistingDirectory(parent, caption, start); });
}

std::optional<QString> ChooseSaveFile(const QString& caption, const QString& start,
                                      const QString& filter, QWidget* parent) {
    return ChoosePath(caption, start,
                      [&] { return QFileDialog::getSaveFileName(parent, caption, start, filter); });
}

std::optional<QString> ChooseOpenFile(const QString& caption, const QString& start,
                                      const QString& filter, QWidget* parent) {
    return ChoosePath(caption, start,
                      [&] { return QFileDialog::getOpenFileName(parent, caption, start, filter); });
}

namespace dialogscript {

// Replaces answers left over from an earlier script. The callbacks are kept, so they can be set
// before or after this call.
void Install(std::deque<ScriptedAnswer> answers) {
    Script& script = TheScript();
    script.installed = true;
    script.answers = std::move(answers);
    script.asked.clear();
}

// The whileShown callback is dropped here so that it cannot run under the next script.
void Uninstall() {
    Script& script = TheScript();
    script.installed = false;
    script.answers.clear();
    script.whileShown = nullptr;
}

bool Installed() {
    return TheScript().installed;
}

// Refers to the live record: later questions add to it and Install empties it, so copy what must
// last.
const std::vector<AskedMessage>& Asked() {
    return TheScript().asked;
}

// Above zero after a run, it shows that fewer questions were asked than the script expected.
std::size_t Remaining() {
    return TheScript().answers.size();
}

void SetOnExhausted(std::function<void(const std::string& what)> handler) {
    TheScript().onExhausted = std::move(handler);
}

void SetWhileShown(std::function<void()> whileShown) {
    TheScript().whileShown = std::move(whileShown);
}

} // namespace dialogscript

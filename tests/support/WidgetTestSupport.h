// Support for widget tests: a private home for settings and data, the
// program's application object, scripted message boxes and lookup by name.
#pragma once

#include "ui/platform/MessageBox.h"

#include <QString>
#include <QWidget>

#include <deque>
#include <memory>

class TfmMain;

class QObject;

// Runs the Qt Test object `TestClass` inside a KestrinApp on the offscreen
// platform, with HOME, XDG_CONFIG_HOME, XDG_STATE_HOME, XDG_RUNTIME_DIR and
// the documents folder pointed at a fresh temporary directory.
#define KESTRIN_WIDGET_TEST_MAIN(TestClass)                                                        \
    int main(int argc, char** argv) {                                                              \
        return kestrintest::RunWidgetTest(argc, argv, [] {                                         \
            static TestClass test;                                                                 \
            return static_cast<QObject*>(&test);                                                   \
        });                                                                                        \
    }

namespace kestrintest {

int RunWidgetTest(int argc, char** argv, QObject* (*makeTest)());

// The temporary home of this test run, and its settings file.
QString HomeDir();
QString SettingsFile();
// Removes the settings file and everything in the documents folder.
void ResetHome();

// Installs a script of message-box answers for its lifetime. A box asked for
// beyond the script fails the running test.
class ScriptedDialogs final {
  public:
    explicit ScriptedDialogs(std::deque<ScriptedAnswer> answers = {});
    ~ScriptedDialogs();
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    const std::vector<AskedMessage>& Asked() const { return dialogscript::Asked(); }
    // The texts asked, converted to UTF-8 for comparisons.
    QStringList AskedTexts() const;
};

// Types `text` into `widget` as key events, Japanese characters included
// (QTest::keyClicks handles ASCII only); what an input method commits.
void TypeText(QWidget* widget, const QString& text);

ScriptedAnswer Answer(ModalResult result);
ScriptedAnswer Typed(const QString& text);

// A new main window, with the first-run notice (no company name set yet)
// answered if it comes.
std::unique_ptr<TfmMain> NewMainWindow();

// Shows `window` and makes it the active window, as a user finds it after a
// start; false when it does not become active.
bool ShowActive(QWidget& window);

// NewMainWindow(), shown and active; nothing when it does not become active.
std::unique_ptr<TfmMain> StartMainWindow();

// Waits until the main window's focus step (its timer after a page change)
// has run; a fixed wait is too short on a busy machine.
bool FocusStepDone(const TfmMain& main);

// The contents and options pages make their controls when first shown; a
// control looked for in a window is made there as a look at its page would.
void MakePageControls(const QObject* root);

template <typename T> T* Find(const QObject* root, const char* name) {
    const QString objectName = QString::fromLatin1(name);
    if (T* found = root->findChild<T*>(objectName))
        return found;
    MakePageControls(root);
    return root->findChild<T*>(objectName);
}

} // namespace kestrintest

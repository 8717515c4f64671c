/*
 * Gives each widget test program a throwaway home and drives its windows without a person at the
 * keyboard. RunWidgetTest owns the temporary directory and lends it out through one file-wide
 * pointer, so the path helpers work only while it is running. The environment is set before the
 * application object exists, and the test object is made after it. Message boxes are answered from
 * a script held globally in dialogscript, which a ScriptedDialogs object installs and takes out
 * again.
 */
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "ui/doc/ContentsPage.h"
#include "ui/platform/KestrinApp.h"
#include "ui/platform/QtText.h"
#include "ui/settings/OptionsPage.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace kestrintest {
namespace {

// Borrowed from the local in RunWidgetTest and null outside it; HomeDir dereferences it unchecked.
QTemporaryDir* g_home = nullptr;

void PointHomeAt(const QString& dir) {
    const QByteArray home = dir.toLocal8Bit();
    setenv("HOME", home.constData(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
    setenv("XDG_STATE_HOME", (home + "/.local/state").constData(), 1);
    setenv("XDG_RUNTIME_DIR", (home + "/run").constData(), 1);
    setenv("XDG_DOCUMENTS_DIR", (home + "/Documents").constData(), 1);
    // Never the machine's print server: the print server tier starts its own,
    // every other test sees none.
    if (!qEnvironmentVariableIsSet("KESTRIN_CUPS_DIR"))
        setenv("CUPS_SERVER", (home + "/no-print-server.sock").constData(), 1);
    QDir(dir).mkpath(QStringLiteral("run"));
    QFile::setPermissions(dir + QStringLiteral("/run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // ResetHome empties and remakes this folder, so tests can count on its being there.
    QDir(dir).mkpath(QStringLiteral("Documents"));
}

} // namespace

int RunWidgetTest(int argc, char** argv, QObject* (*makeTest)()) {
    // The final 0 keeps a platform already set in the environment, so a run can still be shown on
    // a real display.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir home;
    g_home = &home;
    PointHomeAt(home.path());
    KestrinApp app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Norda"));
    const int result = QTest::qExec(makeTest(), argc, argv);
    g_home = nullptr;
    return result;
}

QString HomeDir() {
    return g_home->path();
}

QString SettingsFile() {
    return HomeDir() + QStringLiteral("/.config/kestrin/Kestrin.INI");
}

void ResetHome() {
    QFile::remove(SettingsFile());
    QDir documents(HomeDir() + QStringLiteral("/Documents"));
    documents.removeRecursively();
    QDir(HomeDir()).mkpath(QStringLiteral("Documents"));
}

ScriptedDialogs::ScriptedDialogs(std::deque<ScriptedAnswer> answers) {
    dialogscript::Install(std::move(answers));
    dialogscript::SetOnExhausted([](const std::string& what) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected dialog: ") + ToQt(what)), __FILE__,
                     __LINE__);
    });
}

ScriptedDialogs::~ScriptedDialogs() {
    // The handler goes first, so no failure is reported through a script that is being removed.
    dialogscript::SetOnExhausted({});
    dialogscript::Uninstall();
}

QStringList ScriptedDialogs::AskedTexts() const {
    QStringList texts;
    for (const AskedMessage& asked : dialogscript::Asked())
        texts << ToQt(asked.text);
    return texts;
}

void TypeText(QWidget* widget, const QString& text) {
    for (const QChar ch : text) {
        // ASCII goes through keyClick, which derives a key code from the character; anything else
        // is sent as bare text with an unknown key.
        if (ch.unicode() < 0x80) {
            QTest::keyClick(widget, ch.toLatin1());
            continue;
        }
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

ScriptedAnswer Answer(ModalResult result) {
    return ScriptedAnswer{result, std::nullopt, std::nullopt};
}

ScriptedAnswer Typed(const QString& text) {
    return ScriptedAnswer{ModalResult::OK, FromQt(text), std::nullopt};
}

std::unique_ptr<TfmMain> NewMainWindow() {
    // The script lives only until the constructor returns, so boxes asked for later need a
    // ScriptedDialogs of the test's own.
    ScriptedDialogs firstRun({Answer(ModalResult::Yes)});
    return std::make_unique<TfmMain>();
}

bool ShowActive(QWidget& window) {
    window.show();
    QApplication::setActiveWindow(&window);
    return QTest::qWaitForWindowActive(&window);
}

std::unique_ptr<TfmMain> StartMainWindow() {
    auto main = NewMainWindow();
    if (!ShowActive(*main))
        return nullptr;
    return main;
}

void MakePageControls(const QObject* root) {
    auto* object = const_cast<QObject*>(root);
    // findChildren never returns the object it is called on, so the root is tried by itself first.
    if (auto* page = qobject_cast<ContentsPage*>(object))
        page->EnsureBuilt();
    if (auto* page = qobject_cast<OptionsPage*>(object))
        page->EnsureBuilt();
    for (ContentsPage* page : object->findChildren<ContentsPage*>())
        page->EnsureBuilt();
    for (OptionsPage* page : object->findChildren<OptionsPage*>())
        page->EnsureBuilt();
}

bool FocusStepDone(const TfmMain& main) {
    const auto* timer = main.findChild<QTimer*>(QStringLiteral("Timer1"));
    // False when the timer is still active after qWaitFor's default timeout.
    return QTest::qWaitFor([timer] { return !timer->isActive(); });
}

} // namespace kestrintest

// Drives the real main window and its dialogs with keys, for the tests of
// whole roads through the program.
#pragma once

#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "core/platform/Cp932.h"
#include "core/platform/IniFile.h"
#include "ui/platform/ByteEdit.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace apptest {

// Works the next modal dialog of type T once it is shown and active, so that
// keys sent to the focused widget reach the dialog; a step that fails
// half-way leaves no dialog open behind it.
template <typename T> void OnNextDialog(std::function<void(T&)> step, int triesLeft = 200) {
    QTimer::singleShot(10, [step = std::move(step), triesLeft]() mutable {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (dialog && dialog->isVisible() && dialog->isActiveWindow()) {
            QPointer<T> shown(dialog);
            step(*dialog);
            if (shown && shown->isVisible())
                shown->reject();
            return;
        }
        if (triesLeft > 0)
            OnNextDialog<T>(std::move(step), triesLeft - 1);
    });
}

// Where typed keys go: the focused widget, else the active window.
inline QWidget* Focused() {
    if (QApplication::focusWidget())
        return QApplication::focusWidget();
    return QApplication::activeWindow();
}

inline QString FocusedName() {
    return Focused() ? Focused()->objectName() : QStringLiteral("(none)");
}

// Types into the focused field and presses Enter.
inline void Enter(const QString& text) {
    kestrintest::TypeText(Focused(), text);
    QTest::keyClick(Focused(), Qt::Key_Return);
}

inline ByteEdit* Field(const TfmMain& main, const char* name) {
    return kestrintest::Find<ByteEdit>(&main, name);
}

inline QString Text(const TfmMain& main, const char* name) {
    const auto* field = Field(main, name);
    return field ? field->text() : QStringLiteral("(no field)");
}

// A fresh home with a data directory, named in the settings file with a
// company name and a tax rate of 10 %.
inline QString FreshDataDirectory() {
    kestrintest::ResetHome();
    const QString data = kestrintest::HomeDir() + QStringLiteral("/Documents/Kestrin");
    QDir().mkpath(data);
    TIniFile ini(SettingsFilePath());
    ini.WriteString("Option", "Meisyo", Sj("株式会社　ケストリン商会"));
    ini.WriteString("Option", "Syohi", "10");
    ini.WriteString("Option", "Drive", data.toStdString());
    return data;
}

// A shown and active main window.
inline std::unique_ptr<TfmMain> StartMain() {
    auto main = std::make_unique<TfmMain>();
    if (!kestrintest::ShowActive(*main))
        return nullptr;
    return main;
}

// The text of a PDF file in its layout, as pdftotext reads it.
inline QString PdfText(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"),
                  {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace apptest

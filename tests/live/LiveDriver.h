// Drives windows on a real X display: keys and mouse buttons go through the X
// server (xdotool's XTEST), so the window manager, the focus and an input
// method see them as they see a user's.
#pragma once

#include "WidgetTestSupport.h"

#include <QGuiApplication>
#include <QProcess>
#include <QStringList>
#include <QTest>

#include <cstdio>
#include <optional>

namespace livetest {

// Set when the display this program needs is not there; main() then ends with
// 77, which the test runner counts as skipped, not passed.
inline bool& TierMissing() {
    static bool missing = false;
    return missing;
}

// The check of initTestCase: false (and the reason printed) when the program
// does not run on an X display.
inline bool OnXDisplay() {
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return true;
    std::fprintf(stderr, "SKIPPED: not on an X display (platform %s); run through run-live.sh\n",
                 qPrintable(QGuiApplication::platformName()));
    TierMissing() = true;
    return false;
}

// Runs a helper program; its standard output, trimmed, or nothing when it
// could not run or failed.
inline std::optional<QString> Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Real key presses to the window that has the X focus, e.g. {"Return"} or
// {"alt+F4"}, then time for the program to take them.
inline bool Keys(const QStringList& keys) {
    const bool sent =
        Run(QStringLiteral("xdotool"),
            QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} +
                keys)
            .has_value();
    QTest::qWait(100);
    return sent;
}

// Typed text (ASCII) to the window that has the X focus.
inline bool TypeKeys(const QString& text) {
    const bool sent =
        Run(QStringLiteral("xdotool"),
            {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text})
            .has_value();
    QTest::qWait(100);
    return sent;
}

// The mouse moved to a point of `widget` and its left button pressed or
// released there.
inline bool MouseTo(const QWidget* widget, QPoint at) {
    const QPoint global = widget->mapToGlobal(at);
    return Run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(global.x()),
                                           QString::number(global.y())})
        .has_value();
}
inline bool MouseButton(bool down) {
    return Run(QStringLiteral("xdotool"),
               {down ? QStringLiteral("mousedown") : QStringLiteral("mouseup"),
                QStringLiteral("1")})
        .has_value();
}

// A click of the left mouse button at a point of `widget`.
inline bool Click(const QWidget* widget, QPoint at) {
    const bool clicked = MouseTo(widget, at) && MouseButton(true) && MouseButton(false);
    QTest::qWait(50);
    return clicked;
}

} // namespace livetest

// The main of a live test: as the widget tests', but a run whose display was
// missing ends with 77 (skipped).
#define KESTRIN_LIVE_TEST_MAIN(TestClass)                                                          \
    int main(int argc, char** argv) {                                                              \
        const int failed = kestrintest::RunWidgetTest(argc, argv, [] {                             \
            static TestClass test;                                                                 \
            return static_cast<QObject*>(&test);                                                   \
        });                                                                                        \
        return failed == 0 && livetest::TierMissing() ? 77 : failed;                               \
    }

// The program itself run as its own process, as a user runs it from a
// terminal with no desktop session; the test target defines KESTRIN_BINARY.
#pragma once

#include "WidgetTestSupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace kestrintest {

struct Outcome {
    int exitCode = -1; // -1 when it did not end by itself
    QString out;
    QString err;
};

// Starts the program in the test home without a display or a chosen platform;
// `extra` adds to its environment.
inline void StartKestrin(QProcess& process, const QStringList& arguments,
                         const QProcessEnvironment& extra = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    env.insert(extra);
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(HomeDir());
    process.start(QStringLiteral(KESTRIN_BINARY), arguments);
}

inline Outcome RunKestrin(const QStringList& arguments) {
    QProcess process;
    StartKestrin(process, arguments);
    if (!process.waitForFinished(60000))
        return {};
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

} // namespace kestrintest

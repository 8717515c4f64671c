// The program's own options, run as its own process: --version, an argument
// it does not know, and Qt's options, which are Qt's to take.
#include "KestrinProcess.h"
#include "WidgetTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace kestrintest;

namespace {

// The usage after the message, as --help shows it.
const QString kUsageStart =
    QStringLiteral("使い方: kestrin [--pdf SLOT KIND FILE | --help | --version]");

// Whether `process` holds the lock file of the running copy open, which it
// does only once it has taken the lock, on its way to the window.
bool HoldsTheRunningCopyLock(const QProcess& process) {
    const QString lock = qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/Norda.lock");
    const QDir fds(QStringLiteral("/proc/%1/fd").arg(process.processId()));
    for (const QFileInfo& fd : fds.entryInfoList(QDir::Files | QDir::System))
        if (fd.symLinkTarget() == lock)
            return true;
    return false;
}

} // namespace

class CommandLineTest final : public QObject {
    Q_OBJECT

  private slots:
    void init() { ResetHome(); }

    // The version the build gives, with no display needed.
    void versionIsPrinted() {
        const Outcome run = RunKestrin({"--version"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("kestrin " KESTRIN_PROJECT_VERSION "\n"));
        QCOMPARE(run.err, QString());
    }

    void helpListsEveryOptionAndExitStatus() {
        const Outcome run = RunKestrin({"--help"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.out.startsWith(kUsageStart), qPrintable(run.out));
        for (const char* line : {"  --version             バージョンを表示します。",
                                 "終了コード: 0 印字できた, 1 印字できなかった, 2 引数の誤り,",
                                 "3 印字できたが控えの PDF か発行済み書類の記録を保存できなかった",
                                 "3 書き出せたが控えの XML か発行済み書類の記録を保存できなかった"})
            QVERIFY2(run.out.contains(QString::fromUtf8(line)), line);
    }

    void unknownArgumentGivesTheUsage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("unknown");
        // The platform is chosen as an option of Qt's, which Qt takes first.
        const QStringList offscreen{"-platform", "offscreen"};
        QTest::newRow("long option") << offscreen + QStringList{"--frobnicate"} << "--frobnicate";
        QTest::newRow("short option") << offscreen + QStringList{"-x"} << "-x";
        QTest::newRow("file name") << offscreen + QStringList{"SAVE001.DAT"} << "SAVE001.DAT";
        // As a session manager restarts the program, and a style chosen.
        QTest::newRow("after Qt's own")
            << offscreen + QStringList{"-style", "Fusion", "--session", "restart-1", "--frobnicate"}
            << "--frobnicate";
    }

    // The window does not open; the usage goes to standard error with 2.
    void unknownArgumentGivesTheUsage() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, unknown);
        const Outcome run = RunKestrin(arguments);
        QCOMPARE(run.exitCode, 2);
        QCOMPARE(run.out, QString());
        QVERIFY2(run.err.startsWith(QStringLiteral("kestrin: 使えない引数です: ") + unknown +
                                    QStringLiteral("\n\n") + kUsageStart),
                 qPrintable(run.err));
    }

    // Options Qt takes leave nothing for the program: the window starts.
    void qtOptionsAloneStartTheWindow() {
        QProcess window;
        StartKestrin(window,
                     {"-platform", "offscreen", "-style", "Fusion", "--session", "restart-1"});
        QVERIFY(window.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(
            HoldsTheRunningCopyLock(window) || window.state() == QProcess::NotRunning, 60000);
        QVERIFY2(window.state() == QProcess::Running,
                 qPrintable(QString::fromUtf8(window.readAllStandardError())));
        window.kill();
        QVERIFY(window.waitForFinished());
    }
};

KESTRIN_WIDGET_TEST_MAIN(CommandLineTest)
#include "CommandLineTest.moc"

// kestrin --verify and --export-issued as their own process, over the Issued
// folder of the default data directory: a clean archive exits 0, a changed
// copy exits 1 naming its row, bad arguments exit 2, and a period's export
// holds its rows, copies and the report, or refuses a folder in use.
#include "IssuedRow.h"
#include "KestrinProcess.h"
#include "WidgetTestSupport.h"

#include "core/files/IssuedCopies.h"
#include "core/store/IssuedFolderStore.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace kestrintest;

namespace {

// Runs the program's archive commands as a process of their own and checks exit codes, messages
// and written files. IssueThree fills the Issued folder directly through the store, and the
// commands then work on that same folder under the test's home. The tests cover an untouched and a
// changed archive, arguments that are refused, and the export of one period.
std::string DataDir() {
    return (HomeDir() + QStringLiteral("/Documents/Kestrin")).toStdString();
}

QByteArray Read(const std::string& path) {
    QFile file(QString::fromStdString(path));
    // A file that cannot be opened reads as empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void Write(const std::string& path, const QByteArray& bytes) {
    QFile file(QString::fromStdString(path));
    // A failure here marks the test as failed but returns from Write alone; the calling test goes
    // on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Three documents: one in November, two in December.
std::vector<std::string> IssueThree() {
    TIssuedFolderStore store(DataDir());
    std::vector<std::string> copies;
    // The last day of November and the first and last days of December, so that a December period
    // has a row on each of its limits and one just outside.
    const char* const times[] = {"2026-11-30 09:00:00", "2026-12-01 09:00:00",
                                 "2026-12-31 18:00:00"};
    for (int n = 0; n < 3; ++n) {
        TIssueRow row = SampleIssuedRow("A-" + std::to_string(n + 1));
        row.IssuedAt = times[n];
        // Each copy has its own contents, and the file names are returned in order of issue, so
        // index 1 belongs to A-2.
        copies.push_back(store.Append(row, "%PDF-1.4 copy " + std::to_string(n)).copyFile);
    }
    return copies;
}

} // namespace

class ArchiveCommandLineTest final : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        // The data directory lies under the home, so it is made after the reset.
        ResetHome();
        QDir().mkpath(QString::fromStdString(DataDir()));
    }

    void aChangedCopyIsNamedAndExitsWith1() {
        const std::vector<std::string> copies = IssueThree();
        // Shows that the archive passes as issued, so the later exit code 1 comes from the changed
        // byte.
        const Outcome clean = RunKestrin({"--verify"});
        QCOMPARE(clean.err, QString());
        QCOMPARE(clean.exitCode, 0);

        const std::string path = IssuedDir(DataDir()) + "/" + copies[1];
        QByteArray bytes = Read(path);
        // Turns the F of "%PDF" into X. The length stays the same, so the change shows only in the
        // contents.
        bytes[3] = 'X';
        Write(path, bytes);
        const Outcome found = RunKestrin({"--verify"});
        QCOMPARE(found.exitCode, 1);
        // Row 3 of the file: the heading is row 1, A-1 row 2 and A-2, the changed one, row 3.
        QVERIFY2(found.err.contains(QString::fromUtf8("issued.csv の 3 行目（2026-12-01 09:00:00")),
                 qPrintable(found.err));
        // November's rows alone are as issued; the chain runs from the start.
        QCOMPARE(RunKestrin({"--verify", "2026-11-01", "2026-11-30"}).exitCode, 0);
        // A period of a single day includes that day: the row issued at 09:00 is found.
        QCOMPARE(RunKestrin({"--verify", "2026-12-01", "2026-12-01"}).exitCode, 1);
    }

    void badArgumentsExitWith2_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("one day") << QStringList{"--verify", "2026-12-01"};
        // Rightly written, but February has no 30th day, so the form alone is not enough.
        QTest::newRow("no such day") << QStringList{"--verify", "2026-02-30", "2026-03-01"};
        QTest::newRow("backwards") << QStringList{"--verify", "2026-12-31", "2026-12-01"};
        // Eight digits without hyphens are refused although they would name a real day.
        QTest::newRow("not a day") << QStringList{"--verify", "20261201", "2026-12-31"};
        QTest::newRow("no folder") << QStringList{"--export-issued", "2026-12-01", "2026-12-31"};
        QTest::newRow("no period") << QStringList{"--export-issued", "out"};
    }
    void badArgumentsExitWith2() {
        QFETCH(QStringList, arguments);
        const Outcome run = RunKestrin(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.contains(QString::fromUtf8("の形で指定して下さい")), qPrintable(run.err));
    }

    void aPeriodIsExportedWithItsCopiesAndReport() {
        const std::vector<std::string> copies = IssueThree();
        // The folder is given as a relative name and is looked for under the home below.
        const Outcome run = RunKestrin({"--export-issued", "2026-12-01", "2026-12-31", "out"});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        const std::string out = (HomeDir() + QStringLiteral("/out")).toStdString();
        const TIssueLogRead log = ReadIssueLog(Read(out + "/issued.csv").toStdString());
        // Both limits belong to the period: A-2 is from its first day and A-3 from its last.
        QCOMPARE(log.rows.size(), std::size_t{2});
        QCOMPARE(std::string(log.rows[0].Seiri), std::string("A-2"));
        QCOMPARE(std::string(log.rows[1].Seiri), std::string("A-3"));
        // The exported list begins with the UTF-8 byte order mark.
        QVERIFY(Read(out + "/issued.csv").startsWith("\xEF\xBB\xBF"));
        // Starts at 1 to pass over November's copy, which must be absent from the export. The
        // others must match the originals byte for byte.
        for (int n = 1; n < 3; ++n)
            QCOMPARE(Read(out + "/Issued/" + copies[static_cast<std::size_t>(n)]),
                     Read(IssuedDir(DataDir()) + "/" + copies[static_cast<std::size_t>(n)]));
        QVERIFY(!QFile::exists(QString::fromStdString(out + "/Issued/" + copies[0])));
        const QString report = QString::fromUtf8(Read(out + "/検証結果.txt"));
        QVERIFY2(report.contains(QString::fromUtf8("2 件を確かめました")), qPrintable(report));
        QVERIFY2(report.contains(QString::fromUtf8("すべての記録と控えが記録どおりです")),
                 qPrintable(report));

        // A folder in use is refused, and left as it is.
        const QStringList entries = QDir(QString::fromStdString(out)).entryList();
        // Another valid period into the same folder, so the refusal is due to what the folder
        // already holds.
        const Outcome again = RunKestrin({"--export-issued", "2026-11-01", "2026-11-30", "out"});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(QString::fromUtf8("空ではありません")), qPrintable(again.err));
        QCOMPARE(QDir(QString::fromStdString(out)).entryList(), entries);
        // The name begins with a dot, so hidden entries have to be listed too; neither the export
        // nor the refusal may leave such a folder behind.
        QCOMPARE(QDir(HomeDir()).entryList({".kestrin-export-*"}, QDir::AllEntries | QDir::Hidden),
                 QStringList());
    }
};

KESTRIN_WIDGET_TEST_MAIN(ArchiveCommandLineTest)
#include "ArchiveCommandLineTest.moc"

// kestrin --import-customers/--import-items and --export-customers/
// --export-items as their own process: a file read whole or not at all, each
// bad row named, and a written file read back to the same bytes.
#include "KestrinProcess.h"
#include "WidgetTestSupport.h"

#include "core/platform/Cp932.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace kestrintest;

namespace {

// The tests write under HomeDir() but hand the process bare names such as "in.csv", so they rely
// on it resolving a relative path there.
QString InHome(const char* name) {
    return HomeDir() + QLatin1Char('/') + QString::fromLatin1(name);
}

// A failed QVERIFY leaves only this helper, not the calling test. No text mode is set, so the CR
// LF pairs reach the disk unaltered.
void Write(const QString& path, const std::string& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
}

// A file that cannot be opened reads as empty, so a missing export fails the comparison with
// non-empty expected bytes.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The rows stand in the order of their readings, K001 (ﾎ) before A100 (ﾐ), not of their codes.
// Only the fields holding a comma or a line break are quoted. As the export is compared byte for
// byte, an edit here has to keep to the form the export writes.
const std::string kCustomers =
    "\xEF\xBB\xBF"
    "得意先コード,郵便番号,宛名1,宛名2,氏名,フリガナ,敬称,電話番号,"
    "メール,登録番号,電子インボイス宛先,締日,メモ\r\n"
    "K001,,,,株式会社北星商事,ﾎｸｾｲｼｮｳｼﾞ,,,,,,20,\r\n"
    "A100,530-0001,大阪府大阪市北区梅田1-1-1,\"梅田ビル, 5階\",有限会社　南風,"
    "ﾐﾅﾐｶｾﾞ,御中,06-1234-5678,a@example.jp,T9234567890123,"
    "0188:1234567890123,末,\"月末締め\r\n翌月払い\"\r\n";

} // namespace

class MasterCommandLineTest final : public QObject {
    Q_OBJECT

  private slots:
    // Runs before each test function. The bad row test needs it: its export must show an empty
    // item list.
    void init() {
        ResetHome();
        QDir().mkpath(HomeDir() +
                      QStringLiteral("/Documents/Kestrin")); // the default data directory
    }

    // Written back in the order of the readings, byte for byte; a Shift-JIS
    // file with its columns in another order is read too.
    void importedCustomersExportToTheSameFile() {
        Write(InHome("in.csv"), kCustomers);
        const Outcome imported = RunKestrin({"--import-customers", "in.csv"});
        QCOMPARE(imported.err, QString());
        QCOMPARE(imported.exitCode, 0);
        const Outcome exported = RunKestrin({"--export-customers", "out.csv"});
        QCOMPARE(exported.err, QString());
        QCOMPARE(exported.exitCode, 0);
        QCOMPARE(Read(InHome("out.csv")), QByteArray::fromStdString(kCustomers));

        // Two columns, name first. In the export the code is column 1 and the name column 5, hence
        // three empty fields between them. The row is searched for, not compared whole, because
        // the earlier import went into the same home.
        Write(InHome("sjis.csv"), Sj("氏名,得意先コード\r\n青空商会,B001\r\n"));
        QCOMPARE(RunKestrin({"--import-customers", "sjis.csv"}).exitCode, 0);
        QCOMPARE(RunKestrin({"--export-customers", "out.csv"}).exitCode, 0);
        QVERIFY(Read(InHome("out.csv")).contains(QStringLiteral("B001,,,,青空商会").toUtf8()));
    }

    void aBadRowImportsNothingAndIsNamed() {
        Write(InHome("items.csv"), "商品コード,品名,単価,軽減税率,色\r\nA-1,ボールペン,120,1,黒\r\n"
                                   "A-2,ノート,12x,0,白\r\nA-1,消しゴム,80,2,\r\n");
        const Outcome run = RunKestrin({"--import-items", "items.csv"});
        QCOMPARE(run.exitCode, 1);
        for (const char* named : {"列「色」は使いません", "3 行目: 単価", "4 行目: 軽減税率",
                                  "4 行目: 商品コード[A-1]は 2 行目にもあります"})
            QVERIFY2(run.err.contains(QString::fromUtf8(named)), qPrintable(run.err));
        QCOMPARE(RunKestrin({"--export-items", "out.csv"}).exitCode, 0);
        QCOMPARE(Read(InHome("out.csv")),
                 QByteArray("\xEF\xBB\xBF") +
                     QStringLiteral("商品コード,品名,フリガナ,単価,軽減税率,メモ\r\n").toUtf8());
    }

    void badArgumentsExitWith2() {
        // No path, one path too many, and an empty path. Such misuse exits with 2, while a file
        // that cannot be read or has bad rows exits with 1.
        for (const QStringList& arguments :
             {QStringList{"--import-customers"}, QStringList{"--export-items", "a.csv", "b.csv"},
              QStringList{"--import-items", ""}}) {
            const Outcome run = RunKestrin(arguments);
            QCOMPARE(run.exitCode, 2);
            QVERIFY(run.err.startsWith(QStringLiteral("kestrin: ")));
        }
    }

    void aMissingFileFailsWith1() {
        const Outcome run = RunKestrin({"--import-customers", "none.csv"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("none.csv を読めません")), qPrintable(run.err));
    }
};

KESTRIN_WIDGET_TEST_MAIN(MasterCommandLineTest)
#include "MasterCommandLineTest.moc"

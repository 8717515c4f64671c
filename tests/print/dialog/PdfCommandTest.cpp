// kestrin --pdf SLOT KIND FILE, run as its own process in a private home
// without a display: each kind of a document with both rates printed whole
// (texts, their places, no two words on top of each other), and each way the
// command can fail, with its message and without touching FILE.
#include "FaultSteps.h"
#include "KestrinProcess.h"
#include "SilentServer.h"
#include "WidgetTestSupport.h"

#include "core/db/SqliteConnection.h"
#include "core/doc/Document.h"
#include "core/files/DataFile.h"
#include "core/files/IndexFile.h"
#include "core/files/IssuedCopies.h"
#include "core/files/SlotSave.h"
#include "core/platform/Cp932.h"
#include "core/platform/IniFile.h"
#include "core/platform/InstanceLock.h"
#include "core/settings/StoredSettings.h"
#include "core/store/AccountDatabase.h"
#include "core/store/DbIssueStore.h"
#include "core/store/LocalHistory.h"
#include "core/store/ServerMode.h"
#include "ui/print/CommandSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cmath>
#include <sys/stat.h>

using namespace kestrintest;

namespace {

// One word with its box as pdftotext reports it. Y grows downwards, so top is smaller than bottom;
// LineAt converts the millimetres of the form layout to these points.
struct Word {
    QString text;
    double left; // points from the page's top-left corner
    double top;
    double right;
    double bottom;
};

// Collects the words of all pages in the order pdftotext gives them, without noting the page. If
// the tool fails the list is empty, which Overlaps would accept, so callers check first that there
// are words.
std::vector<Word> WordsOf(const QString& pdf) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    process.waitForFinished(60000);
    const QString html = QString::fromUtf8(process.readAllStandardOutput());
    // Groups 1 to 4 are the box in points, group 5 the text up to the next tag. The pattern is
    // static so that it is compiled only once.
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // The text is still HTML here; the conversion turns entities such as &amp; back into the
        // printed characters.
        words.push_back({QTextDocumentFragment::fromHtml(m.captured(5)).toPlainText(),
                         m.captured(1).toDouble(), m.captured(2).toDouble(),
                         m.captured(3).toDouble(), m.captured(4).toDouble()});
    }
    return words;
}

// The words of one printed line joined by single blanks, from the first word
// at (x, y) millimetres on; empty when no word starts there.
QString LineAt(const std::vector<Word>& words, double xMm, double yMm) {
    // An inch is 25.4 mm or 72 points, so x = 110 mm becomes about 311.8 points.
    const double x = xMm * 72 / 25.4;
    const double y = yMm * 72 / 25.4;
    std::vector<const Word*> line;
    // A word belongs to the line if its top is within 0.8 points (about 0.28 mm) of y. Words
    // further left are dropped, but there is no limit on the right, so the result runs to the last
    // word of that row.
    for (const Word& w : words)
        if (std::abs(w.top - y) < 0.8 && w.left > x - 0.8)
            line.push_back(&w);
    // The order of pdftotext need not run from left to right, and both the check of the first word
    // and the joined text depend on it.
    std::sort(line.begin(), line.end(),
              [](const Word* a, const Word* b) { return a->left < b->left; });
    // The leftmost remaining word must start at x itself. Otherwise a text that had moved to the
    // right would still be found and its shift would go unnoticed.
    if (line.empty() || std::abs(line.front()->left - x) > 0.8)
        return {};
    QStringList texts;
    for (const Word* w : line)
        texts << w->text;
    return texts.join(QLatin1Char(' '));
}

// Returns each overlapping pair once, as "a / b", so that a failed comparison with the empty list
// shows the words concerned. Pages are not told apart: words at the same place on two pages would
// count as meeting.
QStringList Overlaps(const std::vector<Word>& words) {
    QStringList found;
    for (std::size_t i = 0; i < words.size(); ++i)
        for (std::size_t j = i + 1; j < words.size(); ++j) {
            const Word& a = words[i];
            const Word& b = words[j];
            // The boxes must overlap in both directions. The comparisons are strict, so boxes that
            // only touch do not count: with a ending at 20 and b starting at 20, b.left < a.right
            // is false.
            if (a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                found << a.text + QStringLiteral(" / ") + b.text;
        }
    return found;
}

// The amount is worked out here, for example 10 × 120 = 1,200. With keigen set, the line counts
// towards the reduced rate and its name is printed with ※ on the slips.
TLineRec Line(const char* name, std::int32_t suryo, std::int32_t tanka, bool keigen) {
    TLineRec line;
    line.Hinmei = Sj(name);
    line.Suryo = suryo;
    line.Tanka = tanka;
    line.Kingaku = suryo * tanka;
    line.Keigen = keigen;
    return line;
}

// Standard lines of 1,200 and 3,000 (tax 420), reduced lines of 1,500 and
// 1,080 (tax 206), nothing carried over.
TDocument MixedDocument() {
    // The sums the tests expect come from here: 1,200 + 3,000 = 4,200 plus 420 tax gives 4,620,
    // and 1,500 + 1,080 = 2,580 plus 206 tax (206.4 without the fraction) gives 2,786.
    TDocument doc;
    THeadRec& head = doc.Doc.Head;
    head.Seiri = "B-77";
    // Numbers in the head are texts padded with blanks on the left, as the amounts below are too.
    head.Date_yy = " 7";
    head.Date_mm = " 3";
    head.Date_dd = "31";
    head.Atena1 = Sj("札幌市中央区北1条西2-3");
    head.Simei = Sj("喫茶ほしぞら");
    head.Zenkai = "       0";
    head.Nyukin = "       0";
    head.Biko2 = Sj("月末締め");
    // The index decides the printed row. Both standard lines enclose the reduced ones, so the sums
    // of each rate can come out right only by Keigen, not by position.
    doc.Doc.Lines[0] = Line("ボールペン", 10, 120, false);
    doc.Doc.Lines[1] = Line("お茶", 5, 300, true);
    doc.Doc.Lines[2] = Line("弁当", 2, 540, true);
    doc.Doc.Lines[3] = Line("コピー用紙", 6, 500, false);
    return doc;
}

// The settings file is written as raw bytes, so its Japanese values must already be CP932 when
// they are put in.
QByteArray Cp932(const char* utf8) {
    return QByteArray::fromStdString(Sj(utf8));
}

// WriteSettings passes this folder to the command as Drive. Slots, index and Issued folder all lie
// below it.
QString DataDir() {
    return HomeDir() + QStringLiteral("/data");
}

// Settings of a registered issuer at 10 % and 8 %, data in ~/data, no
// printer set-up stored yet.
void WriteSettings(const QByteArray& extra = {}) {
    QDir().mkpath(QFileInfo(SettingsFile()).path());
    QFile ini(SettingsFile());
    // Opening for writing empties the file, so a second call within a test replaces the settings
    // from init and does not add to them.
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The extra text follows the Drive line directly. It therefore still belongs to [Option] until
    // it opens a section of its own, and it must bring its own line ends.
    ini.write("[Option]\r\nMeisyo=" + Cp932("北星工業株式会社") +
              "\r\nAdrs1=" + Cp932("東京都港区芝公園4-2-8") +
              "\r\nTelno=TEL 03-1234-5678\r\nFuri1=" + Cp932("みずほ銀行 芝支店 普通1234567") +
              "\r\nSyohi=10\r\nSyohi2=8\r\nTourokuno=T7123456789012\r\nDrive=" +
              QFile::encodeName(DataDir()) + "\r\n" + extra);
}

// Writes the document as SAVE and the slot number, such as SAVE001.DAT. WriteDataFile returns an
// error text that is empty on success; comparing it as a string shows the reason when the write
// fails.
void WriteSlot(const char* slot, const TDocument& doc) {
    QDir().mkpath(DataDir());
    QCOMPARE(QString::fromStdString(
                 datafile::WriteDataFile(doc, QFile::encodeName(DataDir()).toStdString(), slot)),
             QString());
}

} // namespace

class PdfCommandTest final : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        ResetHome();
        // Takes the Issued folder with its log along, so each test counts rows and copies from
        // zero.
        QDir(DataDir()).removeRecursively();
        QDir home(HomeDir());
        // Hidden files are removed too, because failsWithAMessage compares the full list of files
        // in the home, and one left by an earlier test would make it fail.
        for (const QString& file : home.entryList(QDir::Files | QDir::Hidden))
            QVERIFY(home.remove(file));
        WriteSettings();
        WriteSlot("001", MixedDocument());
    }

    // Each row pairs the KIND word of the command line with the opening sentence that only this
    // form prints.
    void printsEachKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("lead");
        QTest::newRow("estimate") << "mitsumori"
                                  << "下記の通り御見積り申し上げます。";
        QTest::newRow("delivery") << "nouhin"
                                  << "下記の通り納品致しました。";
        QTest::newRow("invoice") << "seikyu"
                                 << "下記の通り御請求致します。";
        QTest::newRow("total") << "goukei"
                               << "毎度ありがとうございます。下記の通り御請求致します。";
    }

    // With no printer set-up stored the dialog's defaults hold: tax included,
    // the first company set, B5 slips and a plain A4 total invoice.
    void printsEachKind() {
        QFETCH(QString, kind);
        QFETCH(QString, lead);
        const QString pdf = HomeDir() + QStringLiteral("/out.pdf");
        const Outcome run = RunKestrin({"--pdf", "001", kind, "out.pdf"});
        QCOMPARE(run.exitCode, 0);
        // A print that succeeds in full says nothing; even a copy that could not be kept would
        // show up here.
        QCOMPARE(run.err, QString());
        const std::vector<Word> words = WordsOf(pdf);
        QVERIFY(!words.empty());
        QCOMPARE(Overlaps(words), QStringList());

        QStringList all;
        for (const Word& w : words)
            all << w.text;
        // The sentence must equal a whole word of the page. A search in the joined text would not
        // do, since the total invoice's sentence contains that of the invoice.
        QVERIFY2(all.contains(lead), qPrintable(all.join(QLatin1Char(' '))));
        const QString text = all.join(QLatin1Char(' '));
        if (kind == QLatin1String("goukei")) {
            // Layout X 130 − 20, Y 41; the rows of each rate under the boxes.
            QCOMPARE(LineAt(words, 110, 41), QStringLiteral("登録番号：T7123456789012"));
            QCOMPARE(LineAt(words, 110, 36), QStringLiteral("北星工業株式会社"));
            // The amounts include tax: 4,200 + 420 = 4,620 and 2,580 + 206 = 2,786.
            QCOMPARE(LineAt(words, 5, 86),
                     QStringLiteral("10%対象 ¥4,620 消費税 ¥420 8%対象 ¥2,786 消費税 ¥206"));
            // The same row appears again 105 mm further down, at 191 mm. Only its first 12
            // characters, the rate and its amount, are compared.
            QCOMPARE(LineAt(words, 5, 86 + 105).left(12), QStringLiteral("10%対象 ¥4,620"));
            // The mark belongs to single item lines, which the total invoice does not list.
            QVERIFY(!text.contains(QStringLiteral("※")));
        } else {
            // Layout X + 15.
            QCOMPARE(LineAt(words, 99, 39), QStringLiteral("北星工業株式会社"));
            QCOMPARE(LineAt(words, 99, 44), QStringLiteral("登録番号：T7123456789012"));
            // Name, quantity, unit price and amount of the first line. Rows are 6 mm apart, so the
            // next two are at 104 and 110 mm.
            QCOMPARE(LineAt(words, 18, 98), QStringLiteral("ボールペン 10 120 1,200"));
            QCOMPARE(LineAt(words, 18, 104), QStringLiteral("お茶※ 5 300 1,500"));
            QCOMPARE(LineAt(words, 18, 110), QStringLiteral("弁当※ 2 540 1,080"));
            QCOMPARE(LineAt(words, 18, 206), QStringLiteral("10%対象 ¥4,620 消費税 ¥420"));
            // The row of the reduced rate also carries the note that explains ※.
            QCOMPARE(LineAt(words, 18, 212),
                     QStringLiteral("8%対象 ¥2,786 消費税 ¥206 ※は軽減税率(8%)対象"));
        }
    }

    // A PDF needs no print server: one that takes connections and never
    // answers is not even connected to, and the page is printed whole.
    void printsWithoutTouchingAPrintServerThatNeverAnswers() {
        SilentServer server;
        QVERIFY(server.Listening());
        QProcessEnvironment env;
        env.insert(QStringLiteral("CUPS_SERVER"), server.Address());
        QProcess process;
        StartKestrin(process, {"--pdf", "001", "mitsumori", "silent.pdf"}, env);
        QVERIFY2(process.waitForFinished(30000), "kestrin --pdf waits for the print server");
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
        QCOMPARE(server.Connections(), 0);

        const std::vector<Word> words = WordsOf(HomeDir() + QStringLiteral("/silent.pdf"));
        QCOMPARE(Overlaps(words), QStringList());
        QCOMPARE(LineAt(words, 99, 39), QStringLiteral("北星工業株式会社"));
        QCOMPARE(LineAt(words, 18, 98), QStringLiteral("ボールペン 10 120 1,200"));
        QCOMPARE(LineAt(words, 18, 206), QStringLiteral("10%対象 ¥4,620 消費税 ¥420"));
    }

    // Nor does it load the print system or the widgets: the loader's own
    // account of the libraries it opens names none of them.
    void loadsNoPrintSystemAndNoWidgets() {
#ifdef KESTRIN_SANITIZED
        QSKIP("a sanitizer build links what its checks name; the plain build is checked");
#endif
        QProcessEnvironment env;
        env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        QProcess process;
        StartKestrin(process, {"--pdf", "001", "mitsumori", "libraries.pdf"}, env);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitCode(), 0);
        const QString loaded = QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(loaded.contains(QStringLiteral("libQt6Gui.so")), qPrintable(loaded.left(2000)));
        for (const char* library :
             {"libcups.so", "libQt6PrintSupport.so", "libQt6Widgets.so", "libQt6Charts.so"})
            QVERIFY2(!loaded.contains(QLatin1String(library)), library);
    }

    void noWordsMeetOnAnyForm_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("form");
        // Detail forms run from 0 to 3 and total forms from 0 to 4, nine runs in all. A form type
        // added to the program needs its number added here to be checked.
        for (int meisai = 0; meisai < 4; ++meisai)
            QTest::addRow("slip %d", meisai) << "seikyu"
                                             << "Meisai=" + QByteArray::number(meisai);
        for (int goukei = 0; goukei < 5; ++goukei)
            QTest::addRow("total %d", goukei)
                << "goukei"
                << "Goukei=" + QByteArray::number(goukei) + "\r\nPrnPos=2";
    }

    // Every form type, the stretched A4 slips and the adjustment row included.
    void noWordsMeetOnAnyForm() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, form);
        // Replaces the settings from init. The rows carry no final line end, so it is added here.
        WriteSettings(form + "\r\n");
        TDocument doc = MixedDocument();
        // A value other than zero is needed to bring the adjustment row onto the form. The
        // document goes to slot 003, so slot 001 stays as init wrote it.
        doc.Adjust = -500;
        WriteSlot("003", doc);
        QCOMPARE(RunKestrin({"--pdf", "003", kind, "form.pdf"}).exitCode, 0);
        const std::vector<Word> words = WordsOf(HomeDir() + QStringLiteral("/form.pdf"));
        // An empty or nearly empty page would have no overlaps and pass the next check.
        QVERIFY(words.size() > 20);
        QCOMPARE(Overlaps(words), QStringList());
    }

    void usesTheStoredPrintSetUp_data() {
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<QByteArray>("paper");
        QTest::addColumn<QString>("printedOn");
        // By default this slip is printed on B5, so A4 in the result shows that the stored paper
        // was used.
        QTest::newRow("A4 kept for a B5 slip")
            << QByteArray("Meisai=0") << QByteArray("9") << "(A4)";
        // B5 cannot hold the A4 form: the form's own paper.
        QTest::newRow("B5 gives way to A4") << QByteArray("Meisai=3") << QByteArray("13") << "(A4)";
    }

    // The print set-up stored by the dialog is used, fitted to the form.
    void usesTheStoredPrintSetUp() {
        QFETCH(QByteArray, form);
        QFETCH(QByteArray, paper);
        QFETCH(QString, printedOn);
        // The form setting comes before the [Print1] heading and so stays in [Option]; the other
        // way round it would be read as part of the print set-up.
        WriteSettings(form + "\r\n[Print1]\r\nDeviceName=PDF\r\nPaperSize=" + paper +
                      "\r\nPaperWidth=0\r\nPaperLength=0\r\nOrientation=1\r\nDefaultSource=0\r\n"
                      "PrintQuality=0\r\n");
        QCOMPARE(RunKestrin({"--pdf", "001", "seikyu", "set-up.pdf"}).exitCode, 0);
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {HomeDir() + QStringLiteral("/set-up.pdf")});
        info.waitForFinished(60000);
        // For a known paper size pdfinfo adds the name in parentheses to the page size, and that
        // name is what the rows expect.
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(text.contains(printedOn), qPrintable(text));
    }

    // A running window holds the single-copy lock; the command reads and
    // writes nothing the window owns, so it runs beside it.
    void runsBesideARunningCopy() {
        // Held until the end of the test, so the command runs while the lock is taken.
        const TInstanceLock running("Norda");
        // If the lock were not held, the run below would prove nothing about running beside a
        // window.
        QVERIFY(running.Acquired());
        QCOMPARE(RunKestrin({"--pdf", "001", "nouhin", "beside.pdf"}).exitCode, 0);
        QVERIFY(QFile::exists(HomeDir() + QStringLiteral("/beside.pdf")));
    }

    // A save into the slot killed between the renames of its data file and
    // its index is ended before the slot is read: the index row then tells
    // of the document the data file holds.
    void endsASaveKilledBetweenItsRenames() {
        const std::string dataPath = QFile::encodeName(DataDir()).toStdString();
        indexfile::Rows rows = indexfile::EmptyList().rows;
        rows[0] = indexfile::SavedRow("001", "2027/01/02", Sj("ほしぞら三月分"));
        const auto save = [&] {
            (void)slotsave::SaveSlot(MixedDocument(), dataPath, "001", rows, 0);
        };
        const std::vector<std::string> steps = RecordSteps(save);
        const auto lastRename = std::find(steps.rbegin(), steps.rend(), "rename").base();
        QVERIFY(QFile::remove(DataDir() + QStringLiteral("/INDEX.DAT")));
        QVERIFY(KillBeforeStep(std::size_t(lastRename - steps.begin()), save));
        QVERIFY(!QFile::exists(DataDir() + QStringLiteral("/INDEX.DAT")));

        QCOMPARE(RunKestrin({"--pdf", "001", "nouhin", "ended.pdf"}).exitCode, 0);
        const indexfile::List list = indexfile::ReadIndexFile(dataPath, "");
        QCOMPARE(
            QString::fromStdString(cp932::ToUtf8(indexfile::RowComment(list.rows[0]))).trimmed(),
            QStringLiteral("ほしぞら三月分"));
        QCOMPARE(QDir(DataDir()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"INDEX.DAT", "Kestrin.db", "SAVE001.DAT"}));
    }

    // As after a print from the dialog: the PDF kept byte for byte, with its
    // row in the log of issued documents naming the slot.
    void keepsACopyOfWhatItPrinted() {
        QCOMPARE(RunKestrin({"--pdf", "001", "seikyu", "kept.pdf"}).exitCode, 0);
        const std::string dataPath = QFile::encodeName(DataDir()).toStdString();
        const TLoadedIssueLog loaded = LoadIssueLog(dataPath);
        // Must come before front(), which is undefined on an empty list.
        QCOMPARE(loaded.log.rows.size(), std::size_t{1});
        const TIssueRowView& row = loaded.log.rows.front();
        QCOMPARE(QString::fromStdString(std::string(row.Kind)), QStringLiteral("請求明細書"));
        QCOMPARE(QString::fromStdString(std::string(row.Slot)), QStringLiteral("001"));
        // The reduced rate in the row comes from Syohi2=8 in the settings.
        QCOMPARE(QString::fromStdString(std::string(row.KeigenRate)), QStringLiteral("8"));
        // CopyFile is relative to the Issued folder and both parts are file name bytes, so they
        // are joined first and decoded as one path.
        QFile copy(QFile::decodeName(
            QByteArray::fromStdString(IssuedDir(dataPath) + "/" + std::string(row.CopyFile))));
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QFile printed(HomeDir() + QStringLiteral("/kept.pdf"));
        QVERIFY(printed.open(QIODevice::ReadOnly));
        QCOMPARE(copy.readAll(), printed.readAll());
    }

    // In the local mode the issue is on record in the data directory's
    // database as soon as the command ends, with the copy's bytes, and
    // twice when printed twice.
    void recordsTheIssueInTheDatabaseAtOnce() {
        const std::string dataPath = QFile::encodeName(DataDir()).toStdString();
        for (const char* file : {"first.pdf", "second.pdf"})
            QCOMPARE(RunKestrin({"--pdf", "001", "seikyu", file}).exitCode, 0);
        const TLoadedIssueLog log = LoadIssueLog(dataPath);
        db::TSqliteConnection connection(TLocalHistory::DatabasePath(dataPath));
        TDbIssueStore records(connection, "Kestrin.db");
        const TLoadedIssueLog recorded = records.Query();
        QCOMPARE(recorded.log.rows.size(), std::size_t{2});
        QCOMPARE(log.log.rows.size(), std::size_t{2});
        QFile printed(HomeDir() + QStringLiteral("/second.pdf"));
        QVERIFY(printed.open(QIODevice::ReadOnly));
        QVERIFY(RowOf(recorded.log.rows[1]) == RowOf(log.log.rows[1]));
        QCOMPARE(QByteArray::fromStdString(records.ReadCopy(recorded.log.rows[1]).value_or("")),
                 printed.readAll());
    }

    // Where the data directory has its account book, an invoice of a
    // customer is recorded at the amount it prints; an estimate is not.
    void recordsTheInvoiceInTheAccountBook() {
        const std::string dataPath = QFile::encodeName(DataDir()).toStdString();
        TDocument customers = MixedDocument();
        customers.Doc.Head.K_code = "K0042";
        WriteSlot("001", customers);
        TAccountBook(dataPath).Store();
        QCOMPARE(RunKestrin({"--pdf", "001", "mitsumori", "estimate.pdf"}).exitCode, 0);
        QCOMPARE(RunKestrin({"--pdf", "001", "seikyu", "invoice.pdf"}).exitCode, 0);
        TAccountBook book(dataPath);
        const std::vector<TAccountEntry> entries = book.Store().Entries(std::nullopt);
        QCOMPARE(entries.size(), std::size_t{1});
        const TStoredSettings settings =
            ReadStoredSettings(TIniFile(SettingsFile().toStdString()), [](const std::string&) {});
        const TDocument doc =
            commandsupport::LoadDocument(settings, TServerMode(settings.Database), "001");
        QCOMPARE(entries[0].Customer, std::string("K0042"));
        QCOMPARE(entries[0].Amount, std::int64_t{doc.AccSeikyu});
        QVERIFY(entries[0].Amount != 0);
    }

    // A credit note of the mixed document for the sales of March: its title,
    // its date and the original sale's period, each rate's amount and tax
    // once; its record says what it is and its amount lowers the account.
    void printsACreditNote() {
        const std::string dataPath = QFile::encodeName(DataDir()).toStdString();
        TDocument returned = MixedDocument();
        returned.Doc.Head.K_code = "K0042";
        WriteSlot("001", returned);
        TAccountBook(dataPath).Store();
        const Outcome run = RunKestrin(
            {"--pdf", "001", "henkan", "credit.pdf", "--original", "2026-03-01..2026-03-31"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        const std::vector<Word> words = WordsOf(HomeDir() + QStringLiteral("/credit.pdf"));
        QCOMPARE(Overlaps(words), QStringList());
        const auto lineFrom = [&words](const QString& first) {
            for (const Word& w : words)
                if (w.text == first)
                    return LineAt(words, w.left * 25.4 / 72, w.top * 25.4 / 72);
            return QString();
        };
        QCOMPARE(lineFrom(QStringLiteral("適格返還請求書")), QStringLiteral("適格返還請求書"));
        QCOMPARE(lineFrom(QStringLiteral("（返品・値引き）")), QStringLiteral("（返品・値引き）"));
        // The stamp box's titles follow on the same line; the wave dash
        // comes back as either of its code points.
        QString original = lineFrom(QStringLiteral("元の取引日"));
        original.replace(QChar(0x301C), QChar(0xFF5E));
        QVERIFY2(
            original.startsWith(QStringLiteral("元の取引日 令和 8年 3月 1日～令和 8年 3月31日 検")),
            qPrintable(original));
        QString all;
        for (const Word& w : words)
            all += w.text;
        QVERIFY2(all.contains(QStringLiteral("7年3月31日")), qPrintable(all));
        QCOMPARE(LineAt(words, 99, 44), QStringLiteral("登録番号：T7123456789012"));
        QCOMPARE(LineAt(words, 18, 206), QStringLiteral("10%対象 ¥4,620 消費税 ¥420"));
        QCOMPARE(LineAt(words, 18, 212),
                 QStringLiteral("8%対象 ¥2,786 消費税 ¥206 ※は軽減税率(8%)対象"));
        QCOMPARE(lineFrom(QStringLiteral("返")).remove(QLatin1Char(' ')),
                 QStringLiteral("返還金額¥７,４０６-（消費税込）"));

        const TLoadedIssueLog loaded = LoadIssueLog(dataPath);
        QCOMPARE(loaded.log.rows.size(), std::size_t{1});
        const TIssueRowView& row = loaded.log.rows.front();
        QCOMPARE(QString::fromStdString(std::string(row.Kind)), QStringLiteral("返還請求書"));
        QCOMPARE(QString::fromStdString(std::string(row.TaxIncluded)), QStringLiteral("7406"));
        const std::vector<TAccountEntry> entries =
            TAccountBook(dataPath).Store().Entries(std::nullopt);
        QCOMPARE(entries.size(), std::size_t{1});
        QCOMPARE(entries[0].What, TAccountEntry::Type::Credit);
        QCOMPARE(entries[0].Amount, std::int64_t{7406});
    }

    void keepsNoCopyWhenTheSettingsSaySo() {
        WriteSettings("Hikae=0\r\n");
        QCOMPARE(RunKestrin({"--pdf", "001", "goukei", "only.pdf"}).exitCode, 0);
        QVERIFY(QFile::exists(HomeDir() + QStringLiteral("/only.pdf")));
        // Not even the Issued folder may be created when copies are turned off.
        QVERIFY(!QDir(QFile::decodeName(QByteArray::fromStdString(
                          IssuedDir(QFile::encodeName(DataDir()).toStdString()))))
                     .exists());
    }

    // The PDF stands and the command ends with 3 (printed, not kept); the
    // message tells on lines of its own that the copy was not kept, with no
    // carriage return that would let a terminal write its lines over each other.
    void copyNotKeptIsToldOnLinesOfTheirOwn() {
        QFile blocker(DataDir() + QStringLiteral("/Issued")); // a file where the folder goes
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const Outcome run = RunKestrin({"--pdf", "001", "seikyu", "told.pdf"});
        QCOMPARE(run.exitCode, 3);
        QVERIFY(QFile::exists(HomeDir() + QStringLiteral("/told.pdf")));
        QVERIFY2(!run.err.contains(QLatin1Char('\r')), qPrintable(run.err));
        const QStringList lines = run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() >= 3, qPrintable(run.err));
        QCOMPARE(lines[0], QStringLiteral(
                               "kestrin: 印字は済みましたが、控えの PDF を保存できませんでした。"));
        QVERIFY2(lines[1].startsWith(DataDir() + QStringLiteral("/Issued")), qPrintable(lines[1]));
    }

    // A script that checks the exit status must not take the document for
    // one on record: a copy kept without its log row ends with 3 as well.
    void logRowNotWrittenExitsWithThree() {
        QVERIFY(QDir().mkpath(DataDir() + QStringLiteral("/Issued/issued.csv"))); // a folder
        const Outcome run = RunKestrin({"--pdf", "001", "seikyu", "unlogged.pdf"});
        QCOMPARE(run.exitCode, 3);
        QVERIFY(QFile::exists(HomeDir() + QStringLiteral("/unlogged.pdf")));
        QVERIFY2(run.err.startsWith(QStringLiteral(
                     "kestrin: 印字は済みましたが、発行済み書類の記録に書き込めませんでした。")),
                 qPrintable(run.err));
    }

    // A cut-short last row moved out of the log is a notice: the issue itself
    // is on record, so the command succeeds.
    void tornLastRowIsToldAndTheIssueStillSucceeds() {
        QVERIFY(QDir().mkpath(DataDir() + QStringLiteral("/Issued")));
        QFile log(DataDir() + QStringLiteral("/Issued/issued.csv"));
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("\xEF\xBB\xBF\xE7\x99\xBA\xE8\xA1\x8C\xE6\x97\xA5\r\nhalf,ro");
        log.close();
        const Outcome run = RunKestrin({"--pdf", "001", "seikyu", "torn.pdf"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY2(run.err.contains(QStringLiteral("の最後の行が書きかけのまま終わっていたため")),
                 qPrintable(run.err));
    }

    // A new account or a cron job with another HOME has no settings file: the
    // defaults would issue an invoice without the issuer, its registration
    // number and the right tax. Nothing is printed or kept.
    void missingSettingsPrintNothing() {
        const QString defaultData = HomeDir() + QStringLiteral("/Documents/Kestrin");
        QVERIFY(QDir().mkpath(defaultData));
        QVERIFY(datafile::WriteDataFile(MixedDocument(),
                                        QFile::encodeName(defaultData).toStdString(), "005")
                    .empty());
        QVERIFY(QFile::remove(SettingsFile()));
        const Outcome run = RunKestrin({"--pdf", "005", "seikyu", "unset.pdf"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("kestrin: 設定ファイル ") + SettingsFile() +
                                    QStringLiteral(" がありません。")),
                 qPrintable(run.err));
        QVERIFY(!QFile::exists(HomeDir() + QStringLiteral("/unset.pdf")));
        QVERIFY(!QDir(defaultData + QStringLiteral("/Issued")).exists());
        QVERIFY(!QFile::exists(SettingsFile()));
    }

    // Settings that cannot be read would print the slot without the issuer
    // and its registration number: the command prints nothing and says why.
    void unreadableSettingsPrintNothing() {
        // Without readable settings the command cannot learn Drive. A valid slot 001 is also
        // placed in this folder, so that a refusal cannot come from a slot missing there.
        QDir defaultData(HomeDir() + QStringLiteral("/Documents/Kestrin"));
        QVERIFY(defaultData.mkpath(QStringLiteral(".")));
        QVERIFY(datafile::WriteDataFile(MixedDocument(),
                                        QFile::encodeName(defaultData.path()).toStdString(), "001")
                    .empty());
        // The file from init must go first, since no folder can be made under a name that a file
        // holds.
        QVERIFY(QFile::remove(SettingsFile()));
        QVERIFY(QDir().mkpath(SettingsFile())); // a folder where the file goes
        const Outcome run = RunKestrin({"--pdf", "001", "seikyu", "unset.pdf"});
        // Removed before the checks, because a failed check returns at once and would leave the
        // folder where the next init has to write the settings file.
        QVERIFY(QDir().rmdir(SettingsFile()));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("kestrin: 設定ファイル ") + SettingsFile() +
                                    QStringLiteral(" を読み込めません。")),
                 qPrintable(run.err));
        QVERIFY(!QFile::exists(HomeDir() + QStringLiteral("/unset.pdf")));
    }

    // As the print commands of the window: a registration number of the
    // wrong form is mended before anything prints, never silently left off.
    void malformedRegistrationNumberPrintsNothing() {
        QFile ini(SettingsFile());
        QVERIFY(ini.open(QIODevice::ReadOnly));
        // Only the number changes, to a T with 5 digits where 13 are required; the rest of the
        // settings stays valid, so nothing else can cause the refusal.
        const QByteArray text = ini.readAll().replace("T7123456789012", "T12345");
        ini.close();
        QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(text);
        ini.close();
        const Outcome run = RunKestrin({"--pdf", "001", "seikyu", "wrong.pdf"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(
                     QStringLiteral("登録番号[T12345]は「T」と13桁の数字で入力して下さい。")),
                 qPrintable(run.err));
        QVERIFY(!QFile::exists(HomeDir() + QStringLiteral("/wrong.pdf")));
    }

    void formTypeNotChosenPrintsNothing_data() {
        QTest::addColumn<QByteArray>("setting");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        QTest::newRow("no total invoice form") << QByteArray("Goukei=-1") << "goukei"
                                               << "Goukei";
        QTest::newRow("no such detail slip form") << QByteArray("Meisai=7") << "nouhin"
                                                  << "Meisai";
    }

    void formTypeNotChosenPrintsNothing() {
        QFETCH(QByteArray, setting);
        QFETCH(QString, kind);
        QFETCH(QString, key);
        WriteSettings(setting + "\r\n");
        const Outcome run = RunKestrin({"--pdf", "001", kind, "empty.pdf"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("[Option] %1 に使える様式がない").arg(key)),
                 qPrintable(run.err));
        QVERIFY(!QFile::exists(HomeDir() + QStringLiteral("/empty.pdf")));
        // A refused print is not recorded either: there is neither a copy nor a log.
        QVERIFY(!QDir(DataDir() + QStringLiteral("/Issued")).exists());
    }

    // QtTest calls this before init, so only paths are put together here; the files themselves are
    // made later, in the test.
    void ownFilesAreNeverPrintedOver_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("the slot printed") << DataDir() + QStringLiteral("/SAVE001.DAT");
        QTest::newRow("the index") << DataDir() + QStringLiteral("/INDEX.DAT");
        QTest::newRow("the settings") << SettingsFile();
        QTest::newRow("the log of issued documents")
            << DataDir() + QStringLiteral("/Issued/issued.csv");
    }

    // A FILE naming one of the program's own files by mistake leaves it byte
    // for byte; only an earlier PDF is replaced.
    void ownFilesAreNeverPrintedOver() {
        QFETCH(QString, file);
        // This print also creates issued.csv, which one of the rows then names as FILE, and it
        // leaves the PDF that the last part of the test replaces.
        QCOMPARE(RunKestrin({"--pdf", "001", "seikyu", "earlier.pdf"}).exitCode, 0);
        QFile index(DataDir() + QStringLiteral("/INDEX.DAT"));
        QVERIFY(index.open(QIODevice::WriteOnly));
        // An index entry of 78 characters plus the line end, 80 bytes in all.
        index.write(QByteArray("001").leftJustified(78, ' ') + "\r\n");
        index.close();
        QFile own(file);
        QVERIFY(own.open(QIODevice::ReadOnly));
        const QByteArray before = own.readAll();
        own.close();
        // With an empty file the comparison after the run could not show that the contents
        // survived.
        QVERIFY(!before.isEmpty());

        const Outcome run = RunKestrin({"--pdf", "001", "seikyu", file});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(
            run.err.contains(QStringLiteral("PDF ではないファイルがあるため、上書きしません。")),
            qPrintable(run.err));
        // Opened anew after the run, so that the bytes compared are those now on disk.
        QVERIFY(own.open(QIODevice::ReadOnly));
        QCOMPARE(own.readAll(), before);

        // The other half of the rule: an existing PDF may be replaced. The kind differs from the
        // first print, so the delivery sentence below can only come from the new one.
        QCOMPARE(RunKestrin({"--pdf", "001", "nouhin", "earlier.pdf"}).exitCode, 0);
        QStringList words;
        for (const Word& w : WordsOf(HomeDir() + QStringLiteral("/earlier.pdf")))
            words << w.text;
        QVERIFY(words.contains(QStringLiteral("下記の通り納品致しました。")));
    }

    // A named pipe is no file to print into; the command neither reads from
    // it nor waits for it, and says so rather than blame a drive.
    void namedPipeIsRefusedAtOnce() {
        const QString pipe = HomeDir() + QStringLiteral("/pipe.pdf");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        const Outcome run = RunKestrin({"--pdf", "001", "seikyu", "pipe.pdf"});
        QVERIFY(QFile::remove(pipe));
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.err,
                 QStringLiteral("kestrin: ファイル ") + pipe +
                     QStringLiteral(" に書き込めません。\n通常のファイルではありません。\n"));
    }

    // The kept copies are never printed over, nor is a print put among them.
    void nothingIsPrintedIntoTheKeptCopies() {
        QCOMPARE(RunKestrin({"--pdf", "001", "seikyu", "first.pdf"}).exitCode, 0);
        const std::string dataPath = QFile::encodeName(DataDir()).toStdString();
        const TLoadedIssueLog loaded = LoadIssueLog(dataPath);
        QCOMPARE(loaded.log.rows.size(), std::size_t{1});
        const QString copy = QFile::decodeName(QByteArray::fromStdString(
            IssuedDir(dataPath) + "/" + std::string(loaded.log.rows.front().CopyFile)));
        QFile kept(copy);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        const QByteArray before = kept.readAll();
        kept.close();
        const QString copyDir = QFileInfo(copy).path();

        // The three targets are the kept copy itself, a new name beside it in the year's folder,
        // and a new name directly in the Issued folder.
        for (const QString& file : {copy, copyDir + QStringLiteral("/new.pdf"),
                                    DataDir() + QStringLiteral("/Issued/new.pdf")}) {
            const Outcome run = RunKestrin({"--pdf", "001", "nouhin", file});
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(
                run.err.contains(QStringLiteral("発行済み書類の控えの置き場所には印字しません。")),
                qPrintable(run.err));
        }
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), before);
        // Still just the first copy: the three refused prints put nothing beside it, and the next
        // check shows that they added no row to the log.
        QCOMPARE(QDir(copyDir).entryList(QDir::Files).size(), 1);
        QCOMPARE(LoadIssueLog(dataPath).log.rows.size(), std::size_t{1});
    }

    void printsWithTheChoicesGivenElseThoseOfTheLastPrint_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("taxShown");
        QTest::addColumn<QString>("company");
        const QByteArray second = "[Option2]\r\nMeisyo=" + Cp932("北星 大阪支店") + "\r\n";
        const QString first = QStringLiteral("北星工業株式会社");
        const QString branch = QStringLiteral("北星 大阪支店");
        QTest::newRow("nothing stored") << QStringList{} << second << "消費税込" << first;
        QTest::newRow("tax excluded given")
            << QStringList{"--tax", "excl"} << second << "消費税別" << first;
        QTest::newRow("tax excluded stored")
            << QStringList{} << second + "[Print1]\r\nTaxIncluded=0\r\n"
            << "消費税別" << first;
        QTest::newRow("given over stored") << QStringList{"--tax", "incl", "--company", "1"}
                                           << second + "[Print1]\r\nTaxIncluded=0\r\nCompany=2\r\n"
                                           << "消費税込" << first;
        QTest::newRow("second set given")
            << QStringList{"--company", "2"} << second << "消費税込" << branch;
        QTest::newRow("second set stored") << QStringList{} << second + "[Print1]\r\nCompany=2\r\n"
                                           << "消費税込" << branch;
        QTest::newRow("second set stored but gone")
            << QStringList{} << QByteArray("[Print1]\r\nCompany=2\r\n") << "消費税込" << first;
        QTest::newRow("the other family's choice")
            << QStringList{} << second + "[Print2]\r\nTaxIncluded=0\r\nCompany=2\r\n"
            << "消費税込" << first;
    }

    void printsWithTheChoicesGivenElseThoseOfTheLastPrint() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, stored);
        QFETCH(QString, taxShown);
        QFETCH(QString, company);
        WriteSettings(stored);
        const Outcome run = RunKestrin(QStringList{"--pdf", "001", "seikyu", "out.pdf"} + options);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
        QString text;
        for (const Word& w : WordsOf(HomeDir() + QStringLiteral("/out.pdf")))
            text += w.text + QLatin1Char(' ');
        QVERIFY2(text.contains(taxShown), qPrintable(text));
        QVERIFY2(text.contains(company), qPrintable(text));
    }

    // A registered issuer's total invoice on a pre-printed form is printed,
    // and standard error says that it is no qualified invoice.
    void formWithoutTheRatesIsToldNoQualifiedInvoice() {
        WriteSettings("Goukei=2\r\n");
        const Outcome run = RunKestrin({"--pdf", "001", "goukei", "out.pdf"});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err,
                 QStringLiteral("kestrin: 合計請求書の様式 HISAGO GB1147 は税率ごとの合計を印字しな"
                                "いため、適格請求書になりません。適格請求書としては、様式「ｵﾘｼﾞﾅﾙ "
                                "Ａ４縦」の合計請求書を請求明細書と合わせてお使い下さい。\n"));
        QVERIFY(QFile::exists(HomeDir() + QStringLiteral("/out.pdf")));
    }

    void helpListsTheCommand() {
        const Outcome run = RunKestrin({"--help"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains(QStringLiteral("--pdf SLOT KIND FILE")));
        for (const char* word :
             {"mitsumori", "nouhin", "seikyu", "goukei", "henkan", "--original", "001 から 100"})
            QVERIFY2(run.out.contains(QString::fromUtf8(word)), word);
    }

    void failsWithAMessage_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString form = QStringLiteral("--pdf SLOT KIND FILE の形で指定して下さい。");
        const QString slot = QStringLiteral("SLOT は 001 から 100 までの3桁の番号で指定して下さい");
        QTest::newRow("nothing") << QStringList{"--pdf"} << 2 << form;
        QTest::newRow("no file") << QStringList{"--pdf", "001", "seikyu"} << 2 << form;
        QTest::newRow("too many") << QStringList{"--pdf", "001", "seikyu", "a.pdf", "b.pdf"} << 2
                                  << form;
        QTest::newRow("slot 000") << QStringList{"--pdf", "000", "seikyu", "out.pdf"} << 2 << slot;
        QTest::newRow("slot 101") << QStringList{"--pdf", "101", "seikyu", "out.pdf"} << 2 << slot;
        QTest::newRow("slot 1") << QStringList{"--pdf", "1", "seikyu", "out.pdf"} << 2 << slot;
        QTest::newRow("slot word") << QStringList{"--pdf", "abc", "seikyu", "out.pdf"} << 2 << slot;
        QTest::newRow("kind") << QStringList{"--pdf", "001", "invoice", "out.pdf"} << 2
                              << QStringLiteral(
                                     "KIND は mitsumori, nouhin, seikyu, goukei, henkan");
        QTest::newRow("empty file") << QStringList{"--pdf", "001", "seikyu", ""} << 2
                                    << QStringLiteral("FILE (書き込む PDF ファイル)");
        QTest::newRow("missing slot") << QStringList{"--pdf", "005", "seikyu", "out.pdf"} << 1
                                      << QStringLiteral("指定されたデータファイルが存在しません。");
        QTest::newRow("damaged slot") << QStringList{"--pdf", "002", "goukei", "out.pdf"} << 1
                                      << QStringLiteral("が壊れているため、読み込めません。");
        QTest::newRow("unwritable file") << QStringList{"--pdf", "001", "seikyu", "blocker/out.pdf"}
                                         << 1 << QStringLiteral("に書き込めません。");
        QTest::newRow("tax value")
            << QStringList{"--pdf", "001", "seikyu", "out.pdf", "--tax", "in"} << 2
            << QStringLiteral("--tax は incl (税込み) か excl (税別) で指定"
                              "して下さい: in");
        QTest::newRow("company value")
            << QStringList{"--pdf", "001", "seikyu", "out.pdf", "--company", "0"} << 2
            << QStringLiteral("--company は 1 (自社情報1) か 2 (自社情報2) で指定して下さい: 0");
        QTest::newRow("option without value")
            << QStringList{"--pdf", "001", "seikyu", "out.pdf", "--tax"} << 2 << form;
        QTest::newRow("unknown option")
            << QStringList{"--pdf", "001", "seikyu", "out.pdf", "--rate", "8"} << 2
            << QStringLiteral("使えない引数です: --rate");
        QTest::newRow("credit note without its original sale")
            << QStringList{"--pdf", "001", "henkan", "out.pdf"} << 2
            << QStringLiteral("henkan (返還請求書) には --original で元の取引の日付を指定");
        QTest::newRow("original sale no day")
            << QStringList{"--pdf", "001", "henkan", "out.pdf", "--original", "2026-02-30"} << 2
            << QStringLiteral("--original は元の取引の日付 YYYY-MM-DD か期間");
        QTest::newRow("original sale ending before it begins")
            << QStringList{"--pdf",   "001",        "henkan",
                           "out.pdf", "--original", "2026-03-31..2026-03-01"}
            << 2 << QStringLiteral("--original は元の取引の日付 YYYY-MM-DD か期間");
        QTest::newRow("original sale of an invoice")
            << QStringList{"--pdf", "001", "seikyu", "out.pdf", "--original", "2026-03-01"} << 2
            << QStringLiteral("--original は henkan (返還請求書) にだけ指定できます。");
        QTest::newRow("no second company set")
            << QStringList{"--pdf", "001", "seikyu", "out.pdf", "--company", "2"} << 1
            << QStringLiteral("自社情報2 (設定ファイルの [Option2]) がないため --company 2 では");
    }

    // Nothing is written on failure: FILE, if it is there, stays as it was.
    void failsWithAMessage() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        // The damaged slot, the blocker and out.pdf are set up for every row, so that the list of
        // files at the end is the same for all.
        QFile damaged(DataDir() + QStringLiteral("/SAVE002.DAT"));
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a data file\r\n");
        damaged.close();
        QFile blocker(HomeDir() + QStringLiteral("/blocker")); // a file where a folder should be
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        QFile kept(HomeDir() + QStringLiteral("/out.pdf"));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write("kept");
        kept.close();

        const Outcome run = RunKestrin(arguments);
        QCOMPARE(run.exitCode, exitCode);
        // Every failure begins with the program's name, whatever its exit code.
        QVERIFY2(run.err.startsWith(QStringLiteral("kestrin: ")), qPrintable(run.err));
        QVERIFY2(run.err.contains(message), qPrintable(run.err));
        // Reopened to read what is on disk after the run. The list of names checked afterwards is
        // in alphabetical order, the default of entryList.
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("kept"));
        // No temporary file is left behind either.
        QCOMPARE(QDir(HomeDir()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"blocker", "out.pdf"}));
    }
};

// As the Q_OBJECT class is defined in this .cpp file, the .moc include that follows must stay.
KESTRIN_WIDGET_TEST_MAIN(PdfCommandTest)
#include "PdfCommandTest.moc"

// Printing through the print dialog to real queues of a private CUPS server
// (tests/cups/run-cups.sh): what CUPS received — paper, orientation, job
// name, source — and what came out of the queue.
#include "SampleDocument.h"
#include "WidgetTestSupport.h"

#include "core/platform/Cp932.h"
#include "core/platform/IniFile.h"
#include "core/print/PrintJob.h"
#include "core/session/MainState.h"
#include "core/store/IssuedFolderStore.h"
#include "ui/platform/QtText.h"
#include "ui/print/Inji.h"
#include "ui/print/Printer.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>

#include <cups/cups.h>

#include <cmath>
#include <functional>

using namespace kestrintest;

namespace {

QString CupsDir() {
    return qEnvironmentVariable("KESTRIN_CUPS_DIR");
}

QString OutputFile(const QString& queue) {
    return CupsDir() + QStringLiteral("/out/") + queue +
           (queue.endsWith(QLatin1String("pdf")) ? QStringLiteral(".pdf") : QStringLiteral(".ps"));
}

QByteArray Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().data());
    return process.readAllStandardOutput();
}

// The page log's rows of one queue: "queue job key=value ...".
QStringList PageLogRows(const QString& queue) {
    QFile file(CupsDir() + QStringLiteral("/log/page_log"));
    QStringList rows;
    if (!file.open(QIODevice::ReadOnly))
        return rows;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QString row = QString::fromUtf8(line);
        if (row.startsWith(queue + QLatin1Char(' ')))
            rows << row;
    }
    return rows;
}

QString Attribute(const QString& row, const QString& name) {
    const QRegularExpression value(QStringLiteral("(?:^| )%1=(\\S*)").arg(name));
    const QString found = value.match(row).captured(1);
    return found == QLatin1String("-") ? QString() : found;
}

// The job name is the one attribute with blanks in it; it stands before media=.
QString JobName(const QString& row) {
    const QRegularExpression name(QStringLiteral(" job-name=(.*) media="));
    const QString found = name.match(row).captured(1);
    return found == QLatin1String("-") ? QString() : found;
}

// Waits for the queue's next job to be done: its page logged and no job of
// the queue left waiting or running.
QString WaitForJob(const QString& queue, qsizetype rowsBefore) {
    QString row;
    for (int i = 0; i < 300 && row.isEmpty(); ++i) {
        const QStringList rows = PageLogRows(queue);
        if (rows.size() > rowsBefore &&
            Run(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue}).trimmed().isEmpty())
            row = rows.last();
        else
            QTest::qWait(100);
    }
    return row;
}

QSizeF PageSizeInPoints(const QString& pdf) {
    static const QRegularExpression size(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts"));
    const auto match = size.match(QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {pdf})));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble())
                            : QSizeF();
}

QStringList WordsOf(const QString& pdf) {
    const QString html = QString::fromUtf8(Run(QStringLiteral("pdftotext"), {"-bbox", pdf, "-"}));
    static const QRegularExpression word(QStringLiteral("<word [^>]*>([^<]*)</word>"));
    QStringList words;
    for (auto it = word.globalMatch(html); it.hasNext();)
        words << QTextDocumentFragment::fromHtml(it.next().captured(1)).toPlainText();
    return words;
}

// Detail slips on B5, the total invoice on plain A4.
TMainState FilledState(int kind) {
    return SamplePrintState(kind, 0, 0, 0, HomeDir().toStdString() + "/Documents");
}

void StoreQueue(const char* section, const QString& queue, int paper) {
    TIniFile ini(SettingsFilePath());
    ini.WriteString(section, "DeviceName", FromQt(queue).value_or(std::string()));
    ini.WriteString(section, "PaperSize", std::to_string(paper));
    ini.WriteString(section, "Orientation", "1");
}

// Every word of the drawing list's texts that the PDF must show.
QStringList MissingTexts(const TMainState& state, const TfmInji& dialog, const QString& pdf) {
    const auto device = Printer().MakeDevice();
    TPrintJob job{&state.Document,      &state.Options,      &state.Run,
                  state.PrnKind,        dialog.TaxChoice(),  dialog.CompanyChoice(),
                  device->resolution(), device->resolution()};
    // Compatibility forms compared as one: the queue's PDF driver writes
    // "￥" back as "¥".
    const QString words = WordsOf(pdf).join(QString()).normalized(QString::NormalizationForm_KC);
    QStringList missing;
    for (const DrawOp& op : DrawPrintJob(job).ops) {
        const auto* text = std::get_if<TextOp>(&op);
        if (!text)
            continue;
        static const QRegularExpression blanks(QStringLiteral("[ \u3000]+"));
        for (const QString& word : ToQt(text->text).split(blanks, Qt::SkipEmptyParts))
            if (!words.contains(word.normalized(QString::NormalizationForm_KC)))
                missing << word;
    }
    return missing;
}

// Runs a CUPS command on the private server; false when it failed.
bool Cups(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitCode() == 0;
}

QString IssuedDir(const TMainState& state) {
    return QString::fromStdString(state.DataPath) + QStringLiteral("/Issued");
}

// Every file under the folder of kept copies.
QStringList KeptFiles(const TMainState& state) {
    QStringList files;
    QDirIterator it(IssuedDir(state), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// Prints the state's document through the dialog to `queue`, answering the
// message boxes with `answers`; the texts asked.
QStringList PrintTo(const QString& queue, TMainState& state, std::deque<ScriptedAnswer> answers) {
    const bool goukei = state.PrnKind == PrintKind::Goukei;
    StoreQueue(goukei ? "Print2" : "Print1", queue, goukei ? 9 : 13);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return {QStringLiteral("the dialog was not shown")};
    ScriptedDialogs script(std::move(answers));
    QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
    return script.AskedTexts();
}

// Opens ﾌﾟﾘﾝﾀ詳細 of the print dialog and its プロパティ, lets `onProperties`
// work on the properties page, and confirms both with OK.
void SetUpWithProperties(TfmInji& dialog, std::function<void(QDialog& properties)> onProperties) {
    QTimer::singleShot(0, [onProperties] {
        auto* setup = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        QVERIFY(setup);
        QTimer::singleShot(0, [onProperties, setup] {
            auto* properties = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(properties && properties != setup);
            onProperties(*properties);
            properties->accept();
            setup->accept();
        });
        setup->findChild<QPushButton*>(QStringLiteral("properties"))->click();
    });
    QTest::mouseClick(Find<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
}

// Clicks the page's tab `title` and returns the option field in the row
// labelled `label` there (the PPD's own words).
QComboBox* AdvancedOption(QDialog& properties, const QString& title, const QString& label) {
    auto* tabs = properties.findChild<QTabWidget*>(QStringLiteral("tabs"));
    if (!tabs)
        return nullptr;
    QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        if (bar->tabText(i).remove(QLatin1Char('&')) == title)
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
    }
    for (QFormLayout* form : tabs->currentWidget()->findChildren<QFormLayout*>()) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* text = form->itemAt(row, QFormLayout::LabelRole);
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            auto* name = text ? qobject_cast<QLabel*>(text->widget()) : nullptr;
            if (name && name->text() == label && field && field->widget())
                return field->widget()->findChild<QComboBox*>();
        }
    }
    return nullptr;
}

QComboBox* MediaSourceField(QDialog& properties) {
    return AdvancedOption(properties, QStringLiteral("Advanced"), QStringLiteral("Media Source"));
}

// Steps through the field with the arrow keys until it shows `text`.
void ChooseByKeys(QComboBox& field, const QString& text) {
    field.setFocus();
    while (field.currentIndex() > 0)
        QTest::keyClick(&field, Qt::Key_Up);
    while (field.currentText() != text && field.currentIndex() < field.count() - 1)
        QTest::keyClick(&field, Qt::Key_Down);
}

// Prints from a new print dialog without opening its set-up; the queue's page
// log row of the job.
// Presses ＯＫ of the print dialog, asking no message box, and waits for the
// queue's job: its page log row, empty when none came.
QString PressOkAndWaitForJob(TfmInji& dialog, const QString& queue) {
    const qsizetype rowsBefore = PageLogRows(queue).size();
    {
        ScriptedDialogs none;
        QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
    }
    return WaitForJob(queue, rowsBefore);
}

QString PrintFromNewDialog(TMainState& state, const QString& queue) {
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    dialog.show();
    if (!QTest::qWaitForWindowExposed(&dialog))
        return QString();
    return PressOkAndWaitForJob(dialog, queue);
}

// The InputSlot the driver set up the printer's output with, as the
// PostScript of the queue's last job says; the page log cannot show the
// media-col CUPS takes it from.
QString InputSlotPrinted(const QString& queue) {
    QFile file(OutputFile(queue));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    static const QRegularExpression feature(QStringLiteral("%%BeginFeature: \\*InputSlot (\\S+)"));
    return feature.match(QString::fromLatin1(file.readAll())).captured(1);
}

} // namespace

class CupsPrintTest final : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (CupsDir().isEmpty())
            QSKIP("no private print server: run this test through tests/cups/run-cups.sh");
    }
    void init() {
        ResetHome();
        ResetPrinter(std::make_unique<TPrinter>(QPrinterInfo::availablePrinterNames(),
                                                QPrinterInfo::defaultPrinterName()));
    }

    void printGoesToTheQueueOnTheFormsPaperWithItsName_data();
    void printGoesToTheQueueOnTheFormsPaperWithItsName();
    void queueThatRefusesJobsKeepsNoCopyAndNoRow();
    void pausedQueueHoldsTheJobAndTheCopyIsKept();
    void setupConfirmedUnchangedKeepsTheStoredPaper_data();
    void setupConfirmedUnchangedKeepsTheStoredPaper();
    void propertiesShowTheStoredPaperAndTakeWhatTheUserChose();
    void sourceChosenInPropertiesGoesWithEveryPrintAndIsStored_data();
    void sourceChosenInPropertiesGoesWithEveryPrintAndIsStored();
    void storedSourceIsShownAndKeptWhenTheSetupIsConfirmed();
    void setupOffersNoOptionThatThePrintWouldDrop_data();
    void setupOffersNoOptionThatThePrintWouldDrop();
    void storedQueueThatIsGoneIsNamedAndTheDefaultShown();
    void queueDeletedAfterTheDialogOpenedIsNamedAndNothingKept();
    void printServiceStoppedIsNamedWithTheQueueTheDialogShowed();
};

void CupsPrintTest::printGoesToTheQueueOnTheFormsPaperWithItsName_data() {
    QTest::addColumn<QString>("queue");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("media");
    QTest::addColumn<QString>("jobName");
    QTest::addColumn<QSizeF>("paperMm");
    for (const char* queue : {"kestrin-pdf", "kestrin-ps"}) {
        QTest::addRow("invoice slip on B5 to %s", queue)
            << QString::fromLatin1(queue) << 3 << QStringLiteral("B5") // the PPD's JIS B5
            << QStringLiteral("請求明細書 A-1024") << QSizeF(182, 257);
        QTest::addRow("total invoice on A4 to %s", queue)
            << QString::fromLatin1(queue) << 4 << QStringLiteral("A4")
            << QStringLiteral("合計請求書 A-1024") << QSizeF(210, 297);
    }
}

void CupsPrintTest::printGoesToTheQueueOnTheFormsPaperWithItsName() {
    QFETCH(QString, queue);
    QFETCH(int, kind);
    QFETCH(QString, media);
    QFETCH(QString, jobName);
    QFETCH(QSizeF, paperMm);
    StoreQueue(kind == 4 ? "Print2" : "Print1", queue, kind == 4 ? 9 : 13);
    TMainState state = FilledState(kind);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QString row = PressOkAndWaitForJob(dialog, queue);
    QVERIFY2(!row.isEmpty(), "the queue logged no page of the job");
    QCOMPARE(Attribute(row, QStringLiteral("media")), media);
    // Portrait is what a queue prints without being told.
    QVERIFY(QStringList({QString(), QStringLiteral("3")})
                .contains(Attribute(row, QStringLiteral("orientation"))));
    QCOMPARE(JobName(row), jobName);
    // The kept copy carries the document's properties, as a PDF print does.
    const QStringList kept = KeptFiles(state).filter(QStringLiteral(".pdf"));
    QCOMPARE(kept.size(), 1);
    const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {kept.first()}));
    QVERIFY2(info.contains(QStringLiteral("Title:           ") + jobName), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("Author:          有限会社ケストリン")),
             qPrintable(info));
    if (queue.endsWith(QLatin1String("pdf"))) {
        const QSizeF page = PageSizeInPoints(OutputFile(queue));
        // Within a millimetre: the PDF driver's B5 is 518 x 727 points.
        const double mm = 72 / 25.4;
        QVERIFY2(
            std::abs(page.width() - paperMm.width() * mm) <= mm &&
                std::abs(page.height() - paperMm.height() * mm) <= mm,
            qPrintable(QStringLiteral("page %1 x %2 pt").arg(page.width()).arg(page.height())));
        const QStringList missing = MissingTexts(state, dialog, OutputFile(queue));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));
    }
}

// A queue that does not accept jobs: CUPS refuses the job, so the document
// is not issued; the message names the queue and CUPS's reason.
void CupsPrintTest::queueThatRefusesJobsKeepsNoCopyAndNoRow() {
    const QString queue = QStringLiteral("kestrin-ps");
    QVERIFY(Cups(QStringLiteral("cupsreject"),
                 {QStringLiteral("-r"), QStringLiteral("toner empty"), queue}));
    TMainState state = FilledState(3);
    const qsizetype rowsBefore = PageLogRows(queue).size();
    const QStringList asked = PrintTo(queue, state, {Answer(ModalResult::OK)});
    QVERIFY(Cups(QStringLiteral("cupsaccept"), {queue}));
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.first(),
             QStringLiteral("プリンター kestrin-ps はジョブを受け付けていません。\ntoner empty"));
    QVERIFY2(KeptFiles(state).isEmpty(), qPrintable(KeptFiles(state).join(QLatin1Char(' '))));
    QCOMPARE(PageLogRows(queue).size(), rowsBefore);
}

// A paused queue takes the job and holds it: the document is issued, and
// the user is told that it waits.
void CupsPrintTest::pausedQueueHoldsTheJobAndTheCopyIsKept() {
    const QString queue = QStringLiteral("kestrin-ps");
    QVERIFY(Cups(QStringLiteral("cupsdisable"), {queue}));
    TMainState state = FilledState(3);
    const QStringList asked = PrintTo(queue, state, {Answer(ModalResult::OK)});
    const QString waiting =
        QString::fromUtf8(Run(QStringLiteral("lpstat"), {QStringLiteral("-o"), queue}));
    QVERIFY(Cups(QStringLiteral("cancel"), {QStringLiteral("-a"), queue}));
    QVERIFY(Cups(QStringLiteral("cupsenable"), {queue}));
    QCOMPARE(asked,
             QStringList{QStringLiteral(
                 "プリンター kestrin-ps は一時停止しています。印字は再開されるまで待機します。")});
    QVERIFY2(waiting.startsWith(queue + QLatin1Char('-')), qPrintable(waiting));
    const QStringList kept = KeptFiles(state);
    QCOMPARE(kept.size(), 2); // the copy and the log
    QVERIFY(kept.contains(IssuedDir(state) + QStringLiteral("/issued.csv")));
}

void CupsPrintTest::setupConfirmedUnchangedKeepsTheStoredPaper_data() {
    QTest::addColumn<QString>("queue");
    QTest::addColumn<bool>("stored"); // a set-up stored before, or the family's first print
    for (const char* queue : {"kestrin-pdf", "kestrin-ps"}) {
        QTest::addRow("stored B5 on %s", queue) << QString::fromLatin1(queue) << true;
        QTest::addRow("first print on %s", queue) << QString::fromLatin1(queue) << false;
    }
}

// The system set-up dialog opened over a B5 slip and confirmed untouched: it
// showed B5, B5 is stored, and the job goes out on B5, whatever the queue's
// own default paper (A4), and in monochrome.
void CupsPrintTest::setupConfirmedUnchangedKeepsTheStoredPaper() {
    QFETCH(QString, queue);
    QFETCH(bool, stored);
    if (stored) {
        StoreQueue("Print1", queue, 13);
    } else {
        ResetPrinter(std::make_unique<TPrinter>(QPrinterInfo::availablePrinterNames(), queue));
    }
    TMainState state = FilledState(3);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSize shownPaper;
    QTimer::singleShot(0, [&] {
        auto* setup = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        QVERIFY(setup);
        shownPaper = setup->printer()->pageLayout().pageSize().size(QPageSize::Millimeter).toSize();
        setup->accept();
    });
    QTest::mouseClick(Find<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
    QCOMPARE(shownPaper, QSize(182, 257));
    QCOMPARE(Printer().DevMode().dmPaperSize, std::int16_t{13});
    QCOMPARE(Printer().DevMode().dmColor, std::int16_t{kMonochrome}); // no colour was offered
    const QString row = PressOkAndWaitForJob(dialog, queue);
    QCOMPARE(TIniFile(SettingsFilePath()).ReadString("Print1", "PaperSize", ""), std::string("13"));
    QCOMPARE(Attribute(row, QStringLiteral("media")), QStringLiteral("B5"));
}

// プロパティ of the set-up shows the stored B5; A4 chosen there by the user is
// what is stored and printed.
void CupsPrintTest::propertiesShowTheStoredPaperAndTakeWhatTheUserChose() {
    const QString queue = QStringLiteral("kestrin-ps");
    StoreQueue("Print1", queue, 13);
    TMainState state = FilledState(3);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QString shown;
    SetUpWithProperties(dialog, [&](QDialog& properties) {
        auto* sizes = properties.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        QVERIFY(sizes);
        shown = sizes->currentText();
        sizes->setFocus();
        while (sizes->currentText() != QLatin1String("A4") && sizes->currentIndex() > 0)
            QTest::keyClick(sizes, Qt::Key_Up);
    });
    QCOMPARE(shown, QStringLiteral("JIS B5"));
    QCOMPARE(Printer().DevMode().dmPaperSize, std::int16_t{9});
    const QString row = PressOkAndWaitForJob(dialog, queue);
    QCOMPARE(TIniFile(SettingsFilePath()).ReadString("Print1", "PaperSize", ""), std::string("9"));
    QCOMPARE(Attribute(row, QStringLiteral("media")), QStringLiteral("A4"));
}

void CupsPrintTest::sourceChosenInPropertiesGoesWithEveryPrintAndIsStored_data() {
    QTest::addColumn<QString>("choice"); // as the PPD words it
    QTest::addColumn<QString>("slot");   // the PPD's InputSlot keyword
    QTest::addColumn<QString>("stored"); // DefaultSource
    QTest::newRow("manual feed") << QStringLiteral("Manual Feed") << QStringLiteral("Manual")
                                 << QStringLiteral("4");
    QTest::newRow("upper tray") << QStringLiteral("Cassette") << QStringLiteral("Upper")
                                << QStringLiteral("1");
}

// 手差し (or a tray) chosen under プロパティ goes with the job, is stored for
// the family, and goes with the next print of the family after the program
// started anew.
void CupsPrintTest::sourceChosenInPropertiesGoesWithEveryPrintAndIsStored() {
    QFETCH(QString, choice);
    QFETCH(QString, slot);
    QFETCH(QString, stored);
    const QString queue = QStringLiteral("kestrin-ps");
    StoreQueue("Print1", queue, 13);
    TMainState state = FilledState(3);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QString shown;
    SetUpWithProperties(dialog, [&](QDialog& properties) {
        QComboBox* source = MediaSourceField(properties);
        QVERIFY(source);
        shown = source->currentText();
        ChooseByKeys(*source, choice);
    });
    QCOMPARE(shown, QStringLiteral("Printer Default"));
    QCOMPARE(Printer().DevMode().dmDefaultSource, stored.toShort());
    QVERIFY2(!PressOkAndWaitForJob(dialog, queue).isEmpty(), "the queue logged no page of the job");
    QCOMPARE(InputSlotPrinted(queue), slot);
    QCOMPARE(TIniFile(SettingsFilePath()).ReadString("Print1", "DefaultSource", ""),
             stored.toStdString());
    // The program started anew: the set-up comes from the settings file.
    ResetPrinter(std::make_unique<TPrinter>(QPrinterInfo::availablePrinterNames(),
                                            QPrinterInfo::defaultPrinterName()));
    const QString second = PrintFromNewDialog(state, queue);
    QVERIFY2(!second.isEmpty(), "the queue logged no page of the second job");
    QCOMPARE(Attribute(second, QStringLiteral("media")), QStringLiteral("B5"));
    QCOMPARE(InputSlotPrinted(queue), slot);
}

// A stored manual feed is what プロパティ shows; the set-up confirmed without
// touching it keeps it, and the print carries it.
void CupsPrintTest::storedSourceIsShownAndKeptWhenTheSetupIsConfirmed() {
    const QString queue = QStringLiteral("kestrin-ps");
    StoreQueue("Print1", queue, 13);
    TIniFile(SettingsFilePath()).WriteString("Print1", "DefaultSource", "4");
    TMainState state = FilledState(3);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QString shown;
    SetUpWithProperties(dialog, [&](QDialog& properties) {
        QComboBox* source = MediaSourceField(properties);
        QVERIFY(source);
        shown = source->currentText();
    });
    QCOMPARE(shown, QStringLiteral("Manual Feed"));
    QCOMPARE(Printer().DevMode().dmDefaultSource, std::int16_t{4});
    QVERIFY2(!PressOkAndWaitForJob(dialog, queue).isEmpty(), "the queue logged no page of the job");
    QCOMPARE(InputSlotPrinted(queue), QStringLiteral("Manual"));
    QCOMPARE(TIniFile(SettingsFilePath()).ReadString("Print1", "DefaultSource", ""),
             std::string("4"));
}

void CupsPrintTest::setupOffersNoOptionThatThePrintWouldDrop_data() {
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QStringList>("offered");
    const QStringList buttons = {QStringLiteral("ＯＫ"), QStringLiteral("Cancel")};
    QTest::newRow("source on its own tab")
        << QStringLiteral("kestrin-ps")
        << (buttons + QStringList{QStringLiteral("Page"), QStringLiteral("Advanced")});
    QTest::newRow("no source") << QStringLiteral("kestrin-pdf")
                               << (buttons + QStringList{QStringLiteral("Page")});
}

// What the set-up offers is kept for the job and stored, or not offered: no
// copies and two-sided options, pages per sheet, job options, or advanced
// options other than the source.
void CupsPrintTest::setupOffersNoOptionThatThePrintWouldDrop() {
    QFETCH(QString, queue);
    QFETCH(QStringList, offered);
    StoreQueue("Print1", queue, 13);
    TMainState state = FilledState(3);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QStringList shown;
    QTimer::singleShot(0, [&] {
        auto* setup = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        QVERIFY(setup);
        auto* buttons = setup->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        for (QAbstractButton* button : buttons->buttons()) {
            if (button->isVisible())
                shown << button->text();
        }
        QTimer::singleShot(0, [&, setup] {
            QWidget* properties = QApplication::activeModalWidget();
            auto* tabs = properties->findChild<QTabWidget*>(QStringLiteral("tabs"));
            QVERIFY(tabs);
            for (int i = 0; i < tabs->count(); ++i) {
                if (tabs->isTabVisible(i))
                    shown << tabs->tabText(i);
            }
            auto* perSheet =
                properties->findChild<QWidget*>(QStringLiteral("pagesPerSheetButtonGroup"));
            if (perSheet && perSheet->isVisibleTo(properties))
                shown << QStringLiteral("pages per sheet");
            static_cast<QDialog*>(properties)->reject();
            setup->reject();
        });
        setup->findChild<QPushButton*>(QStringLiteral("properties"))->click();
    });
    QTest::mouseClick(Find<QPushButton>(&dialog, "Button1"), Qt::LeftButton);
    QCOMPARE(shown, offered);
}

void CupsPrintTest::storedQueueThatIsGoneIsNamedAndTheDefaultShown() {
    StoreQueue("Print1", QStringLiteral("kestrin-gone"), 13);
    TMainState state = FilledState(3);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    ScriptedDialogs script({Answer(ModalResult::OK)});
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(script.AskedTexts(),
             QStringList{QStringLiteral("プリンター kestrin-gone が見つかりません。")});
    QCOMPARE(Find<QLineEdit>(&dialog, "edPrinter")->text(), Printer().PrinterName());
    QVERIFY(Printer().PrinterName() != QLatin1String("kestrin-gone"));
}

// A queue removed while the program runs is still in its printer list; the
// print names it and issues nothing.
void CupsPrintTest::queueDeletedAfterTheDialogOpenedIsNamedAndNothingKept() {
    const QString queue = QStringLiteral("kestrin-brief");
    QVERIFY(Cups(QStringLiteral("lpadmin"),
                 {QStringLiteral("-p"), queue, QStringLiteral("-E"), QStringLiteral("-v"),
                  QStringLiteral("file:///dev/null"), QStringLiteral("-m"),
                  QStringLiteral("drv:///sample.drv/generic.ppd")}));
    init(); // the printer list with the new queue
    StoreQueue("Print1", queue, 13);
    TMainState state = FilledState(3);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(Find<QLineEdit>(&dialog, "edPrinter")->text(), queue);
    QVERIFY(Cups(QStringLiteral("lpadmin"), {QStringLiteral("-x"), queue}));
    ScriptedDialogs script({Answer(ModalResult::OK)});
    QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(script.AskedTexts(),
             QStringList{QStringLiteral("プリンター kestrin-brief が見つかりません。")});
    QVERIFY(KeptFiles(state).isEmpty());
}

// The print service gone while the dialog is open: the message names the
// queue the dialog showed and says that the service does not answer.
void CupsPrintTest::printServiceStoppedIsNamedWithTheQueueTheDialogShowed() {
    StoreQueue("Print1", QStringLiteral("kestrin-ps"), 13);
    TMainState state = FilledState(3);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QByteArray server = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", QFile::encodeName(CupsDir() + QStringLiteral("/stopped.sock")));
    cupsSetServer(nullptr); // libcups reads the variable again
    ScriptedDialogs script({Answer(ModalResult::OK)});
    QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
    qputenv("CUPS_SERVER", server);
    cupsSetServer(nullptr);
    QCOMPARE(script.AskedTexts(),
             QStringList{QStringLiteral(
                 "プリンター kestrin-ps に印字できません。\n"
                 "印刷サービス (CUPS) が応答しません。動いているか確かめて下さい。")});
    QVERIFY(KeptFiles(state).isEmpty());
}

KESTRIN_WIDGET_TEST_MAIN(CupsPrintTest)
#include "CupsPrintTest.moc"

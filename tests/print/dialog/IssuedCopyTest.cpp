// Printing through the print dialog keeps a copy: the printed PDF's bytes in
// the data directory's Issued folder and its row in the log; a preview keeps
// nothing, nor does a print with copies turned off; a copy that cannot be
// written is told once, after the print itself.
#include "SampleDocument.h"
#include "WidgetTestSupport.h"

#include "core/files/IssuedCopies.h"
#include "core/platform/Cp932.h"
#include "core/print/PdfInfo.h"
#include "core/print/PrintJob.h"
#include "core/session/MainState.h"
#include "core/store/IssuedFolderStore.h"
#include "ui/print/DrawListPainter.h"
#include "ui/print/Inji.h"
#include "ui/print/PdfCopy.h"
#include "ui/print/Printer.h"

#include <QDate>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kestrintest;

namespace {

// Shared starting state: SampleDocument(4) as an invoice in slot 12, with its data directory below
// the test home. Just the data directory is made here, so an Issued folder found later comes from
// the print or from the test's own steps.
TMainState InvoiceState() {
    TMainState state;
    state.PrnKind = PrintKind::Seikyu;
    state.Options.Syohi = 10;
    state.Options.Gengo = Sj("令和");
    state.Options.Info1 = Sj("自社情報1");
    state.Options.Info2 = Sj("自社情報2");
    state.Options.Company1.Meisyo = Sj("有限会社ケストリン");
    state.Document = SampleDocument(4);
    state.DataPath = HomeDir().toStdString() + "/Documents/data";
    state.CurFileNo = DocumentId::Slot(12);
    QDir().mkpath(QString::fromStdString(state.DataPath));
    return state;
}

// A file that cannot be opened reads as empty, just like an empty one. Two unreadable files would
// therefore compare equal, so callers check separately that the printed PDF has content.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Searches subfolders because copies lie in a folder per year. If the Issued folder does not exist
// the list is simply empty, which is what the tests that expect no copy rely on.
QStringList Copies(const TMainState& state) {
    QStringList copies;
    QDirIterator it(QString::fromStdString(IssuedDir(state.DataPath)), {"*.pdf"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        copies << it.next();
    return copies;
}

// Prints the dialog's document to the PDF file `pdf` with OK; `answers` after
// the file name answer what the print asks.
void PrintToPdf(TfmInji& dialog, const QString& pdf, std::deque<ScriptedAnswer> more = {}) {
    // The file name is the first thing the print asks for, so its answer has to go ahead of those
    // the caller passed.
    more.push_front(ScriptedAnswer{ModalResult::OK, std::nullopt, pdf});
    ScriptedDialogs script(std::move(more));
    QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
    // An answer left over means the print asked less than the test expected. A failure here
    // returns from this helper alone; the calling test carries on.
    QCOMPARE(dialogscript::Remaining(), 0u);
}

// With -bbox pdftotext writes every word together with its box, so comparing two of these texts
// compares places as well as words. If the tool does not run the result is empty.
QString PdfText(const QString& pdf) {
    QProcess process;
    process.start("pdftotext", {"-bbox", pdf, "-"});
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class IssuedCopyTest final : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this before each test function, so the counts of copies and log rows do not
    // depend on which tests ran earlier.
    void init() {
        ResetHome();
        ResetPrinter(std::make_unique<TPrinter>(QStringList{}, QString()));
    }

    void printedPdfIsKeptByteForByteWithItsRow() {
        TMainState state = InvoiceState();
        TIssuedFolderStore issues(state.DataPath);
        TfmInji dialog(state, issues);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* excluded = Find<QRadioButton>(&dialog, "RadioGrp_0");
        excluded->setFocus();
        // Space selects the focused radio button; the 税別 expected in the log row below depends on
        // this choice.
        QTest::keyClick(excluded, Qt::Key_Space);
        const QString pdf = HomeDir() + "/Documents/printed.pdf";
        PrintToPdf(dialog, pdf);

        const QStringList copies = Copies(state);
        QCOMPARE(copies.size(), 1);
        QVERIFY(!ReadAll(pdf).isEmpty());
        QCOMPARE(ReadAll(copies[0]), ReadAll(pdf));

        const TLoadedIssueLog loaded = LoadIssueLog(state.DataPath);
        QCOMPARE(loaded.message, std::string());
        QCOMPARE(loaded.log.rows.size(), std::size_t(1));
        const TIssueRow row = RowOf(loaded.log.rows[0]);
        QCOMPARE(QString::fromStdString(row.Kind), QStringLiteral("請求明細書"));
        QCOMPARE(QString::fromStdString(row.TaxShown), QStringLiteral("税別"));
        QCOMPARE(row.Seiri, std::string("A-1024"));
        QCOMPARE(row.Slot, std::string("012"));
        // CopyFile is stored relative to the Issued folder, so joining the two must give the very
        // path the directory search found.
        QCOMPARE(QString::fromStdString(IssuedDir(state.DataPath) + "/" + row.CopyFile), copies[0]);
        // The first four characters of IssuedAt are the year: an issue stamped 2027 must have a
        // CopyFile beginning with "2027/".
        QVERIFY(row.CopyFile.starts_with(row.IssuedAt.substr(0, 4) + "/"));
    }

    void previewKeepsNothing() {
        TMainState state = InvoiceState();
        TIssuedFolderStore issues(state.DataPath);
        TfmInji dialog(state, issues);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Queued before the click because the modal preview holds the click until it is closed.
        // The timer fires inside the preview's own event loop and presses its close button; set
        // after the click, it would come too late.
        QTimer::singleShot(0, [] {
            auto* preview = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            QVERIFY(preview);
            QTest::mouseClick(Find<QPushButton>(preview, "PreviewClose"), Qt::LeftButton);
        });
        QTest::mouseClick(Find<QPushButton>(&dialog, "btnPreview"), Qt::LeftButton);
        QVERIFY(Copies(state).isEmpty());
        QVERIFY(!QFile::exists(QString::fromStdString(IssueLogPath(state.DataPath))));
    }

    void copiesTurnedOffKeepNothing() {
        TMainState state = InvoiceState();
        state.Options.Hikae = 0;
        TIssuedFolderStore issues(state.DataPath);
        TfmInji dialog(state, issues);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        PrintToPdf(dialog, HomeDir() + "/Documents/printed.pdf");
        // Shows that the print took place; without it the two checks below would also pass for a
        // print that did nothing.
        QVERIFY(QFile::exists(HomeDir() + "/Documents/printed.pdf"));
        QVERIFY(Copies(state).isEmpty());
        QVERIFY(!QFile::exists(QString::fromStdString(IssueLogPath(state.DataPath))));
    }

    void failedCopyIsToldOnceAfterThePrint() {
        TMainState state = InvoiceState();
        // The year's folder cannot be made: a file stands in its place.
        const QString issued = QString::fromStdString(IssuedDir(state.DataPath));
        QDir().mkpath(issued);
        // Named after the current year, since that is the folder the copy would go into. Its name
        // does not end in .pdf, so Copies() does not count it.
        QFile blocker(issued + QStringLiteral("/%1").arg(QDate::currentDate().year()));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TIssuedFolderStore issues(state.DataPath);
        TfmInji dialog(state, issues);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QString pdf = HomeDir() + "/Documents/printed.pdf";
        // Declared outside the block so that the recorded messages outlive the script, which ends
        // with the block.
        std::vector<AskedMessage> asked;
        {
            // The second answer closes the warning. No answer remaining, together with two
            // recorded questions, proves that the warning came exactly once.
            ScriptedDialogs script(
                {ScriptedAnswer{ModalResult::OK, std::nullopt, pdf}, Answer(ModalResult::OK)});
            QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
            asked = script.Asked();
            QCOMPARE(dialogscript::Remaining(), 0u);
        }
        QVERIFY(!ReadAll(pdf).isEmpty());
        QCOMPARE(asked.size(), std::size_t(2)); // the file name, then the one message
        // Message texts are CP932 bytes and must be converted before they can be compared with
        // Unicode literals.
        const QString text = QString::fromStdString(cp932::ToUtf8(asked[1].text));
        QVERIFY2(text.startsWith(
                     QStringLiteral("印字は済みましたが、控えの PDF を保存できませんでした。")),
                 qPrintable(text));
        // The slash after the blocker's name requires the message to give a path inside the year's
        // folder, not just the folder.
        QVERIFY2(text.contains(blocker.fileName() + "/"), qPrintable(text));
        QCOMPARE(asked[1].icon, MsgIcon::Warning);
        QVERIFY(Copies(state).isEmpty());
        // The issue itself is on record, without a copy.
        const TLoadedIssueLog loaded = LoadIssueLog(state.DataPath);
        QCOMPARE(loaded.log.rows.size(), std::size_t(1));
        QCOMPARE(loaded.log.rows[0].CopyFile, std::string());
    }

    // A paper print is kept as its drawing list painted into a PDF of the
    // printer's page: the same words at the same places as on a PDF print.
    void paperCopyShowsWhatThePrinterWasGiven() {
        TMainState state = InvoiceState();
        const auto device = Printer().MakeDevice();
        const QString printed = HomeDir() + "/Documents/printed.pdf";
        device->setOutputFileName(printed);
        TPrintJob job{
            &state.Document,      &state.Options,      &state.Run, PrintKind::Seikyu, 1, 0,
            device->resolution(), device->resolution()};
        // Drawn once and painted twice, so a difference between the two PDFs can come from the
        // painting alone, not from the layout.
        const DrawList list = DrawPrintJob(job);
        {
            // The painter has to be destroyed before the file is read: ending the painting is what
            // completes the PDF.
            QPainter painter(device.get());
            PaintDrawList(painter, list);
        }
        // Takes the page layout and resolution of the same device, as the list's coordinates were
        // worked out for that resolution.
        const QByteArray copy = PdfOfDrawList(
            list, TPdfPage{device->pageLayout(), device->resolution()}, PdfInfoOf(job));
        QVERIFY(copy.startsWith("%PDF"));
        const QString copyPath = HomeDir() + "/Documents/copy.pdf";
        QFile file(copyPath);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(copy);
        // Closing flushes the bytes to disk, where pdftotext reads them as a separate process.
        file.close();
        const QString words = PdfText(printed);
        // Guards the comparison below, which would also hold if pdftotext had returned nothing for
        // both files.
        QVERIFY(words.contains(QStringLiteral("請")));
        // Drops everything before the first page element, so the document's head is left out and
        // the page sizes, words and boxes are compared.
        QCOMPARE(PdfText(copyPath).section("<page", 1), words.section("<page", 1));
    }
};

KESTRIN_WIDGET_TEST_MAIN(IssuedCopyTest)
#include "IssuedCopyTest.moc"

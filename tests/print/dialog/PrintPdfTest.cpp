// Printing a filled document through the print dialog to a PDF file: every
// text stands where the layout put it (read back with pdftotext -bbox, within
// a device pixel), on one page of the chosen paper, in embedded fonts.
#include "SampleDocument.h"
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "core/platform/Cp932.h"
#include "core/platform/IniFile.h"
#include "core/print/PrintJob.h"
#include "core/print/PrnSetting.h"
#include "core/session/MainState.h"
#include "core/store/IssuedFolderStore.h"
#include "ui/platform/QtText.h"
#include "ui/print/DrawListPainter.h"
#include "ui/print/Inji.h"
#include "ui/print/Printer.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>

#include <cmath>

using namespace kestrintest;

namespace {

// One word box reported by pdftotext, measured in points (72 to the inch) from the top-left corner
// of the page. Matches scales these values to device pixels before it compares them with the
// layout.
struct Word {
    QString text;
    double x; // top-left corner and right edge, points
    double y;
    double right;
};

// The folder passed last is the Documents folder of the test home, the same one the tests below
// give as the place of their PDF files.
TMainState FilledState(int kind, int meisai, int goukei, int prnPos) {
    return SamplePrintState(kind, meisai, goukei, prnPos, HomeDir().toStdString() + "/Documents");
}

// Runs a command-line tool and returns what it wrote to standard output. A tool that does not
// start, takes longer than 60 seconds or exits with an error gives a warning and not a test
// failure; the callers notice it because the text they look for is not in the result.
QByteArray Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().data());
    return process.readAllStandardOutput();
}

// Runs pdftotext with "-" as the output file, so the boxes come back on standard output, and turns
// them into Word records in the order of the report. A report without a match gives an empty
// vector, which PrintAndCheckPage treats as a failure.
std::vector<Word> WordsOf(const QString& pdf) {
    const QString html = QString::fromUtf8(Run("pdftotext", {"-bbox", pdf, "-"}));
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="[\d.]+">([^<]*)</word>)re");
    std::vector<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto match = it.next();
        // The report is HTML, so characters such as & arrive as entities. Going through a document
        // fragment decodes them; without that, a text with an ampersand could not equal the word
        // of the layout.
        words.push_back({QTextDocumentFragment::fromHtml(match.captured(4)).toPlainText(),
                         match.captured(1).toDouble(), match.captured(2).toDouble(),
                         match.captured(3).toDouble()});
    }
    return words;
}

// Where pdftotext sees the op's first word: after its leading blanks, each
// half as wide as the font is high.
struct Expected {
    QString word;
    double x;
    double y;
    double half; // pixels a half-width character advances
};

// Works out the first word of a text and where it starts, in device pixels. With half = 10 and
// op.x = 100, the text "  12 34" gives the word "12" at x = 120, because two blanks come before
// it. An empty text or one made of blanks leaves nothing to look for and gives nullopt.
std::optional<Expected> ExpectedOf(const TextOp& op, int dpi) {
    const QString text = ToQt(op.text);
    // Counts the leading blanks as the difference in length after removing them. The pattern takes
    // the ASCII space alone, so a full-width space stays part of the word and does not count as a
    // half-width blank.
    const qsizetype blanks = text.size() - QString(text).remove(QRegularExpression("^ +")).size();
    const QString word = text.mid(blanks).section(QLatin1Char(' '), 0, 0);
    if (word.isEmpty())
        return std::nullopt;
    // Dividing by 2.0 keeps the half pixel: a font 25 pixels high advances 12.5 per half-width
    // character, and over a long text a rounded value would drift out of the one-pixel tolerance.
    const double half = QtFontOf(op.font, dpi).pixelSize() / 2.0;
    return Expected{word, op.x + blanks * half, static_cast<double>(op.y), half};
}

// pdftotext joins texts that stand close into one word, so the op's word may
// also end a word: then the word's right edge is where the op's text ends.
bool Matches(const Word& word, const Expected& expected, int dpi) {
    // Points to pixels: at 600 dpi the factor is 8.33, so a word at 36 points lies at pixel 300.
    const double toPixels = dpi / 72.0;
    if (std::abs(word.y * toPixels - expected.y) > 1.0)
        return false;
    // CP932 takes one byte for a half-width character and two for a kanji, so the byte count is
    // also the number of half-width cells. With half = 10, "合計" has 4 bytes and ends 40 pixels
    // after its start.
    const double end = expected.x + Cp932Length(expected.word) * expected.half;
    if (std::abs(word.x * toPixels - expected.x) <= 1.0) {
        // A whole word also ends where its bytes' cells end.
        if (word.text == expected.word)
            return std::abs(word.right * toPixels - end) <= 1.0;
        // The word starts in the right place but its text differs: either pdftotext joined the
        // following text to it, or it split the expected word and this is the first piece. The
        // right edges then belong to different strings and are not compared.
        return word.text.startsWith(expected.word) || expected.word.startsWith(word.text);
    }
    // The word starts further left because an earlier text was joined in front of it. Its start
    // says nothing about this text, so the position is proved by the right edge instead.
    return word.x * toPixels < expected.x && word.text.endsWith(expected.word) &&
           std::abs(word.right * toPixels - end) <= 1.0;
}

// Takes the page size from the "Page size" line of pdfinfo. Without such a line the result is an
// invalid size of -1 x -1, which is too far from the expected paper for the one-point check to
// pass.
QSizeF PageSizeInPoints(const QString& pdf) {
    static const QRegularExpression size(R"re(Page size:\s+([\d.]+) x ([\d.]+) pts)re");
    const auto match = size.match(QString::fromUtf8(Run("pdfinfo", {pdf})));
    return match.hasMatch() ? QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble())
                            : QSizeF();
}

} // namespace

class PrintPdfTest final : public QObject {
    Q_OBJECT

  private:
    // The paper the form type itself asks for. Sizes are kept in tenths of a millimetre, so a
    // width of 2290 becomes 229 mm. A form without a paper gives an invalid size, and the page
    // check in PrintAndCheckPage then fails.
    static QSizeF FormPaperMm(PrintKind kind, const TOptionRec& options) {
        const std::optional<TFormPaper> paper = FormPaper(kind, options);
        return paper ? QSizeF(paper->Size.Width / 10.0, paper->Size.Length / 10.0) : QSizeF();
    }

    // Prints `state` through the dialog to a PDF file and checks that every
    // text of the layout stands at its place on one page of `paperMm`, in
    // embedded fonts.
    void PrintAndCheckPage(TMainState& state, bool taxExcluded, QSizeF paperMm) {
        // The checks in this helper return from the helper alone, not from the test that called
        // it. A caller that goes on afterwards has to look at QTest::currentTestFailed() first.
        const PrintKind kind = state.PrnKind;
        const QString pdf = HomeDir() + QStringLiteral("/Documents/print.pdf");
        // A test may print twice into the same home. Without the removal, the file of the first
        // print would satisfy the check that the second one wrote its PDF.
        QFile::remove(pdf);
        TIssuedFolderStore issues(state.DataPath);
        TfmInji dialog(state, issues);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        if (taxExcluded) {
            // The choice is changed from the keyboard as a user would do it: the left arrow moves
            // from the focused radio button to the one before it in its group.
            auto* included = Find<QRadioButton>(&dialog, "RadioGrp_1");
            included->setFocus();
            QTest::keyClick(included, Qt::Key_Left);
        }
        // Checked in both cases, so a row that leaves the buttons alone also proves that the
        // dialog opens with choice 1.
        QCOMPARE(dialog.TaxChoice(), taxExcluded ? 0 : 1);
        // The layout is computed again below at this resolution. It has to be that of the printed
        // page, as positions in pixels from another resolution would not match.
        const int dpi = Printer().MakeDevice()->resolution();
        {
            // Answers the question for the file name with the PDF path. The script has to exist
            // before the click, because the question comes up while the click is being handled,
            // and the block ends its life right after the print.
            ScriptedDialogs script({ScriptedAnswer{ModalResult::OK, std::nullopt, pdf}});
            QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
        }
        QVERIFY(QFile::exists(pdf));

        // Rebuilds the print job from the same state and the choices read from the dialog. The
        // expected positions therefore come from the layout code itself: the test proves that the
        // PDF agrees with the draw list, not that the layout is right.
        TPrintJob job{&state.Document,    &state.Options,         &state.Run, kind,
                      dialog.TaxChoice(), dialog.CompanyChoice(), dpi,        dpi};
        const DrawList list = DrawPrintJob(job);
        const std::vector<Word> words = WordsOf(pdf);
        QVERIFY(!words.empty());
        int checked = 0;
        QStringList missing;
        for (const DrawOp& op : list.ops) {
            const auto* text = std::get_if<TextOp>(&op);
            // Drawing operations other than text, and texts without a visible word, have no
            // counterpart in the report of pdftotext and are skipped without being counted.
            const auto expected = text ? ExpectedOf(*text, dpi) : std::nullopt;
            if (!expected)
                continue;
            ++checked;
            // One PDF word may serve several texts, since pdftotext may have joined them, so a
            // matched word is not taken out of the list.
            const bool found = std::any_of(words.begin(), words.end(), [&](const Word& word) {
                return Matches(word, *expected, dpi);
            });
            // Misses are gathered rather than failed at once, so that the failure message names
            // every text out of place together with its expected position in pixels.
            if (!found)
                missing << QStringLiteral("%1 at (%2, %3)")
                               .arg(expected->word)
                               .arg(expected->x)
                               .arg(expected->y);
        }
        // Guards against an empty success: a layout with no texts would leave the list of misses
        // empty too.
        QVERIFY(checked > 5);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));

        const QString info = QString::fromUtf8(Run("pdfinfo", {pdf}));
        // The line end after the 1 matters, since without it a document of 10 or 12 pages would
        // pass as well.
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
        const QSizeF page = PageSizeInPoints(pdf);
        // Converts millimetres to points, 25.4 mm to the inch: B5 at 182 x 257 mm is about 515.9 x
        // 728.5 points. One point of slack covers page sizes written in rounded points.
        QVERIFY2(std::abs(page.width() - paperMm.width() * 72 / 25.4) <= 1 &&
                     std::abs(page.height() - paperMm.height() * 72 / 25.4) <= 1,
                 qPrintable(info));

        // The first two lines of pdffonts are the column titles and a rule of dashes; the fonts
        // start on the third.
        const QStringList fonts =
            QString::fromUtf8(Run("pdffonts", {pdf})).split('\n', Qt::SkipEmptyParts).mid(2);
        QVERIFY(!fonts.isEmpty());
        for (const QString& font : fonts) {
            const QStringList columns = font.simplified().split(' ');
            // Columns are counted from the end because a font type such as "CID TrueType" itself
            // contains a blank. The last five are emb, sub, uni and the two numbers of the object
            // ID, so the fifth from the end tells whether the font is embedded.
            QVERIFY2(columns.size() > 5 && columns[columns.size() - 5] == "yes", qPrintable(font));
            // A replacement font picked by the system would appear here under another name.
            QVERIFY2(font.startsWith("IPAMincho") || font.startsWith("IPAGothic"),
                     qPrintable(font));
        }
    }

  private slots:
    // Qt Test calls this before each test function and each data row. With no print queues and no
    // default name, the new printer object offers just the PDF printer, so nothing depends on the
    // printers of the machine.
    void init() {
        ResetHome();
        ResetPrinter(std::make_unique<TPrinter>(QStringList{}, QString()));
    }

    // The form type goes into meisai for kinds 1 to 3 and into goukei for kind 4; the other column
    // stays 0. Positions other than 0 appear with kind 4 alone.
    void textsStandAtTheLayoutPositionsInEmbeddedFonts_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("meisai");
        QTest::addColumn<int>("goukei");
        QTest::addColumn<int>("prnPos");
        QTest::addColumn<bool>("taxExcluded");
        QTest::addColumn<QSizeF>("paperMm");
        QTest::newRow("estimate, B5") << 1 << 0 << 0 << 0 << false << QSizeF(182, 257);
        QTest::newRow("delivery, A4 stretched") << 2 << 1 << 0 << 0 << false << QSizeF(210, 297);
        QTest::newRow("invoice slip, B5 with adjustment, tax excluded")
            << 3 << 2 << 0 << 0 << true << QSizeF(182, 257);
        QTest::newRow("invoice slip, A4 with adjustment")
            << 3 << 3 << 0 << 0 << false << QSizeF(210, 297);
        QTest::newRow("total invoice, plain A4, tax excluded")
            << 4 << 0 << 0 << 0 << true << QSizeF(210, 297);
        QTest::newRow("total invoice, GB942") << 4 << 0 << 1 << 0 << false << QSizeF(229, 229);
        QTest::newRow("total invoice, GB1147, all parts")
            << 4 << 0 << 2 << 2 << false << QSizeF(210, 297);
        QTest::newRow("total invoice, GB1188, lower parts")
            << 4 << 0 << 3 << 1 << false << QSizeF(210, 297);
        QTest::newRow("total invoice, GB1189, upper parts")
            << 4 << 0 << 4 << 0 << false << QSizeF(210, 297);
    }

    void textsStandAtTheLayoutPositionsInEmbeddedFonts() {
        QFETCH(int, kind);
        QFETCH(int, meisai);
        QFETCH(int, goukei);
        QFETCH(int, prnPos);
        QFETCH(bool, taxExcluded);
        QFETCH(QSizeF, paperMm);
        TMainState state = FilledState(kind, meisai, goukei, prnPos);
        PrintAndCheckPage(state, taxExcluded, paperMm);
    }

    // The family's printer set-up is stored by the first print; a form type
    // whose paper it cannot hold is printed on its own paper, and the rest
    // of the stored set-up stays.
    void formTypeChangedAfterAFirstPrint_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("first");  // form type of the first print
        QTest::addColumn<int>("second"); // and of the second
        QTest::addColumn<QSizeF>("paperMm");
        QTest::addColumn<QString>("storedPaper");
        // The stored B5 sheet cannot hold an A4 form, so the second print moves to A4, stored as
        // paper code 9.
        QTest::newRow("B5 slip, then A4") << 3 << 0 << 3 << QSizeF(210, 297) << "9";
        // The opposite direction: a B5 form fits on the stored A4 sheet, so the paper is left as
        // it was.
        QTest::newRow("A4 slip, then B5 stays on A4") << 1 << 1 << 2 << QSizeF(210, 297) << "9";
        // GB942 is shorter than A4 but wider, 229 mm against 210, so fitting in one direction is
        // not enough. It has no standard code and is stored as 256, the code for a user-defined
        // size.
        QTest::newRow("plain A4 invoice, then GB942") << 4 << 0 << 1 << QSizeF(229, 229) << "256";
        // Here the height decides: 229 mm is wide enough for the A4 form but not long enough for
        // its 297 mm.
        QTest::newRow("GB942, then GB1147") << 4 << 1 << 2 << QSizeF(210, 297) << "9";
    }

    void formTypeChangedAfterAFirstPrint() {
        QFETCH(int, kind);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(QSizeF, paperMm);
        QFETCH(QString, storedPaper);
        // Decides which option carries the form type, both for the first print and for the change
        // before the second.
        const bool slip = kind != 4;
        TMainState state = FilledState(kind, slip ? first : 0, slip ? 0 : first, 2);
        PrintAndCheckPage(state, false, FormPaperMm(KindOfTag(kind), state.Options));
        // A failed check inside the helper has only left the helper. Stopping here keeps a broken
        // first print from being reported again as a fault of the second.
        if (QTest::currentTestFailed())
            return;
        // The set-up as the first print left it, to be compared with the one after the second
        // print.
        TPrnSetting stored = ReadPrnSetting(TIniFile(SettingsFilePath()), KindOfTag(kind));
        (slip ? state.Options.Meisai : state.Options.Goukei) = second;
        // The new object knows nothing of the first print, so the set-up for the second has to
        // come from the settings file.
        ResetPrinter(std::make_unique<TPrinter>(QStringList{}, QString())); // a new run
        PrintAndCheckPage(state, false, paperMm);
        if (QTest::currentTestFailed())
            return;
        const TPrnSetting now = ReadPrnSetting(TIniFile(SettingsFilePath()), KindOfTag(kind));
        QCOMPARE(QString::fromStdString(now.PaperSize), storedPaper);
        // The three paper fields may differ and are made equal first. The comparison of the whole
        // records then fails if the second print touched another setting.
        stored.PaperSize = now.PaperSize;
        stored.PaperWidth = now.PaperWidth;
        stored.PaperLength = now.PaperLength;
        QVERIFY(now == stored);
    }

    void pdfPropertiesNameTheDocumentAndTheCompany_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("company");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("author");
        QTest::newRow("estimate of the first company") << 1 << 0 << "見積明細書 A-1024"
                                                       << "有限会社ケストリン";
        QTest::newRow("total invoice of the second company") << 4 << 1 << "合計請求書 A-1024"
                                                             << "株式会社ケストリン大阪";
    }

    void pdfPropertiesNameTheDocumentAndTheCompany() {
        QFETCH(int, kind);
        QFETCH(int, company);
        QFETCH(QString, title);
        QFETCH(QString, author);
        TMainState state = FilledState(kind, 0, 0, 0);
        // Sets the name expected as the author in the second row; the name for the first row comes
        // from the sample state.
        state.Options.Company2.Meisyo = Sj("株式会社ケストリン大阪");
        const QString pdf = HomeDir() + QStringLiteral("/Documents/properties.pdf");
        TIssuedFolderStore issues(state.DataPath);
        TfmInji dialog(state, issues);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Find<QComboBox>(&dialog, "cbAdres")->setCurrentIndex(company);
        QCOMPARE(dialog.CompanyChoice(), company);
        {
            ScriptedDialogs script({ScriptedAnswer{ModalResult::OK, std::nullopt, pdf}});
            QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
        }
        const QString info = QString::fromUtf8(Run("pdfinfo", {pdf}));
        // Looks for a whole "key: value" line. The (?m) option lets ^ and $ match at line ends
        // inside the output, so a longer title that merely contains the value fails. The value is
        // escaped because it is plain text, not a pattern.
        const auto hasLine = [&info](const QString& key, const QString& value) {
            return info.contains(QRegularExpression(
                QStringLiteral("(?m)^%1:\\s+%2$").arg(key, QRegularExpression::escape(value))));
        };
        QVERIFY2(hasLine("Title", title), qPrintable(info));
        QVERIFY2(hasLine("Author", author), qPrintable(info));
        QVERIFY2(hasLine("Creator", "Kestrin"), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
        // The page itself is unchanged by the added properties.
        QVERIFY(QString::fromUtf8(Run("pdftotext", {pdf, "-"})).contains(QStringLiteral("A-1024")));
    }

    // A credit note asks for the day or period of the sale it returns: none
    // typed keeps the dialog open after a message; once typed, it prints and
    // stays with the session for the next print.
    void creditNoteTakesItsOriginalSale() {
        // Kind 5 is the credit note, the kind for which the dialog shows the edOriginal field.
        TMainState state = FilledState(5, 0, 0, 0);
        const QString pdf = HomeDir() + QStringLiteral("/Documents/credit.pdf");
        TIssuedFolderStore issues(state.DataPath);
        TfmInji dialog(state, issues);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* original = Find<QLineEdit>(&dialog, "edOriginal");
        QVERIFY(original->isVisible());
        QCOMPARE(dialog.focusWidget(), original);
        {
            // The single scripted answer is for the message. That exactly one text was asked shows
            // that the dialog stopped before it came to the file name.
            ScriptedDialogs script({Answer(ModalResult::OK)});
            QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
            QCOMPARE(script.AskedTexts().size(), 1);
            QVERIFY(script.AskedTexts()[0].contains(QStringLiteral("2026/4/1～2026/4/30 の形")));
        }
        QVERIFY(dialog.isVisible());
        QVERIFY(!QFile::exists(pdf));
        TypeText(original, QStringLiteral("2026/4/1～2026/4/30"));
        {
            ScriptedDialogs script({ScriptedAnswer{ModalResult::OK, std::nullopt, pdf}});
            QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
        }
        // The typed dates with slashes and one-digit months are kept as ISO dates with leading
        // zeros.
        QCOMPARE(state.OriginalSale, (TSalePeriod{"2026-04-01", "2026-04-30"}));
        QString text = QString::fromUtf8(Run("pdftotext", {pdf, "-"}));
        // The CP932 wave dash can come back as U+301C or as U+FF5E depending on the conversion
        // table. Bringing both to U+FF5E lets the comparison below work with either.
        text.replace(QChar(0x301C), QChar(0xFF5E));
        // 2026 is year 8 of Reiwa, and one-digit numbers are padded with a blank, so April 1st
        // reads " 4月 1日" while the 30th fills both places.
        QVERIFY2(text.contains(QStringLiteral("令和 8年 4月 1日～令和 8年 4月30日")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("適格返還請求書")));

        // A second dialog on the same state stands for the next print. It shows the stored period
        // as ISO dates joined by two dots, not as the user typed it.
        TfmInji next(state, issues);
        QCOMPARE(Find<QLineEdit>(&next, "edOriginal")->text(),
                 QStringLiteral("2026-04-01..2026-04-30"));
    }

    void onlyACreditNoteAsksForAnOriginalSale() {
        TMainState state = FilledState(3, 0, 0, 0);
        TIssuedFolderStore issues(state.DataPath);
        TfmInji dialog(state, issues);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // A child of a window that is not shown counts as invisible in any case, so this check
        // means something only after the dialog has been exposed.
        QVERIFY(!Find<QLineEdit>(&dialog, "edOriginal")->isVisible());
    }

    // F2 on a new document: the estimate dialog, and OK prints an estimate
    // slip with empty fields.
    void f2OnAnEmptyDocumentPrintsAnEstimateSlip() {
        const auto mainWindow = NewMainWindow();
        TfmMain& main = *mainWindow;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        const QString pdf = HomeDir() + QStringLiteral("/Documents/empty.pdf");
        ScriptedDialogs script({ScriptedAnswer{ModalResult::OK, std::nullopt, pdf}});
        QString status;
        // F2 opens a modal dialog and the key press does not return until it closes. The timer is
        // therefore set beforehand and fires in the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfmInji*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            status = Find<QStatusBar>(dialog, "StsBar")->currentMessage();
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        });
        // The key goes to the widget with the focus, as a real one would, or to the window itself
        // when nothing has the focus.
        QTest::keyClick(main.focusWidget() ? main.focusWidget() : &main, Qt::Key_F2);
        QCOMPARE(status, QString::fromUtf8("見積明細書をプリンターに印字します。"));
        QVERIFY(!QApplication::activeModalWidget());
        QString text = QString::fromUtf8(Run("pdftotext", {pdf, "-"}));
        QVERIFY2(text.contains(QString::fromUtf8("下記の通り御見積り申し上げます。")),
                 qPrintable(text));
        // Apart from the numbered condition labels and the tax rate, no figure but zero.
        text.remove(QRegularExpression("(^|\\n)[1-4]\\."));
        // Takes out the rate in its brackets, such as "( 10 ％)". A digit from 1 to 9 still left
        // after both removals would be a value printed from an empty document.
        text.remove(QRegularExpression(QString::fromUtf8("\\( *[0-9]+ *％\\)")));
        QVERIFY2(!text.contains(QRegularExpression("[1-9]")), qPrintable(text));
    }

    // A settings file that could not be read at start is not written over by
    // the printer set-up, and the print still happens.
    void unreadableSettingsFileStillPrints() {
        QVERIFY(QDir().mkpath(SettingsFile())); // a folder where the file should be
        // Has to be in place before the main window is created, since the message about the
        // settings file comes up while the window starts.
        ScriptedDialogs startup({Answer(ModalResult::OK)});
        TfmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // value(0) gives an empty text when no message came, so the check fails cleanly instead of
        // reading past the end of the list.
        QVERIFY(startup.AskedTexts().value(0).startsWith(QStringLiteral("設定ファイル")));
        const QString pdf = HomeDir() + QStringLiteral("/Documents/unread.pdf");
        ScriptedDialogs script({ScriptedAnswer{ModalResult::OK, std::nullopt, pdf}});
        QTimer::singleShot(0, [] {
            if (auto* dialog = qobject_cast<TfmInji*>(QApplication::activeModalWidget()))
                QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
            // A dialog still open after a failure is closed, so the test goes on.
            QTimer::singleShot(0, [] {
                if (auto* dialog = qobject_cast<TfmInji*>(QApplication::activeModalWidget()))
                    dialog->reject();
            });
        });
        QTest::keyClick(main.focusWidget() ? main.focusWidget() : &main, Qt::Key_F2);
        QCOMPARE(script.Asked().size(), std::size_t(1)); // the file name only, no error
        QCOMPARE(script.Asked()[0].icon, MsgIcon::None);
        // A missing file also has size 0, so this one check covers both existence and content.
        QVERIFY(QFileInfo(pdf).size() > 0);
        QVERIFY(QFileInfo(SettingsFile()).isDir());
        // The folder must still be there and still be empty, which shows that saving the printer
        // set-up neither replaced it nor put a file into it.
        QVERIFY(QDir(SettingsFile()).isEmpty());
        // The window is closed while the folder still blocks the settings file, so closing is
        // tested under the same condition. The folder is removed only afterwards.
        QVERIFY(main.close());
        QDir(SettingsFile()).removeRecursively();
    }
};

KESTRIN_WIDGET_TEST_MAIN(PrintPdfTest)
#include "PrintPdfTest.moc"

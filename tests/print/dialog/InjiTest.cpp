// The print dialog: its controls and texts by print kind and form type, the
// printer set-up kept per print family, the set-up button, the preview and
// the print command of the main window.
#include "FaultSteps.h"
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/IniFile.h"
#include "core/session/MainState.h"
#include "core/store/IssuedFolderStore.h"
#include "ui/platform/QtText.h"
#include "ui/print/Inji.h"
#include "ui/print/Printer.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <sys/resource.h>

using namespace kestrintest;

namespace {

// Source literals are UTF-8, and Qt texts are compared as QString.
QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The tags are 1 estimate, 2 delivery, 3 invoice slip and 4 total invoice. Meisai is the form type
// of the first three and Goukei that of the total invoice, so a test can give the one that does
// not apply a value that must be ignored.
TMainState StateFor(int prnKind, int meisai, int goukei) {
    TMainState state;
    state.PrnKind = PrintKindOfTag(prnKind).value();
    state.Options.Meisai = meisai;
    state.Options.Goukei = goukei;
    state.Options.Info1 = Sj("自社情報1");
    state.Options.Info2 = Sj("自社情報2");
    state.DataPath = HomeDir().toStdString() + "/Documents";
    return state;
}

// A missing file reads like an empty one. Tests that care about the difference ask QFile::exists()
// themselves.
QByteArray SettingsBytes() {
    QFile file(SettingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The lines of one section, without the section line and empty lines.
QStringList SectionLines(const QString& section) {
    // Reads the file anew on each call, so it shows what is stored at that moment. An absent
    // section and an empty one both give an empty list.
    QStringList lines;
    bool inside = false;
    for (const QByteArray& raw : SettingsBytes().split('\n')) {
        const QString line = ToQt(raw.trimmed().toStdString());
        // A section line switches collecting on or off and is not collected itself. Names are
        // compared without regard to case.
        if (line.startsWith(QLatin1Char('[')))
            inside = line.compare(QLatin1Char('[') + section + QLatin1Char(']'),
                                  Qt::CaseInsensitive) == 0;
        else if (inside && !line.isEmpty())
            lines << line;
    }
    return lines;
}

// Callers count on the value being in the file on return: one test takes the file's bytes straight
// afterwards.
void WriteSetting(const char* section, const char* key, const std::string& value) {
    TIniFile ini(SettingsFilePath());
    ini.WriteString(section, key, value);
}

// Stores a set-up for the family of the detail slips; the total invoice has its own section,
// Print2. The values are texts, so that a test can store one that is no number. Width and length
// are in tenths of a millimetre and go with paper 256, the user-defined size.
void StorePrint1(const std::string& name, const std::string& paper, const std::string& width,
                 const std::string& length, const std::string& orientation,
                 const std::string& source, const std::string& quality) {
    WriteSetting("Print1", "DeviceName", name);
    WriteSetting("Print1", "PaperSize", paper);
    WriteSetting("Print1", "PaperWidth", width);
    WriteSetting("Print1", "PaperLength", length);
    WriteSetting("Print1", "Orientation", orientation);
    WriteSetting("Print1", "DefaultSource", source);
    WriteSetting("Print1", "PrintQuality", quality);
}

// QVERIFY returns from this helper alone: the caller runs on, with the failure recorded.
void ShowAndWait(QWidget& window) {
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
}

// Sends the key where a real key press would go, to the widget with the focus, and to the window
// itself when none has it.
void PressKey(QWidget& window, Qt::Key key) {
    QWidget* target = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClick(target, key);
}

// Answers the file name question with OK and this path.
ScriptedAnswer SaveAs(const QString& path) {
    return ScriptedAnswer{ModalResult::OK, std::nullopt, path};
}

// Never returns null: qFatal() ends the process when the name is unknown, so callers use the
// result without a check.
template <typename T> T* Child(const QWidget& dialog, const char* name) {
    T* child = Find<T>(&dialog, name);
    if (!child)
        qFatal("no child %s", name);
    return child;
}

} // namespace

// Each private slot is a test, and a slot ending in _data supplies its rows. The printer, the
// set-up handler and the settings file are shared by the whole process, so init() puts them back
// before each test and each row. Most tests build a state, open the dialog on it, act through its
// widgets, and then look at Printer() and the settings file.
class InjiTest final : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        ResetHome();
        // No print queue and no default printer, which leaves the PDF printer as the one in use.
        ResetPrinter(std::make_unique<TPrinter>(QStringList{}, QString()));
        // A guard against the real system dialog, which would wait for a user. A test that presses
        // the set-up button installs its own handler first.
        printersetup::SetHandler([](QPrinter&, QWidget*) {
            QTest::qFail("the system printer set-up dialog was opened", __FILE__, __LINE__);
            return false;
        });
    }
    // An empty handler stands for the system dialog. Qt calls this after a failed test as well, so
    // no handler outlives its test.
    void cleanup() { printersetup::SetHandler({}); }

    void controlsAndTextsOnShow_data();
    void controlsAndTextsOnShow();
    void secondCompanySetIsOfferedWhenItHasAName();
    void opensOnTheChoicesOfTheFamilysLastPrint_data();
    void opensOnTheChoicesOfTheFamilysLastPrint();
    void okKeepsTheChoicesForTheNextPrintOfTheFamily();
    void formThatIsNoQualifiedInvoiceIsNamedBelowTheChoices();
    void tabFollowsTheControlsAsTheyStandOnTheScreen();
    void firstPrintOfAFamilySetsItsPaperAndStoresItOnOk_data();
    void firstPrintOfAFamilySetsItsPaperAndStoresItOnOk();
    void cancelLeavesTheSettingsUntouchedButKeepsThePrinterSetup();
    void cancelOnAFirstPrintWritesNoSettingsFile();
    void storedPrinterIsChosenByThePrefixOfItsName_data();
    void storedPrinterIsChosenByThePrefixOfItsName();
    void storedPrinterThatIsGoneIsNamedAndTheOneUsedShown();
    void storedNumberThatIsNoIntegerRaisesTheConversionError();
    void setupButtonTakesTheUsersChangesAndShowsThePrinter();
    void cancellingThePdfFileNamePrintsNothing();
    void pdfFileDialogStartsInTheDocumentsFolderThenInTheLastOne();
    void aPdfFileThatCannotBeWrittenIsReported();
    void aPdfCutShortByAFullDiskIsReportedAndLeftOut();
    void pdfFailingAtAnyStepLeavesTheOldFileOrTheWholeNewOne();
    void setupButtonOpensTheSystemPrinterDialog();
    void previewShowsOnePageOfTheChosenPaper();
    void previewWithItsCloseButtonStaysOnTheScreen();
    void printCommandOpensTheDialogOverTheMainWindow();
    void registrationNumberTypedJustBeforeIsCheckedFirst_data();
    void registrationNumberTypedJustBeforeIsCheckedFirst();
};

void InjiTest::controlsAndTextsOnShow_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("meisai");
    QTest::addColumn<int>("goukei");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("formType");
    // Goukei 3 is set although an estimate does not use it: the text must follow Meisai. The
    // GB1189 row checks the reverse with Meisai 2.
    QTest::newRow("estimate, B5") << 1 << 0 << 3 << U("見積明細書をプリンターに印字します。")
                                  << U("調整欄無：B5 (182mm×257mm)");
    QTest::newRow("delivery, A4 with adjustment")
        << 2 << 3 << 0 << U("納品明細書をプリンターに印字します。")
        << U("調整欄有：A4 (210mm×297mm)");
    // Form type −1 means none is chosen, and the field stays empty.
    QTest::newRow("invoice slip, no form type")
        << 3 << -1 << 0 << U("請求明細書をプリンターに印字します。") << QString();
    QTest::newRow("total invoice, GB942")
        << 4 << 0 << 1 << U("合計請求書をプリンターに印字します。")
        << U("HISAGO GB942  (229mm×229mm)");
    QTest::newRow("total invoice, GB1189")
        << 4 << 2 << 4 << U("合計請求書をプリンターに印字します。")
        << U("HISAGO GB1189 (210mm×297mm)");
}

void InjiTest::controlsAndTextsOnShow() {
    QFETCH(int, kind);
    QFETCH(int, meisai);
    QFETCH(int, goukei);
    QFETCH(QString, status);
    QFETCH(QString, formType);
    TMainState state = StateFor(kind, meisai, goukei);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    ShowAndWait(dialog);

    QCOMPARE(dialog.windowTitle(), U("帳票の印字"));
    QCOMPARE(Child<QStatusBar>(dialog, "StsBar")->currentMessage(), status);
    QVERIFY(!Child<QStatusBar>(dialog, "StsBar")->isEnabled());
    QCOMPARE(Child<QLineEdit>(dialog, "edLType")->text(), formType);
    QCOMPARE(Child<QLineEdit>(dialog, "edPrinter")->text(), U("PDF ファイル"));
    // Both fields show text and take no focus, so Tab passes them by.
    for (const char* name : {"edPrinter", "edLType"}) {
        QVERIFY(Child<QLineEdit>(dialog, name)->isReadOnly());
        QCOMPARE(Child<QLineEdit>(dialog, name)->focusPolicy(), Qt::NoFocus);
    }
    QCOMPARE(Child<QLabel>(dialog, "label_p")->text(), U("ﾌﾟﾘﾝﾀｰ"));
    QCOMPARE(Child<QLabel>(dialog, "label_t")->text(), U("帳票ﾀｲﾌﾟ"));
    QCOMPARE(Child<QGroupBox>(dialog, "RadioGrp")->title(), U("消 費 税"));
    QCOMPARE(Child<QRadioButton>(dialog, "RadioGrp_0")->text(), U("税  別"));
    QCOMPARE(Child<QRadioButton>(dialog, "RadioGrp_1")->text(), U("税込み"));
    // With nothing stored yet, the dialog starts with the tax included.
    QCOMPARE(dialog.TaxChoice(), 1);
    QCOMPARE(Child<QPushButton>(dialog, "BitBtn1")->text(), U("ＯＫ"));
    QCOMPARE(Child<QPushButton>(dialog, "Button1")->text(), U("ﾌﾟﾘﾝﾀ詳細"));
    // OK has the focus from the start, so Return prints at once.
    QCOMPARE(dialog.focusWidget(), Child<QPushButton>(dialog, "BitBtn1"));

    auto* company = Child<QComboBox>(dialog, "cbAdres");
    // Both sets are listed even though the second has no company name; the list is disabled
    // instead, and the choice stays on the first.
    QCOMPARE(company->count(), 2);
    QCOMPARE(company->itemText(0), U("自社情報1"));
    QCOMPARE(company->itemText(1), U("自社情報2"));
    QCOMPARE(dialog.CompanyChoice(), 0);
    QVERIFY(!company->isEnabled());
}

void InjiTest::secondCompanySetIsOfferedWhenItHasAName() {
    TMainState state = StateFor(4, 0, 0);
    // Meisyo decides whether the second set is offered, while Info2 is what the list shows for it.
    state.Options.Company2.Meisyo = Sj("株式会社　第二");
    state.Options.Info2 = Sj("支店");
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    ShowAndWait(dialog);
    auto* company = Child<QComboBox>(dialog, "cbAdres");
    QVERIFY(company->isEnabled());
    QCOMPARE(company->itemText(1), U("支店"));
    // Goes through the keyboard, which a disabled list would not take.
    company->setFocus();
    QTest::keyClick(company, Qt::Key_Down);
    QCOMPARE(dialog.CompanyChoice(), 1);
}

void InjiTest::opensOnTheChoicesOfTheFamilysLastPrint_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("secondSet");
    QTest::addColumn<int>("tax");
    QTest::addColumn<int>("company");
    // The stored company counts from 1 and CompanyChoice() from 0, so the stored 2 must come back
    // as 1.
    QTest::newRow("detail slip") << 3 << true << 0 << 1;
    // The stored company no longer exists, so the choice falls back to the first set. The stored
    // tax choice still applies.
    QTest::newRow("second set gone") << 1 << false << 0 << 0;
    // The total invoice reads Print2, where nothing is stored: it opens on the defaults, 1 for the
    // tax and 0 for the company.
    QTest::newRow("the other family's") << 4 << true << 1 << 0;
}

void InjiTest::opensOnTheChoicesOfTheFamilysLastPrint() {
    QFETCH(int, kind);
    QFETCH(bool, secondSet);
    QFETCH(int, tax);
    QFETCH(int, company);
    // Stored before the dialog is built, as it must find the values when it opens.
    WriteSetting("Print1", "TaxIncluded", "0");
    WriteSetting("Print1", "Company", "2");
    TMainState state = StateFor(kind, 0, 0);
    if (secondSet)
        state.Options.Company2.Meisyo = Sj("株式会社　第二");
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    ShowAndWait(dialog);
    QCOMPARE(dialog.TaxChoice(), tax);
    QVERIFY(Child<QRadioButton>(dialog, tax ? "RadioGrp_1" : "RadioGrp_0")->isChecked());
    QCOMPARE(dialog.CompanyChoice(), company);
}

void InjiTest::okKeepsTheChoicesForTheNextPrintOfTheFamily() {
    TMainState state = StateFor(4, 0, 0);
    state.Options.Company2.Meisyo = Sj("株式会社　第二");
    {
        // The block ends the first dialog and its folder store before the next pair opens on the
        // same state.
        TIssuedFolderStore issues(state.DataPath);
        TfmInji dialog(state, issues);
        ShowAndWait(dialog);
        Child<QRadioButton>(dialog, "RadioGrp_0")->click();
        Child<QComboBox>(dialog, "cbAdres")->setCurrentIndex(1);
        // The answers must be in place before the click: OK asks for the PDF file name inside the
        // click handler.
        ScriptedDialogs script({SaveAs(HomeDir() + QStringLiteral("/Documents/total.pdf"))});
        QTest::mouseClick(Child<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    }
    // Index 1 of the list is stored as Company=2, counted from 1.
    const QStringList lines = SectionLines("Print2");
    QVERIFY2(lines.contains("TaxIncluded=0") && lines.contains("Company=2"),
             qPrintable(lines.join(QLatin1Char(' '))));
    // The detail slips keep their own choices, so printing a total invoice must not write to their
    // section.
    QVERIFY(SectionLines("Print1").isEmpty());
    TIssuedFolderStore nextIssues(state.DataPath);
    TfmInji next(state, nextIssues);
    ShowAndWait(next);
    QCOMPARE(next.TaxChoice(), 0);
    QCOMPARE(next.CompanyChoice(), 1);
}

// A registered issuer's total invoice on a pre-printed form: the notice
// stands under the choices while the chosen set has a registration number.
void InjiTest::formThatIsNoQualifiedInvoiceIsNamedBelowTheChoices() {
    // Goukei 1 is GB942, one of the pre-printed forms. The notice needs both this kind of form and
    // a registration number in the chosen set.
    TMainState state = StateFor(4, 0, 1);
    state.Options.Company1.Tourokuno = "T7123456789012";
    state.Options.Company2.Meisyo = Sj("株式会社　第二");
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    ShowAndWait(dialog);
    auto* notice = Child<QLabel>(dialog, "lbNotice");
    QVERIFY(notice->isVisible());
    QVERIFY2(notice->text().contains(U("適格請求書になりません")), qPrintable(notice->text()));
    QVERIFY(notice->text().contains(U("「ｵﾘｼﾞﾅﾙ Ａ４縦」")));
    // The notice must lie wholly inside the dialog; a text cut off at its edge would still count
    // as visible.
    const QRect shown = notice->geometry();
    QVERIFY(dialog.rect().contains(shown));
    // The change of company must update the notice at once, in both directions, while the dialog
    // stays open.
    Child<QComboBox>(dialog, "cbAdres")->setCurrentIndex(1); // a set without a number
    QVERIFY(notice->isHidden());
    Child<QComboBox>(dialog, "cbAdres")->setCurrentIndex(0);
    QVERIFY(notice->isVisible());

    // The counterpart: the same number on the plain A4 form gives no notice.
    TMainState plain = StateFor(4, 0, 0);
    plain.Options.Company1.Tourokuno = "T7123456789012";
    TIssuedFolderStore plainIssues(plain.DataPath);
    TfmInji plainDialog(plain, plainIssues);
    ShowAndWait(plainDialog);
    QVERIFY(Child<QLabel>(plainDialog, "lbNotice")->isHidden());
}

// From ＯＫ: the buttons left to right, then the tax choice that is set, and
// back to ＯＫ.
void InjiTest::tabFollowsTheControlsAsTheyStandOnTheScreen() {
    TMainState state = StateFor(3, 0, 0);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    ShowAndWait(dialog);
    QCOMPARE(dialog.focusWidget(), Child<QPushButton>(dialog, "BitBtn1"));
    QStringList visited;
    // Five steps make the full round. The company list is disabled without a second set, the text
    // fields take no focus, and the radio group is one stop at its checked button.
    for (int i = 0; i < 5; ++i) {
        // The focus is read again for each key, as the previous Tab has moved it.
        QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
        visited << dialog.focusWidget()->objectName();
    }
    QCOMPARE(visited, (QStringList{"BitBtn2", "btnPreview", "Button1", "RadioGrp_1", "BitBtn1"}));
}

void InjiTest::firstPrintOfAFamilySetsItsPaperAndStoresItOnOk_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("meisai");
    QTest::addColumn<int>("goukei");
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("paper");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("length");
    // Goukei 1 would ask for the GB942 paper; an estimate must ignore it and take B5, code 13.
    QTest::newRow("estimate on B5") << 1 << 0 << 1 << "Print1" << 13 << 0 << 0;
    QTest::newRow("delivery on B5 with adjustment") << 2 << 2 << 1 << "Print1" << 13 << 0 << 0;
    QTest::newRow("invoice slip on A4") << 3 << 1 << 1 << "Print1" << 9 << 0 << 0;
    QTest::newRow("invoice slip on A4 with adjustment") << 3 << 3 << 1 << "Print1" << 9 << 0 << 0;
    QTest::newRow("total invoice, plain A4") << 4 << 0 << 0 << "Print2" << 9 << 0 << 0;
    // 229 mm × 229 mm has no standard code, so it is stored as user paper 256 with 2290 tenths of
    // a millimetre each way. The forms on A4 use code 9 with width and length 0.
    QTest::newRow("total invoice, GB942") << 4 << 0 << 1 << "Print2" << 256 << 2290 << 2290;
    QTest::newRow("total invoice, GB1147") << 4 << 1 << 2 << "Print2" << 9 << 0 << 0;
}

void InjiTest::firstPrintOfAFamilySetsItsPaperAndStoresItOnOk() {
    QFETCH(int, kind);
    QFETCH(int, meisai);
    QFETCH(int, goukei);
    QFETCH(QString, section);
    QFETCH(int, paper);
    QFETCH(int, width);
    QFETCH(int, length);
    // Starts from landscape and colour, the opposite of what is expected, so that portrait and
    // monochrome can come from the dialog alone.
    TDevMode landscapeColour = Printer().DevMode();
    landscapeColour.dmOrientation = kLandscape;
    landscapeColour.dmColor = kColour;
    Printer().SetDevMode(landscapeColour);

    TMainState state = StateFor(kind, meisai, goukei);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    ShowAndWait(dialog);
    // The paper is set as soon as the dialog is shown, yet the section stays empty until OK.
    const TDevMode mode = Printer().DevMode();
    QCOMPARE(int{mode.dmPaperSize}, paper);
    QCOMPARE(int{mode.dmOrientation}, kPortrait);
    QCOMPARE(int{mode.dmColor}, kMonochrome);
    QVERIFY(SectionLines(section).isEmpty());

    const QString pdf = HomeDir() + QStringLiteral("/Documents/first.pdf");
    ScriptedDialogs script({SaveAs(pdf)});
    // Records the steps of the file layer during the key press alone, so the opening of the dialog
    // is not counted.
    const std::vector<std::string> steps = RecordSteps([&] { PressKey(dialog, Qt::Key_Return); });
    // One replace for the seven keys, one for the PDF, one new file for its kept copy.
    QCOMPARE(std::count(steps.begin(), steps.end(), "rename"), 3);
    QCOMPARE(script.AskedTexts(), QStringList{U("PDF ファイルに印字")});
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int{QDialog::Accepted});
    QVERIFY(QFile::exists(pdf));

    const QStringList lines = SectionLines(section);
    // Seven and no more: a PDF saved into the folder that was offered adds no PdfDir line here.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines.mid(0, 5),
             (QStringList{U("DeviceName=PDF ファイル"), QStringLiteral("PaperSize=%1").arg(paper),
                          QStringLiteral("PaperWidth=%1").arg(width),
                          QStringLiteral("PaperLength=%1").arg(length), "Orientation=1"}));
    // The paper source is checked by its key alone; its value is left open.
    QVERIFY(lines[5].startsWith("DefaultSource="));
    QCOMPARE(lines[6], QStringLiteral("PrintQuality=%1").arg(mode.dmPrintQuality));
    QVERIFY(SectionLines(section == "Print1" ? "Print2" : "Print1").isEmpty());
}

void InjiTest::cancelLeavesTheSettingsUntouchedButKeepsThePrinterSetup() {
    StorePrint1("PDF", "13", "0", "0", "1", "7", "360");
    WriteSetting("Option", "Meisai", "0");
    // Taken after the settings are written and before the dialog exists, so even a write that only
    // reorders lines would show.
    const QByteArray before = SettingsBytes();
    // Plays the user who picks A5 landscape in the set-up dialog and accepts it.
    printersetup::SetHandler([](QPrinter& device, QWidget*) {
        device.setPageSize(QPageSize(QPageSize::A5));
        device.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    TMainState state = StateFor(2, 0, 0);
    {
        TIssuedFolderStore issues(state.DataPath);
        TfmInji dialog(state, issues);
        ShowAndWait(dialog);
        QTest::mouseClick(Child<QPushButton>(dialog, "Button1"), Qt::LeftButton);
        PressKey(dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int{QDialog::Rejected});
    }
    // Compared after the dialog is destroyed, so a write on closing would be caught too.
    QCOMPARE(SettingsBytes(), before);
    // Printer() outlives the dialog, and the set-up made there is not undone by Escape: paper 11
    // is A5. The print quality 360 still comes from the stored settings, as the handler did not
    // touch it.
    const TDevMode mode = Printer().DevMode();
    QCOMPARE(int{mode.dmPaperSize}, 11);
    QCOMPARE(int{mode.dmOrientation}, kLandscape);
    QCOMPARE(int{mode.dmPrintQuality}, 360);
}

void InjiTest::cancelOnAFirstPrintWritesNoSettingsFile() {
    // GB942, whose user paper 256 cannot be mistaken for a standard size in the last check.
    TMainState state = StateFor(4, 0, 1);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    ShowAndWait(dialog);
    QTest::mouseClick(Child<QPushButton>(dialog, "BitBtn2"), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!QFile::exists(SettingsFile()));
    QCOMPARE(int{Printer().DevMode().dmPaperSize}, 256); // the default paper stays in force
}

// The first printer whose name begins with the stored text is taken, in list order, and the PDF
// printer comes after the queues. "X" stops at "XPS Writer" (1), "X1" passes it by and finds 2,
// "PDF" stops at the queue (3), and "PDF ファイル" is longer than that queue's name and so reaches 4.
void InjiTest::storedPrinterIsChosenByThePrefixOfItsName_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("index");
    QTest::newRow("a short name selects the first longer one") << "X" << 1;
    QTest::newRow("the whole name") << "X1" << 2;
    QTest::newRow("the PDF printer") << "PDF ファイル" << 4;
    QTest::newRow("a CUPS queue called PDF") << "PDF" << 3;
}

void InjiTest::storedPrinterIsChosenByThePrefixOfItsName() {
    QFETCH(QString, stored);
    QFETCH(int, index);
    ResetPrinter(std::make_unique<TPrinter>(QStringList{"Canon LBP3000", "XPS Writer", "X1", "PDF"},
                                            "Canon LBP3000"));
    // A user paper that holds the B5 slip turned to landscape (257 x 364 mm).
    StorePrint1(FromQt(stored).value(), "256", "3640", "2570", "2", "4", "-3");
    TMainState state = StateFor(1, 0, 0);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    ShowAndWait(dialog);
    QCOMPARE(Printer().PrinterIndex(), index);
    // The field shows the name as stored, "X" and not "XPS Writer".
    QCOMPARE(Child<QLineEdit>(dialog, "edPrinter")->text(), stored);
    // In the device mode the orientation comes first, then the paper, and the length (2570) stands
    // before the width (3640), the other way round from StorePrint1().
    const TDevMode expected{FromQt(stored).value(), 2, 256, 2570, 3640, 4, -3, kMonochrome};
    QCOMPARE(Printer().DevMode(), expected);
}

// A stored printer that is gone is named, and the dialog shows the printer
// that is used instead, with the stored paper.
void InjiTest::storedPrinterThatIsGoneIsNamedAndTheOneUsedShown() {
    ResetPrinter(std::make_unique<TPrinter>(QStringList{"Canon LBP3000", "X1"}, "Canon LBP3000"));
    // No printer in the list begins with "Epson".
    StorePrint1("Epson", "256", "3640", "2570", "2", "4", "-3");
    TMainState state = StateFor(1, 0, 0);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    // The message comes up while the dialog opens, so its answer has to be ready before
    // ShowAndWait().
    ScriptedDialogs script({Answer(ModalResult::OK)});
    ShowAndWait(dialog);
    // No print service answers in these tests, and the message says so.
    QCOMPARE(script.AskedTexts(),
             QStringList{U("プリンター Epson が見つかりません。\n"
                           "印刷サービス (CUPS) が応答しません。動いているか確かめて下さい。")});
    QCOMPARE(script.Asked()[0].icon, MsgIcon::Warning);
    // Index 0 is the default printer. Its name replaces the stored one in the device mode, and the
    // stored paper, source and quality stay.
    QCOMPARE(Printer().PrinterIndex(), 0);
    QCOMPARE(Child<QLineEdit>(dialog, "edPrinter")->text(), U("Canon LBP3000"));
    const TDevMode expected{"Canon LBP3000", 2, 256, 2570, 3640, 4, -3, kMonochrome};
    QCOMPARE(Printer().DevMode(), expected);
}

void InjiTest::storedNumberThatIsNoIntegerRaisesTheConversionError() {
    // The orientation "1-2" begins with a digit but is no integer as a whole. It must raise an
    // error that quotes it, and not be read as 1.
    StorePrint1("PDF", "9", "0", "0", "1-2", "7", "0");
    ScriptedDialogs script({Answer(ModalResult::OK)});
    TMainState state = StateFor(3, 1, 0);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    ShowAndWait(dialog);
    QCOMPARE(script.AskedTexts().size(), 1);
    QVERIFY2(script.AskedTexts()[0].contains(U("1-2")), qPrintable(script.AskedTexts()[0]));
    QCOMPARE(script.Asked()[0].icon, MsgIcon::Error);
}

void InjiTest::setupButtonTakesTheUsersChangesAndShowsThePrinter() {
    ResetPrinter(std::make_unique<TPrinter>(QStringList{"Office Laser"}, "Office Laser"));
    // "Office" is a prefix of the queue's name "Office Laser". The field shows the stored prefix
    // until the set-up button is used, then the full name, while the device mode and the settings
    // keep "Office".
    StorePrint1("Office", "13", "0", "0", "1", "300", "-3");
    printersetup::SetHandler([](QPrinter& device, QWidget*) {
        device.setPageSize(QPageSize(QPageSize::A4));
        device.setPageOrientation(QPageLayout::Landscape);
        return true;
    });
    TMainState state = StateFor(1, 0, 0);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    ShowAndWait(dialog);
    QCOMPARE(Child<QLineEdit>(dialog, "edPrinter")->text(), U("Office"));
    QTest::mouseClick(Child<QPushButton>(dialog, "Button1"), Qt::LeftButton);
    QCOMPARE(Child<QLineEdit>(dialog, "edPrinter")->text(), U("Office Laser"));
    // The driver's own bin and quality codes stay; paper and orientation change.
    const TDevMode expected{"Office", 2, 9, 0, 0, 300, -3, kMonochrome};
    QCOMPARE(Printer().DevMode(), expected);

    // No print service answers these tests: the failed print is reported
    // with its cause, the set-up is stored all the same.
    ScriptedDialogs script({Answer(ModalResult::OK)});
    // The printer is a queue and no PDF, so no file name is asked and the single answer is for the
    // error message.
    QTest::mouseClick(Child<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(script.AskedTexts(),
             QStringList{U("プリンター Office Laser に印字できません。\n"
                           "印刷サービス (CUPS) が応答しません。動いているか確かめて下さい。")});
    QVERIFY(!dialog.isVisible());
    // Paper 9 and orientation 2 are the A4 landscape of the handler; source 300 and quality −3
    // come through from the stored set-up.
    QCOMPARE(SectionLines("Print1"),
             (QStringList{"DeviceName=Office", "PaperSize=9", "PaperWidth=0", "PaperLength=0",
                          "Orientation=2", "DefaultSource=300", "PrintQuality=-3"}));
}

void InjiTest::setupButtonOpensTheSystemPrinterDialog() {
    // Removes the guard of init(), so that the button opens the real dialog.
    printersetup::SetHandler({});
    TMainState state = StateFor(1, 0, 0);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    ShowAndWait(dialog);
    QString title;
    QString okText;
    // Queued before the click, because the click does not return while the modal dialog is open.
    // The timer fires inside that dialog's event loop, reads its texts and closes it.
    QTimer::singleShot(0, [&] {
        auto* setup = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(setup && setup->objectName() == "PrinterSetupDialog1");
        title = setup->windowTitle();
        if (auto* buttons = setup->findChild<QDialogButtonBox*>())
            okText = buttons->button(QDialogButtonBox::Ok)->text();
        setup->reject();
    });
    const TDevMode before = Printer().DevMode();
    QTest::mouseClick(Child<QPushButton>(dialog, "Button1"), Qt::LeftButton);
    QCOMPARE(title, U("ﾌﾟﾘﾝﾀの設定"));
    QCOMPARE(okText, U("ＯＫ"));
    // The set-up dialog was rejected, so neither the device mode nor the shown printer may change.
    QCOMPARE(Printer().DevMode(), before);
    QCOMPARE(Child<QLineEdit>(dialog, "edPrinter")->text(), U("PDF ファイル"));
}

void InjiTest::aPdfFileThatCannotBeWrittenIsReported() {
    TMainState state = StateFor(3, 0, 0);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    ShowAndWait(dialog);
    // The folder does not exist, so the file cannot be created.
    const QString pdf = HomeDir() + U("/存在しない/請求.pdf");
    // Two questions in this order: the file name, then the error message.
    ScriptedDialogs script({SaveAs(pdf), Answer(ModalResult::OK)});
    QTest::mouseClick(Child<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
    QCOMPARE(script.AskedTexts().size(), 2);
    QVERIFY2(script.AskedTexts()[1].startsWith(U("ファイル ") + pdf + U(" に書き込めません。")),
             qPrintable(script.AskedTexts()[1]));
    QCOMPARE(script.Asked()[1].icon, MsgIcon::Error);
    // The dialog closes although the print failed; the message has told the user.
    QVERIFY(!dialog.isVisible());
}

namespace {

// Hidden files are listed too, so a leftover temporary file is found even if its name begins with
// a dot.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden);
}

// A PDF cut short still has its header but lacks the end mark. Trimming allows for a line break
// after the mark.
bool WholePdf(const QByteArray& bytes) {
    return bytes.startsWith("%PDF-") && bytes.trimmed().endsWith("%%EOF");
}

// The file-size limit of the process, as a full disk would stop the writes
// past it (EFBIG, with the signal ignored).
class FileSizeLimit final {
  public:
    // Holds for each file the process writes, so the object should live no longer than the action
    // under test.
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        // The default action of SIGXFSZ ends the process. It is ignored before the limit is
        // lowered, so that a write past the limit returns an error instead.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Lowers the soft limit and keeps the hard one, as a process without privileges can raise
        // the soft limit again up to the hard one.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Undone in the reverse order: the old limit is back before the signal can end the process
    // again.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // A copy would restore the limit and the handler a second time.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

void InjiTest::aPdfCutShortByAFullDiskIsReportedAndLeftOut() {
    const QString folder = HomeDir() + U("/Documents");
    const QString pdf = folder + U("/請求.pdf");
    QFile old(pdf);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // A small but whole PDF. Its exact bytes are compared at the end, so a partly overwritten file
    // is noticed.
    old.write("%PDF-1.4\n% the old print\n%%EOF\n");
    old.close();
    TMainState state = StateFor(3, 0, 0);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    ShowAndWait(dialog);
    ScriptedDialogs script({SaveAs(pdf), Answer(ModalResult::OK)});
    {
        // Lies below the size of the printed PDF and above that of the settings file, which is
        // written in the same click. The block ends the limit before the checks.
        const FileSizeLimit limit(4096);
        QTest::mouseClick(Child<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
    }
    QCOMPARE(script.AskedTexts().size(), 2);
    QVERIFY2(script.AskedTexts()[1].startsWith(U("ファイル ") + pdf + U(" に書き込めません。")),
             qPrintable(script.AskedTexts()[1]));
    QCOMPARE(script.Asked()[1].icon, MsgIcon::Error);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("%PDF-1.4\n% the old print\n%%EOF\n"));
    // One file in the folder: neither a temporary file nor a kept copy of the failed print
    // remains.
    QCOMPARE(FilesIn(folder), QStringList{U("請求.pdf")});
}

// The PDF's own steps of the file layer fail in turn (the printer set-up is
// saved before them): the old PDF stays, or the new one is in place whole,
// with one error naming the file, and no temporary file is left.
void InjiTest::pdfFailingAtAnyStepLeavesTheOldFileOrTheWholeNewOne() {
    const QString folder = HomeDir() + U("/Documents");
    const QString pdf = folder + U("/table.pdf");
    const QByteArray oldPdf = "%PDF-1.4\n% the old print\n%%EOF\n";
    // Declared outside the lambda, because they are read after its dialog and its script are gone.
    // Each run overwrites them.
    QStringList asked;
    std::vector<MsgIcon> icons;
    // One complete print from the same start: the old PDF is put back, a new dialog opens, and OK
    // is pressed. It runs once without a fault and then once for each step that is to fail.
    const auto print = [&] {
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(oldPdf);
        file.close();
        TMainState state = StateFor(3, 0, 0);
        state.Options.Hikae = 0; // the kept copy's own steps are tested with it
        TIssuedFolderStore issues(state.DataPath);
        TfmInji dialog(state, issues);
        ShowAndWait(dialog);
        // The second answer is for the error message; the run without a fault does not use it.
        ScriptedDialogs script({SaveAs(pdf), Answer(ModalResult::OK)});
        QTest::mouseClick(Child<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
        // The hook is global. Cleared here, it cannot disturb the file work of the checks or of
        // the next run.
        atomicfile::SetFaultHook(nullptr);
        asked = script.AskedTexts();
        icons.clear();
        for (const auto& question : script.Asked())
            icons.push_back(question.icon);
    };
    // The run without a fault supplies the names and the number of the steps. The numbers hold for
    // the later runs as long as each takes the same steps in the same order.
    const std::vector<std::string> steps = RecordSteps(print);
    QCOMPARE(asked.size(), 1);
    QFile printed(pdf);
    QVERIFY(printed.open(QIODevice::ReadOnly));
    QVERIFY(WholePdf(printed.readAll()));
    printed.close();
    // The first directory sync ends the saving of the printer set-up; what follows belongs to the
    // PDF.
    const auto settingsDone = std::find(steps.begin(), steps.end(), "dirsync");
    QVERIFY(settingsDone != steps.end());
    // Steps are numbered from 1 and the vector from 0. With the sync at index 4, which is step 5,
    // the first step of the PDF is 4 + 2 = 6.
    const std::size_t first = std::size_t(settingsDone - steps.begin()) + 2;
    QVERIFY(steps.size() - first >= 4);
    int cases = 0;
    for (std::size_t n = first; n <= steps.size(); ++n, ++cases) {
        const QByteArray label = QByteArray::number(qulonglong(n)) + " " + steps[n - 1].c_str();
        // Set before print(), which clears the hook again at its end.
        FailStep(n);
        print();
        // The file name question and one error message, no more and no fewer.
        QVERIFY2(asked.size() == 2 && icons[1] == MsgIcon::Error, label);
        QVERIFY2(asked[1].startsWith(U("ファイル ") + pdf + U(" に書き込めません。")), label);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        const QByteArray bytes = printed.readAll();
        printed.close();
        // The new file may be in place when the failed step is a directory sync, since it has been
        // renamed over the old one by then. After the other steps the old bytes must still be
        // there.
        QVERIFY2(bytes == oldPdf || (steps[n - 1] == "dirsync" && WholePdf(bytes)), label);
        // The message has to agree with the disk: it speaks of the new content exactly when the
        // old file is gone.
        QVERIFY2(asked[1].contains(U("新しい内容に置き換えました")) == (bytes != oldPdf), label);
        QVERIFY2(FilesIn(folder) == QStringList{"table.pdf"}, label);
    }
    qInfo("PDF: %d fault cases", cases);
}

void InjiTest::cancellingThePdfFileNamePrintsNothing() {
    TMainState state = StateFor(1, 1, 0);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    ShowAndWait(dialog);
    // Cancel without a path, as when the user closes the file dialog.
    ScriptedDialogs script({ScriptedAnswer{ModalResult::Cancel, std::nullopt, std::nullopt}});
    QTest::mouseClick(Child<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
    // Cancelling the file name ends the print dialog as well, and does not lead back to it.
    QVERIFY(!dialog.isVisible());
    QCOMPARE(SectionLines("Print1").size(), 7); // stored before the file name is asked
    QCOMPARE(QDir(HomeDir() + "/Documents").entryList(QDir::Files), QStringList{});
}

// Not among the data files: the first PDF of a family is offered in the
// documents folder; the next starts where the last went, while that folder
// is there.
void InjiTest::pdfFileDialogStartsInTheDocumentsFolderThenInTheLastOne() {
    const QString documents = HomeDir() + U("/Documents");
    const QString chosen = HomeDir() + U("/請求書");
    QVERIFY(QDir().mkpath(chosen));
    QVERIFY(QDir().mkpath(documents + U("/Kestrin")));
    // Prints one PDF to the given path and returns the path the file dialog offered, or an empty
    // text if no file name was asked. The prints build on each other through the settings file, so
    // the order of the checks below matters.
    const auto startOfPrint = [&](int kind, const QString& pdf) {
        TMainState state = StateFor(kind, 0, 0);
        // The data folder lies inside the documents folder, so that the two can be told apart in
        // the offered path.
        state.DataPath = (documents + U("/Kestrin")).toStdString();
        state.Options.Hikae = 0;
        TIssuedFolderStore issues(state.DataPath);
        TfmInji dialog(state, issues);
        ShowAndWait(dialog);
        ScriptedDialogs script({SaveAs(pdf)});
        QTest::mouseClick(Child<QPushButton>(dialog, "BitBtn1"), Qt::LeftButton);
        return script.Asked().empty() ? QString() : script.Asked().front().start;
    };
    QCOMPARE(startOfPrint(1, chosen + U("/a.pdf")), documents + U("/見積明細書.pdf"));
    QVERIFY(QFile::exists(chosen + U("/a.pdf")));
    QVERIFY(SectionLines("Print1").contains(U("PdfDir=") + chosen));
    // The delivery slip shares Print1 with the estimate: it starts in the folder of the last print
    // but offers its own file name.
    QCOMPARE(startOfPrint(2, documents + U("/b.pdf")), chosen + U("/納品明細書.pdf"));
    QVERIFY(SectionLines("Print1").contains(U("PdfDir=") + documents));
    QCOMPARE(startOfPrint(1, chosen + U("/c.pdf")), documents + U("/見積明細書.pdf"));
    // The last detail slip went to the chosen folder. The total invoice does not follow it, as its
    // own family has printed no PDF yet.
    QCOMPARE(startOfPrint(4, documents + U("/d.pdf")), documents + U("/合計請求書.pdf"));

    // Print1 still names this folder after c.pdf, so the next print has to notice that it is gone.
    QVERIFY(QDir(chosen).removeRecursively()); // gone: the documents folder again
    QCOMPARE(startOfPrint(1, documents + U("/e.pdf")), documents + U("/見積明細書.pdf"));
}

// The offscreen screen (800 × 600) is lower than the preview's designed 900.
void InjiTest::previewWithItsCloseButtonStaysOnTheScreen() {
    TMainState state = StateFor(3, 0, 0);
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    ShowAndWait(dialog);
    // On a higher screen the preview would fit without being made smaller, and the test would
    // prove nothing.
    if (dialog.screen()->availableGeometry().height() >= 900)
        QSKIP("this screen has room for the preview's designed height");
    QRect available;
    QRect frame;
    QRect close;
    // Runs inside the preview's event loop. The rectangles are copied out because the preview is
    // closed before they are checked.
    QTimer::singleShot(0, [&] {
        QWidget* preview = QApplication::activeModalWidget();
        QVERIFY(preview && preview->objectName() == "Preview");
        available = preview->screen()->availableGeometry();
        frame = preview->frameGeometry();
        auto* button = Find<QPushButton>(preview, "PreviewClose");
        QVERIFY(button);
        // Mapped to screen coordinates from the button itself, so a button pushed past the lower
        // edge of the window would be found.
        close = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
        // Ends the modal loop, which lets the mouseClick() below return.
        preview->close();
    });
    QTest::mouseClick(Child<QPushButton>(dialog, "btnPreview"), Qt::LeftButton);
    QVERIFY2(available.contains(frame), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                       .arg(frame.x())
                                                       .arg(frame.y())
                                                       .arg(frame.width())
                                                       .arg(frame.height())));
    QVERIFY(available.contains(close));
}

void InjiTest::previewShowsOnePageOfTheChosenPaper() {
    TMainState state = StateFor(3, 0, 0);
    // Gives the page some text, so that there is something dark to count.
    state.Document.Doc.Head.Simei = Sj("株式会社　見本");
    TIssuedFolderStore issues(state.DataPath);
    TfmInji dialog(state, issues);
    ShowAndWait(dialog);
    // −1 stays if the timer never reaches the preview, and the comparison below then fails.
    int pages = -1;
    QImage shown;
    QTimer::singleShot(0, [&] {
        QWidget* preview = QApplication::activeModalWidget();
        QVERIFY(preview && preview->objectName() == "Preview");
        auto* view = Find<QPrintPreviewWidget>(preview, "PreviewView");
        QVERIFY(view);
        // Draws the pages now, so that the count and the picture are taken from a finished
        // preview.
        view->updatePreview();
        pages = view->pageCount();
        shown = view->grab().toImage();
        preview->close();
    });
    QTest::mouseClick(Child<QPushButton>(dialog, "btnPreview"), Qt::LeftButton);
    QCOMPARE(pages, 1);
    QVERIFY(!shown.isNull());
    // Counts the pixels with a grey value below 64. Some 50 are needed, so that a few dark ones do
    // not pass for a drawing.
    int dark = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            dark += qGray(shown.pixel(x, y)) < 64;
    QVERIFY2(dark > 50, "the preview shows no drawing");
    QVERIFY(dialog.isVisible()); // the preview prints nothing and stores nothing
    QVERIFY(!QFile::exists(SettingsFile()));
}

void InjiTest::printCommandOpensTheDialogOverTheMainWindow() {
    const auto mainWindow = NewMainWindow();
    TfmMain& main = *mainWindow;
    ShowAndWait(main);
    // F5 is a shortcut of the main window: it needs the window to be active,
    // which a window manager makes it only after it is shown.
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QPoint expected;
    QPoint placed;
    QString status;
    // Set before F5 is sent, because the print dialog is modal and the key press returns after it
    // has closed.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfmInji*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        // With a window manager the dialog gets its frame once it is mapped.
        const QRect frame = main.frameGeometry();
        // Worked out anew on each call, as the frame size can still change. With a main window at
        // left 100 and 800 wide, a dialog 400 wide belongs at 100 + 400 − 200 = 300.
        const auto centred = [&] {
            const QSize size = dialog->frameGeometry().size();
            return QPoint(frame.left() + frame.width() / 2 - size.width() / 2,
                          frame.top() + frame.height() / 2 - size.height() / 2);
        };
        // The comparison below tells where it was placed.
        static_cast<void>(QTest::qWaitFor(
            [&] { return dialog->isActiveWindow() && dialog->pos() == centred(); }));
        expected = centred();
        placed = dialog->pos();
        status = Child<QStatusBar>(*dialog, "StsBar")->currentMessage();
        // Closes the dialog, so that keyClick() below can return.
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
    });
    QTest::keyClick(main.focusWidget() ? main.focusWidget() : &main, Qt::Key_F5);
    QCOMPARE(main.State().PrnKind, PrintKind::Goukei);
    QCOMPARE(status, U("合計請求書をプリンターに印字します。"));
    QCOMPARE(placed, expected);
    QVERIFY(!QApplication::activeModalWidget());
}

// F5 in the registration number field, which it does not leave: the number
// is checked first; one to be mended opens no print dialog and keeps the
// focus, one kept or good prints with it.
void InjiTest::registrationNumberTypedJustBeforeIsCheckedFirst_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("prints");
    const QString question =
        U("登録番号[T6123456789012]のチェックデジットが一致しません。") + "\r" +
        U("法人番号のない個人事業者の番号は、このチェックデジットに従わないことがあります。") +
        "\r" + U("このまま使いますか？");
    const int ok = static_cast<int>(ModalResult::OK);
    // The check digit comes from the twelve digits after it. Counted from the right, the odd
    // places of 123456789012 sum to 22 and the even ones to 26, which count twice: 22 + 52 = 74.
    // The remainder by 9 is 2, and 9 − 2 = 7, so T7 is good and T6 in the rows below is not.
    QTest::newRow("good") << U("T7123456789012") << QString() << ok << true;
    // A wrong length is an error with nothing to decide: the single answer is OK, and nothing is
    // printed.
    QTest::newRow("12 digits") << U("T712345678901")
                               << U("登録番号[T712345678901]は「T」と13桁の数字で入力して下さい。")
                               << ok << false;
    // A wrong check digit is a question, because some valid numbers do not follow the rule. Yes
    // prints with the number, No goes back to the field.
    QTest::newRow("check digit, kept")
        << U("T6123456789012") << question << static_cast<int>(ModalResult::Yes) << true;
    QTest::newRow("check digit, to mend")
        << U("T6123456789012") << question << static_cast<int>(ModalResult::No) << false;
}

void InjiTest::registrationNumberTypedJustBeforeIsCheckedFirst() {
    QFETCH(QString, typed);
    QFETCH(QString, asked);
    QFETCH(int, answer);
    QFETCH(bool, prints);
    const auto mainWindow = NewMainWindow();
    TfmMain& main = *mainWindow;
    ShowAndWait(main);
    QApplication::setActiveWindow(&main);
    main.PageCtrl()->setCurrentIndex(2);
    auto* field = Find<QLineEdit>(&main, "O_tourokuno");
    field->setFocus(Qt::TabFocusReason);
    // The field keeps the focus after the typing, so the check that leaving it would cause has not
    // run when F5 arrives.
    TypeText(field, typed);
    bool printDialog = false;
    // When a print dialog comes up, this notes it and closes it. Otherwise the cast gives null and
    // the flag stays false.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<TfmInji*>(QApplication::activeModalWidget())) {
            printDialog = true;
            dialog->reject();
        }
    });
    // With no question expected the script is empty.
    ScriptedDialogs dialogs(asked.isEmpty() ? std::deque<ScriptedAnswer>{}
                                            : std::deque{Answer(static_cast<ModalResult>(answer))});
    QTest::keyClick(field, Qt::Key_F5);
    QCOMPARE(dialogs.AskedTexts(), asked.isEmpty() ? QStringList{} : QStringList{asked});
    QCOMPARE(printDialog, prints);
    // The number reaches the state when the print goes ahead; one that is to be mended leaves the
    // state empty.
    QCOMPARE(ToQt(main.State().Options.Company1.Tourokuno.str()), prints ? typed : QString());
    if (!prints)
        QCOMPARE(QApplication::focusWidget(), field);
}

KESTRIN_WIDGET_TEST_MAIN(InjiTest)
#include "InjiTest.moc"

// The options page with the settings file: first start, saving and loading,
// hand-written files, the data directory key, offsets, the tax-rate note, the
// parts button, page keys and a settings file that cannot be written.
#include "FaultSteps.h"
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/IniFile.h"
#include "core/session/MainState.h"
#include "ui/platform/ByteEdit.h"
#include "ui/platform/QtText.h"
#include "ui/settings/OptionsPage.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

using namespace kestrintest;

namespace {

// A file that cannot be opened reads as empty bytes, just like an empty file, so the first-start
// test asks QFile::exists when it wants to know that there is none.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The folder is made first, since opening a file for writing does not create it; section('/', 0,
// -2) is the path without its last part. A failed QVERIFY returns from this helper but not from
// the test that called it.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(path.section('/', 0, -2));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// KESTRIN_FIXTURES_DIR has to be a string literal set by the build: it is joined at compile time
// with the text behind it. A misspelt name gives empty bytes, not an error.
QByteArray Fixture(const char* name) {
    return ReadFile(QStringLiteral(KESTRIN_FIXTURES_DIR "/settings/") + QString::fromLatin1(name));
}

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The page alone in a window of its own, with the page keys recorded.
class PageWindow final {
  public:
    PageWindow() {
        // The page works on the state of this object, so tests change the settings through the
        // controls and read them back from state. As a child of window, the page is deleted with
        // it.
        page = new OptionsPage(
            state,
            [this](int key) {
                // Each key offered is recorded, then F1 to F24 are reported as handled and other
                // keys as not, so that a letter still reaches the field it was typed in.
                pageKeys.push_back(key);
                return key >= Qt::Key_F1 && key <= Qt::Key_F24;
            },
            &window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(page);
    }

    // Waiting for the active window matters: without it no control gets the keyboard focus, and
    // much of what the page does happens when a field loses the focus.
    void Show() {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    template <typename T> T* Get(const char* name) const {
        // qFatal ends the whole test program, so callers can use the pointer without testing it.
        // Where a control may rightly be missing, use findChild instead.
        T* widget = Find<T>(page, name);
        if (!widget)
            qFatal("no control %s", name);
        return widget;
    }
    ByteEdit* Edit(const char* name) const { return Get<ByteEdit>(name); }
    QString Text(const char* name) const { return Edit(name)->text(); }

    // Focus into a field, its text replaced by typing.
    void Type(const char* name, const QString& text) {
        ByteEdit* edit = Edit(name);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        // Selecting and deleting clears the old text, then the new one is typed, so the byte limit
        // applies to it. The focus stays here afterwards: the rules for leaving the field run at
        // the next Tab or when another control takes the focus.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        TypeText(edit, text);
    }
    // The key goes to the control that has the focus, so a Type, setFocus or FocusFirst has to
    // come before. The same holds for Enter.
    void Tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    void Enter() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); }
    void Click(const char* name) { QTest::mouseClick(Get<QPushButton>(name), Qt::LeftButton); }

    // Declared before window and so destroyed after it: the page, a child of window, can use state
    // and pageKeys up to its end.
    TMainState state;
    std::vector<int> pageKeys;
    QWidget window;
    OptionsPage* page = nullptr;
};

// O_skip2v and O_skip2h are the fields of Skip21 and Skip22: FillPage types 0 and 12 into them,
// and a page loaded from the saved file holds 0.0 and 12.0 in those options.
const char* const kFieldNames[] = {"O_meisyo", "O_adrs1",  "O_adrs2",  "O_telno",    "O_furi1",
                                   "O_furi2",  "O_syohi",  "O_gengo",  "O_skip1v",   "O_skip1h",
                                   "O_skip2v", "O_skip2h", "O_syohi2", "O_tourokuno"};

// Everything the page shows, for comparing two pages.
QStringList PageTexts(const PageWindow& w) {
    QStringList texts;
    for (const char* name : kFieldNames)
        texts << w.Text(name);
    // The fixed lists are compared by position, the editable O_Keisyo by its text, since it may
    // hold a text that is not among its items.
    texts << w.Get<QComboBox>("O_Keisyo")->currentText()
          << QString::number(w.Get<QComboBox>("O_meisai")->currentIndex())
          << QString::number(w.Get<QComboBox>("O_goukei")->currentIndex())
          << QString::number(w.Get<QComboBox>("O_hasu")->currentIndex())
          << QString::number(w.Get<QComboBox>("O_uchizei")->currentIndex())
          << w.Get<QPushButton>("O_PrnPos")->text()
          << QString::number(w.Get<QPushButton>("O_PrnPos")->isEnabled())
          << w.Get<QLineEdit>("FileDir")->text();
    return texts;
}

// Needs a page that is loaded and shown, and a running script with one OK answer, because the rate
// rises from the default 3 to 10 on the way.
void FillPage(PageWindow& w) {
    w.Type("O_meisyo", U("有限会社　南風商店"));
    w.Type("O_tourokuno", U("ｔ７１２３４５６７８９０１２")); // normalised on leaving
    w.Type("O_adrs1", U("〒100-0001 東京都千代田区1-1"));
    w.Type("O_adrs2", U("南風ビル3F"));
    w.Type("O_telno", U("TEL 03-1234-5678"));
    w.Type("O_furi1", U("南風銀行 本店 普通 1234567"));
    w.Type("O_furi2", U("ﾐﾅﾐｶｾﾞｼｮｳﾃﾝ"));
    w.Type("O_syohi", U("10"));
    w.Tab(); // the raised rate is noted and the focus comes back
    w.Type("O_gengo", U("令和"));
    auto* keisyo = w.Get<QComboBox>("O_Keisyo");
    keisyo->setFocus();
    // The list is editable. Its old text is selected first, so that what is typed replaces it.
    keisyo->lineEdit()->selectAll();
    TypeText(keisyo, U("殿"));
    w.Type("O_syohi2", U("6"));
    w.Get<QComboBox>("O_hasu")->setCurrentIndex(1);
    w.Get<QComboBox>("O_uchizei")->setCurrentIndex(1);
    w.Type("O_skip1v", U("1.5"));
    w.Type("O_skip1h", U("-2"));
    w.Type("O_skip2v", U("0"));
    w.Type("O_skip2h", U("12"));
    w.Tab(); // leaves the offsets: they are rewritten
    w.Get<QComboBox>("O_meisai")->setCurrentIndex(2);
    w.Get<QComboBox>("O_goukei")->setCurrentIndex(3);
    // The form type has to be chosen first, as the button is disabled for types 0 and 1. One click
    // moves PrnPos from 0 to 1, with the caption " CB".
    w.Click("O_PrnPos");
    // State and page are set separately: SetFileDir gets the folder for the field that shows it,
    // and the state holds the value that a save writes as key Drive.
    w.state.DataPath = "/srv/kestrin";
    w.page->SetFileDir(w.state.DataPath);
}

} // namespace

// Qt Test runs each private slot as a test and takes the rows of a test from the slot of the same
// name with _data. init runs before every row, so no row sees the settings file of another.
class OptionsPageTest final : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        ResetHome();
        // The fault hook is global to the program. A test that fails between setting and clearing
        // it returns early, so it is cleared here before the next one saves.
        atomicfile::SetFaultHook(nullptr);
    }

    void controlsHaveTagsLimitsAndInputMethods_data();
    void controlsHaveTagsLimitsAndInputMethods();
    void listsHoldTheirItems();
    void firstStartShowsTheDefaultsAndWarnsOnce();
    void savedPageIsWrittenByteForByteAndLoadsAgain();
    void handWrittenFileIsReadAndKeptOnSave();
    void keepCopiesSettingIsReadAndKeptOnSave();
    void longCompanyNameIsShownWholeAndStoredCut();
    void badIntegerKeysAreReportedOnceAndLoadingGoesOn();
    void aSettingsFileInUtf8IsReportedAndReadConverted();
    void companyFieldsEndWhereTypingStops();
    void dataDirectoryAtTheRoot();
    void offsetsAreNormalisedOnEnterAndOnLeaving();
    void enterStoresAndSelectsWithoutMovingTheFocus();
    void taxRateTakesTwoDigitsAndNotesItsChange();
    void taxRateNoteInARealBoxPutsTheFocusBack();
    void taxRateThatIsNoNumberRaisesAndShowsNothing();
    void tabOrderFollowsTheTags();
    void registrationNumberIsNormalisedAndChecked_data();
    void registrationNumberIsNormalisedAndChecked();
    void numberPatternIsCheckedAndSaved_data();
    void numberPatternIsCheckedAndSaved();
    void partsButtonCyclesAndFollowsTheFormType();
    void functionKeysGoToThePageKeys();
    void failedWriteShowsTheWriteErrorAndNoSaveOk();
    void saveFailingAtAnyStepLeavesTheFileWholeOldOrNew();
    void settingsSurviveARestartOfTheProgram();
    void pageNotShownYetHoldsTheSettings_data();
    void pageNotShownYetHoldsTheSettings();
};

void OptionsPageTest::controlsHaveTagsLimitsAndInputMethods_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("ime");
    // The input mode travels as an int, so that the table needs no meta type for ImeMode; the test
    // compares the numbers again.
    const auto row = [](const char* name, int tag, int limit, ImeMode ime) {
        QTest::newRow(name) << QString::fromLatin1(name) << tag << limit << static_cast<int>(ime);
    };
    // Limits count bytes in code page 932: 34 bytes are 17 full-width characters.
    row("O_meisyo", 301, 34, ImeMode::Open);
    row("O_adrs1", 302, 34, ImeMode::Open);
    row("O_adrs2", 303, 34, ImeMode::Open);
    row("O_telno", 304, 34, ImeMode::Open);
    row("O_furi1", 305, 34, ImeMode::Open);
    row("O_furi2", 306, 34, ImeMode::Open);
    row("O_syohi", 310, 2, ImeMode::Disabled);
    row("O_gengo", 311, 4, ImeMode::Open);
    row("O_skip1v", 314, 4, ImeMode::Disabled);
    row("O_skip1h", 315, 4, ImeMode::Disabled);
    row("O_skip2v", 316, 4, ImeMode::Disabled);
    row("O_skip2h", 317, 4, ImeMode::Disabled);
    // The number is "T" and 13 digits; typed in full width these 14 characters take 28 bytes.
    row("O_tourokuno", 320, 28, ImeMode::Closed); // room for full-width digits
    row("O_syohi2", 321, 2, ImeMode::Disabled);
    row("O_seiriFormat", 323, 24, ImeMode::Closed); // room to show what is too long
}

void OptionsPageTest::controlsHaveTagsLimitsAndInputMethods() {
    QFETCH(QString, name);
    QFETCH(int, tag);
    QFETCH(int, limit);
    QFETCH(int, ime);
    PageWindow w;
    auto* edit = w.Edit(qPrintable(name));
    QCOMPARE(edit->Tag(), tag);
    QCOMPARE(edit->ByteLimit(), limit);
    QCOMPARE(static_cast<int>(edit->Ime()), ime);
    // Disabled takes the input method away from the field altogether. Closed leaves the attribute
    // on, so the user can still open it.
    QCOMPARE(edit->testAttribute(Qt::WA_InputMethodEnabled), ime != int(ImeMode::Disabled));
}

void OptionsPageTest::listsHoldTheirItems() {
    PageWindow w;
    // Gathers the items of a list as shown, so that a missing, added or moved item fails the
    // comparison. The order counts because the file stores positions.
    const auto items = [&](const char* name) {
        QStringList texts;
        auto* list = w.Get<QComboBox>(name);
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        return texts;
    };
    QCOMPARE(items("O_Keisyo"), (QStringList{U("御中"), U("様"), U("殿"), U("宛")}));
    QCOMPARE(items("O_meisai"), (QStringList{U("調整欄無：B5"), U("調整欄無：A4"),
                                             U("調整欄有：B5"), U("調整欄有：A4")}));
    QCOMPARE(items("O_goukei"),
             (QStringList{U("ｵﾘｼﾞﾅﾙ Ａ４縦"), U("HISAGO GB942"), U("HISAGO GB1147"),
                          U("HISAGO GB1188"), U("HISAGO GB1189")}));
    auto* keisyo = w.Get<QComboBox>("O_Keisyo");
    QVERIFY(keisyo->isEditable());
    QCOMPARE(keisyo->property("Tag").toInt(), 312);
    // The list's line edit has to be a ByteEdit for the limit to work on it: 4 bytes are two
    // full-width characters, as in 御中.
    auto* keisyoEdit = qobject_cast<ByteEdit*>(keisyo->lineEdit());
    QVERIFY(keisyoEdit);
    QCOMPARE(keisyoEdit->ByteLimit(), 4);
    QCOMPARE(w.Get<QComboBox>("O_meisai")->property("Tag").toInt(), 318);
    QCOMPARE(w.Get<QComboBox>("O_goukei")->property("Tag").toInt(), 319);
    QCOMPARE(items("O_hasu"), (QStringList{U("切り捨て"), U("四捨五入"), U("切り上げ")}));
    QCOMPARE(w.Get<QComboBox>("O_hasu")->property("Tag").toInt(), 322);
    QVERIFY(!w.Get<QComboBox>("O_hasu")->isEditable());
    QCOMPARE(items("O_uchizei"), (QStringList{U("外税 (税抜価格)"), U("内税 (税込価格)")}));
    QVERIFY(!w.Get<QComboBox>("O_uchizei")->isEditable());
    QVERIFY(!w.Get<QComboBox>("O_meisai")->isEditable());

    auto* fileDir = w.Get<QLineEdit>("FileDir");
    // The folder cannot be typed and is no stop for Tab; it is changed with the DirSelect button,
    // which asks for the choice through the signal tested below.
    QVERIFY(fileDir->isReadOnly());
    QVERIFY(!(fileDir->focusPolicy() & Qt::TabFocus));
    QCOMPARE(w.Get<QPushButton>("Button1")->text(), U("この設定を記憶"));
    // Before the settings are loaded the button shows UCB; loading PrnPos 0 turns it into "UC ",
    // as the first-start test expects.
    QCOMPARE(w.Get<QPushButton>("O_PrnPos")->text(), U("UCB"));
    QCOMPARE(w.Get<QPushButton>("O_PrnPos")->toolTip(), U("請求書印字箇所(U:上段,C:中段,B:下段)"));
    QSignalSpy choose(w.page, &OptionsPage::ChooseDataDirRequested);
    // Clicks are sent to a visible button, so the window is shown before this part; the checks
    // above need no shown window.
    w.Show();
    w.Click("DirSelect");
    QCOMPARE(choose.count(), 1);
    QLabel* okMsg = w.page->OkMsg();
    QCOMPARE(okMsg->text(), U("SAVE OK"));
    // isHidden tells whether the label itself is hidden, apart from the state of its window, so it
    // is not true merely because a parent is not shown.
    QVERIFY(okMsg->isHidden());
}

void OptionsPageTest::firstStartShowsTheDefaultsAndWarnsOnce() {
    ScriptedDialogs dialogs({Answer(ModalResult::Yes)});
    PageWindow w;
    w.page->LoadOptions();

    // One message in all: the missing company name. A missing file is no error of its own, and no
    // key is reported, since an absent value simply gives the default.
    QCOMPARE(dialogs.Asked().size(), std::size_t{1});
    const AskedMessage& warning = dialogs.Asked()[0];
    QCOMPARE(ToQt(warning.text), U("オプション画面を設定／記憶して下さい。"));
    QCOMPARE(warning.icon, MsgIcon::Warning);
    QCOMPARE(warning.buttons, MsgButtons::Yes);

    for (const char* name :
         {"O_meisyo", "O_adrs1", "O_adrs2", "O_telno", "O_furi1", "O_furi2", "O_gengo"})
        QCOMPARE(w.Text(name), QString());
    // The two default rates are 3 for O_syohi and 8 for O_syohi2. Several tests below rely on the
    // 3: a typed 5 or 10 counts as a rise.
    QCOMPARE(w.Text("O_syohi"), U("3"));
    for (const char* name : {"O_skip1v", "O_skip1h", "O_skip2v", "O_skip2h"})
        QCOMPARE(w.Text(name), U(" 0.0"));
    QCOMPARE(w.Get<QComboBox>("O_Keisyo")->currentText(), QString());
    QCOMPARE(w.Get<QComboBox>("O_meisai")->currentIndex(), 0);
    QCOMPARE(w.Get<QComboBox>("O_goukei")->currentIndex(), 0);
    QCOMPARE(w.Text("O_tourokuno"), QString());
    QCOMPARE(w.Text("O_syohi2"), U("8"));
    QCOMPARE(w.Get<QComboBox>("O_hasu")->currentIndex(), 0);
    // Form type 0 keeps the button disabled, but it still shows the caption of PrnPos 0.
    QVERIFY(!w.Get<QPushButton>("O_PrnPos")->isEnabled());
    QCOMPARE(w.Get<QPushButton>("O_PrnPos")->text(), U("UC "));

    const QString dataPath = HomeDir() + "/Documents/Kestrin";
    QCOMPARE(QString::fromStdString(w.state.DataPath), dataPath);
    QCOMPARE(w.Get<QLineEdit>("FileDir")->text(), dataPath);

    const TOptionRec& o = w.state.Options;
    QCOMPARE(o.Syohi, 3);
    QCOMPARE(o.Skip1v, 0.0f);
    QCOMPARE(o.Meisai, 0);
    QCOMPARE(o.Goukei, 0);
    QCOMPARE(o.PrnPos, 0);
    QCOMPARE(o.Syohi2, 8);
    QCOMPARE(o.Hasu, 0);
    QVERIFY(o.Company1.Tourokuno.empty());
    QCOMPARE(o.Hikae, 1);
    QCOMPARE(ToQt(o.Info1), U("自社情報1"));
    QCOMPARE(ToQt(o.Info2), U("自社情報2"));
    QCOMPARE(ToQt(w.state.Run.Reduce), U("値　引　き"));
    QCOMPARE(w.state.Run.OW_Check, 1);
    QCOMPARE(w.state.Run.TabNote, 0);
    QCOMPARE(w.state.Run.K_code, 1);
    // LastSyohi is the rate that the next leaving of O_syohi is compared with. Loading sets it to
    // the loaded rate, so passing through the field unchanged notes nothing.
    QCOMPARE(w.state.LastSyohi, 3);
    // Loading must not write: the defaults stay in memory until the user saves.
    QVERIFY(!QFile::exists(SettingsFile()));
}

void OptionsPageTest::savedPageIsWrittenByteForByteAndLoadsAgain() {
    PageWindow w;
    {
        // The script lives for the loading alone; the block below has its own, so each answer
        // belongs to the message expected there.
        ScriptedDialogs dialogs({Answer(ModalResult::Yes)});
        w.page->LoadOptions();
    }
    w.Show();
    {
        ScriptedDialogs dialogs({Answer(ModalResult::OK)}); // the raised tax rate is noted
        FillPage(w);
    }
    QSignalSpy saved(w.page, &OptionsPage::Saved);
    w.Click("Button1");
    QCOMPARE(saved.count(), 1);
    // The comparison covers order of keys, line ends and code page as well as values. A change to
    // the saved keys needs a new filled_page.ini.
    QCOMPARE(ReadFile(SettingsFile()), Fixture("filled_page.ini"));

    PageWindow again;
    {
        ScriptedDialogs dialogs; // a company name is set: no warning
        again.page->LoadOptions();
    }
    // Compares what the two pages show; the options behind them are checked one by one below, as a
    // text may look right while its number is wrong.
    QCOMPARE(PageTexts(again), PageTexts(w));
    const TOptionRec& a = w.state.Options;
    const TOptionRec& b = again.state.Options;
    QVERIFY(a.Company1 == b.Company1);
    QCOMPARE(b.Syohi, 10);
    QCOMPARE(a.Gengo.str(), b.Gengo.str());
    QCOMPARE(ToQt(b.Keisyo), U("殿"));
    QCOMPARE(b.Skip1v, 1.5f);
    QCOMPARE(b.Skip1h, -2.0f);
    QCOMPARE(b.Skip21, 0.0f);
    QCOMPARE(b.Skip22, 12.0f);
    QCOMPARE(b.Meisai, 2);
    QCOMPARE(b.Goukei, 3);
    QCOMPARE(b.PrnPos, 1);
    // Typed as a full-width number with a small ｔ; the save wrote the normalised form, and this is
    // what comes back.
    QCOMPARE(b.Company1.Tourokuno.str(), std::string("T7123456789012"));
    QCOMPARE(b.Syohi2, 6);
    QCOMPARE(b.Hasu, 1);
    QCOMPARE(b.Uchizei, 1);
    QCOMPARE(again.state.DataPath, std::string("/srv/kestrin"));
}

void OptionsPageTest::handWrittenFileIsReadAndKeptOnSave() {
    // The file is put in place before the page is made, and it names a company, so no answers are
    // scripted for the loading.
    WriteFile(SettingsFile(), Fixture("hand_written.ini"));
    PageWindow w;
    {
        ScriptedDialogs dialogs;
        w.page->LoadOptions();
    }
    QCOMPARE(w.Text("O_meisyo"), U("株式会社　北風"));
    QCOMPARE(w.Text("O_adrs1"), U("東京都千代田区"));
    QCOMPARE(w.Text("O_syohi"), U("10"));
    QCOMPARE(w.Text("O_skip1v"), U("-2.5"));
    QCOMPARE(w.Text("O_skip1h"), U(" 0.0"));
    QCOMPARE(w.Get<QLineEdit>("FileDir")->text(), U("/home/old"));
    QCOMPARE(w.state.DataPath, std::string("/home/old"));
    // Reduce and the next three are settings that the page has no field for here; they go into
    // state.Run when the page loads.
    QCOMPARE(ToQt(w.state.Run.Reduce), U("お値引き"));
    QCOMPARE(w.state.Run.OW_Check, 0);
    QCOMPARE(w.state.Run.TabNote, 1);
    QCOMPARE(w.state.Run.K_code, 2);
    // The second company comes from the same file although O_meisyo and its neighbours show the
    // first.
    QCOMPARE(ToQt(w.state.Options.Company2.Meisyo), U("第二商会"));
    QCOMPARE(ToQt(w.state.Options.Company2.Telno), U("TEL 03-0000-0000"));
    QCOMPARE(ToQt(w.state.Options.Info1), U("本店"));
    QCOMPARE(w.state.Options.Syohi, 10);
    QCOMPARE(w.state.Options.Skip1v, -2.5f);
    // A file of an older version has none of the newer keys: their defaults.
    QCOMPARE(w.Text("O_syohi2"), U("8"));
    QCOMPARE(w.Get<QComboBox>("O_hasu")->currentIndex(), 0);
    QCOMPARE(w.Text("O_tourokuno"), QString());
    QCOMPARE(w.state.Options.Syohi2, 8);
    QCOMPARE(w.state.Options.Hasu, 0);

    w.Show();
    w.Click("Button1");
    // The page was not edited, so the difference between the two fixtures is what a save alone
    // does to such a file.
    QCOMPARE(ReadFile(SettingsFile()), Fixture("hand_written_saved.ini"));
}

// A business that keeps its copies elsewhere turns the copies off by hand;
// saving the page keeps that choice (a new file gets the key after the older
// keys: see filled_page.ini).
void OptionsPageTest::keepCopiesSettingIsReadAndKeptOnSave() {
    WriteFile(SettingsFile(), "[Option]\r\nMeisyo=K\r\nHikae=0\r\n");
    PageWindow w;
    {
        ScriptedDialogs dialogs;
        w.page->LoadOptions();
    }
    QCOMPARE(w.state.Options.Hikae, 0);
    w.Show();
    w.Click("Button1");
    const QByteArray saved = ReadFile(SettingsFile());
    // The line is looked for with the CR LF on both sides, so that a longer key or value cannot
    // pass for it.
    QVERIFY2(saved.contains("\r\nHikae=0\r\n"), saved.constData());
    // The key is replaced where it stands and not added a second time.
    QCOMPARE(saved.count("Hikae="), 1);
}

void OptionsPageTest::longCompanyNameIsShownWholeAndStoredCut() {
    // 27 full-width characters of two bytes each.
    const std::string name =
        Sj("ながいながいながいながいながいながいながいながいながい"); // 54 bytes
    // Written with TIniFile because the text is already in code page 932, and the typing limit of
    // 34 bytes would not let it in through the field.
    TIniFile(SettingsFilePath()).WriteString("Option", "Meisyo", name);
    PageWindow w;
    {
        ScriptedDialogs dialogs;
        w.page->LoadOptions();
    }
    // The byte limit holds for typing; a text that is loaded shows in full, so a save from the
    // page need not shorten it.
    QCOMPARE(w.Edit("O_meisyo")->Bytes(), name);
    // The record keeps 40 bytes, which are 20 whole characters here, so the cut splits none.
    QCOMPARE(w.state.Options.Company1.Meisyo.str(), name.substr(0, 40));
}

void OptionsPageTest::aSettingsFileInUtf8IsReportedAndReadConverted() {
    // The first three bytes are the UTF-8 byte order mark, and the lines end in LF alone: the file
    // differs from a saved one in encoding and in line ends.
    WriteFile(SettingsFile(), "\xEF\xBB\xBF[Option]\nMeisyo=株式会社　北風\nSyohi=10\n"
                              "Gengo=令和\n");
    // One answer is enough: the encoding is reported once for the file, and the converted company
    // name keeps the missing-name warning away.
    ScriptedDialogs dialogs({Answer(ModalResult::OK)});
    PageWindow w;
    w.page->LoadOptions();
    QCOMPARE(dialogs.AskedTexts(),
             QStringList{U("Kestrin.INI は UTF-8 で書かれています。Shift-JIS に読み替えて使い、"
                           "次に保存するときに Shift-JIS (CR LF) で書き直します。")});
    QCOMPARE(dialogs.Asked().front().icon, MsgIcon::Warning);
    QCOMPARE(w.Text("O_meisyo"), U("株式会社　北風"));
    QCOMPARE(w.Text("O_syohi"), U("10"));
    QCOMPARE(w.Text("O_gengo"), U("令和"));

    w.Show();
    w.Click("Button1");
    // Loading only converts in memory; it is the save that rewrites the file in code page 932 with
    // CR LF and without the mark.
    const QByteArray saved = ReadFile(SettingsFile());
    QVERIFY(
        saved.startsWith(QByteArray::fromStdString(Sj("[Option]\r\nMeisyo=株式会社　北風\r\n"))));
    QVERIFY(!saved.contains("\n\n") && !saved.contains(QByteArray("\xEF\xBB\xBF")));
}

void OptionsPageTest::companyFieldsEndWhereTypingStops() {
    PageWindow w;
    w.Show();
    for (const char* name : {"O_meisyo", "O_adrs1", "O_adrs2", "O_telno", "O_furi1", "O_furi2"}) {
        w.Type(name, QString(20, QChar(0x5317))); // 北
        ByteEdit* edit = w.Edit(name);
        // Twenty characters would take 40 bytes. At 34 bytes typing stops after 17, so this is the
        // longest text these fields take by hand.
        QCOMPARE(edit->text(), QString(17, QChar(0x5317)));
        // The whole text shows, and the field ends little after it.
        const int text = edit->fontMetrics().horizontalAdvance(edit->text());
        const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        // The cursor stands behind the last character. If it lies inside the field, the text has
        // not been scrolled and its start is still in view.
        QVERIFY2(cursor.right() <= edit->contentsRect().right(), name);
        QVERIFY2(edit->width() <= text + 30, qPrintable(QStringLiteral("%1: %2 px for %3 px")
                                                            .arg(QLatin1String(name))
                                                            .arg(edit->width())
                                                            .arg(text)));
    }
}

void OptionsPageTest::badIntegerKeysAreReportedOnceAndLoadingGoesOn() {
    // Four values are no numbers, and Goukei=3 stands between them to show that a good key is
    // still read after a bad one.
    WriteFile(SettingsFile(), "[ExeMode]\r\nTabNote=yes\r\n[Option]\r\nSyohi=x\r\nMeisai=2-\r\n"
                              "Goukei=3\r\nSkip21=1-2\r\n");
    // Four errors to confirm, then Yes for the missing company name, in the order the messages
    // come.
    ScriptedDialogs dialogs({Answer(ModalResult::OK), Answer(ModalResult::OK),
                             Answer(ModalResult::OK), Answer(ModalResult::OK),
                             Answer(ModalResult::Yes)});
    PageWindow w;
    w.page->LoadOptions();

    const QStringList asked = dialogs.AskedTexts();
    QCOMPARE(asked.size(), 5);
    QCOMPARE(asked[0], U("Kestrin.INI の [ExeMode] TabNote の値「yes」は整数ではありません。"
                         "既定値を使います。"));
    QCOMPARE(asked[1], U("Kestrin.INI の [Option] Syohi の値「x」は整数ではありません。"
                         "既定値を使います。"));
    // The messages follow the order in which the page loads its keys, not that of the file: Skip21
    // comes before Meisai here. An offset may have decimals, so its text asks for a number and not
    // for an integer.
    QCOMPARE(asked[2], U("Kestrin.INI の [Option] Skip21 の値「1-2」は数値ではありません。"
                         "既定値を使います。"));
    QCOMPARE(asked[3], U("Kestrin.INI の [Option] Meisai の値「2-」は整数ではありません。"
                         "既定値を使います。"));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(dialogs.Asked()[i].icon, MsgIcon::Error);
    QCOMPARE(asked[4], U("オプション画面を設定／記憶して下さい。"));

    QCOMPARE(w.state.Run.TabNote, 0);
    QCOMPARE(w.Text("O_syohi"), U("3"));
    QCOMPARE(w.Text("O_skip2v"), U(" 0.0"));
    // "2-" is not read as far as its digit: the position is the default 0 and not 2.
    QCOMPARE(w.Get<QComboBox>("O_meisai")->currentIndex(), 0);
    QCOMPARE(w.Get<QComboBox>("O_goukei")->currentIndex(), 3);
    // The form type 3 was taken over fully, so the parts button follows it.
    QVERIFY(w.Get<QPushButton>("O_PrnPos")->isEnabled());
    QCOMPARE(w.state.Options.Syohi, 3);
    QCOMPARE(w.state.Options.Goukei, 3);
}

void OptionsPageTest::dataDirectoryAtTheRoot() {
    PageWindow w;
    {
        ScriptedDialogs dialogs({Answer(ModalResult::Yes)});
        w.page->LoadOptions();
    }
    // The root is held as an empty path, so that joining "/" and a name gives a right path; the
    // field and the file show "/" for it.
    w.state.DataPath = "";
    w.page->SetFileDir(w.state.DataPath);
    QCOMPARE(w.Get<QLineEdit>("FileDir")->text(), U("/"));
    w.Show();
    w.Click("Button1");
    QCOMPARE(TIniFile(SettingsFilePath()).ReadString("Option", "Drive", "?"), std::string("/"));

    PageWindow again;
    {
        // The saved page still has no company name, so the warning comes at each loading and needs
        // its answer.
        ScriptedDialogs dialogs({Answer(ModalResult::Yes)});
        again.page->LoadOptions();
    }
    // The "/" from the file is turned back into the empty path: saving and loading leave the value
    // as it was.
    QCOMPARE(again.state.DataPath, std::string());
    QCOMPARE(again.Get<QLineEdit>("FileDir")->text(), U("/"));

    TIniFile(SettingsFilePath()).WriteString("Option", "Drive", "/srv/data/");
    PageWindow third;
    {
        ScriptedDialogs dialogs({Answer(ModalResult::Yes)});
        third.page->LoadOptions();
    }
    // A slash at the end is taken off, so a folder has one spelling in memory however it was
    // written by hand.
    QCOMPARE(third.state.DataPath, std::string("/srv/data"));
}

void OptionsPageTest::offsetsAreNormalisedOnEnterAndOnLeaving() {
    PageWindow w;
    {
        ScriptedDialogs dialogs({Answer(ModalResult::Yes)});
        w.page->LoadOptions();
    }
    w.Show();
    w.Type("O_skip2h", U("7"));
    w.Type("O_skip1v", U("1.26"));
    w.Enter();
    QCOMPARE(w.Text("O_skip1v"), U(" 1.3"));
    // Enter stores the number as typed and then shows it rounded, so the option still holds 1.26
    // while the field says " 1.3".
    QCOMPARE(w.state.Options.Skip1v, 1.26f);
    QVERIFY(w.Edit("O_skip1v")->hasFocus());
    QCOMPARE(w.Edit("O_skip1v")->selectedText(), U(" 1.3"));

    w.Tab();
    // Leaving the field reads the text again, which is by now the rounded one: 1.26 became " 1.3"
    // on Enter and is stored as 1.3.
    QCOMPARE(w.state.Options.Skip1v, 1.3f);
    QCOMPARE(w.Text("O_skip2h"), U(" 7.0"));
    QCOMPARE(w.state.Options.Skip22, 7.0f);

    // A number without a leading zero is accepted and written out in full.
    w.Type("O_skip1h", U("-.5"));
    w.Tab();
    QCOMPARE(w.Text("O_skip1h"), U("-0.5"));
    QCOMPARE(w.state.Options.Skip1h, -0.5f);
}

void OptionsPageTest::enterStoresAndSelectsWithoutMovingTheFocus() {
    PageWindow w;
    {
        ScriptedDialogs dialogs({Answer(ModalResult::Yes)});
        w.page->LoadOptions();
    }
    w.Show();
    w.Type("O_gengo", U("令和"));
    w.Enter();
    QVERIFY(w.Edit("O_gengo")->hasFocus());
    // The text is selected after Enter, so typing on replaces it.
    QCOMPARE(w.Edit("O_gengo")->selectedText(), U("令和"));
    QCOMPARE(ToQt(w.state.Options.Gengo), U("令和"));
    QCOMPARE(w.Text("O_gengo"), U("令和"));

    w.Type("O_syohi", U("08"));
    w.Enter();
    // The rate is shown again from the number, so the leading zero goes. The option changes at
    // once, without the field being left.
    QCOMPARE(w.Text("O_syohi"), U("8"));
    QCOMPARE(w.state.Options.Syohi, 8);
}

void OptionsPageTest::taxRateTakesTwoDigitsAndNotesItsChange() {
    PageWindow w;
    {
        ScriptedDialogs dialogs({Answer(ModalResult::Yes)});
        w.page->LoadOptions();
    }
    w.Show();
    const QString note = U("変更後は記憶して再起動が必要");
    const QString raised = note + "\r" + U("消費税率Up・許すまじ！");

    ScriptedDialogs dialogs({Answer(ModalResult::OK), Answer(ModalResult::OK)});
    w.Type("O_syohi", U("100"));
    // The field takes two bytes, so the third digit is dropped and 100 ends as 10.
    QCOMPARE(w.Text("O_syohi"), U("10"));
    w.Tab();
    // From 3 to 10 is a rise, so the note has its second line.
    QCOMPARE(dialogs.AskedTexts(), QStringList{raised});
    QCOMPARE(dialogs.Asked()[0].icon, MsgIcon::None);
    QCOMPARE(dialogs.Asked()[0].buttons, MsgButtons::OK);
    QVERIFY(w.Edit("O_syohi")->hasFocus());
    // The new rate becomes the one to compare with although the focus came back; otherwise the
    // note would return at each Tab and the field could not be left.
    QCOMPARE(w.state.LastSyohi, 10);

    w.Type("O_syohi", U("8"));
    w.Tab();
    // From 10 to 8 is a fall: the first line alone. The list holds both messages so far.
    QCOMPARE(dialogs.AskedTexts(), (QStringList{raised, note}));
    QVERIFY(w.Edit("O_syohi")->hasFocus());

    w.Tab(); // unchanged: nothing more
    QCOMPARE(dialogs.Asked().size(), std::size_t{2});
    // With 8 equal to the last rate the focus moves on to the next field at last.
    QVERIFY(w.Edit("O_gengo")->hasFocus());
}

void OptionsPageTest::taxRateNoteInARealBoxPutsTheFocusBack() {
    PageWindow w;
    {
        ScriptedDialogs dialogs({Answer(ModalResult::Yes)});
        w.page->LoadOptions();
    }
    w.Show();
    w.Type("O_syohi", U("5"));
    QString shown;
    // Set up before the focus moves, because setFocus below does not return while the box is open.
    // The timer fires in the event loop of the box, reads its text and closes it.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                shown = box->text();
            // Whatever window is modal is closed, even if it is no message box; otherwise the test
            // would hang.
            modal->close();
        }
    });
    w.Edit("O_skip1v")->setFocus(); // leaves O_syohi for an offset field
    QCOMPARE(shown, U("変更後は記憶して再起動が必要") + "\r" + U("消費税率Up・許すまじ！"));
    // The window takes the focus back when it is active again, in O_syohi.
    QCOMPARE(w.window.focusWidget(), w.Edit("O_syohi"));
    w.window.activateWindow();
    QTRY_VERIFY(w.Edit("O_syohi")->hasFocus());
    QCOMPARE(w.state.LastSyohi, 5);
}

void OptionsPageTest::tabOrderFollowsTheTags() {
    PageWindow w;
    {
        ScriptedDialogs dialogs({Answer(ModalResult::Yes)});
        w.page->LoadOptions();
    }
    w.Show();
    w.page->FocusFirst();
    QStringList order{QApplication::focusWidget()->objectName()};
    // There are 22 stops, so the 22nd Tab comes back to O_meisyo, which closes the list and shows
    // that the order is a ring.
    for (int i = 0; i < 22; ++i) {
        w.Tab();
        order << QApplication::focusWidget()->objectName();
    }
    // The list does not run by the Tag numbers: O_tourokuno, with 320, comes second. O_PrnPos is
    // missing because form type 0 disables it, and FileDir because it takes no focus by Tab.
    QCOMPARE(
        order,
        (QStringList{"O_meisyo",  "O_tourokuno",   "O_adrs1",   "O_adrs2",  "O_telno",  "O_furi1",
                     "O_furi2",   "O_syohi",       "O_gengo",   "O_Keisyo", "O_syohi2", "O_hasu",
                     "O_uchizei", "O_seiriFormat", "DirSelect", "O_skip1v", "O_skip1h", "O_skip2v",
                     "O_skip2h",  "O_meisai",      "O_goukei",  "Button1",  "O_meisyo"}));
}

void OptionsPageTest::numberPatternIsCheckedAndSaved_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("refusal"); // a part of the message; empty: taken
    QTest::newRow("year and counter") << "{yy}-{nnnn}" << QString();
    // 見 takes two bytes and the counter six, which fills the 8 bytes exactly.
    QTest::newRow("text and counter") << "見{nnnnnn}" << QString();
    QTest::newRow("none") << "" << QString();
    // The numbers are measured, not the pattern: 4 for the year, 1 for the dash and 4 for the
    // counter make 9.
    QTest::newRow("too long for 8 bytes")
        << "{yyyy}-{nnnn}"
        << "番号が 9 バイトになります。整理番号は 8 バイトまでです";
    QTest::newRow("unknown field") << "{yy}{x}{nnn}"
                                   << "使えない項目 {x}";
    // Without a counter the pattern gives the same number all month long, so it is refused even
    // though its 6 bytes would fit.
    QTest::newRow("no counter") << "{yyyy}{mm}"
                                << "連番";
}

// The pattern read from the settings file is shown; one whose numbers cannot
// fit is refused on leaving and on saving, and the one before stays.
void OptionsPageTest::numberPatternIsCheckedAndSaved() {
    QFETCH(QString, typed);
    QFETCH(QString, refusal);
    const QByteArray before = "[Option]\r\nMeisyo=X\r\nSeiriFormat=No{nnnn}\r\n";
    WriteFile(SettingsFile(), before);
    PageWindow w;
    w.page->LoadOptions();
    QCOMPARE(w.Text("O_seiriFormat"), QStringLiteral("No{nnnn}"));
    QCOMPARE(w.state.Options.SeiriFormat, std::string("No{nnnn}"));
    w.Show();
    w.Type("O_seiriFormat", typed);
    const bool refused = !refusal.isEmpty();
    {
        // A refused pattern needs one answer here and another at the save below; for an accepted
        // one the script is empty, as nothing may be asked.
        ScriptedDialogs dialogs(refused ? std::deque{Answer(ModalResult::OK)}
                                        : std::deque<ScriptedAnswer>{});
        w.Tab();
        if (refused) {
            QVERIFY2(dialogs.AskedTexts().value(0).contains(refusal),
                     qPrintable(dialogs.AskedTexts().value(0)));
            QCOMPARE(dialogs.Asked().front().icon, MsgIcon::Error);
        }
    }
    // A refusal brings the focus back to the field; an accepted pattern lets Tab move on.
    QCOMPARE(w.Edit("O_seiriFormat")->hasFocus(), refused);
    QCOMPARE(w.Text("O_seiriFormat"), typed); // kept to mend
    // The field and the options part here: the field goes on showing the refused text, while the
    // options keep the pattern from the file.
    const std::string taken = refused ? "No{nnnn}" : FromQt(typed).value();
    w.page->StoreOptionPage(); // as the page does when it is left
    QCOMPARE(w.state.Options.SeiriFormat, taken);
    {
        ScriptedDialogs dialogs(refused ? std::deque{Answer(ModalResult::OK)}
                                        : std::deque<ScriptedAnswer>{});
        // The save checks the pattern again by itself, since the field may still hold the refused
        // text. Its refusal stops the whole save, so the file stays byte for byte as before.
        w.Click("Button1");
        QCOMPARE(dialogs.Asked().size(), std::size_t(refused ? 1 : 0));
    }
    const QByteArray saved = ReadFile(SettingsFile());
    if (refused)
        QCOMPARE(saved, before); // nothing saved
    else
        QVERIFY2(saved.contains("SeiriFormat=" + QByteArray::fromStdString(taken) + "\r\n"),
                 saved.constData());
}

void OptionsPageTest::registrationNumberIsNormalisedAndChecked_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("asked");  // empty: nothing asked
    QTest::addColumn<int>("answer");     // ModalResult given to the box
    QTest::addColumn<bool>("focusBack"); // the focus returns to the field
    QTest::addColumn<QString>("stored"); // in TOptionRec once the page is stored
    const auto yes = static_cast<int>(ModalResult::Yes);
    const auto no = static_cast<int>(ModalResult::No);
    const auto ok = static_cast<int>(ModalResult::OK);
    QTest::newRow("good") << U("T7123456789012") << U("T7123456789012") << QString() << ok << false
                          << U("T7123456789012");
    QTest::newRow("full-width, lower case")
        << U("ｔ７１２３４５６７８９０１２") << U("T7123456789012") << QString() << ok << false
        << U("T7123456789012");
    QTest::newRow("blanks around") << U(" t7123456789012　") << U("T7123456789012") << QString()
                                   << ok << false << U("T7123456789012");
    QTest::newRow("grouped with dashes") << U("T7-1234-5678-9012") << U("T7123456789012")
                                         << QString() << ok << false << U("T7123456789012");
    // A field of blanks counts as no number, which is allowed, so it is emptied without a
    // question.
    QTest::newRow("empty") << U("　") << QString() << QString() << ok << false << QString();
    // A number of the wrong form can just be acknowledged. It stays in the field to be corrected,
    // but the options get an empty number.
    QTest::newRow("12 digits") << U("T712345678901") << U("T712345678901")
                               << U("登録番号[T712345678901]は「T」と13桁の数字で入力して下さい。")
                               << ok << true << QString();
    QTest::newRow("no T") << U("7123456789012") << U("7123456789012")
                          << U("登録番号[7123456789012]は「T」と13桁の数字で入力して下さい。") << ok
                          << true << QString();
    // The check digit is the first one, by the rule for corporate numbers: from the right, the
    // other twelve digits are weighted 1, 2, 1, 2 and so on. For 123456789012 that is 22 + 2 * 26
    // = 74; 74 mod 9 is 2, and 9 - 2 = 7. So T7 matches and T6 does not.
    const QString question =
        U("登録番号[T6123456789012]のチェックデジットが一致しません。") + "\r" +
        U("法人番号のない個人事業者の番号は、このチェックデジットに従わないことがあります。") +
        "\r" + U("このまま使いますか？");
    QTest::newRow("check digit, kept") << U("T6123456789012") << U("T6123456789012") << question
                                       << yes << false << U("T6123456789012");
    // No brings the focus back. The form is right, though, so the number is stored when the page
    // is, unlike one with a wrong count of digits.
    QTest::newRow("check digit, mended") << U("T6123456789012") << U("T6123456789012") << question
                                         << no << true << U("T6123456789012");
}

void OptionsPageTest::registrationNumberIsNormalisedAndChecked() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, asked);
    QFETCH(int, answer);
    QFETCH(bool, focusBack);
    QFETCH(QString, stored);
    PageWindow w;
    {
        ScriptedDialogs dialogs({Answer(ModalResult::Yes)});
        w.page->LoadOptions();
    }
    w.Show();
    w.Type("O_tourokuno", typed);
    {
        ScriptedDialogs dialogs(asked.isEmpty()
                                    ? std::deque<ScriptedAnswer>{}
                                    : std::deque{Answer(static_cast<ModalResult>(answer))});
        w.Tab();
        QCOMPARE(dialogs.Asked().size(), std::size_t(asked.isEmpty() ? 0 : 1));
        if (!asked.isEmpty()) {
            QCOMPARE(ToQt(dialogs.Asked()[0].text), asked);
            // The answer of the row also tells the kind of box: OK belongs to the plain refusal,
            // Yes and No to the question.
            QCOMPARE(dialogs.Asked()[0].buttons, answer == static_cast<int>(ModalResult::OK)
                                                     ? MsgButtons::OK
                                                     : MsgButtons::YesNo);
        }
    }
    QCOMPARE(w.Text("O_tourokuno"), shown);
    QCOMPARE(w.Edit("O_tourokuno")->hasFocus(), focusBack);
    // Rows that bring the focus back are left out, because leaving their field again would ask
    // again.
    if (!focusBack) {
        // Leaving again asks nothing: a kept number is not questioned twice.
        ScriptedDialogs dialogs;
        w.Edit("O_tourokuno")->setFocus();
        w.Tab();
        QVERIFY(dialogs.Asked().empty());
    }
    w.page->StoreOptionPage();
    QCOMPARE(ToQt(w.state.Options.Company1.Tourokuno), stored);
}

void OptionsPageTest::taxRateThatIsNoNumberRaisesAndShowsNothing() {
    PageWindow w;
    {
        ScriptedDialogs dialogs({Answer(ModalResult::Yes)});
        w.page->LoadOptions();
    }
    w.Show();
    ScriptedDialogs dialogs({Answer(ModalResult::OK)});
    // The field does not filter letters, so the text gets as far as the conversion, which raises
    // the error.
    w.Type("O_syohi", U("x"));
    w.Tab();
    // The standard error box of the application, no tax-rate note.
    QCOMPARE(dialogs.Asked().size(), std::size_t{1});
    QCOMPARE(dialogs.Asked()[0].icon, MsgIcon::Error);
    QVERIFY(dialogs.AskedTexts()[0].startsWith(U("'x'")));
    // The conversion fails before the last rate is replaced, so the next valid rate is still
    // compared with 3.
    QCOMPARE(w.state.LastSyohi, 3);
}

void OptionsPageTest::partsButtonCyclesAndFollowsTheFormType() {
    PageWindow w;
    {
        ScriptedDialogs dialogs({Answer(ModalResult::Yes)});
        w.page->LoadOptions();
    }
    w.Show();
    auto* goukei = w.Get<QComboBox>("O_goukei");
    auto* prnPos = w.Get<QPushButton>("O_PrnPos");
    // Types 1 and 2 are the two sides of the border: the parts button belongs to types 2 and up.
    goukei->setCurrentIndex(1);
    QVERIFY(!prnPos->isEnabled());
    goukei->setCurrentIndex(2);
    QVERIFY(prnPos->isEnabled());

    QStringList captions;
    for (int i = 0; i < 3; ++i) {
        w.Click("O_PrnPos");
        captions << prnPos->text();
    }
    // Three clicks from PrnPos 0 give 1, 2 and 0 again; the fourth below leaves it at 1.
    QCOMPARE(captions, (QStringList{" CB", "UCB", "UC "}));
    w.Click("O_PrnPos");
    QCOMPARE(w.state.Options.PrnPos, 1);

    // A form without parts disables the button but leaves PrnPos alone, so the choice is there
    // again when such a form is chosen later.
    goukei->setCurrentIndex(0);
    QVERIFY(!prnPos->isEnabled());
    QCOMPARE(w.state.Options.PrnPos, 1);
    QCOMPARE(prnPos->text(), U(" CB"));
}

void OptionsPageTest::functionKeysGoToThePageKeys() {
    PageWindow w;
    {
        ScriptedDialogs dialogs({Answer(ModalResult::Yes)});
        w.page->LoadOptions();
    }
    w.Show();
    w.Type("O_adrs1", U("A"));
    // Typing the A passed through the handler as well, so the record is emptied before the keys
    // that count.
    w.pageKeys.clear();
    QTest::keyClick(w.Edit("O_adrs1"), Qt::Key_F12);
    QTest::keyClick(w.Edit("O_adrs1"), Qt::Key_B);
    auto* meisai = w.Get<QComboBox>("O_meisai");
    meisai->setFocus();
    QTest::keyClick(meisai, Qt::Key_F11);
    // Letters are offered to the page keys first, like function keys. B is refused by the handler
    // and therefore also lands in the field as "b".
    QCOMPARE(w.pageKeys, (std::vector<int>{Qt::Key_F12, Qt::Key_B, Qt::Key_F11}));
    QCOMPARE(w.Text("O_adrs1"), U("Ab"));
}

void OptionsPageTest::failedWriteShowsTheWriteErrorAndNoSaveOk() {
    WriteFile(SettingsFile(), Fixture("hand_written.ini"));
    PageWindow w;
    {
        ScriptedDialogs dialogs;
        w.page->LoadOptions();
    }
    w.Show();
    w.Type("O_gengo", U("令和"));
    QSignalSpy saved(w.page, &OptionsPage::Saved);
    // The hook is asked before each step of the file layer: 0 lets the step run, an errno value
    // makes it fail. EROFS at "open" acts like a read-only file system, so nothing is written at
    // all.
    atomicfile::SetFaultHook(
        [](const char* step) { return std::strcmp(step, "open") == 0 ? EROFS : 0; });
    {
        ScriptedDialogs dialogs({Answer(ModalResult::OK)});
        w.Click("Button1");
        QCOMPARE(dialogs.Asked().size(), std::size_t{1});
        QCOMPARE(dialogs.Asked()[0].icon, MsgIcon::Error);
        const QString text = dialogs.AskedTexts()[0];
        // The message has to name the file, so the user can tell which one cannot be written.
        QVERIFY2(text.contains(SettingsFile()) && text.contains(U("に書き込めません")),
                 qPrintable(text));
    }
    atomicfile::SetFaultHook(nullptr);
    QCOMPARE(saved.count(), 0);
    QVERIFY(w.page->OkMsg()->isHidden());
    QCOMPARE(ReadFile(SettingsFile()), Fixture("hand_written.ini"));
    QCOMPARE(w.state.Options.Gengo.str(), std::string()); // the page was not stored
}

// Saving the page fails at each step of the file layer in turn: the settings
// file is the old one or the new one, whole, with one error and no "SAVE OK".
void OptionsPageTest::saveFailingAtAnyStepLeavesTheFileWholeOldOrNew() {
    PageWindow w;
    {
        WriteFile(SettingsFile(), Fixture("hand_written.ini"));
        ScriptedDialogs dialogs;
        w.page->LoadOptions();
    }
    w.Show();
    w.Type("O_gengo", U("令和"));
    QSignalSpy saved(w.page, &OptionsPage::Saved);
    // The first save runs without a fault and yields the names of its steps; the loop below then
    // fails them one after the other.
    const std::vector<std::string> steps = RecordSteps([&] { w.Click("Button1"); });
    QCOMPARE(saved.count(), 1);
    const QByteArray newFile = ReadFile(SettingsFile());
    // If old and new content were equal, the check for either of them in the loop would prove
    // nothing.
    QVERIFY(newFile != Fixture("hand_written.ini"));
    QCOMPARE(std::count(steps.begin(), steps.end(), "rename"), 1); // one replace for every key
    int bothNew = 0;
    // Steps are counted from one for FailStep, hence steps[n - 1]. The page keeps the typed 令和, so
    // each round tries to write the same new content.
    for (std::size_t n = 1; n <= steps.size(); ++n) {
        const QByteArray label = QByteArray::number(qulonglong(n)) + " " + steps[n - 1].c_str();
        // A round may end with the new file in place, so the old one is restored before the next
        // fault is set.
        WriteFile(SettingsFile(), Fixture("hand_written.ini"));
        saved.clear();
        FailStep(n);
        ScriptedDialogs dialogs({Answer(ModalResult::OK)});
        w.Click("Button1");
        // Taken off before any check, since a failed check returns from the test.
        atomicfile::SetFaultHook(nullptr);
        QVERIFY2(dialogs.Asked().size() == 1, label);
        QVERIFY2(dialogs.Asked()[0].icon == MsgIcon::Error, label);
        QVERIFY2(dialogs.AskedTexts()[0].contains(SettingsFile() + U(" に書き込めません")), label);
        QVERIFY2(saved.count() == 0, label);
        const QByteArray file = ReadFile(SettingsFile());
        QVERIFY2(file == Fixture("hand_written.ini") || file == newFile, label);
        // The message says that the content was replaced exactly when it was; the equality tests
        // both directions.
        QVERIFY2(dialogs.AskedTexts()[0].contains(U("新しい内容に置き換えました")) ==
                     (file == newFile),
                 label);
        bothNew += file == newFile;
        // Hidden files are listed too, so a temporary file left behind by the failed save would
        // show.
        QCOMPARE(QDir(HomeDir() + "/.config/kestrin").entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Kestrin.INI"});
    }
    QCOMPARE(bothNew, 1); // a failed folder flush, after the file is in place
    qInfo("SaveOptions: %d fault cases", int(steps.size()));
}

void OptionsPageTest::settingsSurviveARestartOfTheProgram() {
    const QString data = HomeDir() + "/data";
    QVERIFY(QDir().mkpath(data));
    // The data folder is set in advance to one under the test's home. The file then has a Drive
    // key but no company name, so the warning still comes.
    TIniFile(SettingsFilePath()).WriteString("Option", "Drive", data.toStdString());
    {
        // Yes is for the missing company name at the start, OK for the rise of the tax rate from 3
        // to 10.
        ScriptedDialogs dialogs({Answer(ModalResult::Yes), Answer(ModalResult::OK)});
        TfmMain main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // Page 2 is the options page. It has to be the current one, as the typing and the click
        // below need visible controls.
        main.PageCtrl()->setCurrentIndex(2);
        OptionsPage* page = main.Options();
        auto* meisyo = Find<ByteEdit>(page, "O_meisyo");
        meisyo->setFocus();
        TypeText(meisyo, U("北風商会"));
        auto* syohi = Find<ByteEdit>(page, "O_syohi");
        syohi->setFocus();
        syohi->selectAll();
        TypeText(syohi, U("10"));
        QTest::keyClick(syohi, Qt::Key_Tab); // the raised rate is noted
        QTest::mouseClick(Find<QPushButton>(page, "Button1"), Qt::LeftButton);
        QVERIFY(page->OkMsg()->isVisible());
        // Both answers were used and nothing else was asked. The window is destroyed at the end of
        // this block, which stands for leaving the program.
        QCOMPARE(dialogs.Asked().size(), std::size_t{2});
    }
    ScriptedDialogs dialogs; // a company name is set: no warning
    // This window is never shown: the settings are loaded while it is made.
    TfmMain main;
    QCOMPARE(ToQt(main.State().Options.Company1.Meisyo), U("北風商会"));
    QCOMPARE(main.State().Options.Syohi, 10);
    QCOMPARE(Find<ByteEdit>(main.Options(), "O_syohi")->text(), U("10"));
    QCOMPARE(QString::fromStdString(main.State().DataPath), data);
    QVERIFY(ReadFile(SettingsFile()).contains("\r\nSyohi=10\r\n"));
}

void OptionsPageTest::pageNotShownYetHoldsTheSettings_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("hand-written") << Fixture("hand_written.ini");
    // The values differ from the defaults, which are 0 for Meisai, Goukei, PrnPos and Hasu, so a
    // setting that a page without controls lost would show in the comparison.
    QTest::newRow("lists and offsets")
        << QByteArray::fromStdString("[Option]\r\nMeisyo=" + Sj("南風") + "\r\nSyohi=10\r\nGengo=" +
                                     Sj("令和") + "\r\nKeisyo=" + Sj("様") +
                                     "\r\nSkip21=1.26\r\nSkip22=x\r\nMeisai=2\r\n"
                                     "Goukei=3\r\nPrnPos=1\r\nHasu=2\r\nTourokuno=T7123456789012"
                                     "\r\nDrive=/srv\r\n");
}

// The page makes its controls when it is first shown. Until then it holds
// what it read: the settings in memory, a save and the controls made later
// are those of a page that had its controls from the start.
void OptionsPageTest::pageNotShownYetHoldsTheSettings() {
    QFETCH(QByteArray, file);
    WriteFile(SettingsFile(), file);
    PageWindow early;
    // Makes the controls at once, so early loads into real controls and late into what it holds
    // without them.
    early.page->EnsureBuilt();
    PageWindow late;
    {
        ScriptedDialogs dialogs;
        early.page->LoadOptions();
        late.page->LoadOptions();
    }
    // findChild looks without creating anything and may find nothing; PageWindow::Get would end
    // the program on a missing control.
    QVERIFY(!late.page->findChild<ByteEdit*>("O_meisyo"));
    const TOptionRec& a = early.state.Options;
    const TOptionRec& b = late.state.Options;
    QCOMPARE(b.Company1, a.Company1);
    QCOMPARE(b.Syohi, a.Syohi);
    QCOMPARE(b.Gengo.str(), a.Gengo.str());
    QCOMPARE(b.Keisyo.str(), a.Keisyo.str());
    QCOMPARE(b.Skip21, a.Skip21);
    QCOMPARE(b.Skip22, a.Skip22);
    QCOMPARE(b.Meisai, a.Meisai);
    QCOMPARE(b.Goukei, a.Goukei);
    QCOMPARE(b.PrnPos, a.PrnPos);
    QCOMPARE(b.Hasu, a.Hasu);
    // Had the rate been held but not this copy of it, the exit call below would take the loaded
    // rate for a change and show a note.
    QCOMPARE(late.state.LastSyohi, early.state.LastSyohi);
    QCOMPARE(late.page->GengoText(), early.page->GengoText());

    late.page->O_syohiExit(); // as printing runs it: no change, no note
    late.page->SaveOptions();
    // The save worked from the held settings and did not make the controls on the way.
    QVERIFY(!late.page->findChild<ByteEdit*>("O_meisyo"));
    const QByteArray savedLate = ReadFile(SettingsFile());
    // The first save has changed the file, so it is put back: both saves must start from the same
    // input for their results to be comparable.
    WriteFile(SettingsFile(), file);
    early.page->SaveOptions();
    QCOMPARE(savedLate, ReadFile(SettingsFile()));
    // Reading the texts of late is what needs its controls for the first time here, so they are
    // filled after a save and must still match.
    QCOMPARE(PageTexts(late), PageTexts(early));
}

KESTRIN_WIDGET_TEST_MAIN(OptionsPageTest)
#include "OptionsPageTest.moc"

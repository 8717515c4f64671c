// Sequences across the areas of the real main window, driven with keys as a
// shop user works: discount and block moves before a save, Japanese texts at
// their byte limits, the overwrite key after Open, a vanished data directory.
#include "AppDriver.h"
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "core/platform/Cp932.h"
#include "core/platform/IniFile.h"
#include "ui/doc/ContentsPage.h"
#include "ui/files/FSel.h"
#include "ui/files/InpDlg.h"
#include "ui/platform/ByteEdit.h"
#include "ui/platform/QtText.h"
#include "ui/print/Inji.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <array>
#include <functional>
#include <map>
#include <memory>

using namespace apptest;
using namespace kestrintest;

namespace {

// Looks the button up by object name. In the dialogs driven here BitBtn1 is the button that
// accepts and BitBtn2 the one that leaves without a result.
void Click(QWidget* dialog, const char* button) {
    QTest::mouseClick(Find<QPushButton>(dialog, button), Qt::LeftButton);
}

// Panel labels carry two-digit names counted from one, so row 1 is Panel01 and row 12 is Panel12.
// The list rows given to ChooseRow count from zero instead.
void ClickPanel(QDialog& dialog, int row) {
    QTest::mouseClick(dialog.findChild<QLabel*>(QString::asprintf("Panel%02d", row)),
                      Qt::LeftButton);
}

// Runs the discount or adjustment command with `amount` typed and Enter, then OK.
void EnterReduceAmount(TfmMain& main, const char* command, const QString& amount) {
    // The handler is registered before the action is triggered, because the dialog is worked while
    // trigger() is still running. Registered afterwards, it would come too late for this dialog.
    OnNextDialog<QDialog>([amount](QDialog& dialog) {
        auto* field = Find<ByteEdit>(&dialog, "InpGaku");
        // Ctrl+A selects what the field already shows, so the typed amount replaces it instead of
        // being added to it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, amount);
        QTest::keyClick(field, Qt::Key_Return);
        Click(&dialog, "BitBtn1");
    });
    main.Action(command)->trigger();
}

// Rows count from zero while slots and file names count from one: in the unsorted list row 0 is
// SAVE001.DAT and row 8 is SAVE009.DAT. After a search or sort the row is only a position in the
// list and says nothing about the slot number.
void ChooseRow(TfmFSel& dialog, int row) {
    auto* list = Find<QListWidget>(&dialog, "ListBox");
    list->setCurrentRow(row);
    Click(&dialog, "BitBtn1");
}

} // namespace

// Each private slot is one test that Qt Test runs between init() and cleanup(), so it starts with
// fresh settings and an empty data directory. Tests share nothing but m_data. The usual course is
// StartMain, keys into the focused field, SaveInto, then OpenRow in the same or a restarted
// window, and a close that must succeed. A test needing a second window puts the first in its own
// block, so that it is gone before the next one starts and the values can only come from the
// files.
class ScenarioTest final : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void discountThenMoveThenSaveAndReopen();
    void japaneseAtEveryByteLimitRoundTrips();
    void overwriteKeyAfterOpen();
    void dataDirectoryVanishesBetweenTwoSaves();
    void taxRateTypedOnTheOptionsPageIsPrintedWithItsTax();
    void adjustmentAloneIsAChangeForNewAndOpen();
    void existingSlotSearchSortOpen();
    void overwriteQuestionFollowsTheSettingsFile_data();
    void overwriteQuestionFollowsTheSettingsFile();
    void functionKeysInsideDialogsLeaveTheMainWindowAlone();
    void closeAnsweredYesThenCancelledThenNo();
    void scrolledGridDiscountMoveOverwrite();
    void optionTextsAtTheirByteLimitsSurviveARestart();
    void memoOfThreeFullLinesRoundTrips();
    void copiedLinesArePastedIntoTheNextDocument();
    void widestAccountAmountsRoundTrip();
    void commentTypedIntoTheInputDialogKeepsWholeCharacters();
    void sortedByDateThenOpenedAndOverwritten();
    void printWithARateThatIsNoNumber();
    void overwriteAfterTheIndexWasRemoved();
    void closeAnsweredYesAndSaved();
    void slotsChosenWithKeysAndDoubleClick();

  private:
    void SaveInto(TfmMain& main, int row, const QString& comment);
    void OpenRow(TfmMain& main, int row);
    // Data directory of the running test. init() creates it and writes it to the settings as
    // Drive; SAVEnnn.DAT and INDEX.DAT are looked for here.
    QString m_data;
};

// The settings are written before a test calls StartMain, so the window starts with them. The
// amounts expected in the tests rest on the tax rate of 10 set here; a sum of 120,000, for
// example, gives 12,000 tax.
void ScenarioTest::init() {
    ResetHome();
    m_data = HomeDir() + QStringLiteral("/shop");
    QDir().mkpath(m_data);
    TIniFile ini(SettingsFilePath());
    ini.WriteString("Option", "Meisyo", Sj("株式会社　ケストリン商会"));
    ini.WriteString("Option", "Syohi", "10");
    ini.WriteString("Option", "Drive", m_data.toStdString());
}

// Runs after a failed test too, so no saved slots are carried into the next one. It also copes
// with the test that has already removed the directory, since removing a missing directory counts
// as success.
void ScenarioTest::cleanup() {
    QDir(m_data).removeRecursively();
}

// Expects an empty slot: the script holds just the comment text, while a slot in use first asks
// whether to replace it and would need an answer before the comment. The main window is made
// active again at the end, because the modal dialogs took the activation and the following key
// presses go to the focused field.
void ScenarioTest::SaveInto(TfmMain& main, int row, const QString& comment) {
    ScriptedDialogs script({Typed(comment)});
    OnNextDialog<TfmFSel>([row](TfmFSel& dialog) { ChooseRow(dialog, row); });
    main.Action("SaveFile")->trigger();
    QApplication::setActiveWindow(&main);
}

// Brings no script of its own. If the current document has unsaved changes, the question about
// saving them comes up, and the caller must have a ScriptedDialogs with an answer in place.
void ScenarioTest::OpenRow(TfmMain& main, int row) {
    OnNextDialog<TfmFSel>([row](TfmFSel& dialog) { ChooseRow(dialog, row); });
    main.Action("LoadFile")->trigger();
    QApplication::setActiveWindow(&main);
}

void ScenarioTest::discountThenMoveThenSaveAndReopen() {
    TDocRec saved;
    std::int32_t seikyu = 0;
    {
        auto main = StartMain();
        QVERIFY(main);
        // F12 goes to the page with the item lines, which has index 1 in the page control.
        QTest::keyClick(Focused(), Qt::Key_F12);
        const struct {
            const char* name;
            const char* quantity;
            const char* price;
        } items[] = {{"机", "2", "30000"}, {"椅子", "4", "12000"}, {"棚", "1", "20000"}};
        // Four entries make a line: name, quantity, price and amount. The amount is left empty so
        // that it is calculated: 2 x 30,000 + 4 x 12,000 + 1 x 20,000 = 128,000. The last Enter
        // leads on to the name of the next line.
        for (const auto& item : items) {
            Enter(QString::fromUtf8(item.name));
            Enter(QString::fromUtf8(item.quantity));
            Enter(QString::fromUtf8(item.price));
            Enter(QString());
        }
        QCOMPARE(Text(*main, "Uriage").trimmed(), QStringLiteral("128,000"));

        // A discount of 8,000 yen, then an adjustment of 300.
        EnterReduceAmount(*main, "EditReduce", QStringLiteral("-8000"));
        QCOMPARE(Text(*main, "Kingaku4").trimmed(), QStringLiteral("-8,000"));
        QCOMPARE(Text(*main, "Uriage").trimmed(), QStringLiteral("120,000"));
        // The discount becomes an item line and lowers the sum, but the adjustment is held apart
        // in Document.Adjust and is added after tax: 120,000 + 12,000 + 300 = 132,300.
        EnterReduceAmount(*main, "EditAdjust", QStringLiteral("300"));
        QCOMPARE(main->State().Document.Adjust, 300);
        QCOMPARE(Text(*main, "Seikyu").trimmed(), QStringLiteral("132,300"));

        // The first line moved after the discount line.
        OnNextDialog<QDialog>([](QDialog& dialog) {
            ClickPanel(dialog, 1);
            ClickPanel(dialog, 1);
            ClickPanel(dialog, 4);
            Click(&dialog, "BitBtn1");
        });
        main->Action("EditMove")->trigger();
        // The order is now 椅子, 棚, discount, 机, so the discount has moved up to row 3. Sum,
        // adjustment and total must stay as they were, as only the order of the lines changed.
        QCOMPARE(Text(*main, "Hinmei1"), QStringLiteral("椅子"));
        QCOMPARE(Text(*main, "Hinmei4"), QStringLiteral("机"));
        QCOMPARE(Text(*main, "Kingaku3").trimmed(), QStringLiteral("-8,000"));
        QCOMPARE(Text(*main, "Uriage").trimmed(), QStringLiteral("120,000"));
        QCOMPARE(main->State().Document.Adjust, 300);
        QCOMPARE(Text(*main, "Seikyu").trimmed(), QStringLiteral("132,300"));

        SaveInto(*main, 1, QStringLiteral("値引き"));
        QVERIFY(!main->State().Document.IsChanged());
        // Copied while the window still exists; both values are needed after it is gone, to
        // compare with what the second window reads from the file.
        saved = main->State().Document.Doc;
        seikyu = main->State().Document.AccSeikyu;
        // An empty script is enough, since the save left nothing changed and close() must go
        // through without a question.
        ScriptedDialogs nothingAsked;
        QVERIFY(main->close());
    }
    auto main = StartMain();
    QVERIFY(main);
    OpenRow(*main, 1);
    QCOMPARE(main->State().Document.Doc.Lines, saved.Lines);
    QCOMPARE(main->State().Document.Adjust, 300);
    QCOMPARE(main->State().Document.AccSeikyu, seikyu);
    QCOMPARE(Text(*main, "Seikyu").trimmed(), QStringLiteral("132,300"));
    ScriptedDialogs nothingAsked;
    QVERIFY(main->close());
}

void ScenarioTest::japaneseAtEveryByteLimitRoundTrips() {
    // Each field gets more full-width text than it holds, then one odd
    // half-width character in front so the last full-width one cannot fit.
    const struct {
        // The limit counts bytes, with two for a full-width character. Seiri holds 8, so "A" and
        // three wide characters make 7 bytes and a fourth would need 9; K_code without the "A"
        // takes four and is full at 8.
        const char* name;
        int limit;
        bool oddStart;
    } fields[] = {
        {"Seiri", 8, true},  {"K_code", 8, false},  {"Atena1", 32, true}, {"Atena2", 32, false},
        {"Simei", 28, true}, {"Kijitu", 30, false}, {"Nonyu", 30, true},  {"Siharai", 30, false},
        {"Yukou", 30, true}, {"Biko2", 64, true},
    };
    // In code page 932 the characters 表, ソ, 能, 予, 申 and 十 have 5C, the code of the backslash, as
    // their second byte, so code that looks at single bytes would damage them. The text has 48
    // characters or 96 bytes, more than the longest field takes.
    const QString wide = QStringLiteral("漢字かなカナ表ソ能予申十").repeated(4);
    std::map<std::string, std::string> typed;
    TDocRec saved;
    {
        auto main = StartMain();
        QVERIFY(main);
        for (const auto& f : fields) {
            ByteEdit* field = Field(*main, f.name);
            QVERIFY2(field, f.name);
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            TypeText(field, (f.oddStart ? QStringLiteral("A") : QString()) + wide);
            // Text that cannot be converted becomes "?", a single byte, and then fails the lower
            // bound below instead of passing unnoticed.
            const std::string bytes = FromQt(field->text()).value_or("?");
            QVERIFY2(int(bytes.size()) <= f.limit, f.name);
            // One byte under the limit is allowed for the case where half a character would be
            // left over; a shorter text means that a character which still had room was refused.
            QVERIFY2(int(bytes.size()) >= f.limit - 1, f.name);
            typed[f.name] = bytes;
        }
        QTest::keyClick(Focused(), Qt::Key_F12);
        ByteEdit* hinmei = Field(*main, "Hinmei1");
        QTest::keyClick(hinmei, Qt::Key_A, Qt::ControlModifier);
        TypeText(hinmei, QStringLiteral("B") + wide);
        typed["Hinmei1"] = FromQt(hinmei->text()).value_or("?");
        // The "B" and 19 full-width characters make 1 + 38 = 39 bytes; a further character would
        // bring it to 41.
        QCOMPARE(int(typed["Hinmei1"].size()), 39);
        QTest::keyClick(hinmei, Qt::Key_Return);
        // Read once more after the focus has left the fields and the page has changed, so a field
        // that cuts or alters its text on leaving is noticed before the save.
        for (const auto& f : fields)
            QCOMPARE(FromQt(Field(*main, f.name)->text()).value_or("?"), typed[f.name]);
        // Sixteen full-width characters are 32 bytes, the full width of the comment in an
        // INDEX.DAT record. The caption is compared with the same 16 characters after the restart.
        SaveInto(*main, 2, wide.left(16));
        saved = main->State().Document.Doc;
        ScriptedDialogs nothingAsked;
        QVERIFY(main->close());
    }
    auto main = StartMain();
    QVERIFY(main);
    OpenRow(*main, 2);
    QCOMPARE(main->State().Document.Doc.Lines, saved.Lines);
    for (const auto& f : fields)
        QCOMPARE(FromQt(Field(*main, f.name)->text()).value_or("?"), typed[f.name]);
    QCOMPARE(FromQt(Field(*main, "Hinmei1")->text()).value_or("?"), typed["Hinmei1"]);
    QCOMPARE(main->windowTitle(), QStringLiteral("Norda 【%1】").arg(wide.left(16)));
    ScriptedDialogs nothingAsked;
    QVERIFY(main->close());
}

void ScenarioTest::overwriteKeyAfterOpen() {
    auto main = StartMain();
    QVERIFY(main);
    Enter(QStringLiteral("K1"));
    SaveInto(*main, 3, QStringLiteral("first"));
    QTest::keyClick(Focused(), Qt::Key_N, Qt::ControlModifier);
    // New leaves no slot to write to, so the overwrite command is disabled until a document is
    // opened or saved again.
    QVERIFY(!main->Action("OverWrite")->isEnabled());
    OpenRow(*main, 3);
    QCOMPARE(Text(*main, "K_code").trimmed(), QStringLiteral("K1"));
    Field(*main, "Seiri")->setFocus();
    TypeText(Focused(), QStringLiteral("X9"));
    {
        // Ctrl+S writes to the slot just opened. It asks for one confirmation and shows neither
        // the slot list nor the comment input.
        ScriptedDialogs script({Answer(ModalResult::OK)});
        QTest::keyClick(Focused(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(script.AskedTexts(),
                 QStringList{QStringLiteral("このデータを上書き保存します。")});
    }
    QVERIFY(!main->State().Document.IsChanged());
    QCOMPARE(main->State().Document.Doc.Head.Seiri.str(), std::string("X9"));
    // New clears the fields first, so the X9 found after opening must have come from the file.
    QTest::keyClick(Focused(), Qt::Key_N, Qt::ControlModifier);
    OpenRow(*main, 3);
    QCOMPARE(Text(*main, "Seiri"), QStringLiteral("X9"));
    ScriptedDialogs nothingAsked;
    QVERIFY(main->close());
}

void ScenarioTest::dataDirectoryVanishesBetweenTwoSaves() {
    auto main = StartMain();
    QVERIFY(main);
    Enter(QStringLiteral("K2"));
    SaveInto(*main, 0, QStringLiteral("one"));
    QVERIFY(QFile::exists(m_data + QStringLiteral("/SAVE001.DAT")));
    // The window keeps its document and its current slot while the directory below them goes away,
    // so both Save and the overwrite key have to notice the missing path themselves.
    QVERIFY(QDir(m_data).removeRecursively());
    Field(*main, "Seiri")->setFocus();
    TypeText(Focused(), QStringLiteral("Z"));
    {
        // Retry makes the program look for the path again and give the same message, and Cancel
        // then ends the command. Exactly two messages are expected, so the third answer stays
        // unused.
        ScriptedDialogs script(
            {Answer(ModalResult::Retry), Answer(ModalResult::Cancel), Answer(ModalResult::Cancel)});
        OnNextDialog<TfmFSel>([](TfmFSel& dialog) { ChooseRow(dialog, 0); });
        main->Action("SaveFile")->trigger();
        QApplication::setActiveWindow(main.get());
        QCOMPARE(script.AskedTexts(),
                 QStringList(2, QStringLiteral("指定されたパスが見つかりません")));
        QVERIFY(!QApplication::activeModalWidget());
    }
    QVERIFY(main->State().Document.IsChanged());
    {
        // The missing path is reported in place of the overwrite question. Cancel gives up the
        // save, the directory is not created again, and the document still counts as changed.
        ScriptedDialogs script({Answer(ModalResult::Cancel)});
        QTest::keyClick(Focused(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(script.AskedTexts(),
                 QStringList{QStringLiteral("指定されたパスが見つかりません")});
        QVERIFY(!QDir(m_data).exists());
        QVERIFY(!QApplication::activeModalWidget());
    }
    QVERIFY(main->State().Document.IsChanged());

    // Removed while the save dialog is open: the failure is told, the
    // document still counts as changed and the caption stays.
    QVERIFY(QDir().mkpath(m_data));
    const QString caption = main->windowTitle();
    {
        ScriptedDialogs script({Typed(QStringLiteral("two")), Answer(ModalResult::OK)});
        OnNextDialog<TfmFSel>([this](TfmFSel& dialog) {
            // By now the slot list is open, so the directory goes missing between opening the list
            // and writing the file. The comment is still asked for, and the failure shows up as
            // the second message. A QVERIFY that fails here leaves only the handler, but the test
            // is still marked as failed.
            QVERIFY(QDir(m_data).removeRecursively());
            ChooseRow(dialog, 1);
        });
        main->Action("SaveFile")->trigger();
        QApplication::setActiveWindow(main.get());
        QCOMPARE(script.Asked().size(), std::size_t(2));
        QVERIFY(script.AskedTexts().value(1).contains(QStringLiteral("に書き込めません")));
    }
    QVERIFY(main->State().Document.IsChanged());
    // The caption must not take over the comment "two", because nothing was stored under it.
    QCOMPARE(main->windowTitle(), caption);
    // The document is left unsaved on purpose. A new snapshot makes it count as unchanged, so the
    // test can end without a save question.
    main->State().Document.TakeSnapshot();
}

void ScenarioTest::taxRateTypedOnTheOptionsPageIsPrintedWithItsTax() {
    auto main = StartMain();
    QVERIFY(main);
    QTest::keyClick(Focused(), Qt::Key_F12);
    // Quantity and price stay empty and the amount is typed directly, so 50,000 is not the result
    // of a multiplication. At 10 percent the tax is 5,000.
    Enter(QStringLiteral("工事一式"));
    Enter(QString());
    Enter(QString());
    Enter(QStringLiteral("50000"));
    QCOMPARE(Text(*main, "Syohi").trimmed(), QStringLiteral("5,000"));

    // The rate lowered to 8 and the invoice slip printed from the rate field.
    main->PageCtrl()->setCurrentIndex(2);
    QApplication::setActiveWindow(main.get());
    QVERIFY(FocusStepDone(*main));
    ByteEdit* rate = Field(*main, "O_syohi");
    rate->setFocus();
    QTest::keyClick(rate, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(rate, QStringLiteral("8"));
    const QString pdf = HomeDir() + QStringLiteral("/slip.pdf");
    {
        // The first answer closes the notice about the changed option. The second has no text but
        // a file path, which is where the PDF is written.
        ScriptedDialogs script(
            {Answer(ModalResult::OK), ScriptedAnswer{ModalResult::OK, std::nullopt, pdf}});
        OnNextDialog<TfmInji>([](TfmInji& dialog) { Click(&dialog, "BitBtn1"); });
        // F4 is pressed with the focus still in the rate field, so printing itself has to take
        // over the new rate; nothing has left the field before.
        QTest::keyClick(rate, Qt::Key_F4);
        QCOMPARE(script.AskedTexts().value(0), QStringLiteral("変更後は記憶して再起動が必要"));
    }
    QVERIFY(QFile::exists(pdf));
    const QString slip = PdfText(pdf);
    // 8 percent of 50,000 is 4,000, which makes 54,000 in all. Neither 50,000 nor 54,000 contains
    // the text 5,000, so finding it would mean that the tax at the old rate was printed.
    QVERIFY2(slip.contains(QStringLiteral("8 ％")), qPrintable(slip));
    QVERIFY2(slip.contains(QStringLiteral("4,000")), qPrintable(slip));
    QVERIFY2(slip.contains(QStringLiteral("54,000")), qPrintable(slip));
    QVERIFY2(!slip.contains(QStringLiteral("5,000")), qPrintable(slip));
    QCOMPARE(Text(*main, "Syohi").trimmed(), QStringLiteral("4,000"));
    main->State().Document.TakeSnapshot();
}

// The adjustment is no field of the form and no item line, so this checks that it alone makes the
// document count as changed, that New clears it, and that a discarded one does not reach the saved
// slot.
void ScenarioTest::adjustmentAloneIsAChangeForNewAndOpen() {
    auto main = StartMain();
    QVERIFY(main);
    Enter(QStringLiteral("K3"));
    SaveInto(*main, 5, QStringLiteral("six"));
    QTest::keyClick(Focused(), Qt::Key_F12);
    EnterReduceAmount(*main, "EditAdjust", QStringLiteral("-20"));
    QApplication::setActiveWindow(main.get());
    QCOMPARE(main->State().Document.Adjust, -20);
    {
        // Cancel stops New altogether, so the adjustment is still there for the second attempt
        // below, which is answered with No and throws it away.
        ScriptedDialogs script({Answer(ModalResult::Cancel)});
        QTest::keyClick(Focused(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(script.AskedTexts(),
                 QStringList{QStringLiteral("データが変更されています。保存しますか？")});
        QCOMPARE(main->State().Document.Adjust, -20);
    }
    {
        ScriptedDialogs script({Answer(ModalResult::No)});
        QTest::keyClick(Focused(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(script.AskedTexts().size(), 1);
    }
    QCOMPARE(main->State().Document.Adjust, 0);
    QCOMPARE(Text(*main, "K_code").trimmed(), QString());
    {
        // The document is new and untouched at this point, so Open has to go ahead without asking
        // about changes.
        ScriptedDialogs nothingAsked;
        OpenRow(*main, 5);
        QVERIFY(nothingAsked.Asked().empty());
    }
    QCOMPARE(Text(*main, "K_code").trimmed(), QStringLiteral("K3"));
    // The slot was saved before the adjustment was entered, so it comes back with 0; the -20 must
    // neither be in the file nor remain from the earlier document.
    QCOMPARE(main->State().Document.Adjust, 0);
    QVERIFY(!main->State().Document.IsChanged());
    ScriptedDialogs nothingAsked;
    QVERIFY(main->close());
}

void ScenarioTest::existingSlotSearchSortOpen() {
    auto main = StartMain();
    QVERIFY(main);
    const char* comments[] = {"山田商店", "北海商事", "山田工務店"};
    // Rows 10 to 12 are slots 011 to 013 and get the codes C0 to C2. The same document is saved
    // again and again with just the code changed, and each slot is still empty, so only its
    // comment is asked for.
    for (int i = 0; i < 3; ++i) {
        Field(*main, "K_code")->setFocus();
        QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
        Enter(QStringLiteral("C%1").arg(i));
        SaveInto(*main, 10 + i, QString::fromUtf8(comments[i]));
    }
    // Saving into slot 12 again asks before replacing it; No writes nothing.
    Field(*main, "K_code")->setFocus();
    QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
    Enter(QStringLiteral("C9"));
    {
        // Row 11 is slot 012, filled by the loop above. The question about replacing comes before
        // the comment input, so after No there is no comment to type.
        ScriptedDialogs script({Answer(ModalResult::No)});
        OnNextDialog<TfmFSel>([](TfmFSel& dialog) { ChooseRow(dialog, 11); });
        main->Action("SaveFile")->trigger();
        QApplication::setActiveWindow(main.get());
        QCOMPARE(script.AskedTexts(),
                 QStringList{QStringLiteral("ファイルが存在します。上書きしますか？")});
    }
    QVERIFY(main->State().Document.IsChanged());
    // The caption still names the last successful save, slot 013, as the refused one must not
    // change the current slot.
    QCOMPARE(main->windowTitle(), QStringLiteral("Norda 【山田工務店】"));
    {
        // With Yes the comment input follows, so the script has to hold the answers in this order.
        // Slot 012 then contains the code C9 and a comment without 山田.
        ScriptedDialogs script({Answer(ModalResult::Yes), Typed(QStringLiteral("上書き"))});
        OnNextDialog<TfmFSel>([](TfmFSel& dialog) { ChooseRow(dialog, 11); });
        main->Action("SaveFile")->trigger();
        QApplication::setActiveWindow(main.get());
    }
    QVERIFY(!main->State().Document.IsChanged());
    QCOMPARE(main->windowTitle(), QStringLiteral("Norda 【上書き】"));

    // Open: search "山田", then open the first hit.
    QTest::keyClick(Focused(), Qt::Key_N, Qt::ControlModifier);
    QStringList rows;
    {
        // Answers the input that Button1 opens for the search text.
        ScriptedDialogs script({Typed(QStringLiteral("山田"))});
        OnNextDialog<TfmFSel>([&rows](TfmFSel& dialog) {
            auto* list = Find<QListWidget>(&dialog, "ListBox");
            Click(&dialog, "Button1");
            // The first three characters of a row are its slot number. The hits 011 and 013 move
            // up to the first two rows and the third is blank, so opening row 0 must lead to slot
            // 011 and not to slot 001.
            for (int i = 0; i < 3; ++i)
                rows << list->item(i)->text().left(3);
            list->setCurrentRow(0);
            Click(&dialog, "BitBtn1");
        });
        main->Action("LoadFile")->trigger();
        QApplication::setActiveWindow(main.get());
    }
    QCOMPARE(rows.value(0), QStringLiteral("011"));
    QCOMPARE(rows.value(1), QStringLiteral("013"));
    QCOMPARE(rows.value(2).trimmed(), QString());
    QCOMPARE(Text(*main, "K_code").trimmed(), QStringLiteral("C0"));
    QCOMPARE(main->State().CurFileNo.Text(), std::string("011"));
    QCOMPARE(main->windowTitle(), QStringLiteral("Norda 【山田商店】"));
    // Overwrite goes to the slot opened, not the slot saved before.
    Field(*main, "Seiri")->setFocus();
    TypeText(Focused(), QStringLiteral("S1"));
    {
        ScriptedDialogs script({Answer(ModalResult::OK)});
        QTest::keyClick(Focused(), Qt::Key_S, Qt::ControlModifier);
    }
    QTest::keyClick(Focused(), Qt::Key_N, Qt::ControlModifier);
    OpenRow(*main, 10);
    QCOMPARE(Text(*main, "Seiri"), QStringLiteral("S1"));
    // Row 11 is the slot saved last before the search. It must still hold C9 and an empty Seiri,
    // which shows that S1 went to slot 011 alone.
    OpenRow(*main, 11);
    QCOMPARE(Text(*main, "K_code").trimmed(), QStringLiteral("C9"));
    QCOMPARE(Text(*main, "Seiri").trimmed(), QString());
    ScriptedDialogs nothingAsked;
    QVERIFY(main->close());
}

// Each row runs the test below once with its own settings. Only the value 1 turns the question on;
// 2 stands for a value other than 0 and 1 and must behave like 0.
void ScenarioTest::overwriteQuestionFollowsTheSettingsFile_data() {
    QTest::addColumn<QString>("owCheck");
    QTest::addColumn<bool>("asked");
    QTest::newRow("0") << QStringLiteral("0") << false;
    QTest::newRow("1") << QStringLiteral("1") << true;
    QTest::newRow("2") << QStringLiteral("2") << false;
}

void ScenarioTest::overwriteQuestionFollowsTheSettingsFile() {
    QFETCH(QString, owCheck);
    QFETCH(bool, asked);
    // Written before StartMain, so the window already starts with this value.
    TIniFile(SettingsFilePath()).WriteString("ExeMode", "OW_Check", owCheck.toStdString());
    auto main = StartMain();
    QVERIFY(main);
    Enter(QStringLiteral("K4"));
    SaveInto(*main, 7, QStringLiteral("ow"));
    Field(*main, "Seiri")->setFocus();
    TypeText(Focused(), QStringLiteral("W"));
    {
        // The script holds an answer only if the question is expected. Comparing the number of
        // questions with the number of answers then covers both cases, one question or none.
        std::deque<ScriptedAnswer> answers;
        if (asked)
            answers.push_back(Answer(ModalResult::OK));
        ScriptedDialogs script(answers);
        QTest::keyClick(Focused(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(script.Asked().size(), answers.size());
    }
    QVERIFY(!main->State().Document.IsChanged());
    QTest::keyClick(Focused(), Qt::Key_N, Qt::ControlModifier);
    OpenRow(*main, 7);
    QCOMPARE(Text(*main, "Seiri"), QStringLiteral("W"));
    ScriptedDialogs nothingAsked;
    QVERIFY(main->close());
}

void ScenarioTest::functionKeysInsideDialogsLeaveTheMainWindowAlone() {
    auto main = StartMain();
    QVERIFY(main);
    QTest::keyClick(Focused(), Qt::Key_F12);
    QCOMPARE(main->PageCtrl()->currentIndex(), 1);
    // Counts the handlers that really ran. Without it a dialog that failed to open would go
    // unnoticed, since the checks on the keys are inside the handler.
    int dialogsSeen = 0;
    const auto pressKeys = [&dialogsSeen](QWidget& dialog) {
        ++dialogsSeen;
        // Keys go to the focused widget as they would for a user, and to the dialog itself if
        // nothing in it has the focus.
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &dialog;
        for (Qt::Key key : {Qt::Key_F11, Qt::Key_F12, Qt::Key_F4, Qt::Key_F5, Qt::Key_F2})
            QTest::keyClick(target, key);
        // F12 would change the page and F4 would print if the main window received them. The
        // dialog must still be the active modal window after all five keys, with no other dialog
        // on top of it.
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        Click(&dialog, "BitBtn2");
    };
    {
        // One empty script covers all four dialogs, so a message caused by any of the keys is
        // found in the single check at the end.
        ScriptedDialogs none;
        OnNextDialog<TfmFSel>([&](TfmFSel& dialog) { pressKeys(dialog); });
        main->Action("LoadFile")->trigger();
        OnNextDialog<QDialog>([&](QDialog& dialog) { pressKeys(dialog); });
        main->Action("EditReduce")->trigger();
        OnNextDialog<QDialog>([&](QDialog& dialog) { pressKeys(dialog); });
        main->Action("EditMove")->trigger();
        OnNextDialog<TfmInji>([&](TfmInji& dialog) { pressKeys(dialog); });
        main->Action("PrnSei")->trigger();
        QVERIFY2(none.Asked().empty(), qPrintable(none.AskedTexts().join(QLatin1Char(','))));
    }
    QCOMPARE(dialogsSeen, 4);
    QCOMPARE(main->PageCtrl()->currentIndex(), 1);
    QVERIFY(!QApplication::activeModalWidget());
    main->State().Document.TakeSnapshot();
}

void ScenarioTest::closeAnsweredYesThenCancelledThenNo() {
    auto main = StartMain();
    QVERIFY(main);
    Enter(QStringLiteral("K5"));
    int saveDialogs = 0;
    {
        // Yes opens the slot list; leaving it without a choice does not close the window but
        // brings the same question again, and No then closes without saving. Hence two equal
        // questions but only one slot list.
        ScriptedDialogs script({Answer(ModalResult::Yes), Answer(ModalResult::No)});
        OnNextDialog<TfmFSel>([&saveDialogs](TfmFSel& dialog) {
            ++saveDialogs;
            Click(&dialog, "BitBtn2");
        });
        QVERIFY(main->close());
        QCOMPARE(script.AskedTexts(),
                 QStringList(2, QStringLiteral("データが変更されています。保存しますか？")));
    }
    QCOMPARE(saveDialogs, 1);
    // A cancelled save must not leave an index file behind.
    QVERIFY(!QFile::exists(m_data + QStringLiteral("/INDEX.DAT")));
}

void ScenarioTest::scrolledGridDiscountMoveOverwrite() {
    auto main = StartMain();
    QVERIFY(main);
    QTest::keyClick(Focused(), Qt::Key_F12);
    // Line n has quantity n and price 100, which gives 100 x (1 + 2 + ... + 12) = 100 x 78 =
    // 7,800.
    for (int n = 1; n <= 12; ++n) {
        Enter(QStringLiteral("品目%1").arg(n));
        Enter(QStringLiteral("%1").arg(n));
        Enter(QStringLiteral("100"));
        Enter(QString());
    }
    // A reference and not a copy, so the checks after the discount and the move see the current
    // lines. Lines count from zero here, so item n is Lines[n - 1].
    const TDocRec& doc = main->State().Document.Doc;
    for (int n = 1; n <= 12; ++n)
        QCOMPARE(doc.Lines[n - 1].Kingaku, n * 100);
    QCOMPARE(Text(*main, "Uriage").trimmed(), QStringLiteral("7,800"));

    EnterReduceAmount(*main, "EditReduce", QStringLiteral("-800"));
    QApplication::setActiveWindow(main.get());
    // The discount goes into the first free line, the thirteenth, and 7,800 - 800 leaves 7,000.
    QCOMPARE(doc.Lines[12].Kingaku, -800);
    QCOMPARE(Text(*main, "Uriage").trimmed(), QStringLiteral("7,000"));

    // Lines 1 and 2 moved to the end of the lines.
    OnNextDialog<QDialog>([](QDialog& dialog) {
        ClickPanel(dialog, 1);
        ClickPanel(dialog, 2);
        ClickPanel(dialog, 12);
        Click(&dialog, "BitBtn1");
    });
    main->Action("EditMove")->trigger();
    QApplication::setActiveWindow(main.get());
    // Of the thirteen lines, items 3 to 12 move up to indexes 0 to 9, the discount to 10, and
    // items 1 and 2 follow at 11 and 12. Item 2 is known by its amount of 200. Sum and tax do not
    // depend on the order: 10 percent of 7,000 is 700.
    QCOMPARE(doc.Lines[0].Hinmei.str(), Sj("品目3"));
    QCOMPARE(doc.Lines[10].Hinmei.str(), Sj("値　引　き"));
    QCOMPARE(doc.Lines[11].Hinmei.str(), Sj("品目1"));
    QCOMPARE(doc.Lines[12].Kingaku, 200);
    QCOMPARE(Text(*main, "Uriage").trimmed(), QStringLiteral("7,000"));
    QCOMPARE(Text(*main, "Syohi").trimmed(), QStringLiteral("700"));

    // A quantity typed into the first visible row, saved without leaving it.
    SaveInto(*main, 20, QStringLiteral("scroll"));
    QTest::keyClick(Focused(), Qt::Key_F12);
    ByteEdit* suryo = Field(*main, "Suryo1");
    suryo->setFocus();
    QTest::keyClick(suryo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(suryo, QStringLiteral("50"));
    {
        // The key is sent to the quantity field while it still has the focus, so the save itself
        // has to take the typed value into the document.
        ScriptedDialogs script({Answer(ModalResult::OK)});
        QTest::keyClick(suryo, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(script.Asked().size(), std::size_t(1));
    }
    QVERIFY(!main->State().Document.IsChanged());
    // This is a copy, unlike doc above, because New and Open replace the document before the
    // comparison.
    const TDocRec written = main->State().Document.Doc;
    const std::int32_t seikyu = main->State().Document.AccSeikyu;
    QTest::keyClick(Focused(), Qt::Key_N, Qt::ControlModifier);
    OpenRow(*main, 20);
    QCOMPARE(main->State().Document.Doc.Lines, written.Lines);
    QCOMPARE(main->State().Document.AccSeikyu, seikyu);
    ScriptedDialogs nothingAsked;
    QVERIFY(main->close());
}

void ScenarioTest::optionTextsAtTheirByteLimitsSurviveARestart() {
    const struct {
        const char* name;
        bool oddStart;
    } fields[] = {
        {"O_meisyo", true}, {"O_adrs1", false}, {"O_adrs2", true}, {"O_telno", false},
        {"O_furi1", true},  {"O_furi2", false}, {"O_gengo", true}, {"O_KeisyoEdit", false},
    };
    // The same kind of text as for the document fields, but with the characters that end in byte
    // 5C first, so that even a short field receives some of them.
    const QString wide = QStringLiteral("表ソ能予申十漢字かなカナ").repeated(4);
    std::map<std::string, std::string> typed;
    {
        auto main = StartMain();
        QVERIFY(main);
        main->PageCtrl()->setCurrentIndex(2);
        QApplication::setActiveWindow(main.get());
        for (const auto& f : fields) {
            ByteEdit* field = Field(*main, f.name);
            QVERIFY2(field, f.name);
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            TypeText(field, (f.oddStart ? QStringLiteral("A") : QString()) + wide);
            typed[f.name] = FromQt(field->text()).value_or("?");
            // The limits are not listed here; this only makes sure that text arrived. The
            // replacement "?" for a failed conversion is one byte and fails.
            QVERIFY2(typed[f.name].size() >= 3, f.name);
        }
        {
            ScriptedDialogs none;
            // Button1 on the options page stores the options, and it must do so without a message.
            Click(main.get(), "Button1");
        }
        main->PageCtrl()->setCurrentIndex(0);
        // The label on the first page has to show the new text at once, before any restart. The
        // second window below shows that the options also came back from the settings file.
        QCOMPARE(FromQt(Find<QLabel>(main.get(), "Gengo")->text()).value_or("?"), typed["O_gengo"]);
        ScriptedDialogs nothingAsked;
        QVERIFY(main->close());
    }
    auto main = StartMain();
    QVERIFY(main);
    for (const auto& f : fields)
        QCOMPARE(FromQt(Field(*main, f.name)->text()).value_or("?"), typed[f.name]);
    QCOMPARE(FromQt(Find<QLabel>(main.get(), "Keisyo")->text()).value_or("?"),
             typed["O_KeisyoEdit"]);
    ScriptedDialogs nothingAsked;
    QVERIFY(main->close());
}

void ScenarioTest::memoOfThreeFullLinesRoundTrips() {
    // The 15 characters are repeated to 45 and cut to 32, which is 64 bytes. The second line below
    // has an "x" and 31 wide characters, or 63 bytes, so its characters begin at odd byte
    // positions; the third is short with 20 bytes.
    const QString line = QStringLiteral("備考欄の説明文です。ソ表能予申").repeated(3).left(32);
    std::array<std::string, 3> lines;
    {
        auto main = StartMain();
        QVERIFY(main);
        auto* memo = Find<QPlainTextEdit>(main.get(), "Biko1");
        memo->setFocus();
        QTest::keyClick(memo, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
        TypeText(memo, line);
        QTest::keyClick(memo, Qt::Key_Return);
        TypeText(memo, QStringLiteral("x") + line.left(31));
        QTest::keyClick(memo, Qt::Key_Return);
        TypeText(memo, line.left(10));
        // Moves the focus out of the memo, so that its text is in the document record when the
        // lines are read below.
        Field(*main, "Biko2")->setFocus();
        for (std::size_t i = 0; i < 3; ++i)
            lines[i] = main->State().Document.Doc.Head.Biko1[i].str();
        QCOMPARE(lines[0], FromQt(line).value());
        QCOMPARE(lines[1], FromQt(QStringLiteral("x") + line.left(31)).value());
        QCOMPARE(lines[2], FromQt(line.left(10)).value());
        SaveInto(*main, 30, QStringLiteral("memo"));
        ScriptedDialogs nothingAsked;
        QVERIFY(main->close());
    }
    auto main = StartMain();
    QVERIFY(main);
    OpenRow(*main, 30);
    for (std::size_t i = 0; i < 3; ++i)
        QCOMPARE(main->State().Document.Doc.Head.Biko1[i].str(), lines[i]);
    auto* memo = Find<QPlainTextEdit>(main.get(), "Biko1");
    // Only the first three lines are compared, so further lines after them in the memo do not
    // matter.
    QCOMPARE(memo->toPlainText().split(QLatin1Char('\n')).mid(0, 3),
             (QStringList{line, QStringLiteral("x") + line.left(31), line.left(10)}));
    ScriptedDialogs nothingAsked;
    QVERIFY(main->close());
}

void ScenarioTest::copiedLinesArePastedIntoTheNextDocument() {
    auto main = StartMain();
    QVERIFY(main);
    QTest::keyClick(Focused(), Qt::Key_F12);
    Enter(QStringLiteral("定番品"));
    Enter(QStringLiteral("3"));
    Enter(QStringLiteral("1500"));
    Enter(QString());
    OnNextDialog<QDialog>([](QDialog& dialog) {
        ClickPanel(dialog, 1);
        ClickPanel(dialog, 1);
        ClickPanel(dialog, 2);
        Click(&dialog, "BitBtn1");
    });
    main->Action("EditCopy")->trigger();
    QApplication::setActiveWindow(main.get());
    SaveInto(*main, 40, QStringLiteral("copy"));
    QTest::keyClick(Focused(), Qt::Key_N, Qt::ControlModifier);
    // New returns to a page where the Edit menu is disabled, so F12 is needed before Paste. The
    // copied line itself must outlast both the save and New.
    QVERIFY(!main->EditGrp()->menuAction()->isEnabled());
    QTest::keyClick(Focused(), Qt::Key_F12);
    QVERIFY(main->EditGrp()->menuAction()->isEnabled());
    QVERIFY(main->Action("EditPaste")->isEnabled());
    OnNextDialog<QDialog>([](QDialog& dialog) {
        // Paste needs just one click, for the target row, because the lines to insert are already
        // held from the copy.
        ClickPanel(dialog, 1);
        Click(&dialog, "BitBtn1");
    });
    main->Action("EditPaste")->trigger();
    QApplication::setActiveWindow(main.get());
    QCOMPARE(Text(*main, "Hinmei1"), QStringLiteral("定番品"));
    QCOMPARE(Text(*main, "Kingaku1").trimmed(), QStringLiteral("4,500"));
    QCOMPARE(Text(*main, "Uriage").trimmed(), QStringLiteral("4,500"));
    QCOMPARE(Text(*main, "Seikyu").trimmed(), QStringLiteral("4,950"));
    {
        // The pasted line makes the new document count as changed, so opening asks first. No
        // discards the paste, and slot 041 must come back with its own two lines.
        ScriptedDialogs script({Answer(ModalResult::No)});
        OpenRow(*main, 40);
        QCOMPARE(script.AskedTexts(),
                 QStringList{QStringLiteral("データが変更されています。保存しますか？")});
    }
    QCOMPARE(Text(*main, "Hinmei2"), QStringLiteral("定番品"));
    QCOMPARE(Text(*main, "Uriage").trimmed(), QStringLiteral("9,000"));
    ScriptedDialogs nothingAsked;
    QVERIFY(main->close());
}

void ScenarioTest::widestAccountAmountsRoundTrip() {
    std::int32_t seikyu = 0;
    std::int32_t kuriko = 0;
    {
        auto main = StartMain();
        QVERIFY(main);
        QTest::keyClick(Focused(), Qt::Key_F12);
        Enter(QStringLiteral("大口"));
        // 9,999 x 9,999 is 99,980,001, an amount of eight digits.
        Enter(QStringLiteral("9999"));
        Enter(QStringLiteral("9999"));
        Enter(QString());
        Field(*main, "Zenkai")->setFocus();
        QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
        Enter(QStringLiteral("99999999"));
        Field(*main, "Nyukin")->setFocus();
        QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
        Enter(QStringLiteral("-1234567"));
        // The balance is the amount in Zenkai less the one in Nyukin. A negative payment therefore
        // raises it: 99,999,999 + 1,234,567 = 101,234,566, one digit more than the fields were
        // given.
        QCOMPARE(Text(*main, "Kuriko").trimmed(), QStringLiteral("101,234,566"));
        seikyu = main->State().Document.AccSeikyu;
        kuriko = main->State().Document.AccKuriko;
        QCOMPARE(kuriko, 99999999 + 1234567);
        SaveInto(*main, 50, QStringLiteral("wide"));
        ScriptedDialogs nothingAsked;
        QVERIFY(main->close());
    }
    auto main = StartMain();
    QVERIFY(main);
    OpenRow(*main, 50);
    QCOMPARE(Text(*main, "Zenkai").trimmed(), QStringLiteral("99,999,999"));
    QCOMPARE(Text(*main, "Nyukin").trimmed(), QStringLiteral("-1,234,567"));
    QCOMPARE(main->State().Document.AccKuriko, kuriko);
    QCOMPARE(main->State().Document.AccSeikyu, seikyu);
    ScriptedDialogs nothingAsked;
    QVERIFY(main->close());
}

void ScenarioTest::commentTypedIntoTheInputDialogKeepsWholeCharacters() {
    // "A" and 30 full-width characters make 61 bytes, far more than the 32 that the comment may
    // have.
    const QString comment =
        QStringLiteral("A") + QStringLiteral("漢字かなカナ表ソ能予").repeated(3);
    std::string typed;
    auto main = StartMain();
    QVERIFY(main);
    Enter(QStringLiteral("K6"));
    OnNextDialog<TfmFSel>([&](TfmFSel& dialog) {
        // The comment input opens as a result of choosing the row, so its handler must be
        // registered inside the outer one and before ChooseRow is called.
        OnNextDialog<TfmInpDlg>([&](TfmInpDlg& input) {
            QWidget* field = QApplication::focusWidget();
            QVERIFY(field && input.isAncestorOf(field));
            TypeText(field, comment);
            typed = FromQt(qobject_cast<QLineEdit*>(field)->text()).value_or("?");
            QTest::keyClick(field, Qt::Key_Return);
            // Return may already have closed the input, so the button is clicked only if it is
            // still open.
            if (input.isVisible())
                Click(&input, "BitBtn1");
        });
        ChooseRow(dialog, 60);
    });
    main->Action("SaveFile")->trigger();
    QApplication::setActiveWindow(main.get());
    // "A" and 15 full-width characters give 31 bytes. One byte is left over and must not be filled
    // with half a character.
    QCOMPARE(int(typed.size()), 31);
    QCOMPARE(typed, FromQt(comment.left(16)).value());
    QCOMPARE(main->State().CurComment, typed);
    QFile index(m_data + QStringLiteral("/INDEX.DAT"));
    QVERIFY(index.open(QIODevice::ReadOnly));
    // Index records have 80 bytes each, so row 60 starts at byte 4,800. The comment begins at byte
    // 4 of the record and is 32 bytes wide, filled up with a space after the 31 typed ones.
    const QByteArray record = index.readAll().mid(60 * 80, 80);
    QCOMPARE(record.mid(4, 32).toStdString(), typed + " ");
    QCOMPARE(main->windowTitle(), QStringLiteral("Norda 【%1】").arg(comment.left(16)));
    ScriptedDialogs nothingAsked;
    QVERIFY(main->close());
}

void ScenarioTest::sortedByDateThenOpenedAndOverwritten() {
    auto main = StartMain();
    QVERIFY(main);
    // Saved out of slot order on purpose, so that the order of saving, of slots and of the sorted
    // list can be told apart.
    for (int slot : {30, 10, 20}) {
        Field(*main, "K_code")->setFocus();
        QTest::keyClick(Focused(), Qt::Key_A, Qt::ControlModifier);
        Enter(QStringLiteral("S%1").arg(slot));
        SaveInto(*main, slot - 1, QStringLiteral("slot %1").arg(slot));
    }
    QStringList shown;
    OnNextDialog<TfmFSel>([&shown](TfmFSel& dialog) {
        QTest::mouseClick(Find<QRadioButton>(&dialog, "RadioGrpDate"), Qt::LeftButton);
        auto* list = Find<QListWidget>(&dialog, "ListBox");
        for (int i = 0; i < 4; ++i)
            shown << list->item(i)->text().left(3);
        ChooseRow(dialog, 1);
    });
    main->Action("LoadFile")->trigger();
    QApplication::setActiveWindow(main.get());
    // The used slots come first, in slot order and not in the order of saving. The fourth row
    // shows 004 and not 001, which fits a sort that swaps entries instead of shifting them down.
    QCOMPARE(shown, (QStringList{QStringLiteral("010"), QStringLiteral("020"),
                                 QStringLiteral("030"), QStringLiteral("004")}));
    QCOMPARE(Text(*main, "K_code").trimmed(), QStringLiteral("S20"));
    QCOMPARE(main->windowTitle(), QStringLiteral("Norda 【slot 20】"));
    Field(*main, "Seiri")->setFocus();
    TypeText(Focused(), QStringLiteral("R"));
    {
        ScriptedDialogs script({Answer(ModalResult::OK)});
        QTest::keyClick(Focused(), Qt::Key_S, Qt::ControlModifier);
    }
    QFile index(m_data + QStringLiteral("/INDEX.DAT"));
    QVERIFY(index.open(QIODevice::ReadOnly));
    const QByteArray all = index.readAll();
    // Sorting may change only the view. After the overwrite each of the 100 records must still
    // begin with its own number; the last three digits of 1000 + slot give the leading zeros, so
    // slot 7 is 1007 and becomes 007.
    for (int slot = 1; slot <= 100; ++slot)
        QCOMPARE(all.mid((slot - 1) * 80, 3), QByteArray::number(1000 + slot).right(3));
    // Record 20 starts at 19 x 80 = 1,520. The overwrite must have gone to this record and kept
    // its comment, although the document was opened from the second row of the sorted list.
    QCOMPARE(all.at(19 * 80 + 49), '*');
    QCOMPARE(all.mid(19 * 80 + 4, 7), QByteArray("slot 20"));
    OpenRow(*main, 19);
    QCOMPARE(Text(*main, "Seiri"), QStringLiteral("R"));
    ScriptedDialogs nothingAsked;
    QVERIFY(main->close());
}

void ScenarioTest::printWithARateThatIsNoNumber() {
    auto main = StartMain();
    QVERIFY(main);
    main->PageCtrl()->setCurrentIndex(2);
    QApplication::setActiveWindow(main.get());
    QVERIFY(FocusStepDone(*main));
    ByteEdit* rate = Field(*main, "O_syohi");
    rate->setFocus();
    QTest::keyClick(rate, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(rate, QStringLiteral("a"));
    bool printDialogShown = false;
    {
        // The conversion error is told once; no print dialog follows.
        ScriptedDialogs script({Answer(ModalResult::OK)});
        // This handler is not expected to run. If the dialog does appear, it notes that and closes
        // it, so the test fails at the check below and does not stay stuck in a modal window.
        OnNextDialog<TfmInji>(
            [&printDialogShown](TfmInji& dialog) {
                printDialogShown = true;
                Click(&dialog, "BitBtn2");
            },
            20);
        QTest::keyClick(rate, Qt::Key_F4);
        // Gives a print dialog that opens late time to appear before the flag is checked.
        QTest::qWait(300);
        QCOMPARE(script.AskedTexts(),
                 QStringList{QStringLiteral("'a' は有効な整数値ではありません。")});
    }
    QVERIFY(!printDialogShown);
    // The rate in use stays at the 10 from the settings, while the field keeps the typed "a" so
    // that it can be corrected.
    QCOMPARE(main->State().Options.Syohi, 10);
    QCOMPARE(Text(*main, "O_syohi"), QStringLiteral("a"));
    main->State().Document.TakeSnapshot();
}

void ScenarioTest::overwriteAfterTheIndexWasRemoved() {
    auto main = StartMain();
    QVERIFY(main);
    Enter(QStringLiteral("K7"));
    SaveInto(*main, 4, QStringLiteral("five"));
    QVERIFY(QFile::remove(m_data + QStringLiteral("/INDEX.DAT")));
    Field(*main, "Seiri")->setFocus();
    TypeText(Focused(), QStringLiteral("I"));
    {
        ScriptedDialogs script({Answer(ModalResult::OK)});
        QTest::keyClick(Focused(), Qt::Key_S, Qt::ControlModifier);
    }
    // Slot 005 is the current one. With the index gone, the overwrite must not fall back to the
    // first slot; opening row 4 then shows that the text went to slot 005 and that its entry can
    // be found again.
    QVERIFY(!QFile::exists(m_data + QStringLiteral("/SAVE001.DAT")));
    QTest::keyClick(Focused(), Qt::Key_N, Qt::ControlModifier);
    OpenRow(*main, 4);
    QCOMPARE(Text(*main, "Seiri"), QStringLiteral("I"));
    ScriptedDialogs nothingAsked;
    QVERIFY(main->close());
}

void ScenarioTest::closeAnsweredYesAndSaved() {
    auto main = StartMain();
    QVERIFY(main);
    Enter(QStringLiteral("K8"));
    {
        // One answer for the question about changes and one for the comment. With the save done,
        // close() goes through and does not ask a second time.
        ScriptedDialogs script({Answer(ModalResult::Yes), Typed(QStringLiteral("閉じる前"))});
        OnNextDialog<TfmFSel>([](TfmFSel& dialog) { ChooseRow(dialog, 8); });
        QVERIFY(main->close());
        QCOMPARE(script.Asked().size(), std::size_t(2));
    }
    QVERIFY(QFile::exists(m_data + QStringLiteral("/SAVE009.DAT")));
    // The old window is destroyed first. Assigning directly would start the second one while the
    // first still exists, since the new value is made before the old one is released.
    main.reset();
    main = StartMain();
    QVERIFY(main);
    OpenRow(*main, 8);
    QCOMPARE(Text(*main, "K_code").trimmed(), QStringLiteral("K8"));
    ScriptedDialogs nothingAsked;
    QVERIFY(main->close());
}

void ScenarioTest::slotsChosenWithKeysAndDoubleClick() {
    auto main = StartMain();
    QVERIFY(main);
    Enter(QStringLiteral("KB"));
    {
        // Save: Down twice from the first row, then Enter.
        ScriptedDialogs script({Typed(QStringLiteral("keys"))});
        OnNextDialog<TfmFSel>([](TfmFSel& dialog) {
            // The keys go to whatever has the focus when the dialog opens, so this also checks
            // that the list can be used without a mouse click first.
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus && dialog.isAncestorOf(focus));
            QTest::keyClick(focus, Qt::Key_Down);
            QTest::keyClick(focus, Qt::Key_Down);
            QTest::keyClick(focus, Qt::Key_Return);
        });
        main->Action("SaveFile")->trigger();
        QApplication::setActiveWindow(main.get());
    }
    // Two steps down from row 0 lead to row 2, which is slot 003.
    QVERIFY(QFile::exists(m_data + QStringLiteral("/SAVE003.DAT")));
    QTest::keyClick(Focused(), Qt::Key_N, Qt::ControlModifier);
    // Open: Escape cancels, a double-click on a row opens it.
    OnNextDialog<TfmFSel>([](TfmFSel& dialog) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    });
    main->Action("LoadFile")->trigger();
    QApplication::setActiveWindow(main.get());
    // Escape must leave the new, empty document as it was and load nothing.
    QCOMPARE(Text(*main, "K_code").trimmed(), QString());
    OnNextDialog<TfmFSel>([](TfmFSel& dialog) {
        auto* list = Find<QListWidget>(&dialog, "ListBox");
        const QRect row = list->visualItemRect(list->item(2));
        // The rectangle of an item is given in the coordinates of the viewport, so the clicks go
        // to the viewport and not to the list widget. A single click selects the row before the
        // double-click opens it.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    });
    main->Action("LoadFile")->trigger();
    QApplication::setActiveWindow(main.get());
    QCOMPARE(Text(*main, "K_code").trimmed(), QStringLiteral("KB"));
    QCOMPARE(main->windowTitle(), QStringLiteral("Norda 【keys】"));
    ScriptedDialogs nothingAsked;
    QVERIFY(main->close());
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated .moc has to be included
// here, after the definition, or the test would not link.
KESTRIN_WIDGET_TEST_MAIN(ScenarioTest)
#include "ScenarioTest.moc"

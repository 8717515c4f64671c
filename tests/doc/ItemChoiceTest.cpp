// The list of items under a 品名 field of a real main window: offered for
// committed text only, never while an input method composes; choosing an
// item fills the line's name, unit price and rate, not its quantity; F4 picks
// from the item list; 商品に登録 stores a line.
#include "EntryDriver.h"
#include "ItemDriver.h"

#include "core/platform/Cp932.h"
#include "ui/masters/MasterDialog.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

using namespace entrytest;
using namespace itemtest;
using namespace kestrintest;

namespace {

// The rows exactly as the list shows them: name, code in brackets, unit price with a thousands
// separator, and 軽 for an item at the reduced rate. A change of the row format has to be made here
// too.
const QString kBlackPen = QStringLiteral("ボールペン 黒  [A100]  120円");
const QString kRedPen = QStringLiteral("ボールペン 赤  [A101]  1,300円");
const QString kTea = QStringLiteral("緑茶 500ml  [T500]  98円 軽");

// An event with preedit text only and no commit string, as sent while the user is still composing.
// The attribute puts a visible cursor behind the text.
QInputMethodEvent Preedit(const QString& text) {
    return QInputMethodEvent(
        text, {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, int(text.size()), 1, {})});
}

// Runs `work` on the item list's dialog once it is open.
void OnItemDialog(std::function<void(MasterDialog&)> work) {
    // The dialog is modal and the call that opens it does not return before it closes. The work is
    // therefore queued first and runs in the dialog's own event loop, so call this before the key
    // or click that opens the dialog.
    QTimer::singleShot(0, [work] {
        auto* dialog = qobject_cast<MasterDialog*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        work(*dialog);
    });
}

// 商品に登録 from the context menu of a 品名 field.
void StoreFromTheMenuOf(QWidget* field) {
    // Queued before the event is sent, because the open menu holds up sendEvent until it closes.
    // The menu is closed before the action is triggered, so the questions the action asks appear
    // with no popup open.
    QTimer::singleShot(0, [] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        auto* action = menu->findChild<QAction*>(QStringLiteral("StoreItemAction"));
        QVERIFY(action);
        menu->close();
        action->trigger();
    });
    // The position is needed twice, within the field and on the screen.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4),
                            field->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(field, &event);
}

} // namespace

// Each test function, and each row of its data, gets a new window and the same three items. The
// tests type into the fields of the first line, then compare the list, the line in the document or
// the stored item with what is expected. Questions the program asks are answered by a
// ScriptedDialogs object that lives as long as the test function.
class ItemChoiceTest final : public QObject {
    Q_OBJECT

  private slots:
    void init();
    // Runs after a failed test as well, so the old window is gone before init resets the home for
    // the next one.
    void cleanup() { m_main.reset(); }

    void committedTextOffersItsItems_data();
    void committedTextOffersItsItems();
    void compositionHidesTheListUntilItsCommit();
    void choosingFillsNameUnitPriceAndRateButNotTheQuantity_data();
    void choosingFillsNameUnitPriceAndRateButNotTheQuantity();
    void escapeClosesTheListAndKeepsTheTypedText();
    void enterWithNoItemChosenGoesOnAsBefore();
    void f4PicksFromTheItemList();
    void storeItemAddsANewItemOfTheCodeGiven_data();
    void storeItemAddsANewItemOfTheCodeGiven();
    void storeItemChangesTheItemOfTheSameNameAfterAsking_data();
    void storeItemChangesTheItemOfTheSameNameAfterAsking();
    void storeItemChangesTheItemOfATakenCodeAfterAsking();

  private:
    TfmMain& Main() { return *m_main; }
    // Reads the document and not the widgets, so it shows what has really been taken over from the
    // fields. The index counts from 0 while the field names count from 1: Line(0) belongs to
    // Hinmei1 and Suryo1.
    const TLineRec& Line(int index) { return m_main->State().Document.Doc.Lines[index]; }
    // The focus in 品名 of the first line, its quantity typed before.
    void ToFirstLine(const QString& suryo = {});

    std::unique_ptr<TfmMain> m_main;
};

// The order matters: the home is reset and the data directory made before the window opens, and
// the items are stored through that window. If a step fails, Qt Test skips the test function.
void ItemChoiceTest::init() {
    ResetHome();
    QVERIFY(MakeDataDirectory());
    m_main = OpenMain();
    QVERIFY(m_main);
    QVERIFY(AddItems(Main(), {SampleItem("A100", "ﾎﾞｰﾙﾍﾟﾝｸﾛ", "ボールペン 黒", 120, false),
                              SampleItem("A101", "ﾎﾞｰﾙﾍﾟﾝｱｶ", "ボールペン 赤", 1300, false),
                              SampleItem("T500", "ﾘｮｸﾁｬ", "緑茶 500ml", 98, true)}));
}

// A quantity is typed first and left again by moving the focus back, so it is already there when
// an item is chosen. That lets a test see both that the choice keeps it and that the amount is
// worked out from it.
void ItemChoiceTest::ToFirstLine(const QString& suryo) {
    Press(Qt::Key_F12);
    QCOMPARE(FocusedName(), QStringLiteral("Hinmei1"));
    if (suryo.isEmpty())
        return;
    Field(Main(), QStringLiteral("Suryo1"))->setFocus(Qt::TabFocusReason);
    Type(suryo);
    Field(Main(), QStringLiteral("Hinmei1"))->setFocus(Qt::TabFocusReason);
    QCOMPARE(FocusedName(), QStringLiteral("Hinmei1"));
}

void ItemChoiceTest::committedTextOffersItsItems_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("viaInputMethod");
    QTest::addColumn<QStringList>("offered");
    // A101 is expected before A100, so the rows are not in the order of their codes.
    QTest::newRow("code prefix") << "A1" << false << QStringList{kRedPen, kBlackPen};
    QTest::newRow("code in the other case") << "t5" << false << QStringList{kTea};
    QTest::newRow("reading") << "ﾎﾞｰﾙ" << false << QStringList{kRedPen, kBlackPen};
    QTest::newRow("name, committed by the input method") << "緑茶" << true << QStringList{kTea};
    QTest::newRow("inside the name") << "500" << false << QStringList{kTea};
    QTest::newRow("nothing of that") << "ノート" << true << QStringList{};
}

void ItemChoiceTest::committedTextOffersItsItems() {
    QFETCH(QString, typed);
    QFETCH(bool, viaInputMethod);
    QFETCH(QStringList, offered);
    ScriptedDialogs none;
    ToFirstLine();
    if (viaInputMethod)
        CommitIme(typed);
    else
        TypeText(Focused(), typed);
    // With nothing expected, the comparison below would pass at once, before the lookup has run.
    // Waiting first makes sure that a list which wrongly opens is noticed.
    if (offered.isEmpty())
        WaitPastTheLookup();
    QTRY_COMPARE(ChoiceTexts(Main()), offered);
    QCOMPARE(FocusedName(), QStringLiteral("Hinmei1")); // typing goes on in the field
}

void ItemChoiceTest::compositionHidesTheListUntilItsCommit() {
    ScriptedDialogs none;
    ToFirstLine();
    TypeText(Focused(), QStringLiteral("ﾎﾞ"));
    QTRY_COMPARE(ChoiceTexts(Main()), (QStringList{kRedPen, kBlackPen}));

    QInputMethodEvent composing = Preedit(QStringLiteral("りょく"));
    QApplication::sendEvent(Focused(), &composing);
    // Checked without waiting: the first composed character has to hide the open list at once.
    QVERIFY(!ChoicesShown(Main()));
    QInputMethodEvent converted = Preedit(QStringLiteral("緑茶"));
    QApplication::sendEvent(Focused(), &converted);
    // A lookup still pending from the typed text, or started by the composition, would have opened
    // the list by now.
    WaitPastTheLookup();
    QVERIFY(!ChoicesShown(Main()));

    // The typed ﾎﾞ is still in the field. Without clearing it, the commit would give ﾎﾞ緑茶, which
    // matches no item.
    Field(Main(), QStringLiteral("Hinmei1"))->clear();
    CommitIme(QStringLiteral("緑茶"));
    QTRY_COMPARE(ChoiceTexts(Main()), QStringList{kTea});
}

// The quantity is 3 in each row, so kingaku is three times tanka: 3 × 1300 = 3900, 3 × 120 = 360,
// 3 × 98 = 294. The name is kept as CP932 bytes, the form in which the line holds it.
void ItemChoiceTest::choosingFillsNameUnitPriceAndRateButNotTheQuantity_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("downs"); // 0: a click on the first row
    QTest::addColumn<QByteArray>("hinmei");
    QTest::addColumn<int>("tanka");
    QTest::addColumn<int>("kingaku");
    QTest::addColumn<bool>("keigen");
    QTest::newRow("first row by Down and Enter")
        << "A1" << 1 << QByteArray(Sj("ボールペン 赤").c_str()) << 1300 << 3900 << false;
    QTest::newRow("second row by the keys")
        << "A1" << 2 << QByteArray(Sj("ボールペン 黒").c_str()) << 120 << 360 << false;
    QTest::newRow("reduced rate by a click")
        << "ﾘｮｸ" << 0 << QByteArray(Sj("緑茶 500ml").c_str()) << 98 << 294 << true;
}

void ItemChoiceTest::choosingFillsNameUnitPriceAndRateButNotTheQuantity() {
    QFETCH(QString, typed);
    QFETCH(int, downs);
    QFETCH(QByteArray, hinmei);
    QFETCH(int, tanka);
    QFETCH(int, kingaku);
    QFETCH(bool, keigen);
    ScriptedDialogs none;
    ToFirstLine(QStringLiteral("3"));
    TypeText(Focused(), typed);
    QTRY_VERIFY(ChoicesShown(Main()));
    if (downs == 0) {
        // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to
        // the list itself.
        ItemChoiceList* list = Choices(Main());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(0)).center());
    } else {
        // The first Down reaches the first row, ボールペン 赤, and the second one ボールペン 黒; no row is
        // chosen before that.
        for (int i = 0; i < downs; ++i)
            Press(Qt::Key_Down);
        Press(Qt::Key_Return);
    }
    QVERIFY(!ChoicesShown(Main()));
    QCOMPARE(Line(0).Hinmei.str(), hinmei.toStdString());
    QCOMPARE(Line(0).Tanka, tanka);
    QCOMPARE(Line(0).Keigen, keigen);
    QCOMPARE(Line(0).Suryo, 3);
    QCOMPARE(Line(0).Kingaku, kingaku);
    QCOMPARE(Main().findChild<QPushButton*>(QStringLiteral("Keigen1"))->isChecked(), keigen);
    QCOMPARE(FocusedName(), QStringLiteral("Suryo1")); // where the user goes on
}

void ItemChoiceTest::escapeClosesTheListAndKeepsTheTypedText() {
    ScriptedDialogs none;
    ToFirstLine(QStringLiteral("2"));
    TypeText(Focused(), QStringLiteral("ﾎﾞｰﾙ"));
    QTRY_VERIFY(ChoicesShown(Main()));
    // Moves onto a row first, so the test shows that Escape also gives up a row already reached:
    // the Return below takes over the typed text and the unit price stays 0.
    Press(Qt::Key_Down);
    Press(Qt::Key_Escape);
    QVERIFY(!ChoicesShown(Main()));
    QCOMPARE(FocusedName(), QStringLiteral("Hinmei1"));
    QCOMPARE(Text(Main(), QStringLiteral("Hinmei1")), QStringLiteral("ﾎﾞｰﾙ"));
    Press(Qt::Key_Return);
    QCOMPARE(Line(0).Hinmei.str(), Sj("ﾎﾞｰﾙ"));
    QCOMPARE(Line(0).Tanka, 0);
    QCOMPARE(Line(0).Suryo, 2);
}

// An open list must not get in the way of free text. As no row is chosen until Down is pressed,
// Return closes the list, keeps ﾎﾞｰﾙ as the name and moves on to the quantity.
void ItemChoiceTest::enterWithNoItemChosenGoesOnAsBefore() {
    ScriptedDialogs none;
    ToFirstLine();
    TypeText(Focused(), QStringLiteral("ﾎﾞｰﾙ"));
    QTRY_VERIFY(ChoicesShown(Main()));
    Press(Qt::Key_Return);
    QVERIFY(!ChoicesShown(Main()));
    QCOMPARE(FocusedName(), QStringLiteral("Suryo1"));
    QCOMPARE(Line(0).Hinmei.str(), Sj("ﾎﾞｰﾙ"));
    QCOMPARE(Line(0).Tanka, 0);
}

void ItemChoiceTest::f4PicksFromTheItemList() {
    ScriptedDialogs none; // F4 prints no invoice here
    ToFirstLine(QStringLiteral("2"));
    TypeText(Focused(), QStringLiteral("500"));
    // Has to be set up before F4 is pressed, since that call returns only after the dialog has
    // closed. The checks after it then see the line already filled, with 2 × 98 = 196 as its
    // amount.
    OnItemDialog([](MasterDialog& dialog) {
        auto* list = dialog.findChild<QTableWidget*>(QStringLiteral("List"));
        QCOMPARE(list->rowCount(), 1); // the search started with what was typed
        QCOMPARE(list->item(0, 0)->text(), QStringLiteral("T500"));
        dialog.findChild<QPushButton*>(QStringLiteral("Choose"))->click();
    });
    Press(Qt::Key_F4);
    QCOMPARE(Line(0).Hinmei.str(), Sj("緑茶 500ml"));
    QCOMPARE(Line(0).Tanka, 98);
    QVERIFY(Line(0).Keigen);
    QCOMPARE(Line(0).Suryo, 2);
    QCOMPARE(Line(0).Kingaku, 196);
    QCOMPARE(none.AskedTexts(), QStringList());
}

void ItemChoiceTest::storeItemAddsANewItemOfTheCodeGiven_data() {
    QTest::addColumn<bool>("fromTheMenu"); // else the button
    QTest::newRow("button") << false;
    QTest::newRow("context menu of the name") << true;
}

void ItemChoiceTest::storeItemAddsANewItemOfTheCodeGiven() {
    QFETCH(bool, fromTheMenu);
    // The first answer types the code for the new item, the second confirms the message that it
    // was stored.
    ScriptedDialogs script({Typed(QStringLiteral("N001")), Answer(ModalResult::OK)});
    ToFirstLine(QStringLiteral("4"));
    CommitIme(QStringLiteral("新しい品"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("4")); // the quantity again
    Press(Qt::Key_Return);
    Type(QStringLiteral("250"));
    // Switches the line to the reduced rate, which the stored item must take over. No Return
    // follows the 250, so storing also has to pick up a unit price that is still being edited.
    Press(Qt::Key_R, Qt::ControlModifier);
    if (fromTheMenu)
        StoreFromTheMenuOf(Field(Main(), QStringLiteral("Hinmei1")));
    else
        Main().findChild<QPushButton*>(QStringLiteral("StoreItem"))->click();
    QCOMPARE(script.AskedTexts(),
             (QStringList{QStringLiteral("商品に登録"),
                          QStringLiteral("商品「新しい品」をコード N001 で登録しました。")}));
    const std::optional<TItem> stored = Items(Main()).Get("N001");
    QVERIFY(stored);
    QCOMPARE(stored->Name, Sj("新しい品"));
    QCOMPARE(stored->Tanka, 250);
    QVERIFY(stored->Keigen);
}

// The item starts at 120 and the line says 140, so the price found afterwards tells whether the
// answer was followed.
void ItemChoiceTest::storeItemChangesTheItemOfTheSameNameAfterAsking_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("tanka"); // stored afterwards
    QTest::newRow("yes") << int(ModalResult::Yes) << 140;
    QTest::newRow("no") << int(ModalResult::No) << 120;
}

void ItemChoiceTest::storeItemChangesTheItemOfTheSameNameAfterAsking() {
    QFETCH(int, answer);
    QFETCH(int, tanka);
    std::deque<ScriptedAnswer> answers{Answer(ModalResult(answer))};
    // Yes leads to one more message, which needs its own OK; after No nothing more is expected.
    if (ModalResult(answer) == ModalResult::Yes)
        answers.push_back(Answer(ModalResult::OK));
    ScriptedDialogs script(answers);
    ToFirstLine();
    CommitIme(QStringLiteral("ボールペン 黒"));
    Press(Qt::Key_Escape); // the list offered for it closes
    Field(Main(), QStringLiteral("Tanka1"))->setFocus(Qt::TabFocusReason);
    Type(QStringLiteral("140"));
    Main().findChild<QPushButton*>(QStringLiteral("StoreItem"))->click();
    QVERIFY(!script.AskedTexts().isEmpty());
    QCOMPARE(script.AskedTexts().front(),
             QStringLiteral("商品「ボールペン 黒」(コード A100) はもう登録されています。\r"
                            "単価と軽減税率をこの行の内容に変えますか？"));
    const std::optional<TItem> stored = Items(Main()).Get("A100");
    QVERIFY(stored);
    QCOMPARE(stored->Tanka, tanka);
    // A line has no reading, so changing the item must keep the one it had and not empty it.
    QCOMPARE(stored->Furigana, Sj("ﾎﾞｰﾙﾍﾟﾝｸﾛ")); // what the line has not stays
}

// The name 朱 belongs to no item, so a code is asked for first. The one given is that of ボールペン 赤,
// which brings up the second question; after Yes a closing message follows, three in all. Unlike a
// match by name, this replaces the name too, while the code stays A101.
void ItemChoiceTest::storeItemChangesTheItemOfATakenCodeAfterAsking() {
    ScriptedDialogs script(
        {Typed(QStringLiteral("A101")), Answer(ModalResult::Yes), Answer(ModalResult::OK)});
    ToFirstLine();
    CommitIme(QStringLiteral("ボールペン 朱"));
    Press(Qt::Key_Escape);
    Field(Main(), QStringLiteral("Tanka1"))->setFocus(Qt::TabFocusReason);
    Type(QStringLiteral("1350"));
    Main().findChild<QPushButton*>(QStringLiteral("StoreItem"))->click();
    QCOMPARE(script.AskedTexts().size(), 3);
    QCOMPARE(script.AskedTexts()[1],
             QStringLiteral("コード A101 は商品「ボールペン 赤」のコードです。\r"
                            "この商品をこの行の内容(品名・単価・軽減税率)に変えますか？"));
    const std::optional<TItem> stored = Items(Main()).Get("A101");
    QVERIFY(stored);
    QCOMPARE(stored->Name, Sj("ボールペン 朱"));
    QCOMPARE(stored->Tanka, 1350);
}

// The test class is declared in this source file, so the generated moc file has to be included
// after it; without that its meta-object would be undefined at link time.
KESTRIN_WIDGET_TEST_MAIN(ItemChoiceTest)
#include "ItemChoiceTest.moc"

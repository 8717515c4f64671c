// The contents page of a real main window: line amounts, the account, the
// integer and range checks, and moving and scrolling through the grid.
#include "EntryDriver.h"
#include "TestLines.h"

#include "core/doc/Account.h"
#include "core/doc/NumText.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "ui/doc/ContentsPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>

using namespace entrytest;
using namespace kestrintest;

namespace {

// An amount as the formats show it: right-aligned in the field width.
QString Shown(const char* text, int width) {
    // Pads with blanks on the left. A text longer than the width comes back whole, so a wrong
    // width shows as a failed comparison and not as a cut number.
    return QString::fromUtf8(text).rightJustified(width);
}
// Ten characters hold the largest line amount, "99,999,999", exactly. "4,500" gets five blanks in
// front.
QString Amount(const char* text) {
    return Shown(text, 10);
} // "%8.0n" and "%8.0N"

// Rows run from 1 to 9 and are places on the screen; the label gives the document line shown
// there, two characters wide, such as " 7" or "15".
QString Seq(const TfmMain& main, int row) {
    return main.findChild<QLabel*>(QStringLiteral("Seq%1").arg(row))->text();
}

// Entering with the Tab reason selects the text, so typing replaces it. The contents page makes
// its fields when it is first shown, so it has to be in front before this is called.
void EnterField(const TfmMain& main, const QString& name) {
    Field(main, name)->setFocus(Qt::TabFocusReason);
}

// A whole click, press and release, on one part of the bar, such as an arrow or the trough beside
// the slider.
void ClickBar(QScrollBar* bar, QStyle::SubControl part) {
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, BarPart(bar, part));
}

} // namespace

// The grid has nine rows over fifteen document lines, and TopLine is the index of the line in row
// 1. Leaving a field commits the rows into the document and works out the account from them, so
// the tests check the shown texts together with the stored numbers. Most tests begin with
// ToContentsPage, since the window opens on the address page.
class ContentsPageTest final : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup() { m_main.reset(); }

    void lineAmountFollowsQuantityTimesUnitPrice_data();
    void lineAmountFollowsQuantityTimesUnitPrice();
    void accountFieldsShowTheCalculation_data();
    void accountFieldsShowTheCalculation();
    void accountFieldsShowTheirWidestAmountsWhole();
    void adjustmentTurnsTheAmountInvoicedRedAndBack();
    void typedPaymentStillInItsFieldCountsAsAChange();
    void lettersInAUnitPriceGiveTheIntegerMessage();
    void minusAfterADigitEndsTheCommitAfterEarlierRows();
    void noIntegerInAnotherRowGetsTheFocus_data();
    void noIntegerInAnotherRowGetsTheFocus();
    void productBeyondTheAmountColumnIsRefused();
    void conversionErrorWhileThePageChangesKeepsThePagesInStep();
    void enterFromTheLastAmountScrollsOneLine();
    void pageKeysShowTheFirstAndLastNineLines();
    void functionKeysMoveTheFocusOnlyWithTheirPage_data();
    void functionKeysMoveTheFocusOnlyWithTheirPage();
    void ctrlArrowsMoveAndScrollAtTheEdges_data();
    void ctrlArrowsMoveAndScrollAtTheEdges();
    void pageClickOnTheBarMovesTwoLines();
    void barArrowStartsFromTheBarsOwnPosition();
    void barArrowOverABadQuantityShowsOneMessage_data();
    void barArrowOverABadQuantityShowsOneMessage();
    void fullWidthDigitsFromAnInputMethodLeftOnCountAsNumbers();
    void ctrlDeleteEmptiesGridAndAccountFields();
    void shownQuantityWiderThanItsLimitCanBeTypedOver();
    void digitOfASeparatedNumberCanBeTypedAgain_data();
    void digitOfASeparatedNumberCanBeTypedAgain();
    void typingIntoAWiderShownTextKeepsTheLimit();
    void fieldsTakeTheirByteLimits_data();
    void fieldsTakeTheirByteLimits();
    void reducedRateToggleByKeyAndClick_data();
    void reducedRateToggleByKeyAndClick();
    void reducedRateToggleStaysWithItsLineAfterAConversionError();
    void uchizeiChoiceTakesTheTaxOutOfTheTypedAmounts();
    void roadOfOneInvoice();
    void rateTotalsShowTheirWidestAmountsWhole();
    void pageMadeWhenFirstShownShowsTheDocument();

  private:
    TfmMain& Main() { return *m_main; }
    // Read access only; tests that put lines or options in directly go through Main().State() and
    // then have to call ShowLines or Recalc themselves.
    const TDocument& Document() { return m_main->State().Document; }
    void ToContentsPage();
    void TypeAccount(const char* name, const QString& text);

    std::unique_ptr<TfmMain> m_main;
};

void ContentsPageTest::init() {
    ResetHome();
    m_main = OpenMain();
    QVERIFY(m_main);
}

// The first F12 also makes the page's fields. The check sits in a helper, so on failure it ends
// the helper and not the calling test.
void ContentsPageTest::ToContentsPage() {
    Press(Qt::Key_F12);
    QCOMPARE(FocusedName(), QStringLiteral("Hinmei1"));
}

// Enters the field by a click, as a user would, which leaves the shown amount unselected; Ctrl+A
// is needed for the typing to replace it. Enter then commits and the focus stays in the field.
void ContentsPageTest::TypeAccount(const char* name, const QString& text) {
    QTest::mouseClick(Field(Main(), QString::fromLatin1(name)), Qt::LeftButton);
    QCOMPARE(FocusedName(), QString::fromLatin1(name));
    Press(Qt::Key_A, Qt::ControlModifier); // the shown amount is wider than the limit
    Type(text);
    Press(Qt::Key_Return);
}

void ContentsPageTest::lineAmountFollowsQuantityTimesUnitPrice_data() {
    QTest::addColumn<QString>("suryo");
    QTest::addColumn<QString>("tanka");
    QTest::addColumn<QString>("kingaku");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored");
    // With both factors given, the product always wins over a typed amount: 3 x 1,500 = 4,500
    // replaces 5,000.
    QTest::newRow("3 x 1,500, typed 5000 replaced") << "3"
                                                    << "1500"
                                                    << "5000" << Amount("4,500") << 4500;
    QTest::newRow("no quantity keeps the typed amount") << ""
                                                        << ""
                                                        << "20000" << Amount("20,000") << 20000;
    // A quantity alone gives no product, so the typed amount must not be turned into 0.
    QTest::newRow("no unit price keeps the typed amount") << "5"
                                                          << ""
                                                          << "20000" << Amount("20,000") << 20000;
    QTest::newRow("-1 x 300") << "-1"
                              << "300"
                              << "" << Amount("-300") << -300;
    // 9999 x 10001 = 99,999,999, the last value that fits the eight digits of the column.
    QTest::newRow("largest product the column holds") << "9999"
                                                      << "10001"
                                                      << "" << Amount("99,999,999") << 99999999;
}

void ContentsPageTest::lineAmountFollowsQuantityTimesUnitPrice() {
    QFETCH(QString, suryo);
    QFETCH(QString, tanka);
    QFETCH(QString, kingaku);
    QFETCH(QString, shown);
    QFETCH(int, stored);
    ToContentsPage();
    // One Enter for each column: from the name to the quantity, the unit price, the amount, and
    // then the name in the next row.
    Press(Qt::Key_Return);
    Type(suryo);
    Press(Qt::Key_Return);
    Type(tanka);
    Press(Qt::Key_Return);
    Type(kingaku);
    Press(Qt::Key_Return); // leaves the amount for the next row
    QCOMPARE(FocusedName(), QStringLiteral("Hinmei2"));
    QCOMPARE(Text(Main(), "Kingaku1"), shown);
    QCOMPARE(Document().Doc.Lines[0].Kingaku, stored);
    // With one line filled, the total of the lines equals the amount of that line.
    QCOMPARE(Text(Main(), "Uriage"), shown);
    QCOMPARE(Document().AccUriage, stored);
}

// The expected account follows three steps: Kuriko is Zenkai less Nyukin, Syohi is the tax on
// Uriage, and Seikyu is Kuriko, Uriage and Syohi together. For the first row: 100,000 - 60,000 =
// 40,000, 5% of 10,000 is 500, and the sum is 50,500.
void ContentsPageTest::accountFieldsShowTheCalculation_data() {
    QTest::addColumn<QString>("zenkai");
    QTest::addColumn<QString>("nyukin");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QStringList>("shown"); // Zenkai, Nyukin, Kuriko, Uriage, Syohi, Seikyu
    QTest::newRow("100,000 - 60,000 + 10,000 at 5%")
        << "100000"
        << "60000"
        << "10000" << QStringList{Amount("100,000"), Amount("60,000"), Amount("40,000"),
                                  Amount("10,000"),  Amount("500"),    Amount("50,500")};
    // 5% of 1,999 is 99.95, and the fraction is dropped. The next row does the same below zero:
    // -99.95 becomes -99 and not -100, so the cut goes towards zero.
    QTest::newRow("1,999 at 5% gives 99")
        << ""
        << ""
        << "1999" << QStringList{Amount("0"),     Amount("0"),  Amount("0"),
                                 Amount("1,999"), Amount("99"), Amount("2,098")};
    QTest::newRow("-1,999 at 5% gives -99")
        << ""
        << ""
        << "-1999" << QStringList{Amount("0"),      Amount("0"),   Amount("0"),
                                  Amount("-1,999"), Amount("-99"), Amount("-2,098")};
    // "-9,999,999" is ten characters in a field limited to 8, so the commas must not count. Taking
    // away a negative payment adds it: 1,000,000 + 9,999,999 = 10,999,999.
    QTest::newRow("amounts typed with their commas")
        << "1,000,000"
        << "-9,999,999"
        << "" << QStringList{Amount("1,000,000"), Amount("-9,999,999"), Amount("10,999,999"),
                             Amount("0"),         Amount("0"),          Amount("10,999,999")};
    QTest::newRow("payment above the previous invoice")
        << "1000"
        << "3000"
        << "" << QStringList{Amount("1,000"), Amount("3,000"), Amount("-2,000"),
                             Amount("0"),     Amount("0"),     Amount("-2,000")};
}

void ContentsPageTest::accountFieldsShowTheCalculation() {
    QFETCH(QString, zenkai);
    QFETCH(QString, nyukin);
    QFETCH(QString, amount);
    QFETCH(QStringList, shown);
    ToContentsPage();
    const QStringList names{"Zenkai", "Uriage", "Nyukin", "Kuriko", "Syohi", "Seikyu"};
    for (const QString& name : names)
        QCOMPARE(Text(Main(), name), Amount("0")); // an empty document
    EnterField(Main(), QStringLiteral("Kingaku1"));
    Type(amount);
    Press(Qt::Key_Return);
    TypeAccount("Zenkai", zenkai);
    QCOMPARE(FocusedName(), QStringLiteral("Zenkai")); // Enter stays in the field
    TypeAccount("Nyukin", nyukin);
    // This is the order of the expected texts, which differs from the order used for the empty
    // document above.
    const QStringList order{"Zenkai", "Nyukin", "Kuriko", "Uriage", "Syohi", "Seikyu"};
    for (int i = 0; i < order.size(); ++i)
        QCOMPARE(Text(Main(), order[i]), shown[i]);
    const TDocument& d = Document();
    QCOMPARE(Amount(FormatAmount("%8.0N", d.AccSeikyu).c_str()), shown[5]);
    // The header keeps these two as text, right-aligned in eight characters and without commas,
    // while the account holds them as numbers.
    QCOMPARE(d.Doc.Head.Zenkai.str(), Format("%8d", {d.AccZenkai}));
    QCOMPARE(d.Doc.Head.Nyukin.str(), Format("%8d", {d.AccNyukin}));
}

// Every character of the widest amount each account field can hold is on
// screen: the first and the last character lie inside the field's text area
// as painted.
void ContentsPageTest::accountFieldsShowTheirWidestAmountsWhole() {
    TDocument& document = Main().State().Document;
    // Fifteen lines of 99,999,999 make sales of 1,499,999,985, and the rate of 99 below makes the
    // tax 1,484,999,985.
    for (TLineRec& line : document.Doc.Lines)
        line.Kingaku = 99999999;
    Main().State().Options.Syohi = 99;
    ToContentsPage();
    ContentsPage* page = Main().Contents();
    // The entries have to be in place before Recalc. -9,999,999 less 99,999,999 gives
    // -109,999,998. The full sum would be 2,874,999,972, so Seikyu is shown at the largest 32-bit
    // number, 2,147,483,647.
    page->SetAccountEntryTexts("-9999999", "99999999");
    page->Recalc();
    const QStringList names{"Zenkai", "Nyukin", "Kuriko", "Uriage", "Syohi", "Seikyu"};
    const QStringList widest{"-9,999,999",    "99,999,999",    "-109,999,998",
                             "1,499,999,985", "1,484,999,985", "2,147,483,647"};
    QRect previous;
    for (int i = 0; i < names.size(); ++i) {
        ByteEdit* field = Field(Main(), names[i]);
        QCOMPARE(field->text().trimmed(), widest[i]);
        // The style works out the text area from an option that describes the field, so the frame
        // width has to be filled in before it is asked.
        QStyleOptionFrame option;
        option.initFrom(field);
        option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        const QRect area = field->style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, field)
                               .adjusted(2, 0, -2, 0); // the line edit's own margins
        field->grab(); // painting scrolls the text as the field shows it
        // Puts the cursor at a character position and returns its x coordinate. The rectangle Qt
        // reports is wider than the cursor line, so its middle is taken.
        const auto caretAt = [field](int position) {
            field->setCursorPosition(position);
            const QRect caret = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            return caret.left() + caret.width() / 2;
        };
        // The text is padded on the left, so the first visible character begins at the full length
        // less the length of the amount.
        const int first = caretAt(static_cast<int>(field->text().size() - widest[i].size()));
        const int last = caretAt(static_cast<int>(field->text().size()));
        // QRect::right() is the last column inside the rectangle, and the cursor after the last
        // character may stand one beyond it.
        QVERIFY2(first >= area.left() && last <= area.right() + 1,
                 qPrintable(names[i] + QStringLiteral(" cuts ") + widest[i]));
        const QRect shown = field->geometry();
        // The first field meets an empty rectangle, which intersects nothing; after that each
        // field is compared with the one before it.
        QVERIFY2(!shown.intersects(previous), qPrintable(names[i]));
        QVERIFY(page->rect().contains(shown));
        previous = shown;
    }
}

void ContentsPageTest::adjustmentTurnsTheAmountInvoicedRedAndBack() {
    ToContentsPage();
    EnterField(Main(), QStringLiteral("Kingaku1"));
    Type(QStringLiteral("10000"));
    Press(Qt::Key_Return);
    ByteEdit* seikyu = Field(Main(), QStringLiteral("Seikyu"));
    QCOMPARE(seikyu->text(), Amount("10,500"));
    // The normal colour is read from the field and not assumed, so that the return to it can be
    // compared exactly.
    const QColor black = seikyu->palette().color(QPalette::Text);

    // The adjustment is set in the document directly, so Recalc has to follow before the page
    // shows it: 10,500 - 300 = 10,200.
    Main().State().Document.Adjust = -300;
    Main().Contents()->Recalc();
    QCOMPARE(seikyu->text(), Amount("10,200"));
    QCOMPARE(Text(Main(), "Syohi"), Amount("500")); // the adjustment carries no tax
    QCOMPARE(seikyu->palette().color(QPalette::Text), QColor(Qt::red));

    Main().State().Document.Adjust = 0;
    Main().Contents()->Recalc();
    QCOMPARE(seikyu->text(), Amount("10,500"));
    QCOMPARE(seikyu->palette().color(QPalette::Text), black);
    // If the field had been red from the start, the comparisons above would prove nothing.
    QVERIFY(black != QColor(Qt::red));
}

void ContentsPageTest::typedPaymentStillInItsFieldCountsAsAChange() {
    ScriptedDialogs dialogs({Answer(ModalResult::Cancel)});
    ToContentsPage();
    QTest::mouseClick(Field(Main(), QStringLiteral("Nyukin")), Qt::LeftButton);
    Press(Qt::Key_A, Qt::ControlModifier);
    // No key leaves the field after this, so the payment stands only in the text until the window
    // is asked to close.
    Type(QStringLiteral("5000"));
    // Closing has to commit the field before it looks for changes; otherwise there would be
    // nothing to ask about and the payment would be lost. The Cancel answer keeps the window open.
    QVERIFY(!Main().close()); // the field is not left: the close box or the menu
    QCOMPARE(dialogs.AskedTexts(),
             QStringList{QStringLiteral("データが変更されています。保存しますか？")});
    QCOMPARE(Document().Doc.Head.Nyukin.str(), std::string("    5000"));
    QCOMPARE(Text(Main(), "Nyukin"), Amount("5,000"));
    // With no lines and no Zenkai, the payment alone remains: 0 - 5,000 = -5,000.
    QCOMPARE(Text(Main(), "Seikyu"), Amount("-5,000"));
}

void ContentsPageTest::lettersInAUnitPriceGiveTheIntegerMessage() {
    ScriptedDialogs dialogs({Answer(ModalResult::Yes)});
    ToContentsPage();
    Press(Qt::Key_Return);
    Type(QStringLiteral("3"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("abc"));
    Press(Qt::Key_Return); // to the amount: the rows are committed
    QCOMPARE(dialogs.Asked().size(), std::size_t{1});
    QCOMPARE(dialogs.Asked()[0].text, Sj("[abc]は整数値ではありません"));
    QCOMPARE(dialogs.Asked()[0].icon, MsgIcon::Error);
    QCOMPARE(dialogs.Asked()[0].buttons, MsgButtons::Yes);
    QCOMPARE(FocusedName(), QStringLiteral("Tanka1"));
    QCOMPARE(Text(Main(), "Tanka1").trimmed(), QString());
    // The row is taken except for the bad column: the quantity 3 is stored and the unit price
    // counts as 0.
    QCOMPARE(Document().Doc.Lines[0].Tanka, 0);
    QCOMPARE(Document().Doc.Lines[0].Suryo, 3);
}

void ContentsPageTest::minusAfterADigitEndsTheCommitAfterEarlierRows() {
    ScriptedDialogs dialogs({Answer(ModalResult::OK), Answer(ModalResult::OK)});
    ToContentsPage();
    Type(QStringLiteral("A"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("2"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("100"));
    // Moving the focus leaves Tanka1, so row 1 is already committed here as 2 x 100 = 200.
    EnterField(Main(), QStringLiteral("Hinmei2"));
    Type(QStringLiteral("B"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("1-2"));
    Press(Qt::Key_Return); // leaving Suryo2 commits: row 1, then row 2 up to its quantity
    QCOMPARE(dialogs.Asked().size(), std::size_t{1});
    QCOMPARE(dialogs.Asked()[0].icon, MsgIcon::Error);
    QVERIFY(dialogs.AskedTexts()[0].contains(QStringLiteral("1-2")));
    const TDocument& d = Document();
    QCOMPARE(d.Doc.Lines[0].Kingaku, 200);
    // The columns of a row are read from left to right, so the name before the bad quantity is
    // stored and the quantity itself keeps its old value.
    QCOMPARE(d.Doc.Lines[1].Hinmei.str(), std::string("B"));
    QCOMPARE(d.Doc.Lines[1].Suryo, 0);
    QCOMPARE(Text(Main(), "Suryo2"), QStringLiteral("1-2")); // not shown again
    QCOMPARE(Text(Main(), "Uriage"), Amount("200"));         // as at the last commit

    // The quantity has the focus again, selected to be typed over; then the
    // page goes on as before.
    QCOMPARE(FocusedName(), QStringLiteral("Suryo2"));
    QCOMPARE(Field(Main(), QStringLiteral("Suryo2"))->selectedText(), QStringLiteral("1-2"));
    Type(QStringLiteral("3"));
    // Leaves the quantity for the unit price with a valid number, so the commit now runs through.
    Press(Qt::Key_Right, Qt::ControlModifier);
    Type(QStringLiteral("10"));
    Press(Qt::Key_Return);
    QCOMPARE(dialogs.Asked().size(), std::size_t{1});
    // Row 1 gives 200 and row 2 gives 3 x 10 = 30.
    QCOMPARE(Text(Main(), "Uriage"), Amount("230"));
}

// One row for each number column, since each is read on its own. The texts contain nothing but
// digits and minus signs, so they pass the check for letters and fail in the conversion.
void ContentsPageTest::noIntegerInAnotherRowGetsTheFocus_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");
    QTest::newRow("quantity 1-") << "Suryo3"
                                 << "1-";
    QTest::newRow("unit price -") << "Tanka3"
                                  << "-";
    QTest::newRow("amount 1-2") << "Kingaku3"
                                << "1-2";
}

// Every leave commits all rows; a number there that is no integer gives the
// conversion error and the focus to its field, wherever the user went.
void ContentsPageTest::noIntegerInAnotherRowGetsTheFocus() {
    QFETCH(QString, name);
    QFETCH(QString, typed);
    ScriptedDialogs dialogs(
        {Answer(ModalResult::OK), Answer(ModalResult::OK), Answer(ModalResult::OK)});
    const QString message = QStringLiteral("'%1' は有効な整数値ではありません。").arg(typed);
    // The typed text must still be there and selected, ready to be typed over.
    const auto givenBack = [&] {
        QCOMPARE(FocusedName(), name);
        QCOMPARE(Field(Main(), name)->selectedText(), typed);
    };
    ToContentsPage();
    EnterField(Main(), name);
    Type(typed);
    // The click aims at another row, yet the focus has to end in row 3, because leaving commits
    // every row and not just the one left.
    QTest::mouseClick(Field(Main(), QStringLiteral("Hinmei5")), Qt::LeftButton);
    QCOMPARE(dialogs.AskedTexts(), QStringList{message});
    givenBack();

    // The page change goes on; coming back, the move to the first row leads
    // to the number again.
    Press(Qt::Key_F11);
    QCOMPARE(dialogs.Asked().size(), std::size_t{2});
    // The page changes in spite of the error, so the focus cannot go back to the number yet.
    QCOMPARE(Main().PageCtrl()->currentIndex(), 0);
    Press(Qt::Key_F12);
    QCOMPARE(dialogs.AskedTexts(), QStringList(3, message));
    givenBack();

    // Replaces the selected text. The count of three messages then shows that this commit was
    // silent.
    Type(QStringLiteral("7"));
    Press(Qt::Key_Return);
    QCOMPARE(dialogs.Asked().size(), std::size_t{3});
    QCOMPARE(Text(Main(), name).trimmed(), QStringLiteral("7"));
}

// 9999 x 9,999,999 is 99,989,990,001, far beyond the column and beyond a 32-bit integer. The unit
// price just typed is blanked and stored as 0, while the quantity stays, so the user has one
// number to give again.
void ContentsPageTest::productBeyondTheAmountColumnIsRefused() {
    ScriptedDialogs dialogs({Answer(ModalResult::OK)});
    ToContentsPage();
    Press(Qt::Key_Return);
    Type(QStringLiteral("9999"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("9999999"));
    Press(Qt::Key_Return);
    QCOMPARE(dialogs.Asked().size(), std::size_t{1});
    QCOMPARE(dialogs.Asked()[0].text, ProductOutOfRangeMessage(9999, 9999999));
    QVERIFY(dialogs.AskedTexts()[0].contains(QStringLiteral("99,999,999")));
    QCOMPARE(FocusedName(), QStringLiteral("Tanka1"));
    const TLineRec& line = Document().Doc.Lines[0];
    QCOMPARE(line.Suryo, 9999);
    QCOMPARE(line.Tanka, 0);
    QCOMPARE(line.Kingaku, 0);
    QCOMPARE(Text(Main(), "Tanka1").trimmed(), QString());
    QCOMPARE(Text(Main(), "Seikyu"), Amount("0"));

    // A unit price that fits is taken at once.
    Type(QStringLiteral("10000"));
    // 9999 x 10,000 = 99,990,000 fits into eight digits, and 5% of it is 4,999,500.
    Press(Qt::Key_Return);
    QCOMPARE(dialogs.Asked().size(), std::size_t{1});
    QCOMPARE(Text(Main(), "Kingaku1"), Amount("99,990,000"));
    QCOMPARE(Text(Main(), "Syohi"), Amount("4,999,500"));
}

void ContentsPageTest::conversionErrorWhileThePageChangesKeepsThePagesInStep() {
    ScriptedDialogs dialogs({Answer(ModalResult::OK), Answer(ModalResult::OK)});
    QTabBar* tabs = Main().PageCtrl()->tabBar();
    // Changes the page with the mouse, the second way beside F11 and F12. FocusStepDone has to
    // report true before any focus is compared.
    const auto clickTab = [this, tabs](int index) {
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
        QVERIFY(FocusStepDone(Main()));
    };
    // The edit menu is enabled on the contents page and disabled on the address page, so it shows
    // whether the page change was carried through to its end.
    const auto editMenu = [this] { return Main().EditGrp()->menuAction()->isEnabled(); };
    ToContentsPage();
    Press(Qt::Key_Return);
    Type(QStringLiteral("1-2"));
    Press(Qt::Key_F11); // leaving the quantity raises the conversion error
    QCOMPARE(dialogs.Asked().size(), std::size_t{1});
    // The error must not stop the rest of the page change: the new page is in front and the menu
    // has followed it.
    QCOMPARE(Main().PageCtrl()->currentIndex(), 0);
    QVERIFY(!editMenu());

    // The quantity is put right from outside, because its page is not in front; with "1-2" still
    // in it, the way back would raise the error again.
    Field(Main(), QStringLiteral("Suryo1"))->SetBytes("1");
    clickTab(1); // the page change is handled as ever
    QVERIFY(editMenu());
    QCOMPARE(FocusedName(), QStringLiteral("Hinmei1"));

    Press(Qt::Key_Return);
    // The 1 in the quantity is selected in full, so that the text becomes "1-2" and not a longer
    // one.
    Press(Qt::Key_A, Qt::ControlModifier);
    Type(QStringLiteral("1-2"));
    // The same error again, this time on the way out by a tab click, and with the same end: one
    // message, the address page in front and the focus in K_code.
    clickTab(0);
    QCOMPARE(dialogs.Asked().size(), std::size_t{2});
    QCOMPARE(Main().PageCtrl()->currentIndex(), 0);
    QVERIFY(!editMenu());
    QCOMPARE(FocusedName(), QStringLiteral("K_code"));
}

void ContentsPageTest::enterFromTheLastAmountScrollsOneLine() {
    ToContentsPage();
    EnterField(Main(), QStringLiteral("Hinmei9"));
    Type(QStringLiteral("Z"));
    Press(Qt::Key_Return);
    Press(Qt::Key_Return);
    Press(Qt::Key_Return);
    QCOMPARE(FocusedName(), QStringLiteral("Kingaku9"));
    Press(Qt::Key_Return);
    QCOMPARE(FocusedName(), QStringLiteral("Hinmei9"));
    QCOMPARE(Document().TopLine, 1);
    QCOMPARE(Seq(Main(), 1), QStringLiteral(" 2"));
    QCOMPARE(Seq(Main(), 9), QStringLiteral("10"));
    QCOMPARE(Document().Doc.Lines[8].Hinmei.str(), std::string("Z"));
    QCOMPARE(Text(Main(), "Hinmei8"), QStringLiteral("Z")); // line 9 is now in row 8
    QCOMPARE(Text(Main(), "Hinmei9"), QString());
}

void ContentsPageTest::pageKeysShowTheFirstAndLastNineLines() {
    ToContentsPage();
    EnterField(Main(), QStringLiteral("Tanka3"));
    Type(QStringLiteral("7"));
    Press(Qt::Key_PageDown);
    QCOMPARE(FocusedName(), QStringLiteral("Tanka3"));
    QCOMPARE(Seq(Main(), 1), QStringLiteral(" 7"));
    QCOMPARE(Seq(Main(), 9), QStringLiteral("15"));
    QCOMPARE(Document().Doc.Lines[2].Tanka, 7); // committed before the rows moved
    // The page keys move the grid without moving the bar, so the two positions may differ; the bar
    // arrows depend on this.
    QCOMPARE(Main().findChild<QScrollBar*>(QStringLiteral("ScrollBar1"))->value(), 0);
    Press(Qt::Key_PageUp, Qt::ControlModifier);
    QCOMPARE(FocusedName(), QStringLiteral("Tanka3"));
    QCOMPARE(Seq(Main(), 1), QStringLiteral(" 1"));
    QCOMPARE(Text(Main(), "Tanka3"), Shown("7", 9));
}

// A page key acts only when its page is not yet in front. On its own page it must leave the focus
// alone, even in the memo or in an account field.
void ContentsPageTest::functionKeysMoveTheFocusOnlyWithTheirPage_data() {
    QTest::addColumn<int>("page"); // the page in front, 0 or 1
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("editMenu");
    const auto row = [](const char* name, int page, const char* from, Qt::Key key, const char* to,
                        bool editMenu) {
        QTest::newRow(name) << page << QString::fromLatin1(from) << int(key)
                            << QString::fromLatin1(to) << editMenu;
    };
    row("F11 on the address page", 0, "Atena1", Qt::Key_F11, "Atena1", false);
    row("F11 in the memo", 0, "Biko1", Qt::Key_F11, "Biko1", false);
    row("F12 from the address page", 0, "Atena1", Qt::Key_F12, "Hinmei1", true);
    row("F12 on the contents page", 1, "Tanka4", Qt::Key_F12, "Tanka4", true);
    row("F12 in the payment", 1, "Nyukin", Qt::Key_F12, "Nyukin", true);
    // A real change to the address page leads to K_code, whatever field was left.
    row("F11 from the contents page", 1, "Tanka4", Qt::Key_F11, "K_code", false);
    row("another function key", 1, "Tanka4", Qt::Key_F9, "Tanka4", true);
}

void ContentsPageTest::functionKeysMoveTheFocusOnlyWithTheirPage() {
    QFETCH(int, page);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    QFETCH(bool, editMenu);
    if (page == 1)
        ToContentsPage();
    Main().findChild<QWidget*>(from)->setFocus(Qt::TabFocusReason);
    QCOMPARE(FocusedName(), from);
    Press(static_cast<Qt::Key>(key));
    QCOMPARE(FocusedName(), to);
    // In these rows an unchanged focus goes with an unchanged page, and a new focus with the other
    // of the two pages, so the expected index needs no column of its own.
    QCOMPARE(Main().PageCtrl()->currentIndex(), to == from ? page : 1 - page);
    QCOMPARE(Main().EditGrp()->menuAction()->isEnabled(), editMenu);
}

// At the edge of the grid Ctrl+Up and Ctrl+Down scroll by one line and the focus stays where it
// is; at the first and last line of the document nothing happens. The column firstRow is the line
// number in row 1 after the key.
void ContentsPageTest::ctrlArrowsMoveAndScrollAtTheEdges_data() {
    QTest::addColumn<bool>("fromLastLines");
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("firstRow");
    QTest::newRow("Ctrl+Down at line 15") << true << "Hinmei9" << int(Qt::Key_Down) << "Hinmei9"
                                          << " 7";
    QTest::newRow("Ctrl+Up at line 1") << false << "Hinmei1" << int(Qt::Key_Up) << "Hinmei1"
                                       << " 1";
    QTest::newRow("Ctrl+Down in row 9 scrolls")
        << false << "Suryo9" << int(Qt::Key_Down) << "Suryo9"
        << " 2";
    QTest::newRow("Ctrl+Up in row 1 scrolls") << true << "Kingaku1" << int(Qt::Key_Up) << "Kingaku1"
                                              << " 6";
    QTest::newRow("Ctrl+Down") << false << "Tanka4" << int(Qt::Key_Down) << "Tanka5"
                               << " 1";
    QTest::newRow("Ctrl+Up") << false << "Tanka4" << int(Qt::Key_Up) << "Tanka3"
                             << " 1";
    QTest::newRow("Ctrl+Left") << false << "Tanka4" << int(Qt::Key_Left) << "Suryo4"
                               << " 1";
    QTest::newRow("Ctrl+Right") << false << "Tanka4" << int(Qt::Key_Right) << "Kingaku4"
                                << " 1";
    // Ctrl+Right stops at the last column and does not go on to the next row, unlike Enter.
    // Ctrl+Left stops at the name in the same way.
    QTest::newRow("Ctrl+Right at the amount")
        << false << "Kingaku4" << int(Qt::Key_Right) << "Kingaku4"
        << " 1";
    QTest::newRow("Ctrl+Left at the name") << false << "Hinmei4" << int(Qt::Key_Left) << "Hinmei4"
                                           << " 1";
}

void ContentsPageTest::ctrlArrowsMoveAndScrollAtTheEdges() {
    QFETCH(bool, fromLastLines);
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(QString, to);
    QFETCH(QString, firstRow);
    ToContentsPage();
    if (fromLastLines)
        Press(Qt::Key_PageDown);
    EnterField(Main(), from);
    Press(static_cast<Qt::Key>(key), Qt::ControlModifier);
    QCOMPARE(FocusedName(), to);
    QCOMPARE(Seq(Main(), 1), firstRow);
}

void ContentsPageTest::pageClickOnTheBarMovesTwoLines() {
    ToContentsPage();
    Type(QStringLiteral("P"));
    auto* bar = Main().findChild<QScrollBar*>(QStringLiteral("ScrollBar1"));
    ClickBar(bar, QStyle::SC_ScrollBarAddPage);
    QCOMPARE(Seq(Main(), 1), QStringLiteral(" 3"));
    QCOMPARE(Seq(Main(), 9), QStringLiteral("11"));
    QCOMPARE(bar->value(), 2);
    QCOMPARE(Document().TopLine, 2);
    QCOMPARE(Document().Doc.Lines[0].Hinmei.str(), std::string("P"));
    ClickBar(bar, QStyle::SC_ScrollBarSubPage);
    QCOMPARE(Seq(Main(), 1), QStringLiteral(" 1"));
    QCOMPARE(bar->value(), 0);
}

void ContentsPageTest::barArrowStartsFromTheBarsOwnPosition() {
    ToContentsPage();
    Press(Qt::Key_PageDown);
    QCOMPARE(Seq(Main(), 1), QStringLiteral(" 7"));
    auto* bar = Main().findChild<QScrollBar*>(QStringLiteral("ScrollBar1"));
    ClickBar(bar, QStyle::SC_ScrollBarAddLine);
    QCOMPARE(Seq(Main(), 1), QStringLiteral(" 2"));
    QCOMPARE(Seq(Main(), 9), QStringLiteral("10"));
    QCOMPARE(bar->value(), 1);
}

// The two errors end differently. Text that is no integer stops the commit and with it the scroll,
// so the top line stays 0; letters are blanked after the message and the scroll goes on to 1.
void ContentsPageTest::barArrowOverABadQuantityShowsOneMessage_data() {
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("topLine"); // after the click
    QTest::newRow("no integer") << "1-2"
                                << "'1-2' は有効な整数値ではありません。" << 0;
    QTest::newRow("letters") << "abc"
                             << "[abc]は整数値ではありません" << 1;
}

void ContentsPageTest::barArrowOverABadQuantityShowsOneMessage() {
    QFETCH(QString, quantity);
    QFETCH(QString, message);
    QFETCH(int, topLine);
    ToContentsPage();
    Press(Qt::Key_Return);
    Type(quantity);
    auto* bar = Main().findChild<QScrollBar*>(QStringLiteral("ScrollBar1"));
    const QPoint arrow = BarPart(bar, QStyle::SC_ScrollBarAddLine);
    // One message is expected but three answers are ready, so that a repeated box would be
    // answered and counted.
    ScriptedDialogs dialogs(
        {Answer(ModalResult::OK), Answer(ModalResult::OK), Answer(ModalResult::OK)});
    // The user reads the box longer than the arrow's repeat delay; the
    // release comes only after the box is closed.
    dialogscript::SetWhileShown([] { QTest::qWait(800); });
    // Press and release are sent apart, because the box opens during the press and a held arrow
    // would go on repeating.
    QTest::mousePress(bar, Qt::LeftButton, Qt::NoModifier, arrow);
    QTest::qWait(100);
    QTest::mouseRelease(bar, Qt::LeftButton, Qt::NoModifier, arrow);
    // The delay is for this box only and must not outlast the test.
    dialogscript::SetWhileShown({});
    QTest::qWait(800); // no repeat comes after the box either
    QCOMPARE(dialogs.AskedTexts(), QStringList{message});
    QCOMPARE(dialogs.Asked().front().icon, MsgIcon::Error);
    QCOMPARE(Document().TopLine, topLine);
    QCOMPARE(bar->value(), topLine); // the bar in step with the grid
    QVERIFY(!bar->isSliderDown());

    // The page goes on: the quantity is typed over, the page keys scroll.
    QCOMPARE(FocusedName(), QStringLiteral("Suryo1"));
    // The row still holds either the rejected text or blanks, depending on the case, so all of it
    // is selected first.
    Press(Qt::Key_A, Qt::ControlModifier);
    Type(QStringLiteral("3"));
    Press(Qt::Key_PageDown);
    QCOMPARE(Document().TopLine, kMaxTopLine);
    Press(Qt::Key_PageUp);
    QCOMPARE(Document().TopLine, 0);
    QCOMPARE(Document().Doc.Lines[static_cast<std::size_t>(topLine)].Suryo, 3);
    QCOMPARE(dialogs.Asked().size(), std::size_t{1});
}

void ContentsPageTest::fullWidthDigitsFromAnInputMethodLeftOnCountAsNumbers() {
    ScriptedDialogs dialogs; // no message
    ToContentsPage();
    CommitIme(QStringLiteral("机"));
    Press(Qt::Key_Return);
    CommitIme(QStringLiteral("３"));
    Press(Qt::Key_Return);
    // Four full-width digits take eight bytes in code page 932 and the unit price holds seven, so
    // they have to be narrowed before they are counted.
    CommitIme(QStringLiteral("１５００"));
    Press(Qt::Key_Return);
    QCOMPARE(Text(Main(), "Kingaku1"), Amount("4,500"));
    QCOMPARE(Document().Doc.Lines[0].Suryo, 3);
    QCOMPARE(Document().Doc.Lines[0].Tanka, 1500);
    QCOMPARE(dialogs.Asked().size(), std::size_t{0});
}

void ContentsPageTest::ctrlDeleteEmptiesGridAndAccountFields() {
    ToContentsPage();
    Type(QStringLiteral("abc"));
    Press(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(Text(Main(), "Hinmei1"), QString());
    TypeAccount("Zenkai", QStringLiteral("500"));
    QCOMPARE(Text(Main(), "Zenkai"), Amount("500"));
    Press(Qt::Key_Delete, Qt::ControlModifier);
    // Emptying does not calculate; the field stays blank until Enter commits it, and then an empty
    // entry counts as 0.
    QCOMPARE(Text(Main(), "Zenkai"), QString());
    Press(Qt::Key_Return);
    QCOMPARE(Text(Main(), "Zenkai"), Amount("0"));
    QCOMPARE(Document().Doc.Head.Zenkai.str(), std::string("       0"));
}

// The key is tried from each column, as it has to find the row from the field that has the focus;
// the click names the row by its toggle and may come while the focus is in another row.
void ContentsPageTest::reducedRateToggleByKeyAndClick_data() {
    QTest::addColumn<QString>("field"); // the field that has the focus
    QTest::addColumn<bool>("click");    // the toggle of row 2 is clicked, else Ctrl+R
    QTest::addColumn<bool>("scrolled"); // PageDown first: row 2 shows line 8
    QTest::newRow("Ctrl+R in the name") << "Hinmei2" << false << false;
    QTest::newRow("Ctrl+R in the quantity") << "Suryo2" << false << false;
    QTest::newRow("Ctrl+R in the unit price") << "Tanka2" << false << false;
    QTest::newRow("Ctrl+R in the amount") << "Kingaku2" << false << false;
    QTest::newRow("click, focus elsewhere") << "Hinmei1" << true << false;
    QTest::newRow("Ctrl+R after PageDown") << "Tanka2" << false << true;
    QTest::newRow("click after PageDown") << "Hinmei1" << true << true;
}

// 内税: the typed amounts include the tax. The choice counts an amount typed
// and not yet committed, leaves the focus in its field and marks the
// document changed; clicked again, the tax is added as before.
void ContentsPageTest::uchizeiChoiceTakesTheTaxOutOfTheTypedAmounts() {
    Main().State().Options.Syohi = 10;
    ToContentsPage();
    auto* uchizei = Main().findChild<QCheckBox*>(QStringLiteral("Uchizei"));
    QVERIFY(uchizei);
    QVERIFY(!uchizei->isChecked());
    EnterField(Main(), QStringLiteral("Kingaku1"));
    // The amount is not left before the click, so the account can only contain it if the click
    // itself commits the rows.
    Type(QStringLiteral("1100"));
    const auto account = [this] {
        return QStringList{Text(Main(), "Uriage"), Text(Main(), "Syohi"), Text(Main(), "Seikyu")};
    };
    QTest::mouseClick(uchizei, Qt::LeftButton);
    // The check box must not take the focus, so the user can go on typing in the same amount.
    QCOMPARE(FocusedName(), QStringLiteral("Kingaku1"));
    QVERIFY(uchizei->isChecked());
    QVERIFY(Document().Doc.Head.Uchizei);
    QVERIFY(Document().IsChanged());
    // At 10%, 1,100 with the tax included splits into 1,000 and 100. With the choice off again,
    // 110 is added on top and gives 1,210.
    QCOMPARE(account(), (QStringList{Amount("1,000"), Amount("100"), Amount("1,100")}));
    QTest::mouseClick(uchizei, Qt::LeftButton);
    QVERIFY(!Document().Doc.Head.Uchizei);
    QCOMPARE(account(), (QStringList{Amount("1,100"), Amount("110"), Amount("1,210")}));
}

void ContentsPageTest::reducedRateToggleByKeyAndClick() {
    QFETCH(QString, field);
    QFETCH(bool, click);
    QFETCH(bool, scrolled);
    Main().State().Options.Syohi = 10;
    Main().State().Options.Syohi2 = 8;
    ToContentsPage();
    auto& lines = Main().State().Document.Doc.Lines;
    const int line = scrolled ? 7 : 1; // index of the line row 2 shows
    lines[0] = Line("A", 2, 1000, 2000);
    lines[line] = Line("B", 1, 1001, 1001);
    // The lines were written past the page, so they have to be shown before a field is left; a
    // commit of the old, empty rows would overwrite them.
    Main().Contents()->ShowLines(0);
    if (scrolled)
        Press(Qt::Key_PageDown);
    auto* toggle = Main().findChild<QPushButton*>(QStringLiteral("Keigen2"));
    auto* totals = Main().findChild<QLabel*>(QStringLiteral("RateTotals"));
    QCOMPARE(toggle->text(), QStringLiteral("軽"));
    QVERIFY(!toggle->isChecked());

    EnterField(Main(), field);
    // A name typed and not yet committed goes in with the change of rate.
    if (field == QLatin1String("Hinmei2")) {
        // Entering has selected the name, so without End the C would replace the B instead of
        // following it.
        Press(Qt::Key_End);
        Type(QStringLiteral("C"));
    }
    // Both ways of changing the rate must leave the focus in its field.
    const auto change = [&] {
        if (click)
            QTest::mouseClick(toggle, Qt::LeftButton);
        else
            Press(Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(FocusedName(), field);
    };
    change();
    // Exactly one line may change, which rules out a change of the row number taken for a line
    // number after the scroll.
    for (int n = 0; n < kLineCount; ++n)
        QCOMPARE(Document().Doc.Lines[n].Keigen, n == line);
    QCOMPARE(Document().Doc.Lines[line].Hinmei.str(),
             std::string(field == QLatin1String("Hinmei2") ? "BC" : "B"));
    QVERIFY(toggle->isChecked());
    QVERIFY(!Main().findChild<QPushButton*>(QStringLiteral("Keigen1"))->isChecked());
    QVERIFY(totals->isVisible());
    // The tax is cut for each rate by itself: 10% of 2,000 is 200, and 8% of 1,001 is 80.08, cut
    // to 80. Together they make the 280 in Syohi.
    QCOMPARE(totals->text(),
             QStringLiteral("10%対象 ¥2,000 消費税 ¥200　　　8%対象 ¥1,001 消費税 ¥80"));
    QCOMPARE(Text(Main(), "Syohi"), Amount("280"));
    QCOMPARE(Document().AccKeigen, (TRateTotal{8, 1001, 80}));

    change(); // and back to the standard rate
    QVERIFY(!Document().Doc.Lines[line].Keigen);
    QVERIFY(!toggle->isChecked());
    QVERIFY(!totals->isVisible());
    // Both lines are back at 10%: 3,001 gives 300.1, cut to 300. With no reduced line left, the
    // separate totals disappear.
    QCOMPARE(Text(Main(), "Syohi"), Amount("300"));
    QVERIFY(!Document().AccHasKeigen);
}

// A quantity that is no integer ends the change of rate with the error; the
// toggle clicked still shows the rate its line has.
void ContentsPageTest::reducedRateToggleStaysWithItsLineAfterAConversionError() {
    ToContentsPage();
    Press(Qt::Key_Return);
    Type(QStringLiteral("1-2"));
    auto* toggle = Main().findChild<QPushButton*>(QStringLiteral("Keigen2"));
    ScriptedDialogs dialogs({Answer(ModalResult::OK)});
    // The click falls on row 2 while the bad quantity is in row 1. A checkable button flips with
    // the click itself, so it has to be set back when the commit fails.
    QTest::mouseClick(toggle, Qt::LeftButton);
    QCOMPARE(dialogs.AskedTexts(),
             QStringList{QStringLiteral("'1-2' は有効な整数値ではありません。")});
    QVERIFY(!Document().Doc.Lines[1].Keigen);
    QVERIFY(!toggle->isChecked());
}

// The sales and tax of both rates show whole beside each other, for the
// largest amounts fifteen lines can hold.
void ContentsPageTest::rateTotalsShowTheirWidestAmountsWhole() {
    Main().State().Options.Syohi = 10;
    Main().State().Options.Syohi2 = 8;
    ToContentsPage();
    auto& lines = Main().State().Document.Doc.Lines;
    for (int n = 0; n < kLineCount; ++n) {
        lines[n] = Line("A", 0, 0, 99999999);
        // Eleven lines stay at 10% and four go to 8%. The four make 399,999,996, whose tax of
        // 31,999,999.68 is cut to the 31,999,999 looked for below, while the eleven bring the
        // larger rate's sales to 1,099,999,989.
        lines[n].Keigen = n >= 11;
    }
    Main().Contents()->ShowLines(0);
    Main().Contents()->Recalc();
    auto* totals = Main().findChild<QLabel*>(QStringLiteral("RateTotals"));
    QVERIFY(totals->isVisible());
    QVERIFY(totals->text().contains(QStringLiteral("消費税 ¥31,999,999")));
    // Measures the text in the label's own font against the room inside the label, so a longer
    // caption or a larger font would fail here.
    QVERIFY(QFontMetrics(totals->font()).horizontalAdvance(totals->text()) <=
            totals->contentsRect().width());
}

void ContentsPageTest::shownQuantityWiderThanItsLimitCanBeTypedOver() {
    ToContentsPage();
    Press(Qt::Key_Return);
    Type(QStringLiteral("1234"));
    Press(Qt::Key_Return);
    // The separator makes five characters in a field whose limit is 4, so the shown text alone is
    // already over the limit.
    QCOMPARE(Text(Main(), "Suryo1"), QStringLiteral("1,234"));
    Press(Qt::Key_Left, Qt::ControlModifier); // entering selects the text
    // The selected text has to be taken off before the limit is checked, otherwise the 5 would be
    // refused.
    Type(QStringLiteral("5"));
    QCOMPARE(Text(Main(), "Suryo1"), QStringLiteral("5"));
}

// The last digit of a number the grid shows with separators is mended in
// place: typed over, or typed again after Backspace; the separators do not
// count against the column's digits, a digit more still does.
void ContentsPageTest::digitOfASeparatedNumberCanBeTypedAgain_data() {
    // Each number fills its column: four, seven and eight digits. Taking one digit away makes room
    // for exactly one, so 1,234 becomes 1,23 and then 1,235.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");  // shown as "1,234" etc.
    QTest::addColumn<bool>("backspace"); // else the last digit is selected
    QTest::addColumn<QString>("mended");
    QTest::newRow("quantity, over the digit") << "Suryo1"
                                              << "1234" << false << "1,235";
    QTest::newRow("quantity, after Backspace") << "Suryo1"
                                               << "1234" << true << "1,235";
    QTest::newRow("unit price") << "Tanka1"
                                << "1234567" << true << "1,234,565";
    QTest::newRow("amount") << "Kingaku1"
                            << "12345678" << false << "12,345,675";
}

void ContentsPageTest::digitOfASeparatedNumberCanBeTypedAgain() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(bool, backspace);
    QFETCH(QString, mended);
    ToContentsPage();
    ByteEdit* edit = Field(Main(), field);
    edit->setFocus(Qt::TabFocusReason);
    Type(typed);
    Press(Qt::Key_Return); // shown with separators
    // Enter has moved the focus on, so the field is entered again to edit the number as the grid
    // shows it.
    edit->setFocus(Qt::TabFocusReason);
    // Drops the selection made on entry; without it, Backspace would remove the whole number.
    Press(Qt::Key_End);
    if (backspace)
        Press(Qt::Key_Backspace);
    else
        Press(Qt::Key_Left, Qt::ShiftModifier);
    Type(QStringLiteral("5"));
    QCOMPARE(edit->text().trimmed(), mended);
    // The number is full again, so this digit is refused although the separators stand in the
    // text.
    Type(QStringLiteral("9")); // a digit more than the column holds
    QCOMPARE(edit->text().trimmed(), mended);
}

void ContentsPageTest::typingIntoAWiderShownTextKeepsTheLimit() {
    ToContentsPage();
    ByteEdit* suryo = Field(Main(), QStringLiteral("Suryo2"));
    QCOMPARE(suryo->text(), Shown("", 5));    // 0 shows as five blanks; the limit is 4
    QTest::mouseClick(suryo, Qt::LeftButton); // entered with nothing selected
    QCOMPARE(FocusedName(), QStringLiteral("Suryo2"));
    // The blanks give way to the digits, and only the first four of the eight get in.
    Type(QStringLiteral("12345678"));
    QCOMPARE(suryo->text().trimmed(), QStringLiteral("1234"));
    Press(Qt::Key_Return);
    QCOMPARE(Document().Doc.Lines[1].Suryo, 1234);

    // Taking characters away is still possible, and so is typing once the
    // text is within the limit again.
    ByteEdit* kingaku = Field(Main(), QStringLiteral("Kingaku1"));
    kingaku->setFocus(Qt::TabFocusReason);
    Type(QStringLiteral("12345"));
    Press(Qt::Key_Return);
    QCOMPARE(kingaku->text(), Amount("12,345"));
    QTest::mouseClick(kingaku, Qt::LeftButton);
    Press(Qt::Key_End);
    Press(Qt::Key_Backspace);
    // Four blanks and "12,34" are nine characters, one more than the limit of 8.
    QCOMPARE(kingaku->text(), Shown("12,34", 9));
    Press(Qt::Key_Home);
    Type(QStringLiteral("9"));
    QCOMPARE(kingaku->text(), Shown("12,34", 9)); // still one byte too wide
    // Two leading blanks go, which leaves seven characters; the 9 then makes eight and is
    // accepted.
    Press(Qt::Key_Delete);
    Press(Qt::Key_Delete);
    Type(QStringLiteral("9"));
    QCOMPARE(kingaku->text(), QStringLiteral("9  12,34"));
}

// The name is the one column of the grid that takes an input method, with 40 bytes. The number
// columns hold 4, 7 and 8 digits, and the two account entries 8.
void ContentsPageTest::fieldsTakeTheirByteLimits_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("imeEnabled");
    QTest::newRow("Hinmei5") << "Hinmei5" << 40 << true;
    QTest::newRow("Suryo5") << "Suryo5" << 4 << false;
    QTest::newRow("Tanka5") << "Tanka5" << 7 << false;
    QTest::newRow("Kingaku5") << "Kingaku5" << 8 << false;
    QTest::newRow("Zenkai") << "Zenkai" << 8 << false;
    QTest::newRow("Nyukin") << "Nyukin" << 8 << false;
}

void ContentsPageTest::fieldsTakeTheirByteLimits() {
    QFETCH(QString, name);
    QFETCH(int, limit);
    QFETCH(bool, imeEnabled);
    ToContentsPage();
    ByteEdit* field = Field(Main(), name);
    field->setFocus(Qt::TabFocusReason);
    // The blanks or the 0 shown in a number field are taken away first, so that what remains is
    // what the limit let in.
    field->clear();
    Type(QString(limit + 3, QLatin1Char('1')));
    QCOMPARE(int(field->Bytes().size()), limit);
    QCOMPARE(field->testAttribute(Qt::WA_InputMethodEnabled), imeEnabled);
}

void ContentsPageTest::roadOfOneInvoice() {
    // The address page first: addressee and date.
    QCOMPARE(FocusedName(), QStringLiteral("K_code"));
    // From K_code the ring goes on to Seiri, and the Enter below leads to the year.
    Press(Qt::Key_Down, Qt::ControlModifier);
    Press(Qt::Key_Return);
    Type(QStringLiteral("8"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("2"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("30"));
    Press(Qt::Key_Return);
    // Steps over the postal code, which stays empty.
    Press(Qt::Key_Return);
    QCOMPARE(FocusedName(), QStringLiteral("Atena1"));
    CommitIme(QStringLiteral("山田商店"));
    ToContentsPage();
    const THeadRec& head = Document().Doc.Head;
    // Day 30 in month 2 was cut to 29, as year 8 without an era counts as a leap year. The
    // addressee was still being edited when F12 was pressed, so the page change has copied it.
    QCOMPARE(head.Date_dd.str(), std::string("29"));
    QCOMPARE(head.Atena1.str(), Sj("山田商店"));

    // The four calculated fields in one string, with the padding taken off, so each step below
    // compares the whole account at once.
    const auto account = [this] {
        QStringList texts;
        for (const char* name : {"Kuriko", "Uriage", "Syohi", "Seikyu"})
            texts << Text(Main(), name).trimmed();
        return texts.join(QLatin1Char(' '));
    };
    CommitIme(QStringLiteral("机"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("3"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("1500"));
    Press(Qt::Key_Return);
    // The account is already right when the unit price is left: 3 x 1,500 = 4,500 with 5% tax of
    // 225. The amount column need not be left first.
    QCOMPARE(account(), QStringLiteral("0 4,500 225 4,725"));
    Press(Qt::Key_Return);
    CommitIme(QStringLiteral("椅子"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("2"));
    Press(Qt::Key_Return);
    Type(QStringLiteral("250"));
    Press(Qt::Key_Return);
    Press(Qt::Key_Return);
    // The second line adds 2 x 250 = 500, so the tax is taken anew from the total of 5,000.
    QCOMPARE(account(), QStringLiteral("0 5,000 250 5,250"));
    CommitIme(QStringLiteral("値引"));
    // A discount has a name and an amount only. Three steps pass over the empty quantity and unit
    // price, and the typed -500 is kept because there is no product to replace it.
    Press(Qt::Key_Return);
    Press(Qt::Key_Return);
    Press(Qt::Key_Return);
    Type(QStringLiteral("-500"));
    Press(Qt::Key_Return);
    QCOMPARE(account(), QStringLiteral("0 4,500 225 4,725"));
    TypeAccount("Zenkai", QStringLiteral("20000"));
    QCOMPARE(account(), QStringLiteral("20,000 4,500 225 24,725"));
    TypeAccount("Nyukin", QStringLiteral("15000"));
    // 20,000 - 15,000 leaves 5,000, and 4,500 with 225 tax brings the sum to 9,725. The entries
    // change the carried amount but not the tax.
    QCOMPARE(account(), QStringLiteral("5,000 4,500 225 9,725"));
    QCOMPARE(Text(Main(), "Kingaku1"), Amount("4,500"));
    QCOMPARE(Text(Main(), "Kingaku2"), Amount("500"));
    QCOMPARE(Document().Doc.Lines[1].Hinmei.str(), Sj("椅子"));
    QCOMPARE(Document().AccSeikyu, 9725);
}

// The last slot is defined below this line; that works because the class already declares it and
// both stand in the same source file.
KESTRIN_WIDGET_TEST_MAIN(ContentsPageTest)

// The page makes its fields when it is first shown. A document put in before
// then (as opening a file does, with the change question's commit after it)
// is held and shown as by a page that was there from the start.
void ContentsPageTest::pageMadeWhenFirstShownShowsTheDocument() {
    // Fills a window without touching a field, so it works the same whether the page has been
    // built or not. The amount of the first line is left at 0, to be worked out as 2 x 15,000 by
    // ReadLines.
    const auto fill = [](TfmMain& main) {
        TDocument& doc = main.State().Document;
        doc.Doc.Lines[0] = Line(Sj("事務机"), 2, 15000, 0);
        doc.Doc.Lines[3] = Line(Sj("お茶"), 10, 120, 1200);
        doc.Doc.Lines[3].Keigen = true;
        doc.Doc.Lines[12] = Line(Sj("配送料"), 1, 3000, 3000);
        ContentsPage* page = main.Contents();
        // The entries are handed over as formatted text, in the form their fields would show.
        page->SetAccountEntryTexts(FormatAmount("%8.0N", 100000), FormatAmount("%8.0N", 30000));
        page->ShowLines(0);
        page->Recalc();
        page->ReadLines(); // the line amounts are applied
    };
    // Lists the state of the fields, labels and toggles by object name. It asks isHidden and not
    // isVisible, because the children of a window that was never shown are not visible even when
    // nothing has hidden them.
    const auto fieldTexts = [](const TfmMain& main) {
        QStringList texts;
        for (ByteEdit* field : main.Contents()->findChildren<ByteEdit*>())
            texts << field->objectName() + "=" + field->text();
        for (QLabel* label : main.Contents()->findChildren<QLabel*>())
            texts << label->objectName() + ":" + label->text() +
                         (label->isHidden() ? " hidden" : "");
        for (QPushButton* toggle : main.Contents()->findChildren<QPushButton*>())
            texts << toggle->objectName() + (toggle->isChecked() ? " on" : " off");
        return texts;
    };
    const auto early = NewMainWindow();
    // Builds the fields before the document is filled, which makes this window the pattern for the
    // other one.
    early->Contents()->EnsureBuilt();
    fill(*early);
    const auto late = NewMainWindow();
    fill(*late);
    // No field exists yet, so the results compared next must come from the document alone. If
    // ReadLines read missing or empty rows here, the lines would be lost.
    QVERIFY(!Field(*late, "Hinmei1"));
    QCOMPARE(late->State().Document.Doc.Lines[0].Kingaku, 30000);
    // Compares all lines, the empty ones included, so a stray change in any of them would show.
    QCOMPARE(late->State().Document.Doc.Lines, early->State().Document.Doc.Lines);
    QCOMPARE(late->State().Document.AccSeikyu, early->State().Document.AccSeikyu);
    QCOMPARE(late->State().Document.AccKeigen.Syohi, early->State().Document.AccKeigen.Syohi);

    late->show();
    QVERIFY(QTest::qWaitForWindowExposed(late.get()));
    // Brings the contents page to the front for the first time, which makes its fields; they have
    // to take up the document at once, without a further ShowLines.
    late->PageCtrl()->setCurrentIndex(1);
    QVERIFY(Field(*late, "Hinmei1") && Field(*late, "Hinmei1")->isVisible());
    QCOMPARE(Text(*late, "Kingaku1").trimmed(), QStringLiteral("30,000"));
    QCOMPARE(Text(*late, "Zenkai").trimmed(), QStringLiteral("100,000"));
    // The two windows must agree in each text, each hidden label and each toggle, including the
    // reduced rate set on the fourth line.
    QCOMPARE(fieldTexts(*late), fieldTexts(*early));
}

#include "ContentsPageTest.moc"

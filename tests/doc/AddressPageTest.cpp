// The address page of a real main window: Tag-order movement, the date and
// postal-code checks, the three-line remark memo and the header transfers.
#include "EntryDriver.h"

#include "core/platform/Cp932.h"
#include "ui/doc/AddressPage.h"
#include "ui/platform/QtText.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

using namespace entrytest;
using namespace kestrintest;

namespace {

// The ring of fields in the order that Enter, Ctrl+arrows and Tab walk it. A new window starts in
// K_code, the last entry, so the first step forward lands on Seiri and fifteen steps go once
// through the list and end in K_code again.
const QStringList kTagOrder{"Seiri",   "Date_yy", "Date_mm", "Date_dd", "Yubin",
                            "Atena1",  "Atena2",  "Simei",   "Kijitu",  "Nonyu",
                            "Siharai", "Yukou",   "Biko1",   "Biko2",   "K_code"};

} // namespace

// The tests drive the window by keys, clicks, the clipboard and input-method commits, then compare
// two places: the text in a field and the header record behind it. The two may differ while a
// field is being edited, because the record gets the text when the field is left or the header is
// read. A function ending in _data supplies the rows for the test of the same name.
class AddressPageTest final : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // what an earlier one typed.
    void init();
    // Runs after each data row too. Main, Head and Memo dereference m_main, so they may be used
    // only between init and this point.
    void cleanup() { m_main.reset(); }

    void startsInTheCustomerCode();
    void enterAndCtrlArrowsFollowTheTags();
    void tabFollowsTheTabOrder();
    void dateParts_data();
    void dateParts();
    void dayTypedBeforeTheMonthIsCutWhenTheHeaderIsRead();
    void emptyDatePartsTakeDigitsTypedAfterAClick();
    void lettersInADatePartGiveTheIntegerMessage();
    void datePartThatIsNoIntegerIsNeverPutBack();
    void dayCheckCountsTheYearInTheEra_data();
    void dayCheckCountsTheYearInTheEra();
    void datePartCanBeTypedOverAfterTheIntegerMessage_data();
    void datePartCanBeTypedOverAfterTheIntegerMessage();
    void postalCode_data();
    void postalCode();
    void fullWidthPostalCodeAndDateFromAnInputMethodLeftOn();
    void memoKeepsThreeLinesOf64Bytes_data();
    void memoKeepsThreeLinesOf64Bytes();
    void enterAtTheEndOfTheThirdMemoLineDoesNothing();
    void ctrlDeleteEmptiesTheFieldOrTheWholeMemo();
    void memoRefusesCharactersOutsideCodePage932();
    void fieldsTakeTheirByteLimitsAndInputMethod_data();
    void fieldsTakeTheirByteLimitsAndInputMethod();
    void leavingCopiesIntoTheHeaderAndShowHeaderShowsIt();
    void openingTheMenuByKeyIsNoLeaving();
    void labelsAndEraCaptions();

  private:
    TfmMain& Main() { return *m_main; }
    // Gives the live header and not a copy. Tests write through it as if a document had been
    // loaded; the page shows such a write only after ShowHeader.
    THeadRec& Head() { return m_main->State().Document.Doc.Head; }
    // The memo is a QPlainTextEdit and no ByteEdit, so it has its own lookup by object name.
    QPlainTextEdit* Memo() { return Main().findChild<QPlainTextEdit*>(QStringLiteral("Biko1")); }
    void Enter(const char* name);

    std::unique_ptr<TfmMain> m_main;
};

// If the check fails, Qt Test skips the test function, so no test goes on with an empty m_main.
void AddressPageTest::init() {
    ResetHome();
    m_main = OpenMain();
    QVERIFY(m_main);
}

// Moves the focus straight to the named field. The Tab reason makes a line edit select its text on
// entry, so what is typed next replaces the old value instead of joining it. The name must exist,
// as the pointer is used unchecked; QWidget is wide enough to cover the memo too.
void AddressPageTest::Enter(const char* name) {
    QWidget* field = Main().findChild<QWidget*>(QString::fromLatin1(name));
    field->setFocus(Qt::TabFocusReason);
}

void AddressPageTest::startsInTheCustomerCode() {
    QCOMPARE(FocusedName(), QStringLiteral("K_code"));
    // An empty date part is two blanks and not an empty string, both in the record and on the
    // page.
    QCOMPARE(Head().Date_yy.str(), std::string("  "));
    QCOMPARE(Text(Main(), "Date_yy"), QStringLiteral("  "));
    // Two line breaks make three empty lines, the number the memo holds at all times.
    QCOMPARE(Memo()->toPlainText(), QStringLiteral("\n\n"));
}

void AddressPageTest::enterAndCtrlArrowsFollowTheTags() {
    // K_code is the last field of the ring, so Enter wraps round to the first.
    Press(Qt::Key_Return);
    QCOMPARE(FocusedName(), QStringLiteral("Seiri"));
    Enter("Biko2");
    Press(Qt::Key_Return);
    QCOMPARE(FocusedName(), QStringLiteral("K_code"));
    Press(Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(FocusedName(), QStringLiteral("Biko2"));

    Enter("K_code");
    QStringList forward;
    // Even steps use Ctrl+Down and odd ones Ctrl+Right, so both keys must mean "next field". The
    // memo is entered at i = 12 and left at i = 13 by Ctrl+Right, which shows that the arrows
    // leave it rather than move its cursor.
    for (int i = 0; i < kTagOrder.size(); ++i) {
        Press(i % 2 ? Qt::Key_Right : Qt::Key_Down, Qt::ControlModifier);
        forward << FocusedName();
    }
    QCOMPARE(forward, kTagOrder);
    QStringList backward;
    // The same walk backwards with Ctrl+Up and Ctrl+Left. The first step from K_code reaches Biko2
    // and the fifteenth reaches K_code again; prepending each name turns the walk round, giving
    // K_code, Seiri and so on up to Biko2.
    for (int i = 0; i < kTagOrder.size(); ++i) {
        Press(i % 2 ? Qt::Key_Left : Qt::Key_Up, Qt::ControlModifier);
        backward.prepend(FocusedName());
    }
    QStringList expected = kTagOrder;
    expected.move(expected.size() - 1, 0); // the circle read from Biko2 back to K_code
    QCOMPARE(backward, expected);
}

void AddressPageTest::tabFollowsTheTabOrder() {
    QStringList order;
    // The thirteenth Tab enters the memo and the fourteenth must leave it, so Tab may not put a
    // tab character into the text there.
    for (int i = 0; i < kTagOrder.size(); ++i) {
        Press(Qt::Key_Tab);
        order << FocusedName();
    }
    QCOMPARE(order, kTagOrder);
}

// The first three columns are typed, the last three are what must stand on the page and in the
// header afterwards. A valid part is right-aligned in two characters, and a refused one turns into
// two blanks.
void AddressPageTest::dateParts_data() {
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("shownYear");
    QTest::addColumn<QString>("shownMonth");
    QTest::addColumn<QString>("shownDay");
    // A month outside 1 to 12 is blanked without a message, and the focus still moves on.
    QTest::newRow("month 13") << ""
                              << "13"
                              << ""
                              << "  "
                              << "  "
                              << "  ";
    QTest::newRow("month 0") << ""
                             << "0"
                             << ""
                             << "  "
                             << "  "
                             << "  ";
    QTest::newRow("month 5") << ""
                             << "5"
                             << ""
                             << "  "
                             << " 5"
                             << "  ";
    QTest::newRow("negative year") << "-1"
                                   << ""
                                   << ""
                                   << "  "
                                   << "  "
                                   << "  ";
    // With no era set, a year divisible by four has a 29 February: 8 is, so day 30 is cut to 29.
    // In the next row 9 is not, and the same day is cut to 28.
    QTest::newRow("day 30, month 2, year 8") << "8"
                                             << "2"
                                             << "30"
                                             << " 8"
                                             << " 2"
                                             << "29";
    QTest::newRow("day 30, month 2, year 9") << "9"
                                             << "2"
                                             << "30"
                                             << " 9"
                                             << " 2"
                                             << "28";
    // Without a year February is given its longest length, so 30 becomes 29 and not 28.
    QTest::newRow("day 30, month 2, no year") << ""
                                              << "2"
                                              << "30"
                                              << "  "
                                              << " 2"
                                              << "29";
    QTest::newRow("day 31, month 4") << "9"
                                     << "4"
                                     << "31"
                                     << " 9"
                                     << " 4"
                                     << "30";
    // Without a month there is no month length to cut to, so 31 stays.
    QTest::newRow("day 31, no month") << "9"
                                      << ""
                                      << "31"
                                      << " 9"
                                      << "  "
                                      << "31";
    // A day too large is cut to the end of the month, but day 0 is blanked.
    QTest::newRow("day 0") << "9"
                           << "1"
                           << "0"
                           << " 9"
                           << " 1"
                           << "  ";
    // Commas and blanks around a digit are dropped before the number is read. Each of these texts
    // is two bytes long and so fits the limit of a date part.
    QTest::newRow("commas and blanks") << "1,"
                                       << " 7"
                                       << "3 "
                                       << " 1"
                                       << " 7"
                                       << " 3";
}

void AddressPageTest::dateParts() {
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, day);
    QFETCH(QString, shownYear);
    QFETCH(QString, shownMonth);
    QFETCH(QString, shownDay);
    // Two steps lead from K_code over Seiri to the year.
    Press(Qt::Key_Return);
    Press(Qt::Key_Return);
    QCOMPARE(FocusedName(), QStringLiteral("Date_yy"));
    // The order matters: the day is checked against the month and year already left, so they have
    // to be typed first.
    for (const QString& part : {year, month, day}) {
        // Removes the blanks or the old value, so that a row with an empty part really leaves an
        // empty field.
        Press(Qt::Key_Delete, Qt::ControlModifier);
        Type(part);
        Press(Qt::Key_Return);
    }
    QCOMPARE(FocusedName(), QStringLiteral("Yubin"));
    QCOMPARE(Text(Main(), "Date_yy"), shownYear);
    QCOMPARE(Text(Main(), "Date_mm"), shownMonth);
    QCOMPARE(Text(Main(), "Date_dd"), shownDay);
    QCOMPARE(ToQt(Head().Date_yy), shownYear);
    QCOMPARE(ToQt(Head().Date_mm), shownMonth);
    QCOMPARE(ToQt(Head().Date_dd), shownDay);
}

// A new document's date parts are two blanks each; a click puts the cursor
// among them, and the digits typed there are the date.
void AddressPageTest::emptyDatePartsTakeDigitsTypedAfterAClick() {
    for (const char* name : {"Date_yy", "Date_mm", "Date_dd"}) {
        auto* field = Main().findChild<QLineEdit*>(QString::fromLatin1(name));
        QVERIFY(field);
        QCOMPARE(field->text(), QStringLiteral("  "));
        // A click sets the cursor without selecting, unlike Enter. The blanks must therefore give
        // way by themselves: they already fill the limit of two bytes, yet typing 8 has to leave
        // just "8".
        QTest::mouseClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
        QCOMPARE(FocusedName(), QString::fromLatin1(name));
        QVERIFY(!field->hasSelectedText());
        Type(QStringLiteral("8"));
        QCOMPARE(field->text(), QStringLiteral("8"));
    }
    // The clicks on the next part have already committed the year and the month; the day is still
    // being edited and needs this step.
    Press(Qt::Key_Return);
    QCOMPARE(ToQt(Head().Date_yy), QStringLiteral(" 8"));
    QCOMPARE(ToQt(Head().Date_mm), QStringLiteral(" 8"));
    QCOMPARE(ToQt(Head().Date_dd), QStringLiteral(" 8"));
}

void AddressPageTest::dayTypedBeforeTheMonthIsCutWhenTheHeaderIsRead() {
    // The month is still blank here, so 31 passes the check when the day is left.
    Enter("Date_dd");
    Type(QStringLiteral("31"));
    Press(Qt::Key_Left, Qt::ControlModifier);
    QCOMPARE(FocusedName(), QStringLiteral("Date_mm"));
    QCOMPARE(Text(Main(), "Date_dd"), QStringLiteral("31"));
    Type(QStringLiteral("2"));
    Press(Qt::Key_Return);
    QCOMPARE(Text(Main(), "Date_dd"), QStringLiteral("31")); // not checked again yet
    // Reading the header checks the parts together. Month 2 without a year allows 29 days, so the
    // 31 is cut in the field as well as in the record.
    Main().Address()->ReadHeader();
    QCOMPARE(Text(Main(), "Date_dd"), QStringLiteral("29"));
    QCOMPARE(Head().Date_dd.str(), std::string("29"));
    QCOMPARE(Head().Date_mm.str(), std::string(" 2"));
}

void AddressPageTest::lettersInADatePartGiveTheIntegerMessage() {
    ScriptedDialogs dialogs({Answer(ModalResult::Yes)});
    Enter("Date_mm");
    // A letter takes another path than a value out of range: a message appears, the part is
    // blanked and the focus comes back instead of moving on.
    Type(QStringLiteral("a1"));
    Press(Qt::Key_Return); // on to the day: the month is checked
    QCOMPARE(dialogs.Asked().size(), std::size_t{1});
    QCOMPARE(dialogs.Asked()[0].text, Sj("[a1]は整数値ではありません"));
    QCOMPARE(dialogs.Asked()[0].icon, MsgIcon::Error);
    QCOMPARE(dialogs.Asked()[0].buttons, MsgButtons::Yes);
    QCOMPARE(FocusedName(), QStringLiteral("Date_mm"));
    QCOMPARE(Text(Main(), "Date_mm"), QStringLiteral("  "));
    QCOMPARE(Head().Date_mm.str(), std::string("  "));
}

// A month that is no integer gets the focus back at every way out of it, so
// that the stored month is never shown in its place unseen.
void AddressPageTest::datePartThatIsNoIntegerIsNeverPutBack() {
    // The stored month differs from the one typed below. If the page ever showed the header again
    // during the test, " 4" would replace the typed text and the checks would notice.
    Head().Date_mm = " 4";
    Head().Date_dd = "10";
    Main().Address()->ShowHeader();
    Main().Action("OverWrite")->setEnabled(true); // as with an opened document
    const QString message = QStringLiteral("'1-' は有効な整数値ではありません。");
    // Six answers for six ways out of the month: Enter, Tab, a click, F12, F11 and Ctrl+S.
    ScriptedDialogs dialogs(std::deque<ScriptedAnswer>(6, Answer(ModalResult::OK)));
    // Takes the total number of messages so far and compares the whole list, so a second message
    // from one step would fail too. The stored month and the shown day must both be untouched. A
    // failing check leaves only the lambda; the test is marked as failed but runs on.
    const auto givenBack = [&](std::size_t asked) {
        QCOMPARE(dialogs.AskedTexts(), QStringList(static_cast<int>(asked), message));
        QCOMPARE(dialogs.Asked().back().icon, MsgIcon::Error);
        QCOMPARE(FocusedName(), QStringLiteral("Date_mm"));
        QCOMPARE(Field(Main(), QStringLiteral("Date_mm"))->selectedText(), QStringLiteral("1-"));
        QCOMPARE(Head().Date_mm.str(), std::string(" 4"));
        QCOMPARE(Text(Main(), "Date_dd"), QStringLiteral("10"));
    };
    Enter("Date_mm");
    // Digits and minus signs pass the check for letters, so this text fails only in the
    // conversion, which keeps it in the field.
    Type(QStringLiteral("1-"));
    Press(Qt::Key_Return);
    givenBack(1);
    Press(Qt::Key_Tab);
    givenBack(2);
    QTest::mouseClick(Field(Main(), QStringLiteral("Date_dd")), Qt::LeftButton);
    givenBack(3);

    // A page change goes on; coming back leads to the month again.
    Press(Qt::Key_F12);
    // The fourth message comes while the page is changing. Here the focus is not given back, as
    // the month lies on the page being left.
    QCOMPARE(dialogs.Asked().size(), std::size_t{4});
    QCOMPARE(FocusedName(), QStringLiteral("Hinmei1"));
    Press(Qt::Key_F11);
    givenBack(5);

    // Overwriting stops at the month too.
    Press(Qt::Key_S, Qt::ControlModifier);
    givenBack(6);

    // Put right, the month is taken and the day checked against it.
    Type(QStringLiteral("5"));
    Press(Qt::Key_Return);
    QCOMPARE(FocusedName(), QStringLiteral("Date_dd"));
    QCOMPARE(Head().Date_mm.str(), std::string(" 5"));
    QCOMPARE(dialogs.Asked().size(), std::size_t{6});
}

// The same day and year give different results by era. Without one, year 6 has no 29 February
// since 6 is not divisible by four, while 令和6年 is 2024 and has one.
void AddressPageTest::dayCheckCountsTheYearInTheEra_data() {
    QTest::addColumn<QString>("era");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("day");
    QTest::addColumn<QString>("shownDay");
    QTest::newRow("令和6年 (2024) has a 29th") << "令和"
                                               << "6"
                                               << "29"
                                               << "29";
    QTest::newRow("令和8年 (2026) has none") << "令和"
                                             << "8"
                                             << "29"
                                             << "28";
    // 2000 is a century year but divisible by 400, so February has 29 days and day 30 is cut to
    // that.
    QTest::newRow("平成12年 (2000) has a 29th") << "平成"
                                                << "12"
                                                << "30"
                                                << "29";
    QTest::newRow("no era: every fourth year") << ""
                                               << "8"
                                               << "30"
                                               << "29";
    QTest::newRow("no era, year 6") << ""
                                    << "6"
                                    << "29"
                                    << "28";
}

void AddressPageTest::dayCheckCountsTheYearInTheEra() {
    QFETCH(QString, era);
    QFETCH(QString, year);
    QFETCH(QString, day);
    QFETCH(QString, shownDay);
    // The era caption feeds the day check, so it has to be set before the date is typed. The
    // second caption plays no part in the expected day.
    Main().Address()->SetEraLabels(FromQt(era).value(), Sj("御中"));
    Enter("Date_yy");
    for (const QString& part : {year, QStringLiteral("2"), day}) {
        Type(part);
        Press(Qt::Key_Return);
    }
    QCOMPARE(FocusedName(), QStringLiteral("Yubin"));
    QCOMPARE(Text(Main(), "Date_dd"), shownDay);
    QCOMPARE(ToQt(Head().Date_dd), shownDay);
}

// Letters give the integer message and leave blanks; a text of digits and
// minus signs that is no integer gives the conversion error and stays. Either
// way the part has the focus again with its text selected.
void AddressPageTest::datePartCanBeTypedOverAfterTheIntegerMessage_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("selected");
    const struct {
        const char* name;
        const char* next;
    } parts[] = {{"Date_yy", "Date_mm"}, {"Date_mm", "Date_dd"}, {"Date_dd", "Yubin"}};
    // Three parts with three texts each make nine rows. The column "next" differs by part, because
    // a corrected value must lead on to the following field.
    for (const auto& part : parts) {
        // The selected text is two blanks, since the letter has been removed by then.
        QTest::addRow("%s, letter", part.name) << part.name << part.next << "a"
                                               << "[a]は整数値ではありません"
                                               << "  ";
        for (const char* typed : {"1-", "-"})
            QTest::addRow("%s, %s", part.name, typed)
                << part.name << part.next << typed
                << QStringLiteral("'%1' は有効な整数値ではありません。").arg(typed) << typed;
    }
}

void AddressPageTest::datePartCanBeTypedOverAfterTheIntegerMessage() {
    QFETCH(QString, name);
    QFETCH(QString, next);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, selected);
    ScriptedDialogs dialogs({Answer(ModalResult::Yes)});
    Field(Main(), name)->setFocus(Qt::TabFocusReason);
    Type(typed);
    Press(Qt::Key_Return);
    QCOMPARE(dialogs.AskedTexts(), QStringList{message});
    QCOMPARE(dialogs.Asked()[0].icon, MsgIcon::Error);
    QCOMPARE(FocusedName(), name);
    // The selection is what lets the next digit replace the rejected text. Without it the 5 would
    // be added to "1-" or refused by the limit of two bytes.
    QCOMPARE(Field(Main(), name)->selectedText(), selected);
    Type(QStringLiteral("5"));
    QCOMPARE(Text(Main(), name), QStringLiteral("5"));
    Press(Qt::Key_Return);
    QCOMPARE(FocusedName(), next);
    // Leaving the part shows the accepted digit right-aligned again, and the single message proves
    // that the second try was silent.
    QCOMPARE(Text(Main(), name), QStringLiteral(" 5"));
    QCOMPARE(dialogs.Asked().size(), std::size_t{1});
}

// The hyphen goes after the third digit when seven or five digits are given: 1234567 becomes
// 123-4567 and 12345 becomes 123-45. Text that already has the hyphen stays as it is.
void AddressPageTest::postalCode_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("7 digits") << "1234567"
                              << "123-4567";
    QTest::newRow("with hyphen") << "123-4567"
                                 << "123-4567";
    QTest::newRow("5 digits") << "12345"
                              << "123-45";
    // Three digits are padded with three blanks to six characters.
    QTest::newRow("3 digits") << "123"
                              << "123   ";
    QTest::newRow("leading zero") << "060-0001"
                                  << "060-0001";
    // A blank in the hyphen's place is turned into the hyphen.
    QTest::newRow("blank between") << "100 0001"
                                   << "100-0001";
    // Four digits fit neither form and are left as typed, without a message.
    QTest::newRow("4 digits") << "1234"
                              << "1234";
    // Zeros or hyphens alone count as no postal code, so the field and the record become empty.
    QTest::newRow("all zeros") << "0000000"
                               << "";
    QTest::newRow("hyphens only") << "--------"
                                  << "";
}

void AddressPageTest::postalCode() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    Enter("Yubin");
    Type(typed);
    Press(Qt::Key_Return);
    QCOMPARE(FocusedName(), QStringLiteral("Atena1"));
    QCOMPARE(Text(Main(), "Yubin"), shown);
    QCOMPARE(ToQt(Head().Yubin), shown);
}

void AddressPageTest::fullWidthPostalCodeAndDateFromAnInputMethodLeftOn() {
    ScriptedDialogs dialogs; // no message
    Enter("Date_mm");
    CommitIme(QStringLiteral("１２"));
    Press(Qt::Key_Return);
    QCOMPARE(Head().Date_mm.str(), std::string("12"));
    Enter("Yubin");
    // In code page 932 these eight characters take sixteen bytes, while the field holds eight.
    // They have to be narrowed before the limit is applied; otherwise only "１００－" would fit.
    CommitIme(QStringLiteral("１００－０００１"));
    Press(Qt::Key_Return);
    QCOMPARE(Text(Main(), "Yubin"), QStringLiteral("100-0001"));
    QCOMPARE(Head().Yubin.str(), std::string("100-0001"));
    QCOMPARE(dialogs.Asked().size(), std::size_t{0});
}

void AddressPageTest::memoKeepsThreeLinesOf64Bytes_data() {
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QStringList>("lines");
    // Lines beyond the third are dropped and not joined to it.
    QTest::newRow("five lines") << QStringLiteral("一\n二\n三\n四\n五")
                                << QStringList{"一", "二", "三"};
    // The 16 bytes beyond the limit are lost; they do not run on into the second line.
    QTest::newRow("80 bytes") << QString(80, QLatin1Char('x'))
                              << QStringList{QString(64, QLatin1Char('x')), "", ""};
    // Each of these characters takes two bytes, so 40 make 80 bytes and 32 fill the 64. The limit
    // is counted in bytes but the cut falls between characters.
    QTest::newRow("full-width text cut whole")
        << QString(40, QChar(0x3042)) << QStringList{QString(32, QChar(0x3042)), "", ""};
}

void AddressPageTest::memoKeepsThreeLinesOf64Bytes() {
    QFETCH(QString, pasted);
    QFETCH(QStringList, lines);
    Enter("Biko1");
    Press(Qt::Key_Delete, Qt::ControlModifier);
    // Emptying leaves three blank lines, so the cursor is put on the first one before pasting.
    Memo()->moveCursor(QTextCursor::Start);
    QGuiApplication::clipboard()->setText(pasted);
    Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Memo()->toPlainText().split(QLatin1Char('\n')).mid(0, 3).join(QLatin1Char('|')),
             lines.join(QLatin1Char('|')));
    // The memo is wide enough that a line of 64 bytes shows as one line.
    QApplication::processEvents();
    QCOMPARE(Memo()->document()->firstBlock().layout()->lineCount(), 1);
    // Leaving the memo copies its lines into the three entries of Biko1 in the header.
    Press(Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(FocusedName(), QStringLiteral("Biko2"));
    for (int i = 0; i < 3; ++i)
        QCOMPARE(ToQt(Head().Biko1[static_cast<std::size_t>(i)]), lines[i]);
}

void AddressPageTest::enterAtTheEndOfTheThirdMemoLineDoesNothing() {
    Enter("Biko1");
    Press(Qt::Key_Delete, Qt::ControlModifier);
    Memo()->moveCursor(QTextCursor::Start);
    Type(QStringLiteral("a"));
    Press(Qt::Key_Return);
    // The break makes a fourth line of the three shown; the one at the end
    // goes again, and the cursor is on the second line.
    QCOMPARE(Memo()->toPlainText(), QStringLiteral("a\n\n"));
    // Block numbers count from 0, so 1 is the second line.
    QCOMPARE(Memo()->textCursor().blockNumber(), 1);
    Memo()->setPlainText(QStringLiteral("a\nb\nc"));
    Memo()->moveCursor(QTextCursor::End);
    // All three lines hold text now, so there is no empty last line to give up and the break is
    // refused.
    Press(Qt::Key_Return);
    QCOMPARE(Memo()->toPlainText(), QStringLiteral("a\nb\nc"));
    // The d lands after the c, so the refused break has not moved the cursor either.
    Type(QStringLiteral("d"));
    QCOMPARE(Memo()->toPlainText(), QStringLiteral("a\nb\ncd"));
}

void AddressPageTest::ctrlDeleteEmptiesTheFieldOrTheWholeMemo() {
    Enter("Atena1");
    CommitIme(QStringLiteral("東京"));
    QCOMPARE(Text(Main(), "Atena1"), QStringLiteral("東京"));
    Press(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(Text(Main(), "Atena1"), QString());

    Enter("Biko1");
    Memo()->setPlainText(QStringLiteral("a\nb\nc"));
    // The memo has to be left once so that the record holds "c"; otherwise its being empty at the
    // end would prove nothing.
    Press(Qt::Key_Down, Qt::ControlModifier);
    QCOMPARE(Head().Biko1[2].str(), std::string("c"));
    Press(Qt::Key_Up, Qt::ControlModifier);
    QCOMPARE(FocusedName(), QStringLiteral("Biko1"));
    Press(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(Memo()->toPlainText(), QStringLiteral("\n\n"));
    Press(Qt::Key_Up, Qt::ControlModifier);
    for (const auto& line : Head().Biko1)
        QCOMPARE(line.str(), std::string());
}

void AddressPageTest::memoRefusesCharactersOutsideCodePage932() {
    Enter("Biko1");
    Memo()->setPlainText(QStringLiteral("a\nb"));
    Memo()->moveCursor(QTextCursor::End);
    // The pasted text mixes a letter the code page has with a character it lacks. The whole paste
    // is refused, so not even the c arrives.
    QGuiApplication::clipboard()->setText(QStringLiteral("c\U0001F600"));
    Press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(Memo()->toPlainText(), QStringLiteral("a\nb"));
    Type(QStringLiteral("c"));
    QCOMPARE(Memo()->toPlainText(), QStringLiteral("a\nbc"));
}

// Limits are in bytes. The input method has three states here: off for the date and postal code,
// allowed but not opened for Seiri and K_code, and opened on entry for the other text fields.
void AddressPageTest::fieldsTakeTheirByteLimitsAndInputMethod_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("limit");
    QTest::addColumn<bool>("imeEnabled");
    QTest::addColumn<bool>("imeOpen");
    const auto row = [](const char* name, int limit, bool enabled, bool open) {
        QTest::newRow(name) << QString::fromLatin1(name) << limit << enabled << open;
    };
    row("Seiri", 8, true, false);
    row("Date_yy", 2, false, false);
    row("Date_mm", 2, false, false);
    row("Date_dd", 2, false, false);
    row("Yubin", 8, false, false);
    row("Atena1", 32, true, true);
    row("Atena2", 32, true, true);
    row("Simei", 28, true, true);
    row("Kijitu", 30, true, true);
    row("Nonyu", 30, true, true);
    row("Siharai", 30, true, true);
    row("Yukou", 30, true, true);
    row("Biko2", 64, true, true);
    row("K_code", 8, true, false);
}

void AddressPageTest::fieldsTakeTheirByteLimitsAndInputMethod() {
    QFETCH(QString, name);
    QFETCH(int, limit);
    QFETCH(bool, imeEnabled);
    QFETCH(bool, imeOpen);
    ByteEdit* field = Field(Main(), name);
    field->setFocus(Qt::TabFocusReason);
    // The blanks a date part shows are removed first, so that only the typed digits count.
    field->clear();
    // Three digits more than fit are typed, for example eleven for a limit of 8; a digit takes one
    // byte, so exactly the limit must remain.
    Type(QString(limit + 3, QLatin1Char('1')));
    QCOMPARE(int(field->Bytes().size()), limit);
    QCOMPARE(field->testAttribute(Qt::WA_InputMethodEnabled), imeEnabled);
    QCOMPARE(field->Ime() == ImeMode::Open, imeOpen);
}

void AddressPageTest::leavingCopiesIntoTheHeaderAndShowHeaderShowsIt() {
    Type(QStringLiteral("K-1"));
    Press(Qt::Key_Return);
    QCOMPARE(Head().K_code.str(), std::string("K-1"));
    Enter("Simei");
    CommitIme(QStringLiteral("山田太郎"));
    // An input-method commit changes the field alone; the record waits until the field is left.
    QCOMPARE(Head().Simei.str(), std::string()); // not yet left
    Press(Qt::Key_Return);
    QCOMPARE(Head().Simei.str(), Sj("山田太郎"));

    Head().Atena2 = Sj("二行目");
    Head().Biko1[1] = Sj("備考２");
    Main().Address()->ShowHeader();
    QCOMPARE(Text(Main(), "Atena2"), QStringLiteral("二行目"));
    // The memo is rebuilt from all three entries, so the empty first and third keep their line
    // breaks.
    QCOMPARE(Memo()->toPlainText(), QStringLiteral("\n備考２\n"));
}

void AddressPageTest::openingTheMenuByKeyIsNoLeaving() {
    ScriptedDialogs dialogs({Answer(ModalResult::Yes)});
    Enter("Date_mm");
    Type(QStringLiteral("ab"));
    Press(Qt::Key_F, Qt::AltModifier);
    QWidget* menu = QApplication::activePopupWidget();
    QVERIFY(menu);
    QCOMPARE(menu->objectName(), QStringLiteral("FileGrp"));
    // The key goes to the menu itself, because an open popup takes the keys and not the field
    // behind it.
    QTest::keyClick(menu, Qt::Key_Escape);
    if (Focused() && Focused() != Field(Main(), QStringLiteral("Date_mm")))
        Press(Qt::Key_Escape); // the menu bar gives the focus back
    QCOMPARE(FocusedName(), QStringLiteral("Date_mm"));
    QVERIFY(dialogs.Asked().empty());
    // The letters are still there: neither opening nor closing the menu ran the check that would
    // have blanked them.
    QCOMPARE(Text(Main(), "Date_mm"), QStringLiteral("ab"));

    Press(Qt::Key_Return); // leaving checks the month now
    QCOMPARE(dialogs.AskedTexts(), QStringList{QStringLiteral("[ab]は整数値ではありません")});
    QCOMPARE(FocusedName(), QStringLiteral("Date_mm"));
}

void AddressPageTest::labelsAndEraCaptions() {
    QStringList captions;
    // The search goes through all levels of children, so a label inside a nested container counts
    // too.
    for (const QLabel* label : Main().Address()->findChildren<QLabel*>())
        captions << label->text();
    for (const char* caption :
         {"Ｎｏ", "年", "月", "日", "〒", "宛　名", "受渡期日", "納入場所", "支払条件", "有効期限",
          "備考", "(明細)", "(合計)", "客先ｺｰﾄﾞ", "(左記４項目は見積のみ有効)"})
        QVERIFY2(captions.contains(QString::fromUtf8(caption)), caption);
    // The first argument goes to the label Gengo and the second to Keisyo.
    Main().Address()->SetEraLabels(Sj("平成"), Sj("御中"));
    QCOMPARE(Main().findChild<QLabel*>(QStringLiteral("Gengo"))->text(), QStringLiteral("平成"));
    QCOMPARE(Main().findChild<QLabel*>(QStringLiteral("Keisyo"))->text(), QStringLiteral("御中"));
}

// The class is declared in a source file, so its moc output has to be included after it for the
// slots to be found.
KESTRIN_WIDGET_TEST_MAIN(AddressPageTest)
#include "AddressPageTest.moc"

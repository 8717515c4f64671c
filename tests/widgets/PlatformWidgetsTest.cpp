// The Qt side of the platform layer: byte-limited edits, code page 932 at the
// widget boundary, focus leaving, and message boxes.
#include "TestFiles.h"
#include "WidgetTestSupport.h"

#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/Paths.h"
#include "ui/platform/ByteEdit.h"
#include "ui/platform/FocusTracker.h"
#include "ui/platform/HelpWindow.h"
#include "ui/platform/KestrinApp.h"
#include "ui/platform/MenuKeys.h"
#include "ui/platform/QtText.h"
#include "ui/platform/RadioTabStop.h"

#include <QClipboard>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

using namespace kestrintest;

// Drives ByteEdit, the focus tracker, message boxes, the help window, menus and radio groups
// through real Qt events and compares what each ends up holding. Qt Test runs the private slots in
// turn, and a slot whose name ends in _data fills the table for the test of the same name, which
// then runs once per row. Field tests build a window, deliver text by some route and compare the
// text, the cursor and the CP932 bytes. Focus, the active window, the clipboard, the dialog script
// and the HelpWindow instance are shared by the whole process. That is why tests using the help
// window call Quit() and why several results are saved before they are compared.
class PlatformWidgetsTest final : public QObject {
    Q_OBJECT

  private slots:
    // The pairing goes by name alone: renaming a test without its _data slot leaves the test
    // without rows, and its QFETCH then finds no data.
    void typingStopsAtTheByteLimit_data();
    void typingStopsAtTheByteLimit();
    void characterOutsideCodePage932IsRefused();
    void yenSignAndBackslashStoreAsByte5C();
    void combiningSoundMarkIsComposedBeforeEncoding();
    void setBytesShowsALongerTextWhole();
    void inputMethodModes();
    void disabledInputMethodIsRefusedByTheField_data();
    void disabledInputMethodIsRefusedByTheField();
    void halfWidthFieldTurnsFullWidthAsciiHalf_data();
    void halfWidthFieldTurnsFullWidthAsciiHalf();
    void whatDoesNotFitIsCutOnACharacterBoundary_data();
    void whatDoesNotFitIsCutOnACharacterBoundary();
    void paddedNumberStaysWithinItsLimitWhateverTheSelection_data();
    void paddedNumberStaysWithinItsLimitWhateverTheSelection();
    void fieldOfBlanksTakesWhatIsTyped_data();
    void fieldOfBlanksTakesWhatIsTyped();
    void undoBringsBackWhatTheFieldHeld_data();
    void undoBringsBackWhatTheFieldHeld();
    void wholeSelectionStaysWhenTheProgramSetsTheText();
    void leavingRunsOnlyForFocusWithinTheWindow();
    void messageBoxesHaveJapaneseButtons();
    void errorInARepeatingButtonsPressEndsThePress();
    void messageOnLeavingEndsTheClickThatLeft();
    void scriptRecordsAndAnswers();
    void commasOfAnAmountDoNotCount_data();
    void commasOfAnAmountDoNotCount();
    void helpKeywordReading_data();
    void helpKeywordReading();
    void helpContentsFollowTheBook();
    void everyHelpKeywordInKanjiHasItsReading();
    void helpKeywordsInReadingOrder();
    void helpKeywordsAreFoundByTheirReading();
    void documentsFolderFromTheDesktopsUserDirs();
    void helpWindowClosesWithEscOrCtrlW_data();
    void helpWindowClosesWithEscOrCtrlW();
    void fullWidthMnemonicTakesItsHalfWidthKey_data();
    void fullWidthMnemonicTakesItsHalfWidthKey();
    void everyCharacterOfTheProgramFontLeavesInk();
    void tabReachesARadioGroupAtItsCheckedButton();
    void arrowKeyChecksTheRadioButtonItReaches_data();
    void arrowKeyChecksTheRadioButtonItReaches();
};

// Limits count CP932 bytes, not characters: ASCII and half-width kana take one byte, kana and
// kanji two.
void PlatformWidgetsTest::typingStopsAtTheByteLimit_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    QTest::newRow("ascii") << 4 << "123456"
                           << "1234";
    QTest::newRow("full-width") << 4 << "あいう"
                                << "あい";
    // あい fills 4 of the 5 bytes. う needs two, so the last byte stays unused instead of taking half
    // a character.
    QTest::newRow("odd limit leaves no half") << 5 << "あいう"
                                              << "あい";
    // 1 + 2 + 2 bytes reach the limit of 5 exactly, so the closing b is refused.
    QTest::newRow("mixed") << 5 << "aあいb"
                           << "aあい";
    QTest::newRow("half-width kana one byte") << 3 << "ｱｲｳｴ"
                                              << "ｱｲｳ";
}

void PlatformWidgetsTest::typingStopsAtTheByteLimit() {
    QFETCH(int, limit);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QWidget window;
    ByteEdit edit("Field", 0, limit, ImeMode::Open, &window);
    window.show();
    edit.setFocus();
    TypeText(&edit, typed);
    QCOMPARE(edit.text(), kept);
    // The bound is checked again on the encoded bytes, because text() counts UTF-16 units: あい has
    // size 2 there but 4 in Bytes().
    QCOMPARE(static_cast<int>(edit.Bytes().size()) <= limit, true);
}

// The limit of 40 is far above the 4 bytes of 山田, so only the missing code can be what keeps the
// other two characters out.
void PlatformWidgetsTest::characterOutsideCodePage932IsRefused() {
    QWidget window;
    ByteEdit edit("Field", 0, 40, ImeMode::Open, &window);
    window.show();
    edit.setFocus();
    TypeText(&edit, QStringLiteral("山"));
    // Both refused characters lie above U+FFFF and are surrogate pairs in a QString, so a refusal
    // has to drop both halves together.
    TypeText(&edit, QStringLiteral("\U0001F600")); // an emoji
    TypeText(&edit, QStringLiteral("\U00020BB7")); // 𠮷
    // Typing goes on after a refusal: the next character is admitted right behind 山.
    TypeText(&edit, QStringLiteral("田"));
    QCOMPARE(edit.text(), QStringLiteral("山田"));
    QCOMPARE(edit.Bytes(), Sj("山田"));
}

void PlatformWidgetsTest::yenSignAndBackslashStoreAsByte5C() {
    QWidget window;
    ByteEdit edit("Field", 0, 10, ImeMode::Closed, &window);
    window.show();
    edit.setFocus();
    TypeText(&edit, QStringLiteral("\\1¥2"));
    // The literal is split because a hex escape swallows every hex digit after it: "\x5C1" would
    // be read as one escape. The typed \1¥2 gives the four bytes 5C 31 5C 32.
    QCOMPARE(edit.Bytes(), std::string("\x5C"
                                       "1\x5C"
                                       "2"));
    // The way back is not symmetric. Byte 5C is shown as ¥ whichever of the two characters was
    // typed, so a backslash returns from storage as a yen sign.
    edit.SetBytes("\x5C"
                  "500");
    QCOMPARE(edit.text(), QStringLiteral("¥500"));
}

// U+3099 has no code of its own in code page 932, so か followed by it can be encoded only after
// being composed to が, one character of two bytes.
void PlatformWidgetsTest::combiningSoundMarkIsComposedBeforeEncoding() {
    QCOMPARE(FromQt(QStringLiteral("か\u3099")), std::optional<std::string>(Sj("が")));
    QCOMPARE(Cp932Length(QStringLiteral("か\u3099")), 2);
    // A length of -1 means the text cannot be encoded. It is not a size, so it has to be tested
    // for before any sum or comparison with a limit.
    QCOMPARE(Cp932Length(QStringLiteral("\U0001F600")), -1);
}

// "1,234" is 5 bytes in a field limited to 4. The limit binds what the user enters; text set by
// the program is shown uncut, so stored values are not shortened by being displayed.
void PlatformWidgetsTest::setBytesShowsALongerTextWhole() {
    ByteEdit edit("Suryo1", 202, 4, ImeMode::Disabled);
    edit.SetBytes("1,234");
    QCOMPARE(edit.text(), QStringLiteral("1,234"));
    QCOMPARE(edit.Tag(), 202);
    QCOMPARE(edit.objectName(), QStringLiteral("Suryo1"));
}

// Open and Closed both leave the input method available, and Closed only adds a hint for Latin
// letters. Disabled alone clears the widget attribute, which shuts the input method out.
void PlatformWidgetsTest::inputMethodModes() {
    ByteEdit open("A", 0, 8, ImeMode::Open);
    ByteEdit closed("B", 0, 8, ImeMode::Closed);
    ByteEdit disabled("C", 0, 8, ImeMode::Disabled);
    QVERIFY(open.testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(!open.inputMethodHints().testFlag(Qt::ImhPreferLatin));
    QVERIFY(closed.testAttribute(Qt::WA_InputMethodEnabled));
    QVERIFY(closed.inputMethodHints().testFlag(Qt::ImhPreferLatin));
    QVERIFY(!disabled.testAttribute(Qt::WA_InputMethodEnabled));
}

namespace {

// How text arrives in a field: typed keys, a paste, an input-method commit
// alone or after the text was composed in the field, a drop at its end.
enum class Arrival { Typed, Pasted, Committed, Composed, Dropped };

// Sends text to the field as the events Qt would deliver for the user's action, so it passes the
// field's own admission code instead of a setter. The tables carry Arrival as an int, and the
// tests cast it back before calling this.
void Deliver(ByteEdit* edit, Arrival arrival, const QString& text) {
    switch (arrival) {
    case Arrival::Typed:
        TypeText(edit, text);
        break;
    case Arrival::Pasted:
        // Replaces the clipboard of the whole process, so no test can count on what an earlier one
        // left there.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case Arrival::Composed: {
        // Composing text is shown in the field but is not part of text(). QLineEdit removes a
        // selection as soon as composing starts, so by the time of the commit the selected text is
        // already gone, unlike in the Committed case.
        QInputMethodEvent compose(text, {});
        QApplication::sendEvent(edit, &compose);
        // A default event has an empty preedit string, so this one event both ends the composition
        // and inserts the committed text.
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
        break;
    }
    case Arrival::Committed: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(edit, &commit);
        break;
    }
    case Arrival::Dropped: {
        QMimeData data;
        data.setText(text);
        const QPoint end(edit->width() - 3, edit->height() / 2);
        QDragEnterEvent enter(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        QDropEvent drop(end, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit, &drop);
        break;
    }
    }
}

// A shown field with the focus, holding `initial` with `selected` characters
// selected from `start` (the cursor at `start` when none are).
struct FocusedField {
    // The start text goes in through SetBytes, not by typing, so it may exceed the limit, as the
    // padded numbers do. It must be encodable, because value() throws on an empty optional. Keys
    // then place the cursor: Home, `start` times Right, then `selected` times Shift+Right, which
    // leaves the cursor at the right end of the selection.
    FocusedField(int limit, ImeMode ime, const QString& initial, int start, int selected)
        : edit("Field", 0, limit, ime, &window) {
        window.show();
        QApplication::setActiveWindow(&window);
        edit.setFocus();
        edit.SetBytes(FromQt(initial).value());
        QTest::keyClick(&edit, Qt::Key_Home);
        for (int i = 0; i < start; ++i)
            QTest::keyClick(&edit, Qt::Key_Right);
        for (int i = 0; i < selected; ++i)
            QTest::keyClick(&edit, Qt::Key_Right, Qt::ShiftModifier);
    }
    // Keep `window` before `edit`. Members are built in this order, and edit takes &window as its
    // parent. They are destroyed in reverse, so edit leaves its parent before the window would
    // delete its children; the other order would delete a member that was never allocated with
    // new.
    QWidget window;
    ByteEdit edit;
};

} // namespace

// The mode travels through the table as an int and is cast back to ImeMode in the test.
void PlatformWidgetsTest::disabledInputMethodIsRefusedByTheField_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("open") << int(ImeMode::Open) << true;
    QTest::newRow("closed") << int(ImeMode::Closed) << true;
    QTest::newRow("disabled") << int(ImeMode::Disabled) << false;
}

void PlatformWidgetsTest::disabledInputMethodIsRefusedByTheField() {
    QFETCH(int, mode);
    QFETCH(bool, enabled);
    FocusedField field(8, static_cast<ImeMode>(mode), QString(), 0, 0);
    QVERIFY(field.edit.hasFocus());
    // What the platform's input context asks the focused field.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QApplication::sendEvent(&field.edit, &query);
    QCOMPARE(query.value(Qt::ImEnabled).toBool(), enabled);
    QCOMPARE(field.edit.testAttribute(Qt::WA_InputMethodEnabled), enabled);
    // Plain key events do not go through the input method, so digits arrive in all three modes.
    QTest::keyClicks(&field.edit, QStringLiteral("120"));
    QCOMPARE(field.edit.text(), QStringLiteral("120"));

    // A field switched to another mode answers at once.
    field.edit.SetIme(enabled ? ImeMode::Disabled : ImeMode::Open);
    // A fresh event is used so that the answer to the first query cannot be mistaken for the
    // second.
    QInputMethodQueryEvent again(Qt::ImEnabled);
    QApplication::sendEvent(&field.edit, &again);
    QCOMPARE(again.value(Qt::ImEnabled).toBool(), !enabled);
}

// A disabled input method can still be bypassed by a commit or a paste, so the field itself turns
// full-width ASCII into half-width. The rows fix the order: first turn half, then apply the byte
// limit.
void PlatformWidgetsTest::halfWidthFieldTurnsFullWidthAsciiHalf_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("arrival");
    QTest::addColumn<QString>("arrived");
    QTest::addColumn<QString>("kept");
    const int disabled = int(ImeMode::Disabled);
    // As they arrive the four digits are 8 bytes, twice the limit. Turned half they are 4 and all
    // fit.
    QTest::newRow("quantity committed") << 4 << disabled << int(Arrival::Committed) << "１２３４"
                                        << "1234";
    QTest::newRow("offset typed") << 5 << disabled << int(Arrival::Typed) << "５．５"
                                  << "5.5";
    // Sixteen bytes arrive and exactly 8 remain. The full-width hyphen is turned along with the
    // digits.
    QTest::newRow("postal code pasted")
        << 8 << disabled << int(Arrival::Pasted) << "１００－０００１"
        << "100-0001";
    // The ideographic space U+3000 becomes an ordinary blank, and the case of the letters is kept.
    QTest::newRow("letters and ideographic space")
        << 8 << disabled << int(Arrival::Committed) << "ａＢ　ｃ"
        << "aB c";
    // Shows the order of the steps: cutting first would leave only ３ in the 2 bytes and give "3",
    // while turning first gives "31".
    QTest::newRow("cut after turning half") << 2 << disabled << int(Arrival::Committed) << "３１２"
                                            << "31";
    // あ has no ASCII form and is neither turned nor refused, so the text takes 1 + 2 bytes.
    QTest::newRow("kana stay as they are") << 8 << disabled << int(Arrival::Committed) << "１あ"
                                           << "1あ";
    // The conversion depends on the mode: in an open field the same kind of digits stay full-width
    // and take 6 of the 8 bytes.
    QTest::newRow("open field keeps full-width")
        << 8 << int(ImeMode::Open) << int(Arrival::Committed) << "１００"
        << "１００";
}

void PlatformWidgetsTest::halfWidthFieldTurnsFullWidthAsciiHalf() {
    QFETCH(int, limit);
    QFETCH(int, mode);
    QFETCH(int, arrival);
    QFETCH(QString, arrived);
    QFETCH(QString, kept);
    FocusedField field(limit, static_cast<ImeMode>(mode), QString(), 0, 0);
    Deliver(&field.edit, static_cast<Arrival>(arrival), arrived);
    QCOMPARE(field.edit.text(), kept);
    // The cursor counts characters of the text as kept, not as it arrived, so it must be set after
    // both turning and cutting.
    QCOMPARE(field.edit.cursorPosition(), int(kept.size()));
}

// The room for new text is the limit less the bytes that stay, and selected text does not stay.
// What arrives is taken from its start for as long as whole characters fit, and the cursor ends
// behind the last one taken.
void PlatformWidgetsTest::whatDoesNotFitIsCutOnACharacterBoundary_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("arrival");
    QTest::addColumn<QString>("arrived");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<int>("cursor");
    const int commit = int(Arrival::Committed);
    const int paste = int(Arrival::Pasted);
    // Six bytes are held and two are free, so た goes in and ちつ is dropped.
    QTest::newRow("commit with 2 bytes left") << 8 << "abcdef" << 6 << 0 << commit << "たちつ"
                                              << "abcdefた" << 7;
    // One free byte cannot hold た, so nothing goes in and the cursor stays where it was.
    QTest::newRow("commit with 1 byte left keeps nothing")
        << 7 << "abcdef" << 6 << 0 << commit << "たちつ"
        << "abcdef" << 6;
    // Replacing "cd" frees 2 bytes in a full field: ab, た and ef make 2 + 2 + 2 = 6.
    QTest::newRow("commit over a selection") << 6 << "abcdef" << 2 << 2 << commit << "たちつ"
                                             << "abたef" << 3;
    // The result must match the plain commit even though the selection is gone before the commit
    // comes.
    QTest::newRow("composed over a selection")
        << 6 << "abcdef" << 2 << 2 << int(Arrival::Composed) << "たちつ"
        << "abたef" << 3;
    QTest::newRow("paste into an empty field") << 5 << "" << 0 << 0 << paste << "あいうえお"
                                               << "あい" << 2;
    // Four bytes are free: xyz takes three and あ needs two, so the paste ends at z. The b behind
    // the cursor is kept, and the cursor lands at 1 + 3 = 4.
    QTest::newRow("paste in the middle") << 6 << "ab" << 1 << 0 << paste << "xyzあ"
                                         << "axyzb" << 4;
    // With everything selected the whole limit of 6 bytes is free, which is three kanji.
    QTest::newRow("paste over a selection")
        << 6 << "abcdef" << 0 << 6 << paste << "山田商店株式会社"
        << "山田商" << 3;
    // There is plenty of room here, yet 田 is dropped too. One paste is cut at the first character
    // that cannot be encoded, whereas separately typed characters are judged one by one.
    QTest::newRow("paste stops at a character code page 932 lacks")
        << 40 << "" << 0 << 0 << paste << "山\U0001F600田"
        << "山" << 1;
}

void PlatformWidgetsTest::whatDoesNotFitIsCutOnACharacterBoundary() {
    QFETCH(int, limit);
    QFETCH(QString, initial);
    QFETCH(int, start);
    QFETCH(int, selected);
    QFETCH(int, arrival);
    QFETCH(QString, arrived);
    QFETCH(QString, kept);
    QFETCH(int, cursor);
    FocusedField field(limit, ImeMode::Open, initial, start, selected);
    // Checks the setup first: if the selection were not as the row says, the results below would
    // prove nothing.
    QCOMPARE(field.edit.selectedText().size(), selected);
    Deliver(&field.edit, static_cast<Arrival>(arrival), arrived);
    QCOMPARE(field.edit.text(), kept);
    QCOMPARE(field.edit.cursorPosition(), cursor);
    QVERIFY(int(field.edit.Bytes().size()) <= limit);
}

// The field is limited to 4 but starts with text padded to 6. Leading blanks do not use up the
// limit, and an edit that would leave more than four digits is refused whole, so the padding stays
// as well.
void PlatformWidgetsTest::paddedNumberStaysWithinItsLimitWhateverTheSelection_data() {
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Typing over both blanks would give "51234", five digits, so the text stays as it was, blanks
    // included.
    QTest::newRow("over the leading blanks") << "  1234" << 0 << 2 << "5"
                                             << "  1234";
    QTest::newRow("over one leading blank") << "  1234" << 1 << 1 << "5"
                                            << "  1234";
    // Here a digit goes as well: the blank and the 1 are replaced by 5, leaving 5234 behind one
    // blank, which is four digits.
    QTest::newRow("over a blank and a digit") << "  1234" << 1 << 2 << "5"
                                              << " 5234";
    QTest::newRow("before the blanks") << "  1234" << 0 << 0 << "5"
                                       << "  1234";
    // Replacing the comma would turn 1,234 into 15234, again one digit too many.
    QTest::newRow("over a separator") << "1,234" << 1 << 1 << "5"
                                      << "1,234";
    // The five blanks alone are longer than the limit, yet four digits are taken behind them and
    // only 5 and 6 are refused.
    QTest::newRow("into the blanks of nothing") << "     " << 5 << 0 << "123456"
                                                << "     1234";
}

void PlatformWidgetsTest::paddedNumberStaysWithinItsLimitWhateverTheSelection() {
    QFETCH(QString, initial);
    QFETCH(int, start);
    QFETCH(int, selected);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    FocusedField field(4, ImeMode::Disabled, initial, start, selected);
    QTest::keyClicks(&field.edit, typed);
    QCOMPARE(field.edit.text(), kept);
    // Measures without blanks and commas, because the text itself may be longer than 4: "  1234"
    // has six characters.
    QVERIFY(field.edit.text().trimmed().remove(QLatin1Char(',')).size() <= 4);
}

// An empty date part holds two blanks: a click into it puts the cursor among
// them, and a digit typed there replaces them.
void PlatformWidgetsTest::fieldOfBlanksTakesWhatIsTyped_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("start");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // The two blanks already fill the limit of 2, so without the replacement the 7 could not go in
    // at all.
    QTest::newRow("between the blanks") << 2 << "  " << 1 << "7"
                                        << "7";
    // The 1 replaces the blanks, and the 2 then finds one byte free behind it.
    QTest::newRow("before the blanks, two digits") << 2 << "  " << 0 << "12"
                                                   << "12";
    QTest::newRow("after the blanks, cut at the limit") << 2 << "  " << 2 << "123"
                                                        << "12";
    // Only blanks give way. In a full field with real text the typed character is refused.
    QTest::newRow("a full field keeps its text") << 2 << "ab" << 1 << "c"
                                                 << "ab";
    // With a limit of 4 the 7 fits beside both blanks, so nothing is replaced and the text becomes
    // three characters.
    QTest::newRow("blanks with room keep them") << 4 << "  " << 1 << "7"
                                                << " 7 ";
}

void PlatformWidgetsTest::fieldOfBlanksTakesWhatIsTyped() {
    QFETCH(int, limit);
    QFETCH(QString, initial);
    QFETCH(int, start);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    FocusedField field(limit, ImeMode::Open, initial, start, 0);
    QTest::keyClicks(&field.edit, typed);
    QCOMPARE(field.edit.text(), kept);
}

// Ctrl+Z after an edit that was cut or turned half-width gives back the text
// before it, and redo the edit as it was admitted; a padded number comes back
// whole.
void PlatformWidgetsTest::undoBringsBackWhatTheFieldHeld_data() {
    QTest::addColumn<int>("limit");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("initial");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("arrival");
    QTest::addColumn<QString>("arrived");
    QTest::addColumn<QString>("kept");
    const int open = int(ImeMode::Open);
    const int disabled = int(ImeMode::Disabled);
    const int paste = int(Arrival::Pasted);
    // Undo has to restore all six characters although the limit is 4, so going back must not be
    // cut the way an edit is.
    QTest::newRow("padded number typed over")
        << 4 << disabled << "  1234" << 0 << 6 << int(Arrival::Typed) << "5"
        << "5";
    QTest::newRow("paste cut at the end") << 4 << open << "ab" << 2 << 0 << paste << "cdef"
                                          << "abcd";
    // Both characters of 山田 come back in one step, although the edit removed a selection, inserted
    // text and cut it.
    QTest::newRow("paste cut over a selection")
        << 4 << open << "山田" << 0 << 2 << paste << "株式会社"
        << "株式";
    QTest::newRow("commit cut") << 8 << open << "abcdef" << 6 << 0 << int(Arrival::Committed)
                                << "たちつ"
                                << "abcdefた";
    // One undo goes straight to the empty field, without stopping at the full-width １２ that
    // arrived.
    QTest::newRow("full-width digits made half")
        << 4 << disabled << "" << 0 << 0 << int(Arrival::Committed) << "１２"
        << "12";
}

void PlatformWidgetsTest::undoBringsBackWhatTheFieldHeld() {
    QFETCH(int, limit);
    QFETCH(int, mode);
    QFETCH(QString, initial);
    QFETCH(int, start);
    QFETCH(int, selected);
    QFETCH(int, arrival);
    QFETCH(QString, arrived);
    QFETCH(QString, kept);
    FocusedField field(limit, static_cast<ImeMode>(mode), initial, start, selected);
    Deliver(&field.edit, static_cast<Arrival>(arrival), arrived);
    QCOMPARE(field.edit.text(), kept);
    // A single Ctrl+Z must be enough, so an edit and its correction have to form one undo step.
    // Two steps would show the uncut text in between.
    QTest::keyClick(&field.edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field.edit.text(), initial);
    // The key for redo differs between platforms, so the first binding Qt reports is used instead
    // of a fixed one.
    const QKeyCombination redo = QKeySequence::keyBindings(QKeySequence::Redo).value(0)[0];
    QTest::keyClick(&field.edit, redo.key(), redo.keyboardModifiers());
    QCOMPARE(field.edit.text(), kept);
}

// A program may rewrite a field just after it was entered with all its text selected. The
// selection then has to cover the new text, so that the next key still replaces it.
void PlatformWidgetsTest::wholeSelectionStaysWhenTheProgramSetsTheText() {
    FocusedField field(2, ImeMode::Disabled, QStringLiteral("ab"), 0, 2);
    field.edit.SetBytes("  ");
    QCOMPARE(field.edit.selectedText(), QStringLiteral("  "));
    // The 1 replaces the two selected blanks and the 2 is added behind it.
    QTest::keyClicks(&field.edit, QStringLiteral("12"));
    QCOMPARE(field.edit.text(), QStringLiteral("12"));

    // Part of the text selected: the new text is not.
    QTest::keyClick(&field.edit, Qt::Key_Left, Qt::ShiftModifier);
    // After typing, the cursor is at the end, so Shift+Left selected only the 2. A partial
    // selection has no counterpart in the new text and is dropped.
    field.edit.SetBytes("34");
    QVERIFY(!field.edit.hasSelectedText());
}

void PlatformWidgetsTest::leavingRunsOnlyForFocusWithinTheWindow() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new ByteEdit("First", 1, 8, ImeMode::Closed);
    auto* second = new ByteEdit("Second", 2, 8, ImeMode::Closed);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    QApplication::setActiveWindow(&window);
    int left = 0;
    int entered = 0;
    // The handlers count into local variables by reference. Both are registered before the first
    // focus change, so the zeros checked below cover every move from there on.
    focustracker::OnLeave(first, [&left] { ++left; });
    focustracker::OnEnter(second, [&entered] { ++entered; });
    first->setFocus();
    // Receiving the focus does not count as leaving.
    QCOMPARE(left, 0);

    // Another window taking the focus is not leaving; coming back is not either.
    QDialog other;
    auto* otherEdit = new ByteEdit("Other", 0, 8, ImeMode::Closed, &other);
    other.show();
    QApplication::setActiveWindow(&other);
    otherEdit->setFocus();
    QApplication::setActiveWindow(&window);
    first->setFocus();
    QCOMPARE(left, 0);
    QCOMPARE(entered, 0);

    // A real move inside the window: one Tab runs the leave handler of the first field and the
    // enter handler of the second, each once.
    QTest::keyClick(first, Qt::Key_Tab);
    QVERIFY(second->hasFocus());
    QCOMPARE(left, 1);
    QCOMPARE(entered, 1);
}

void PlatformWidgetsTest::messageBoxesHaveJapaneseButtons() {
    QStringList texts;
    // Has to be queued before ShowMessage, which does not return until the box is answered. The
    // zero timer fires inside the event loop of the box, when it is the active modal widget.
    QTimer::singleShot(0, [&texts] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QAbstractButton* button : box->buttons())
            texts << button->text();
        // Any button ends the box. Which one comes first in buttons() is not fixed here, so the
        // result below may be any of the three.
        box->buttons().first()->click();
    });
    const ModalResult result = ShowMessage(Sj("データが変更されています。保存しますか？"),
                                           MsgIcon::Warning, MsgButtons::YesNoCancel);
    QCOMPARE(texts.size(), 3);
    // The mnemonic is part of the caption: the Japanese word is followed by the letter in
    // parentheses, while the cancel button carries none.
    QVERIFY(texts.contains(QStringLiteral("はい(&Y)")));
    QVERIFY(texts.contains(QStringLiteral("いいえ(&N)")));
    QVERIFY(texts.contains(QStringLiteral("キャンセル")));
    QVERIFY(result == ModalResult::Yes || result == ModalResult::No ||
            result == ModalResult::Cancel);
}

// Holds down an auto-repeating button whose press handler fails. The error is reported in a box,
// and neither during the box nor after it may the button repeat, click or stay down.
void PlatformWidgetsTest::errorInARepeatingButtonsPressEndsThePress() {
    QWidget window;
    auto* button = new QPushButton(QStringLiteral("+"), &window);
    button->setAutoRepeat(true);
    int runs = 0;
    connect(button, &QPushButton::pressed, [&runs] {
        ++runs;
        StrToInt("1-2");
    });
    connect(button, &QPushButton::clicked, [&runs] { ++runs; }); // repeats click too
    window.show();
    // One message is expected. The spare answer is there for a second one, which would then show
    // up in the count below.
    ScriptedDialogs dialogs({Answer(ModalResult::OK), Answer(ModalResult::OK)});
    // Runs while the box is up and waits past the repeat delay, long enough for a button still
    // held down to fire again.
    dialogscript::SetWhileShown([button] { QTest::qWait(button->autoRepeatDelay() + 300); });
    QTest::mousePress(button, Qt::LeftButton);
    dialogscript::SetWhileShown({});
    // A second wait with the box gone and the mouse not yet released, since repeating could also
    // resume after the message.
    QTest::qWait(button->autoRepeatDelay() + 300);
    QTest::mouseRelease(button, Qt::LeftButton);
    QCOMPARE(dialogs.Asked().size(), std::size_t{1});
    // Both handlers add to `runs`, so the value 1 rules out a repeated press as well as a click
    // from a repeat or from the release.
    QCOMPARE(runs, 1);
    QVERIFY(!button->isDown());
}

// A click on a button that moves the focus out of a field whose check shows
// a message ends with the message, as on the desktop, where the box takes the
// release: the button is not left pressed and is not clicked.
void PlatformWidgetsTest::messageOnLeavingEndsTheClickThatLeft() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* field = new ByteEdit("Field", 0, 8, ImeMode::Open);
    auto* button = new QPushButton(QStringLiteral("記憶"));
    layout->addWidget(field);
    layout->addWidget(button);
    int clicks = 0;
    connect(button, &QPushButton::clicked, [&clicks] { ++clicks; });
    // Shows the message first and then takes the focus back. This runs in the middle of the
    // button's mouse press, because the press is what moves the focus.
    focustracker::OnLeave(field, [&] {
        ShowMessage(Sj("登録番号を確かめて下さい。"), MsgIcon::Error, MsgButtons::OK, &window);
        field->setFocus();
    });
    window.show();
    QApplication::setActiveWindow(&window);
    // Leaving counts only for focus moving within the active window, so the test waits until the
    // window really is active.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    ScriptedDialogs dialogs({Answer(ModalResult::OK)});
    // Sends press and release back to back. The box opens and is answered during the press, so the
    // release reaches the button afterwards and must find it no longer down.
    QTest::mouseClick(button, Qt::LeftButton);
    // Exactly one message: returning the focus to the field inside its own leave handler must not
    // start the check again.
    QCOMPARE(dialogs.Asked().size(), std::size_t{1});
    QCOMPARE(QApplication::focusWidget(), field);
    QVERIFY(!button->isDown());
    QCOMPARE(clicks, 0);
}

void PlatformWidgetsTest::scriptRecordsAndAnswers() {
    // Answers are used up in the order given: Retry goes to the message box, the typed text to the
    // input query.
    ScriptedDialogs dialogs({Answer(ModalResult::Retry), Typed(QStringLiteral("見積"))});
    QCOMPARE(ShowMessage(Sj("書込み禁止エラーです"), MsgIcon::Error, MsgButtons::RetryCancel),
             ModalResult::Retry);
    QCOMPARE(InputQuery(Sj("データファイルの保存"), "", ""),
             std::optional<std::string>(Sj("見積")));
    // Questions are recorded in order as Unicode, although the callers pass code page 932 bytes. A
    // message box and an input query go into the same list.
    QCOMPARE(dialogs.AskedTexts(), (QStringList{QStringLiteral("書込み禁止エラーです"),
                                                QStringLiteral("データファイルの保存")}));
    QCOMPARE(dialogs.Asked().front().buttons, MsgButtons::RetryCancel);
    // No answer left over means that each scripted one was asked for.
    QCOMPARE(dialogscript::Remaining(), std::size_t{0});
}

void PlatformWidgetsTest::commasOfAnAmountDoNotCount_data() {
    QTest::addColumn<bool>("uncounted");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("kept");
    // Nine characters but only seven digits, so it fits the limit of 8.
    QTest::newRow("a million") << true << "1,000,000"
                               << "1,000,000";
    QTest::newRow("eight digits") << true << "99,999,999"
                                  << "99,999,999";
    QTest::newRow("nine digits stop at eight") << true << "123456789"
                                               << "12345678";
    // The third comma is still admitted because it does not count. The 9 after it would be the
    // ninth digit and is refused, which leaves a trailing comma.
    QTest::newRow("digits after eight stop") << true << "99,999,999,9"
                                             << "99,999,999,";
    // By default commas use up the limit like other characters: "1,000,00" is eight bytes and the
    // last 0 is refused.
    QTest::newRow("counted where not asked") << false << "1,000,000"
                                             << "1,000,00";
}

void PlatformWidgetsTest::commasOfAnAmountDoNotCount() {
    QFETCH(bool, uncounted);
    QFETCH(QString, typed);
    QFETCH(QString, kept);
    QWidget window;
    ByteEdit edit("Zenkai", 205, 8, ImeMode::Disabled, &window);
    edit.SetCommasUncounted(uncounted);
    window.show();
    edit.setFocus();
    QTest::keyClicks(&edit, typed);
    QCOMPARE(edit.text(), kept);
}

// An entry is a word with an optional reading in full-width parentheses. Without one the word
// serves as its own reading, with katakana folded to hiragana so that sorting and searching see
// one kind of kana.
void PlatformWidgetsTest::helpKeywordReading_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("reading");
    QTest::newRow("kanji with reading") << "目次（もくじ）"
                                        << "目次"
                                        << "もくじ";
    // Blanks around the entry belong to neither the word nor the reading.
    QTest::newRow("blanks around") << " 値引き（ねびき） "
                                   << "値引き"
                                   << "ねびき";
    QTest::newRow("katakana reads as hiragana") << "コピー"
                                                << "コピー"
                                                << "こぴー";
    // Half-width ﾋ and its sound mark ﾟ are two characters that become the single ぴ. The word
    // itself is kept as written; only the reading is folded.
    QTest::newRow("half-width katakana") << "ｺﾋﾟｰ"
                                         << "ｺﾋﾟｰ"
                                         << "こぴー";
    QTest::newRow("latin") << "F11"
                           << "F11"
                           << "F11";
}

void PlatformWidgetsTest::helpKeywordReading() {
    QFETCH(QString, entry);
    QFETCH(QString, word);
    QFETCH(QString, reading);
    const HelpKeyword keyword = ParseHelpKeyword(entry);
    QCOMPARE(keyword.word, word);
    QCOMPARE(keyword.reading, reading);
}

void PlatformWidgetsTest::helpContentsFollowTheBook() {
    // The list is copied out before Quit(), so the comparison no longer needs the window and a
    // failure does not leave it behind.
    const QStringList topics = HelpWindow::Instance().Topics();
    HelpWindow::Quit();
    QCOMPARE(topics, (QStringList{"目次", "メイン画面の使い方", "宛名情報の入力", "内容入力",
                                  "データファイルの保存と読込", "内容編集",
                                  "値引き額／調整額の入力", "帳票の印字", "発行済み書類の控え",
                                  "バックアップと戻し方", "事務処理規程のひな形", "オプション画面",
                                  "日本語入力について", "ヘルプの使い方"}));
}

void PlatformWidgetsTest::everyHelpKeywordInKanjiHasItsReading() {
    // Captures the content of a page's keywords tag up to the closing quote. The pattern expects
    // name directly before content, separated by one blank.
    const QRegularExpression keywords(QStringLiteral("name=\"keywords\" content=\"([^\"]*)\""));
    // Covers the block U+4E00 to U+9FFF. Kana lie outside it, so a reading in kana never matches.
    const QRegularExpression kanji(QStringLiteral("[\\x{4E00}-\\x{9FFF}]"));
    const QDir dir(HelpDirectory());
    for (const QString& page : dir.entryList({QStringLiteral("*.html")}, QDir::Files)) {
        QFile file(dir.filePath(page));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString html = QString::fromUtf8(file.readAll());
        // A page without the tag gives an empty string here, and with SkipEmptyParts no entries to
        // check.
        const QString list = keywords.match(html).captured(1);
        for (const QString& entry : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const HelpKeyword keyword = ParseHelpKeyword(entry);
            // An entry without parentheses is its own reading, so kanji left in the reading show
            // that none was given. The message names page and entry, since the loop covers all
            // pages.
            QVERIFY2(!keyword.reading.contains(kanji),
                     qPrintable(page + QStringLiteral(": ") + entry +
                                QStringLiteral(" has no reading")));
        }
    }
}

void PlatformWidgetsTest::helpKeywordsInReadingOrder() {
    const QStringList words = HelpWindow::Instance().Keywords();
    HelpWindow::Quit();
    // Each keyword comes before the next in あいうえお順 of its reading; a
    // voiced kana sorts with its plain one (げんごう before けんさく).
    const QStringList order{"宛名",   "移動", "印字", "上書き", "オプション", "金額",
                            "敬称",   "元号", "検索", "コピー", "消費税",     "消費税率",
                            "値引き", "目次", "読込", "率計算"};
    // indexOf gives -1 for a word that is not in the list, and -1 is never greater than `last`. So
    // a missing keyword fails the check just like a misplaced one, while other keywords may stand
    // between those listed.
    qsizetype last = -1;
    for (const QString& word : order) {
        const qsizetype at = words.indexOf(word);
        QVERIFY2(at > last, qPrintable(word + QStringLiteral(" out of order in ") +
                                       words.join(QLatin1Char(','))));
        last = at;
    }
}

void PlatformWidgetsTest::helpKeywordsAreFoundByTheirReading() {
    HelpWindow& help = HelpWindow::Instance();
    auto* search = help.findChild<QLineEdit*>(QStringLiteral("HelpSearch"));
    auto* list = help.findChild<QListWidget*>(QStringLiteral("HelpKeywords"));
    QVERIFY(search && list);
    // The filter hides rows instead of removing them, so count() still covers all keywords and the
    // visible ones have to be picked out.
    const auto shown = [list] {
        QStringList words;
        for (int row = 0; row < list->count(); ++row)
            if (!list->item(row)->isHidden())
                words << list->item(row)->text();
        return words;
    };
    // Hiragana, katakana and the kanji word itself must all lead to the same single entry.
    for (const QString& typed :
         {QStringLiteral("もくじ"), QStringLiteral("モクジ"), QStringLiteral("目次")}) {
        search->setText(typed);
        QCOMPARE(shown(), QStringList{QStringLiteral("目次")});
    }
    // The beginning of a reading is enough: ねび finds ねびき.
    search->setText(QStringLiteral("ねび"));
    QCOMPARE(shown(), QStringList{QStringLiteral("値引き")});
    HelpWindow::Quit();
}

// The documents folder named in user-dirs.dirs, "$HOME" in it, reaches the
// core: the home of the default data directory.
void PlatformWidgetsTest::documentsFolderFromTheDesktopsUserDirs() {
    const std::string home = HomeDir().toStdString();
    const std::string userDirs = home + "/.config/user-dirs.dirs";
    QVERIFY(QDir().mkpath(QString::fromStdString(home + "/.config")));
    QVERIFY(QDir().mkpath(QString::fromStdString(home + "/ドキュメント")));
    // Two entries, so the right one has to be picked by its name. The value is quoted and $HOME in
    // it has to be replaced by the home folder.
    WriteBytes(userDirs,
               "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/デスクトップ\"\n"
               "XDG_DOCUMENTS_DIR=\"$HOME/ドキュメント\"\n");
    std::string documents;
    {
        // Removes the variable for the length of this block, so that the folder can come only from
        // the file.
        const TEnvOverride noOverride("XDG_DOCUMENTS_DIR", std::nullopt);
        UseDesktopDocumentsFolder();
        documents = paths::DefaultDataPath();
        // The folder set in the core outlives this test. With the file deleted, the second call
        // takes it back, still under the override; `documents` already holds the value to be
        // compared.
        QFile::remove(QString::fromStdString(userDirs));
        UseDesktopDocumentsFolder();
    }
    QCOMPARE(documents, home + "/ドキュメント/Kestrin");
}

// `focus` is the object name of the widget that gets the key, because the shortcut has to work
// from inside the child widgets and not just on the window itself.
void PlatformWidgetsTest::helpWindowClosesWithEscOrCtrlW_data() {
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("control");
    QTest::newRow("Esc in the search field") << "HelpSearch" << int(Qt::Key_Escape) << false;
    QTest::newRow("Esc in the page") << "HelpBrowser" << int(Qt::Key_Escape) << false;
    QTest::newRow("Ctrl+W in the page") << "HelpBrowser" << int(Qt::Key_W) << true;
    QTest::newRow("Ctrl+W in the contents") << "HelpContents" << int(Qt::Key_W) << true;
}

void PlatformWidgetsTest::helpWindowClosesWithEscOrCtrlW() {
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(bool, control);
    HelpWindow& help = HelpWindow::Instance();
    // Opens the view that goes with the widget to be focused: the contents list for one row, the
    // keyword index for the search field and the page.
    if (focus == QStringLiteral("HelpContents"))
        help.ShowContents();
    else
        help.ShowKeywordIndex();
    QVERIFY(QTest::qWaitForWindowExposed(&help));
    QApplication::setActiveWindow(&help);
    auto* widget = help.findChild<QWidget*>(focus);
    QVERIFY(widget);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key(key), control ? Qt::ControlModifier : Qt::NoModifier);
    // Visibility is read before Quit() ends the instance, and it is checked last so that a failing
    // row does not leave the window to the next one.
    const bool closed = !help.isVisible();
    HelpWindow::Quit();
    QVERIFY(closed);
}

void PlatformWidgetsTest::fullWidthMnemonicTakesItsHalfWidthKey_data() {
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<bool>("lastEnabled");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("chosen"); // empty: none
    // The full-width Ａ is in the last caption, which is also the item that `lastEnabled` switches,
    // so the disabled row tests exactly the item the key would choose.
    const QStringList file{"新規作成(&N)", "開く(&O)...", "保存(&Ａ)..."};
    QTest::newRow("a chooses 保存(&Ａ)") << file << true << int(Qt::Key_A) << "保存(&Ａ)...";
    QTest::newRow("half-width items keep their keys")
        << file << true << int(Qt::Key_O) << "開く(&O)...";
    QTest::newRow("full-width digit")
        << QStringList{"一(&１)", "二(&２)"} << true << int(Qt::Key_2) << "二(&２)";
    // Both items answer to A. The real half-width mnemonic wins over the full-width one.
    QTest::newRow("a half-width mnemonic comes first")
        << QStringList{"調整額(&A)...", "保存(&Ａ)..."} << true << int(Qt::Key_A)
        << "調整額(&A)...";
    QTest::newRow("disabled item is not chosen") << file << false << int(Qt::Key_A) << "";
}

void PlatformWidgetsTest::fullWidthMnemonicTakesItsHalfWidthKey() {
    QFETCH(QStringList, captions);
    QFETCH(bool, lastEnabled);
    QFETCH(int, key);
    QFETCH(QString, chosen);
    QMenu menu;
    for (const QString& caption : captions)
        menu.addAction(caption);
    menu.actions().back()->setEnabled(lastEnabled);
    // Called once the captions are in the menu and before it is shown.
    menukeys::AcceptHalfWidthMnemonics(&menu);
    QSignalSpy triggered(&menu, &QMenu::triggered);
    // popup() returns at once, unlike exec(), so the test can go on to send the key itself.
    menu.popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QTest::keyClick(&menu, static_cast<Qt::Key>(key));
    if (chosen.isEmpty()) {
        QCOMPARE(triggered.count(), 0);
        return;
    }
    // Polls for a while, as the signal need not have been emitted by the time keyClick returns.
    QTRY_COMPARE(triggered.count(), 1);
    QCOMPARE(triggered.at(0).at(0).value<QAction*>()->text(), chosen);
}

void PlatformWidgetsTest::everyCharacterOfTheProgramFontLeavesInk() {
    // Fields, lists and messages show file names and typed texts in this
    // font: no character of them may be drawn as a blank.
    QString characters = QStringLiteral("＿￣ー－～・。、＝");
    // Adds the printable ASCII characters from ! to ~. The blank at 0x20 is left out because it
    // has no ink by nature.
    for (char16_t c = 0x21; c < 0x7F; ++c)
        characters += QChar(c);
    const QFont font = ProgramFont();
    QString blank;
    for (const QChar c : characters) {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The point is the left end of the baseline, not a corner: at (10, 26) the glyph has room
        // above and below within the 40 by 40 image.
        painter.drawText(10, 26, QString(c));
        painter.end();
        bool ink = false;
        // Stops at the first pixel darker than 160 on the scale from 0 to 255, so a faint trace of
        // smoothing does not pass as ink.
        for (int y = 0; y < image.height() && !ink; ++y)
            for (int x = 0; x < image.width() && !ink; ++x)
                ink = qGray(image.pixel(x, y)) < 160;
        if (!ink)
            blank += c;
    }
    // Blank characters are collected first, so one failure names them all.
    QVERIFY2(blank.isEmpty(), qPrintable(QStringLiteral("drawn blank: ") + blank));
}

// A field, three radio buttons, a push button: Tab stops once in the group,
// at the checked button (the first when none is), and arrows move the check.
void PlatformWidgetsTest::tabReachesARadioGroupAtItsCheckedButton() {
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    auto* field = new QLineEdit(&dialog);
    layout->addWidget(field);
    QList<QRadioButton*> group;
    for (const char* name : {"first", "second", "third"}) {
        group << new QRadioButton(QString::fromLatin1(name), &dialog);
        group.back()->setObjectName(QString::fromLatin1(name));
        layout->addWidget(group.back());
    }
    auto* button = new QPushButton(QStringLiteral("OK"), &dialog);
    button->setObjectName(QStringLiteral("button"));
    layout->addWidget(button);
    // Given the whole group in its order from top to bottom, after the buttons exist and before
    // the dialog is shown.
    TabToCheckedRadio(group);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QApplication::setActiveWindow(&dialog);
    // Starts from the field each time, so the result depends only on which button is checked and
    // not on where the focus was before.
    const auto tabFromField = [&] {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Tab);
        return QApplication::focusWidget()->objectName();
    };
    QCOMPARE(tabFromField(), QStringLiteral("first")); // none checked

    group[2]->setChecked(true);
    QCOMPARE(tabFromField(), QStringLiteral("third"));
    // One Tab leaves the group: the two buttons that are not checked are no stops of their own.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), button);
    // Going backwards also lands on the checked button, which here is the last in the group.
    QTest::keyClick(button, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), group[2]);

    QTest::keyClick(group[2], Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), group[1]);
    QVERIFY(group[1]->isChecked());
    // The stop follows the check: after the arrow key moved it, Tab arrives at the second button
    // and no longer at the third.
    QCOMPARE(tabFromField(), QStringLiteral("second"));
}

void PlatformWidgetsTest::arrowKeyChecksTheRadioButtonItReaches_data() {
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("reached"); // the button with the focus and the check; -1: none checked
    QTest::newRow("down from the first") << 0 << int(Qt::Key_Down) << 1;
    QTest::newRow("up from the last") << 2 << int(Qt::Key_Up) << 1;
    // The focus has nowhere to go, so it stays on the first button, and that button must not be
    // checked by the key either.
    QTest::newRow("up from the first: nothing above") << 0 << int(Qt::Key_Up) << -1;
}

// Three radio buttons one above the other, none checked: the arrow key that
// moves the focus to a button checks it, once.
void PlatformWidgetsTest::arrowKeyChecksTheRadioButtonItReaches() {
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, reached);
    QDialog dialog;
    auto* layout = new QVBoxLayout(&dialog);
    QList<QRadioButton*> group;
    for (int i = 0; i < 3; ++i) {
        group << new QRadioButton(QString::number(i), &dialog);
        layout->addWidget(group.back());
    }
    TabToCheckedRadio(group);
    // Watches the middle button, the one reached in both rows where the focus moves.
    QSignalSpy clicks(group[1], &QRadioButton::clicked);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QApplication::setActiveWindow(&dialog);
    group[from]->setFocus();
    QTest::keyClick(group[from], Qt::Key(key));

    QCOMPARE(QApplication::focusWidget(), group[reached < 0 ? from : reached]);
    // With `reached` at -1 no index matches, so the same line demands that all three are
    // unchecked.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(group[i]->isChecked(), i == reached);
    // Guards against a double effect: if Qt's own arrow handling and the added one both clicked,
    // the button would look right but its handlers would run twice.
    QCOMPARE(clicks.count(), reached == 1 ? 1 : 0);
}

// The class uses Q_OBJECT inside a .cpp file, so the moc output has to be included after it, or
// the slots have no meta-object code to link.
KESTRIN_WIDGET_TEST_MAIN(PlatformWidgetsTest)
#include "PlatformWidgetsTest.moc"

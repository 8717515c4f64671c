// The line editing commands in the real main window: the block dialog's
// panels and buttons clicked, the discount dialog's field typed into.
#include "TestLines.h"
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "core/platform/Cp932.h"
#include "ui/doc/ContentsPage.h"
#include "ui/edit/Edit.h"
#include "ui/edit/Reduce.h"
#include "ui/platform/ByteEdit.h"
#include "ui/platform/HelpWindow.h"
#include "ui/platform/QtText.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <functional>
#include <memory>

using namespace kestrintest;

namespace {

using Script = std::function<void(QDialog*)>;

// Runs `script` on the modal dialog that opens next (waiting for it to be
// shown); the dialog is cancelled afterwards if the script left it open (a
// failed check, for instance).
void OnNextModal(Script script, int triesLeft = 100) {
    // The zero timer queues the script for the next event loop, which is the one the modal dialog
    // runs while trigger() or a click blocks. So OnNextModal has to be called before the step that
    // opens the dialog. The scripts can capture locals by reference because the dialog is over
    // before the calling test goes on.
    QTimer::singleShot(0, [script = std::move(script), triesLeft]() mutable {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            // Each retry queues a fresh timer with one try less, so the loop ends with a failure
            // after 100 retries and does not poll forever.
            if (triesLeft > 0)
                OnNextModal(std::move(script), triesLeft - 1);
            else
                QFAIL("no modal dialog");
            // The script has been moved into the next timer by now, so it must not be run here.
            return;
        }
        // A failed QVERIFY or QCOMPARE in the script returns from the script alone, so control
        // still comes back here and the dialog can be closed.
        script(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

// Rows count from 1 and the names are padded to two digits, so row 3 is Panel03. The click is a
// real mouse event on the label, which takes the same way as a user's click.
void ClickPanel(QDialog* dialog, int row) {
    auto* panel = dialog->findChild<QLabel*>(QString::asprintf("Panel%02d", row));
    QVERIFY(panel);
    QTest::mouseClick(panel, Qt::LeftButton);
}

// A disabled button ignores clicks, so the enabled check turns what would be a silent no-op into a
// failure at the right place.
void ClickButton(QDialog* dialog, const char* name) {
    auto* button = Find<QPushButton>(dialog, name);
    QVERIFY(button);
    QVERIFY(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
}

QString StatusOf(QDialog* dialog) {
    return Find<QStatusBar>(dialog, "StsBar")->currentMessage();
}

// The text is returned with its padding, so the amounts the tests compare include the leading
// blanks of the column.
QString TextOf(QDialog* dialog, const char* name) {
    return Find<QLabel>(dialog, name)->text();
}

// Line n (1..15) of the numbered document: "Lnn", quantity n, price 100.
TLineRec Numbered(int n) {
    // The lines differ in name, quantity and amount, so a row's content tells which line it came
    // from. Numbered(3) is L03, quantity 3, price 100, amount 300.
    return Line((n < 10 ? "L0" : "L") + std::to_string(n), n, 100, n * 100);
}

} // namespace

// Runs the editing commands against a main window built afresh for each test. A test sets the
// lines, queues a script with OnNextModal, triggers the menu action, which blocks until the dialog
// is closed, and then checks the document, the totals and the line clipboard. ScriptedDialogs
// supplies the answers to message boxes and queries that come up on the way.
class EditDialogTest final : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void copyMarksTheStartRowAndInsertsBeforeTheTarget();
    void clickAfterCompletionOnlyBeeps();
    void keysChooseTheRowsAsClicksDo();
    void f1OpensTheHelpOfTheEditDialog();
    void retryRestoresTheRowsAndKeepsTheClipboard();
    void cancelledRangeStillEnablesPaste();
    void pasteInsertsTheClipboardBeforeTheTarget();
    void eraseAllEmptiesTheAccount();
    void bothDialogsAreCentredOnTheMainWindow();

    void discountByAmountGoesAfterTheLastPositiveLine();
    void promptAndHelpSayADiscountIsNegative();
    void typingWithoutEnterAppliesTheTypedAmount_data();
    void typingWithoutEnterAppliesTheTypedAmount();
    void okWithLettersShowsTheMessageAndStays();
    void discountKeepsNotesAndChangesItsOwnLine();
    void discountInADocumentWithBothRatesAsksForTheRate();
    void arrowKeysChooseTheRateOfADiscount();
    void rateInAdjustmentModeIsOfTheTotalWithTax();
    void rateOfOneHundredIsIgnored();
    void rateQueryShowsItsWholeCaptionAndPrompt();
    void amountThatIsNoIntegerCountsAsZeroOrStopsTheStep();
    void noRoomForADiscountLineShowsTheMessage();
    void adjustmentIsStoredAndTurnsTheInvoicedAmountRed();
    void registeredAdjustmentAsksForTheRateAsTheDiscountDoes();

  private:
    // Replaces the whole document body, so a test need not clear what an earlier step left in the
    // rows. Values outside the lines, such as the adjustment, are kept.
    void SetLines(const std::vector<TLineRec>& lines);
    // A reference into the live state: writes through it change the open document, and a test that
    // wants the state from before a command has to copy it into a TDocRec.
    TDocRec& Doc() { return m_main->State().Document.Doc; }

    std::unique_ptr<TfmMain> m_main;
};

// The home directory is reset before the window is created, so that the window starts from the
// reset one. If the window is not exposed in time the check fails and Qt Test skips the test
// function.
void EditDialogTest::init() {
    ResetHome();
    m_main = NewMainWindow();
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    m_main->PageKey(Qt::Key_F12);
}

// Qt Test calls this after a failed test too. The snapshot has to be taken while the window still
// exists, so it comes before the reset that destroys it.
void EditDialogTest::cleanup() {
    m_main->State().Document.TakeSnapshot(); // nothing to ask on close
    m_main.reset();
}

// Rows beyond the given lines are set to blank records, so all 15 rows are defined. The page is
// then scrolled to the top and redrawn, and Recalc brings the totals in line with the new rows;
// the dialogs' before columns are checked against those rows.
void EditDialogTest::SetLines(const std::vector<TLineRec>& lines) {
    for (int n = 0; n < kLineCount; ++n)
        Doc().Lines[n] = n < static_cast<int>(lines.size()) ? lines[n] : TLineRec{};
    m_main->State().Document.TopLine = 0;
    m_main->Contents()->ShowLines(0);
    m_main->Contents()->Recalc();
}

// Follows a copy through its three choices, first row, last row and target, and checks the prompt
// in the status bar after each.
void EditDialogTest::copyMarksTheStartRowAndInsertsBeforeTheTarget() {
    std::vector<TLineRec> lines;
    for (int n = 1; n <= kLineCount; ++n)
        lines.push_back(Numbered(n));
    SetLines(lines);
    QVERIFY(!m_main->Action("EditPaste")->isEnabled());

    // Checks inside the script would be skipped without notice if no dialog opened, so the flag
    // proves that the script ran.
    bool ran = false;
    OnNextModal([&](QDialog* dialog) {
        ran = true;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("内容編集【コピー】"));
        // OK stays disabled until first row, last row and target are all chosen; it is checked
        // here, after the range, and after the target.
        QVERIFY(!Find<QPushButton>(dialog, "BitBtn1")->isEnabled());
        QCOMPARE(StatusOf(dialog), QStringLiteral("コピーする範囲(始点)を指定してください。"));
        QCOMPARE(TextOf(dialog, "Label1"), QStringLiteral(" 1"));
        QCOMPARE(TextOf(dialog, "Label15"), QStringLiteral("15"));
        QCOMPARE(TextOf(dialog, "Panel03"), ToQt(LineText(Numbered(3))));

        // The start row is marked yellow while the end is still awaited, and loses the mark once
        // the range is complete.
        ClickPanel(dialog, 3);
        auto* panel3 = Find<QLabel>(dialog, "Panel03");
        QCOMPARE(panel3->palette().color(QPalette::Window), QColor(Qt::yellow));
        QCOMPARE(StatusOf(dialog), QStringLiteral("コピーする範囲(終点)を指定してください。"));
        ClickPanel(dialog, 5);
        QVERIFY(panel3->palette().color(QPalette::Window) != QColor(Qt::yellow));
        QCOMPARE(StatusOf(dialog), QStringLiteral("貼り付ける位置を指定してください。"));
        QVERIFY(!Find<QPushButton>(dialog, "BitBtn1")->isEnabled());
        ClickPanel(dialog, 10);
        QCOMPARE(StatusOf(dialog), QStringLiteral("これで良いか確認して下さい。"));
        auto* ok = Find<QPushButton>(dialog, "BitBtn1");
        QVERIFY(ok->isEnabled());
        // Completing the choices moves the focus to OK, so Return alone confirms the copy.
        QCOMPARE(dialog->focusWidget(), ok);
        QTest::keyClick(ok, Qt::Key_Return);
    });
    // Returns after the dialog is closed, so the checks below see the finished command.
    m_main->Action("EditCopy")->trigger();

    QVERIFY(ran);
    // Rows 3 to 5 go in before row 10: rows 1 to 9 stay, then come 3, 4, 5, then 10, 11, 12. The
    // old rows 13 to 15 no longer fit the 15 rows and drop off the end.
    const int expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 4, 5, 10, 11, 12};
    for (int n = 0; n < kLineCount; ++n)
        QCOMPARE(Doc().Lines[n], Numbered(expected[n]));
    QVERIFY(m_main->Action("EditPaste")->isEnabled());
}

// The copy of the click test above by keys: the dialog opens at row 1, the
// arrows, Home and End move along the rows, Space and Enter choose; Tab
// comes back to the rows at the row left last.
void EditDialogTest::keysChooseTheRowsAsClicksDo() {
    std::vector<TLineRec> lines;
    for (int n = 1; n <= kLineCount; ++n)
        lines.push_back(Numbered(n));
    SetLines(lines);
    OnNextModal([&](QDialog* dialog) {
        // QApplication::focusWidget() looks at the active window, so the dialog has to be active
        // before the helpers below can ask where the focus is.
        QApplication::setActiveWindow(dialog);
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        // The focus widget is looked up again for each press, because every arrow key moves the
        // focus and the next key must go to the new row.
        const auto press = [&](Qt::Key key, int times = 1) {
            for (int n = 0; n < times; ++n)
                QTest::keyClick(QApplication::focusWidget(), key);
        };
        const auto focused = [] { return QApplication::focusWidget()->objectName(); };
        QCOMPARE(focused(), QStringLiteral("Panel01"));
        // Up on the first row stays there; the rows do not wrap around. Down on the last row is
        // checked the same way further on.
        press(Qt::Key_Up);
        QCOMPARE(focused(), QStringLiteral("Panel01"));
        // Two steps down lead from row 1 to row 3, which Space takes as the start; two more reach
        // row 5, which Return takes as the end.
        press(Qt::Key_Down, 2);
        press(Qt::Key_Space);
        QCOMPARE(Find<QLabel>(dialog, "Panel03")->palette().color(QPalette::Window),
                 QColor(Qt::yellow));
        QCOMPARE(StatusOf(dialog), QStringLiteral("コピーする範囲(終点)を指定してください。"));
        press(Qt::Key_Down, 2);
        press(Qt::Key_Return);
        QCOMPARE(StatusOf(dialog), QStringLiteral("貼り付ける位置を指定してください。"));
        press(Qt::Key_End);
        press(Qt::Key_Down);
        QCOMPARE(focused(), QStringLiteral("Panel15"));
        press(Qt::Key_Home);
        QCOMPARE(focused(), QStringLiteral("Panel01"));
        // From row 15 five steps up lead to row 10, the same target as in the click test.
        press(Qt::Key_End);
        press(Qt::Key_Up, 5);
        QCOMPARE(focused(), QStringLiteral("Panel10"));
        // Qt reports the keypad key as Key_Enter and the main one as Key_Return, so the two need
        // separate checks.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(StatusOf(dialog), QStringLiteral("これで良いか確認して下さい。"));
        QCOMPARE(focused(), QStringLiteral("BitBtn1"));
        // Back from OK the focus lands on row 10, the last row used, and not on the first row of
        // the list.
        press(Qt::Key_Backtab);
        QCOMPARE(focused(), QStringLiteral("Panel10"));
        press(Qt::Key_Tab);
        QCOMPARE(focused(), QStringLiteral("BitBtn1"));
        press(Qt::Key_Return);
    });
    m_main->Action("EditCopy")->trigger();

    const int expected[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 3, 4, 5, 10, 11, 12};
    for (int n = 0; n < kLineCount; ++n)
        QCOMPARE(Doc().Lines[n], Numbered(expected[n]));
}

void EditDialogTest::f1OpensTheHelpOfTheEditDialog() {
    QString page;
    // The script presses F1 and leaves the dialog open, so OnNextModal cancels it and nothing is
    // erased. The page name is copied while the dialog is still up, because the help window is
    // quit before the comparison.
    OnNextModal([&](QDialog* dialog) {
        QApplication::setActiveWindow(dialog);
        QTest::keyClick(dialog, Qt::Key_F1);
        page = HelpWindow::Instance().CurrentPage();
    });
    m_main->Action("EditErase")->trigger();
    HelpWindow::Quit();
    QCOMPARE(page, QStringLiteral("edit.html"));
}

// Erasing needs no target, so two clicks complete it, and the same row twice gives a range of one
// row. The third click, on row 2, must change neither the rows shown nor the status, and OK then
// erases row 1 alone.
void EditDialogTest::clickAfterCompletionOnlyBeeps() {
    SetLines({Numbered(1), Numbered(2), Numbered(3)});
    OnNextModal([&](QDialog* dialog) {
        ClickPanel(dialog, 1);
        ClickPanel(dialog, 1);
        const QString row1 = TextOf(dialog, "Panel01");
        ClickPanel(dialog, 2);
        QCOMPARE(TextOf(dialog, "Panel01"), row1);
        QCOMPARE(StatusOf(dialog), QStringLiteral("これで良いか確認して下さい。"));
        ClickButton(dialog, "BitBtn1");
    });
    m_main->Action("EditErase")->trigger();
    // The rows below the erased one move up and the last used row becomes blank.
    QCOMPARE(Doc().Lines[0], Numbered(2));
    QCOMPARE(Doc().Lines[1], Numbered(3));
    QCOMPARE(Doc().Lines[2], TLineRec{});
}

// Covers a move that is started over: the rows chosen first come back, the clipboard stays filled,
// and the second choice is the one that counts.
void EditDialogTest::retryRestoresTheRowsAndKeepsTheClipboard() {
    TLineRec discount = Line(Sj("値　引　き"), 0, 0, -1200);
    // An amount wider than its column travels through the rows as well.
    const TLineRec wide = Line("wide", 0, 0, 123456789);
    SetLines({Numbered(1), Numbered(2), Numbered(3), discount, wide});
    int showings = 0;
    OnNextModal([&](QDialog* dialog) {
        ++showings;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("内容編集【移　動】"));
        ClickPanel(dialog, 1);
        ClickPanel(dialog, 3);
        // Choosing the range takes rows 1 to 3 out of the list at once, so the discount line from
        // row 4 now shows in the first panel.
        QCOMPARE(TextOf(dialog, "Panel01"), ToQt(LineText(discount)));
        // Queued before the BitBtn3 click below, which brings the dialog up a second time.
        OnNextModal([&](QDialog* again) {
            ++showings;
            QCOMPARE(TextOf(again, "Panel01"), ToQt(LineText(Numbered(1))));
            QCOMPARE(TextOf(again, "Panel04"), ToQt(LineText(discount)));
            QCOMPARE(StatusOf(again), QStringLiteral("移動する範囲(始点)を指定してください。"));
            QVERIFY(!Find<QPushButton>(again, "BitBtn1")->isEnabled());
            // The three lines of the first round are still in the clipboard although the rows have
            // been restored and nothing has been chosen yet.
            QCOMPARE(m_main->State().LineClipCount, 3);
            // Move the discount line before row 1 this time.
            ClickPanel(again, 4);
            ClickPanel(again, 4);
            // The two clicks on row 4 make a range of one line, and this one sets the target
            // before row 1.
            ClickPanel(again, 1);
            ClickButton(again, "BitBtn1");
        });
        ClickButton(dialog, "BitBtn3");
    });
    m_main->Action("EditMove")->trigger();

    // Two showings prove that the nested script ran; its checks would otherwise be missed without
    // a failure.
    QCOMPARE(showings, 2);
    QCOMPARE(Doc().Lines[0], discount);
    QCOMPARE(Doc().Lines[1], Numbered(1));
    QCOMPARE(Doc().Lines[3], Numbered(3));
    QCOMPARE(Doc().Lines[4], wide);
    QCOMPARE(m_main->State().LineClipCount, 1);
}

// Rows 2 and 3 reach the clipboard as soon as the range is complete, before any target is given.
// Cancelling leaves the document alone but not the clipboard, so the two lines can still be
// pasted.
void EditDialogTest::cancelledRangeStillEnablesPaste() {
    SetLines({Numbered(1), Numbered(2), Numbered(3)});
    const TDocRec before = Doc();
    OnNextModal([&](QDialog* dialog) {
        ClickPanel(dialog, 2);
        ClickPanel(dialog, 3);
        ClickButton(dialog, "BitBtn2");
    });
    m_main->Action("EditCopy")->trigger();
    QCOMPARE(Doc(), before);
    QCOMPARE(m_main->State().LineClipCount, 2);
    QVERIFY(m_main->Action("EditPaste")->isEnabled());
}

void EditDialogTest::pasteInsertsTheClipboardBeforeTheTarget() {
    TMainState& state = m_main->State();
    // The clipboard is filled by hand in the form it is kept in, the text LineText makes of a
    // line, together with its count.
    for (int j = 1; j <= 5; ++j)
        state.LineClip[j - 1] = LineText(Line("C" + std::to_string(j), 0, 0, j));
    state.LineClipCount = 5;
    std::vector<TLineRec> lines;
    for (int n = 1; n <= kLineCount; ++n)
        lines.push_back(Numbered(n));
    SetLines(lines);

    OnNextModal([&](QDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("内容編集【貼り付け】"));
        QCOMPARE(StatusOf(dialog), QStringLiteral("張り付けする位置を指定してください。"));
        ClickPanel(dialog, 13);
        ClickButton(dialog, "BitBtn1");
    });
    // The handler is called directly with the paste action as its sender. The action starts out
    // disabled in a new window, and trigger() does nothing on a disabled action.
    m_main->EditCopyClick(m_main->Action("EditPaste"));

    // Row 12 is untouched and C1 lands in row 13. Of the five clipboard lines three fit into rows
    // 13 to 15; C4, C5 and the old rows 13 to 15 are lost.
    QCOMPARE(Doc().Lines[11], Numbered(12));
    QCOMPARE(Doc().Lines[12], Line("C1", 0, 0, 1));
    QCOMPARE(Doc().Lines[14], Line("C3", 0, 0, 3));
}

void EditDialogTest::eraseAllEmptiesTheAccount() {
    m_main->State().Options.Syohi = 5;
    SetLines({Numbered(1), Numbered(2), Numbered(3)});
    // Makes sure there is a total to clear, since a zero after the command would prove nothing if
    // it had been zero before.
    QVERIFY(m_main->State().Document.AccUriage != 0);
    OnNextModal([&](QDialog* dialog) {
        // The range runs over the blank rows 4 to 15 as well, which can be chosen like filled
        // ones.
        ClickPanel(dialog, 1);
        ClickPanel(dialog, 15);
        ClickButton(dialog, "BitBtn1");
    });
    m_main->Action("EditErase")->trigger();
    for (const TLineRec& line : Doc().Lines)
        QCOMPARE(line, TLineRec{});
    QCOMPARE(m_main->State().Document.AccUriage, 0);
    QCOMPARE(m_main->State().Document.AccSyohi, 0);
    // The page's own field must follow the totals; its text is padded, hence the trimming.
    QCOMPARE(Find<QLineEdit>(m_main->Contents(), "Uriage")->text().trimmed(), QStringLiteral("0"));
}

// Left = main left + main width div 2 - dialog width div 2, top likewise, with
// the outer sizes of both windows.
void EditDialogTest::bothDialogsAreCentredOnTheMainWindow() {
    // The window is moved before its frame is read, because the expected position is worked out
    // from that frame.
    m_main->move(100, 50);
    const QRect main = m_main->frameGeometry();
    for (const char* command : {"EditCopy", "EditReduce"}) {
        QRect placed;
        // Each half is cut to a whole number on its own. With widths 800 and 401 the offset is 400
        // - 200 = 200, while halving the difference would give 199.
        const auto centred = [&](QSize frame) {
            return QPoint(main.left() + main.width() / 2 - frame.width() / 2,
                          main.top() + main.height() / 2 - frame.height() / 2);
        };
        OnNextModal([&](QDialog* dialog) {
            // With a window manager the dialog gets its frame once it is mapped.
            // The comparison below tells where it was placed.
            static_cast<void>(QTest::qWaitFor([&] {
                const QRect frame = dialog->frameGeometry();
                return dialog->isActiveWindow() && frame.topLeft() == centred(frame.size());
            }));
            // Stored outside the script so that the comparison can run after the dialog is gone.
            // If the script never ran, the rectangle is still null, which the QVERIFY2 below
            // reports with the command's name.
            placed = dialog->frameGeometry();
        });
        m_main->Action(command)->trigger();
        QVERIFY2(!placed.isNull(), command);
        QCOMPARE(placed.topLeft(), centred(placed.size()));
    }
}

// With 5% tax the before column is 12,000 + 600 = 12,600. The discount of 1,200 is taken off
// before tax, so the after column is 10,800 + 540 = 11,340.
void EditDialogTest::discountByAmountGoesAfterTheLastPositiveLine() {
    m_main->State().Options.Syohi = 5;
    SetLines({Line("A", 0, 0, 10000), Line("B", 0, 0, 2000)});
    OnNextModal([&](QDialog* dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("値引き額/調整額の入力"));
        QCOMPARE(TextOf(dialog, "Notice"), QStringLiteral("値引き額はマイナスで入力して下さい｡"));
        QCOMPARE(TextOf(dialog, "lbSyokei1"), QStringLiteral("    12,000"));
        QCOMPARE(TextOf(dialog, "lbSyohi1"), QStringLiteral("       600"));
        QCOMPARE(TextOf(dialog, "lbGoukei1"), QStringLiteral("    12,600"));
        auto* field = Find<ByteEdit>(dialog, "InpGaku");
        QCOMPARE(field->text(), QStringLiteral("      0"));
        QCOMPARE(dialog->focusWidget(), field);
        // Selecting all first makes the typed text replace the padded 0 that the field opens with.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("-1200"));
        // Return in the field applies the amount to the after column without closing the dialog.
        // The field is then padded again and fully selected, so the next typing replaces it.
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QCOMPARE(field->text(), QStringLiteral("  -1200"));
        QCOMPARE(field->selectedText(), field->text());
        QCOMPARE(TextOf(dialog, "lbSyokei2"), QStringLiteral("    10,800"));
        QCOMPARE(TextOf(dialog, "lbSyohi2"), QStringLiteral("       540"));
        QCOMPARE(TextOf(dialog, "lbGoukei2"), QStringLiteral("    11,340"));
        ClickButton(dialog, "BitBtn1");
    });
    m_main->Action("EditReduce")->trigger();
    QCOMPARE(Doc().Lines[2], Line(Sj("値　引　き"), 0, 0, -1200));

    // Opened again, the discount is shown and left out of the before column;
    // 0 empties its line.
    OnNextModal([&](QDialog* dialog) {
        // The document's subtotal is 10,800 by now; the before column shows 12,000 because the
        // existing discount of -1,200 is taken out of it.
        auto* field = Find<ByteEdit>(dialog, "InpGaku");
        QCOMPARE(field->text(), QStringLiteral("  -1200"));
        QCOMPARE(TextOf(dialog, "lbSyokei1"), QStringLiteral("    12,000"));
        QCOMPARE(TextOf(dialog, "lbSyokei2"), QStringLiteral("    10,800"));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        // A zero amount must leave a blank record, not a discount line with amount 0.
        QTest::keyClicks(field, QStringLiteral("0"));
        QTest::keyClick(field, Qt::Key_Return);
        ClickButton(dialog, "BitBtn1");
    });
    m_main->Action("EditReduce")->trigger();
    QCOMPARE(Doc().Lines[2], TLineRec{});
}

// The prompt says so in full at the program's font, and F1 opens the help
// page that gives the example.
void EditDialogTest::promptAndHelpSayADiscountIsNegative() {
    SetLines({Line("A", 0, 0, 10000)});
    QString helpText;
    OnNextModal([&](QDialog* dialog) {
        auto* notice = Find<QLabel>(dialog, "Notice");
        QVERIFY(notice->text().contains(QStringLiteral("マイナス")));
        QCOMPARE(notice->font().pixelSize(), 20);
        // Compares the width of the text on one line with the room in the label, so a prompt that
        // would be cut off at this font size fails.
        QVERIFY(notice->fontMetrics().horizontalAdvance(notice->text()) <=
                notice->contentsRect().width());
        QApplication::setActiveWindow(dialog);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_F1);
        QCOMPARE(HelpWindow::Instance().CurrentPage(), QStringLiteral("reduce.html"));
        // The text is copied while the help window is open, since it is quit before the checks.
        helpText = Find<QTextBrowser>(&HelpWindow::Instance(), "HelpBrowser")->toPlainText();
    });
    m_main->Action("EditReduce")->trigger();
    HelpWindow::Quit();
    QVERIFY(helpText.contains(QStringLiteral("値引き額はマイナスの数で入力します")));
    QVERIFY(helpText.contains(QStringLiteral("「-1000」")));
}

// OK takes what the field shows, typed without Enter; the after column is
// updated to it before the dialog closes.
void EditDialogTest::typingWithoutEnterAppliesTheTypedAmount_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("after"); // the after column's subtotal or total
    // The typed -800 replaces the old discount of -1,200: 10,000 - 800 = 9,200. As an adjustment
    // it replaces the old 300 and the discount line stays: 10,000 - 1,200 - 800 = 8,000.
    QTest::newRow("discount") << "EditReduce"
                              << "     9,200";
    QTest::newRow("adjustment") << "EditAdjust"
                                << "     8,000";
}

void EditDialogTest::typingWithoutEnterAppliesTheTypedAmount() {
    QFETCH(QString, command);
    QFETCH(QString, after);
    const bool discount = command == QStringLiteral("EditReduce");
    // No tax, so the expected figures are plain sums of the lines and the adjustment.
    m_main->State().Options.Syohi = 0;
    SetLines({Line("A", 0, 0, 10000), Line(Sj("値　引　き"), 0, 0, -1200)});
    // The document holds a discount and an adjustment at once, so the checks at the end can show
    // that either command changes its own value and leaves the other.
    m_main->State().Document.Adjust = 300;
    OnNextModal([&](QDialog* dialog) {
        auto* field = Find<ByteEdit>(dialog, "InpGaku");
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("-800"));
        // OK is clicked straight after the typing, with no Return, so OK itself has to take over
        // the amount.
        ClickButton(dialog, "BitBtn1");
        QCOMPARE(TextOf(dialog, discount ? "lbSyokei2" : "lbGoukei2"), after);
    });
    m_main->Action(command.toLatin1().constData())->trigger();
    QCOMPARE(Doc().Lines[1].Kingaku, discount ? -800 : -1200);
    QCOMPARE(m_main->State().Document.Adjust, discount ? 300 : -800);
}

// Letters typed and OK: the integer message, the field shows 0 and the dialog
// stays open; nothing is written until OK is pressed again.
void EditDialogTest::okWithLettersShowsTheMessageAndStays() {
    SetLines({Line("A", 0, 0, 10000), Line(Sj("値　引　き"), 0, 0, -1200)});
    const TDocRec before = Doc();
    // Supplies the answer to the message box, which therefore does not block the test. The object
    // has to stay in scope until the command is finished, and afterwards tells which texts were
    // asked.
    ScriptedDialogs script({Answer(ModalResult::Yes)});
    OnNextModal([&](QDialog* dialog) {
        auto* field = Find<ByteEdit>(dialog, "InpGaku");
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("abc"));
        ClickButton(dialog, "BitBtn1");
        QVERIFY(dialog->isVisible());
        QCOMPARE(field->text(), QStringLiteral("      0"));
        QCOMPARE(dialog->focusWidget(), field);
        // The OK that showed the message has written nothing, not even the 0 that now stands in
        // the field.
        QCOMPARE(Doc(), before);
        ClickButton(dialog, "BitBtn2");
    });
    m_main->Action("EditReduce")->trigger();
    QCOMPARE(script.AskedTexts(), QStringList{QStringLiteral("[abc]は整数値ではありません")});
    QCOMPARE(Doc(), before);
}

// With standard and reduced lines the dialog asks which rate the discount is
// for; OK without a choice says so and stays open. The discount line takes
// the rate chosen, and the next opening shows it chosen.
void EditDialogTest::discountInADocumentWithBothRatesAsksForTheRate() {
    // Two rates, and below one line at each, are what makes the dialog ask. The tax before the
    // discount is 10% of 10,000 plus 8% of 5,000, that is 1,000 + 400 = 1,400.
    m_main->State().Options.Syohi = 10;
    m_main->State().Options.Syohi2 = 8;
    TLineRec tea = Line("Tea", 0, 0, 5000);
    tea.Keigen = true;
    SetLines({Line("Chair", 0, 0, 10000), tea});
    ScriptedDialogs script({Answer(ModalResult::OK)});
    OnNextModal([&](QDialog* dialog) {
        auto* hyojun = Find<QRadioButton>(dialog, "RateHyojun");
        auto* keigen = Find<QRadioButton>(dialog, "RateKeigen");
        QVERIFY(hyojun->isVisible() && keigen->isVisible());
        QCOMPARE(hyojun->text(), QStringLiteral("10%対象"));
        QCOMPARE(keigen->text(), QStringLiteral("8%対象"));
        QVERIFY(!hyojun->isChecked() && !keigen->isChecked());
        QCOMPARE(TextOf(dialog, "lbSyohi1"), QStringLiteral("     1,400"));
        auto* field = Find<ByteEdit>(dialog, "InpGaku");
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("-1000"));
        QTest::keyClick(field, Qt::Key_Return);
        // The tax depends on which group of lines the discount reduces, so the label stays empty
        // until a rate is chosen.
        QCOMPARE(TextOf(dialog, "lbSyohi2"), QString()); // no rate yet
        ClickButton(dialog, "BitBtn1");
        QVERIFY(dialog->isVisible());
        // The refused OK must not have put a discount line into the third row.
        QCOMPARE(Doc().Lines[2], TLineRec{});
        // The discount now reduces the 8% lines: 5,000 - 1,000 = 4,000, taxed with 320, and the
        // subtotal is 15,000 - 1,000 = 14,000.
        QTest::mouseClick(keigen, Qt::LeftButton);
        QCOMPARE(TextOf(dialog, "lbSyokei2"), QStringLiteral("    14,000"));
        QCOMPARE(TextOf(dialog, "lbSyohi2"), QStringLiteral("     1,320")); // 1,000 + 320
        ClickButton(dialog, "BitBtn1");
    });
    m_main->Action("EditReduce")->trigger();
    QCOMPARE(script.AskedTexts(),
             QStringList{QStringLiteral("値引きの対象の税率を選んで下さい。")});
    TLineRec discount = Line(Sj("値　引　き"), 0, 0, -1000);
    discount.Keigen = true;
    QCOMPARE(Doc().Lines[2], discount);
    // The reduced group's total holds the rate, the amount after the discount and its tax, the
    // same 320 as the dialog showed.
    QCOMPARE(m_main->State().Document.AccKeigen, (TRateTotal{8, 4000, 320}));

    OnNextModal([&](QDialog* dialog) {
        QVERIFY(Find<QRadioButton>(dialog, "RateKeigen")->isChecked());
        // Changing the rate alone, without retyping the amount, must update the after column and,
        // after OK, the existing line.
        QTest::mouseClick(Find<QRadioButton>(dialog, "RateHyojun"), Qt::LeftButton);
        QCOMPARE(TextOf(dialog, "lbSyohi2"), QStringLiteral("     1,300")); // 900 + 400
        ClickButton(dialog, "BitBtn1");
    });
    m_main->Action("EditReduce")->trigger();
    QVERIFY(!Doc().Lines[2].Keigen);

    // One rate only: nothing to ask.
    SetLines({Line("Chair", 0, 0, 10000)});
    // SetLines has removed the discount and the reduced line, so the tax is 10% of 10,000. The
    // script leaves the dialog open and OnNextModal cancels it.
    OnNextModal([&](QDialog* dialog) {
        QVERIFY(!Find<QRadioButton>(dialog, "RateHyojun")->isVisible());
        QCOMPARE(TextOf(dialog, "lbSyohi2"), QStringLiteral("     1,000"));
    });
    m_main->Action("EditReduce")->trigger();
}

// Tab from the amount reaches the first rate (none chosen yet); the arrow
// keys choose, and the after column follows each choice.
void EditDialogTest::arrowKeysChooseTheRateOfADiscount() {
    m_main->State().Options.Syohi = 10;
    m_main->State().Options.Syohi2 = 8;
    TLineRec tea = Line("Tea", 0, 0, 5000);
    tea.Keigen = true;
    SetLines({Line("Chair", 0, 0, 10000), tea});
    OnNextModal([&](QDialog* dialog) {
        auto* hyojun = Find<QRadioButton>(dialog, "RateHyojun");
        auto* keigen = Find<QRadioButton>(dialog, "RateKeigen");
        auto* field = Find<ByteEdit>(dialog, "InpGaku");
        QApplication::setActiveWindow(dialog); // the arrow keys move from the focus widget
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("-1000"));
        QTest::keyClick(field, Qt::Key_Return);
        // One Tab leaves the field for the next control, and the second, sent to whatever has the
        // focus then, reaches the first rate. Arriving by Tab must not choose it.
        QTest::keyClick(field, Qt::Key_Tab);
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        QCOMPARE(dialog->focusWidget(), hyojun);
        QVERIFY(!hyojun->isChecked() && !keigen->isChecked());

        // The arrow moves the focus and chooses in one step, so from the unchosen first rate Right
        // lands on the second and checks it.
        QTest::keyClick(hyojun, Qt::Key_Right);
        QCOMPARE(dialog->focusWidget(), keigen);
        QVERIFY(keigen->isChecked());
        QCOMPARE(TextOf(dialog, "lbSyohi2"), QStringLiteral("     1,320"));
        QTest::keyClick(keigen, Qt::Key_Left);
        QVERIFY(hyojun->isChecked());
        QCOMPARE(TextOf(dialog, "lbSyohi2"), QStringLiteral("     1,300"));
        ClickButton(dialog, "BitBtn1");
    });
    m_main->Action("EditReduce")->trigger();
    // Left went back to the standard rate last, so the line must equal one without the reduced
    // mark.
    QCOMPARE(Doc().Lines[2], Line(Sj("値　引　き"), 0, 0, -1000));
}

// A note below the last item keeps its text; the next discount changes the
// discount line, also after an item was added below it.
void EditDialogTest::discountKeepsNotesAndChangesItsOwnLine() {
    // The note has a text but amount 0, so it shows whether a free row is told by its text and not
    // by its amount.
    const std::string note = Sj("お届けは来週");
    SetLines({Line("A", 0, 0, 10000), Line(note, 0, 0, 0)});
    // Runs one whole discount command for the given amount. The script may refer to the parameter
    // because trigger() ends before the lambda returns.
    const auto discount = [&](const QString& amount) {
        OnNextModal([&](QDialog* dialog) {
            auto* field = Find<ByteEdit>(dialog, "InpGaku");
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(field, amount);
            QTest::keyClick(field, Qt::Key_Return);
            ClickButton(dialog, "BitBtn1");
        });
        m_main->Action("EditReduce")->trigger();
    };
    discount(QStringLiteral("-1000"));
    // The discount goes below the note into row 3, although the last line with a positive amount
    // is row 1.
    QCOMPARE(Doc().Lines[1], Line(note, 0, 0, 0));
    QCOMPARE(Doc().Lines[2], Line(Sj("値　引　き"), 0, 0, -1000));

    // The line is written straight into the document, so the page has to be redrawn and the totals
    // recalculated by hand, as SetLines does.
    Doc().Lines[3] = Line("B", 0, 0, 5000);
    m_main->Contents()->ShowLines(0);
    m_main->Contents()->Recalc();
    QString before;
    OnNextModal([&](QDialog* dialog) {
        // Kept for the check after the command: 10,000 + 5,000 = 15,000, without the present
        // discount of -1,000. The new one gives 15,000 - 1,500 = 13,500.
        before = TextOf(dialog, "lbSyokei1");
        auto* field = Find<ByteEdit>(dialog, "InpGaku");
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("-1500"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(TextOf(dialog, "lbSyokei2"), QStringLiteral("    13,500"));
        ClickButton(dialog, "BitBtn1");
    });
    m_main->Action("EditReduce")->trigger();
    QCOMPARE(before, QStringLiteral("    15,000"));
    // The discount is changed in its own row above B; a blank row 5 shows that no second discount
    // was added after B.
    QCOMPARE(Doc().Lines[2], Line(Sj("値　引　き"), 0, 0, -1500));
    QCOMPARE(Doc().Lines[4], TLineRec{});
    QCOMPARE(m_main->State().Document.AccUriage, 13500);
}

// The total with 5% tax is 12,600, and 10% of it gives -1,260. The adjustment comes off after tax
// here, so subtotal and tax stay at 12,000 and 600 and the total alone drops to 11,340.
void EditDialogTest::rateInAdjustmentModeIsOfTheTotalWithTax() {
    m_main->State().Options.Syohi = 5;
    SetLines({Line("A", 0, 0, 10000), Line("B", 0, 0, 2000)});
    ScriptedDialogs script({Typed(QStringLiteral("10"))});
    OnNextModal([&](QDialog* dialog) {
        QCOMPARE(TextOf(dialog, "Notice"), QStringLiteral("調整額を入力して下さい｡"));
        ClickButton(dialog, "Button1");
        QCOMPARE(Find<ByteEdit>(dialog, "InpGaku")->text(), QStringLiteral("  -1260"));
        QCOMPARE(TextOf(dialog, "lbSyokei2"), QStringLiteral("    12,000"));
        QCOMPARE(TextOf(dialog, "lbSyohi2"), QStringLiteral("       600"));
        QCOMPARE(TextOf(dialog, "lbGoukei2"), QStringLiteral("    11,340"));
        ClickButton(dialog, "BitBtn2");
    });
    m_main->Action("EditAdjust")->trigger();
    QCOMPARE(script.AskedTexts(), QStringList{QStringLiteral("値引き率を入力(0%～99%)")});
    // The after column showed the adjustment, but cancelling keeps it out of the document.
    QCOMPARE(m_main->State().Document.Adjust, 0);
}

void EditDialogTest::rateOfOneHundredIsIgnored() {
    SetLines({Line("A", 0, 0, 10000)});
    // One answer lies just above the accepted range and one below it. Both must leave the amount
    // at 0 and the after column at the full 10,000.
    ScriptedDialogs script({Typed(QStringLiteral("100")), Typed(QStringLiteral("-5"))});
    OnNextModal([&](QDialog* dialog) {
        auto* field = Find<ByteEdit>(dialog, "InpGaku");
        ClickButton(dialog, "Button1");
        QCOMPARE(field->text(), QStringLiteral("      0"));
        ClickButton(dialog, "Button1");
        QCOMPARE(field->text(), QStringLiteral("      0"));
        QCOMPARE(TextOf(dialog, "lbSyokei2"), QStringLiteral("    10,000"));
        ClickButton(dialog, "BitBtn2");
    });
    m_main->Action("EditReduce")->trigger();
    // Both answers have been used up, which proves that the query came up twice and that the zeros
    // are not those of a button without effect.
    QCOMPARE(dialogscript::Remaining(), std::size_t{0});
}

// The real query: its caption fits the title bar (in bold, with room for the
// window manager's icon and buttons) and the request is its prompt.
void EditDialogTest::rateQueryShowsItsWholeCaptionAndPrompt() {
    m_main->State().Options.Syohi = 5;
    SetLines({Line("A", 0, 0, 12345)});
    const QString request = QStringLiteral("値引き率を入力(0%～99%)");
    bool asked = false;
    OnNextModal([&](QDialog* dialog) {
        auto* reduce = dialog;
        // The script takes whichever modal dialog is active when its timer fires, so the first
        // check makes sure this is the query and not the discount dialog that is still open
        // beneath it.
        OnNextModal([&](QDialog* query) {
            QVERIFY(query != reduce);
            asked = true;
            QCOMPARE(query->windowTitle(), request);
            QFont bold = query->font();
            bold.setBold(true);
            QVERIFY(query->width() >= QFontMetrics(bold).horizontalAdvance(request) + 100);
            QLabel* prompt = query->findChild<QLabel*>();
            QVERIFY(prompt);
            QCOMPARE(prompt->text(), request);
            QVERIFY(prompt->isVisible());
            // A label narrower than its size hint would cut the prompt off.
            QVERIFY(prompt->width() >= prompt->sizeHint().width());
            auto* field = query->findChild<QLineEdit*>();
            QVERIFY(field);
            QTest::keyClicks(field, QStringLiteral("10"));
            QTest::keyClick(field, Qt::Key_Return);
        });
        ClickButton(dialog, "Button1");
        // For a discount the rate is of the subtotal without tax: 10% of 12,345 is 1,234.5,
        // rounded to 1,235. With the tax included it would come out higher.
        QCOMPARE(Find<ByteEdit>(dialog, "InpGaku")->text(), QStringLiteral("  -1235"));
        ClickButton(dialog, "BitBtn2");
    });
    m_main->Action("EditReduce")->trigger();
    QVERIFY(asked);
}

void EditDialogTest::amountThatIsNoIntegerCountsAsZeroOrStopsTheStep() {
    SetLines({Line("A", 0, 0, 10000)});
    // The answers are taken in order: Yes for the message about the letters, OK for the conversion
    // error that follows.
    ScriptedDialogs script({Answer(ModalResult::Yes), Answer(ModalResult::OK)});
    OnNextModal([&](QDialog* dialog) {
        auto* field = Find<ByteEdit>(dialog, "InpGaku");
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("-300"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(TextOf(dialog, "lbSyokei2"), QStringLiteral("     9,700"));

        // Letters: the message, then the amount is 0.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("abc"));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(field->text(), QStringLiteral("      0"));
        QCOMPARE(TextOf(dialog, "lbSyokei2"), QStringLiteral("    10,000"));
        QCOMPARE(dialog->focusWidget(), field);

        // A minus sign after a digit: the conversion error ends the step and
        // the dialog stays open with the last amount.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        // The text consists of characters a number may hold, so it is not caught by the letters
        // message and fails in the conversion instead. That is why the second box has the error
        // icon.
        QTest::keyClicks(field, QStringLiteral("1-2"));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        QCOMPARE(field->text(), QStringLiteral("1-2"));
        // The amount kept is the 0 from the letters step, not the earlier -300, while the field
        // goes on showing the text as typed.
        QCOMPARE(static_cast<TfmReduce*>(dialog)->InputAmount(), 0);
        ClickButton(dialog, "BitBtn2");
    });
    m_main->Action("EditReduce")->trigger();
    QCOMPARE(script.AskedTexts().size(), 2);
    QCOMPARE(script.AskedTexts().front(), QStringLiteral("[abc]は整数値ではありません"));
    QCOMPARE(script.Asked().front().buttons, MsgButtons::Yes);
    QCOMPARE(script.Asked().back().icon, MsgIcon::Error);
    // The dialog was cancelled, so none of the amounts tried has become a line.
    QCOMPARE(Doc().Lines[1], TLineRec{});
}

// All 15 rows are filled, so there is no free row for a discount. The error is shown, the dialog
// closes all the same, and the document is left as it was.
void EditDialogTest::noRoomForADiscountLineShowsTheMessage() {
    std::vector<TLineRec> lines;
    for (int n = 1; n <= kLineCount; ++n)
        lines.push_back(Numbered(n));
    SetLines(lines);
    const TDocRec before = Doc();
    ScriptedDialogs script({Answer(ModalResult::OK)});
    OnNextModal([&](QDialog* dialog) {
        auto* field = Find<ByteEdit>(dialog, "InpGaku");
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("-500"));
        QTest::keyClick(field, Qt::Key_Return);
        ClickButton(dialog, "BitBtn1");
        QVERIFY(!dialog->isVisible());
    });
    m_main->Action("EditReduce")->trigger();
    QCOMPARE(script.AskedTexts(), QStringList{QStringLiteral("値引き項目を挿入できません。")});
    QCOMPARE(script.Asked().front().icon, MsgIcon::Error);
    QCOMPARE(script.Asked().front().buttons, MsgButtons::OK);
    QCOMPARE(Doc(), before);
}

void EditDialogTest::adjustmentIsStoredAndTurnsTheInvoicedAmountRed() {
    m_main->State().Options.Syohi = 5;
    SetLines({Line("A", 0, 0, 10000)});
    // Both values are copied before the command, as the lines must stay the same while the
    // invoiced amount must grow by exactly the adjustment.
    const TDocRec before = Doc();
    const std::int32_t seikyu = m_main->State().Document.AccSeikyu;
    OnNextModal([&](QDialog* dialog) {
        auto* field = Find<ByteEdit>(dialog, "InpGaku");
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("500"));
        QTest::keyClick(field, Qt::Key_Return);
        // The total with tax is 10,000 + 500 = 10,500, and the positive adjustment of 500 raises
        // it to 11,000.
        QCOMPARE(TextOf(dialog, "lbGoukei2"), QStringLiteral("    11,000"));
        ClickButton(dialog, "BitBtn1");
    });
    m_main->Action("EditAdjust")->trigger();
    QCOMPARE(m_main->State().Document.Adjust, 500);
    // The adjustment is kept beside the lines, in the document state, and adds no line of its own.
    QCOMPARE(Doc(), before);
    QCOMPARE(m_main->State().Document.AccSeikyu, seikyu + 500);
    auto* seikyuField = Find<QLineEdit>(m_main->Contents(), "Seikyu");
    QCOMPARE(seikyuField->palette().color(QPalette::Text), QColor(Qt::red));
}

// A registered issuer's adjustment belongs to a rate: with both rates the
// dialog asks which, OK without a choice says so and stays open; the after
// column taxes the adjustment with its rate, the document keeps the choice
// and the next opening shows it. With one rate there is nothing to ask.
void EditDialogTest::registeredAdjustmentAsksForTheRateAsTheDiscountDoes() {
    // A reference to the live options, so the rates and the registration number are in force when
    // the dialog opens.
    TOptionRec& options = m_main->State().Options;
    options.Syohi = 10;
    options.Syohi2 = 8;
    options.Company1.Tourokuno = "T7123456789012";
    TLineRec tea = Line("Tea", 0, 0, 5000);
    tea.Keigen = true;
    SetLines({Line("Chair", 0, 0, 10000), tea});
    ScriptedDialogs script({Answer(ModalResult::OK)});
    OnNextModal([&](QDialog* dialog) {
        QCOMPARE(TextOf(dialog, "Notice"), QStringLiteral("調整額を入力して下さい｡"));
        auto* hyojun = Find<QRadioButton>(dialog, "RateHyojun");
        auto* keigen = Find<QRadioButton>(dialog, "RateKeigen");
        QVERIFY(hyojun->isVisible() && keigen->isVisible());
        QCOMPARE(keigen->text(), QStringLiteral("8%対象"));
        QVERIFY(!hyojun->isChecked() && !keigen->isChecked());
        auto* field = Find<ByteEdit>(dialog, "InpGaku");
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("-1000"));
        QTest::keyClick(field, Qt::Key_Return);
        // With the rate still open the total cannot be worked out either, so its label is empty
        // like the tax label in the discount case.
        QCOMPARE(TextOf(dialog, "lbGoukei2"), QString()); // no rate yet
        ClickButton(dialog, "BitBtn1");
        QVERIFY(dialog->isVisible());
        QCOMPARE(m_main->State().Document.Adjust, 0);
        QTest::mouseClick(keigen, Qt::LeftButton);
        // Here the adjustment comes off before tax, unlike in the test without a registration
        // number, where the subtotal stays as it is: 14,000 + 1,320 = 15,320.
        QCOMPARE(TextOf(dialog, "lbSyokei2"), QStringLiteral("    14,000"));
        QCOMPARE(TextOf(dialog, "lbSyohi2"), QStringLiteral("     1,320")); // 1,000 + 320
        QCOMPARE(TextOf(dialog, "lbGoukei2"), QStringLiteral("    15,320"));
        ClickButton(dialog, "BitBtn1");
    });
    m_main->Action("EditAdjust")->trigger();
    QCOMPARE(script.AskedTexts(),
             QStringList{QStringLiteral("調整額の対象の税率を選んで下さい。")});
    // A reference, so the checks after the next command read the new values through it.
    const TDocument& document = m_main->State().Document;
    QCOMPARE(document.Adjust, -1000);
    QVERIFY(document.AdjustKeigen);
    QCOMPARE(document.AccKeigen, (TRateTotal{8, 4000, 320}));
    QCOMPARE(document.AccSeikyu, 15320);

    OnNextModal([&](QDialog* dialog) {
        QVERIFY(Find<QRadioButton>(dialog, "RateKeigen")->isChecked());
        // Moving the -1,000 to the standard rate taxes 9,000 at 10% and 5,000 at 8%, so the
        // invoiced amount becomes 14,000 + 1,300 = 15,300.
        QTest::mouseClick(Find<QRadioButton>(dialog, "RateHyojun"), Qt::LeftButton);
        QCOMPARE(TextOf(dialog, "lbSyohi2"), QStringLiteral("     1,300")); // 900 + 400
        ClickButton(dialog, "BitBtn1");
    });
    m_main->Action("EditAdjust")->trigger();
    QVERIFY(!document.AdjustKeigen);
    QCOMPARE(document.AccSeikyu, 15300);

    // One rate only: nothing to ask, the adjustment is taxed with it.
    SetLines({Line("Chair", 0, 0, 10000)});
    OnNextModal([&](QDialog* dialog) {
        QVERIFY(!Find<QRadioButton>(dialog, "RateHyojun")->isVisible());
        // SetLines replaces the lines but keeps the adjustment of -1,000, so the after column
        // opens at 10,000 - 1,000 = 9,000, with 900 tax and a total of 9,900, without any typing.
        QCOMPARE(TextOf(dialog, "lbSyokei2"), QStringLiteral("     9,000"));
        QCOMPARE(TextOf(dialog, "lbSyohi2"), QStringLiteral("       900"));
        QCOMPARE(TextOf(dialog, "lbGoukei2"), QStringLiteral("     9,900"));
    });
    m_main->Action("EditAdjust")->trigger();
}

// The class with Q_OBJECT is defined in a source file and not in a header, so the moc output is
// included below it, where the class is complete.
KESTRIN_WIDGET_TEST_MAIN(EditDialogTest)
#include "EditDialogTest.moc"

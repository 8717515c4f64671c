// Enter on a focused push button presses that button and no other, in every
// dialog of the program and on the options page; Enter in a field keeps its
// own meaning.
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "app/Version.h"
#include "core/store/IssuedFolderStore.h"
#include "core/store/SlotDocumentStore.h"
#include "ui/edit/Edit.h"
#include "ui/edit/Reduce.h"
#include "ui/files/FSel.h"
#include "ui/files/InpDlg.h"
#include "ui/platform/ByteEdit.h"
#include "ui/print/Inji.h"

#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>

#include <functional>
#include <map>
#include <memory>

using namespace kestrintest;

namespace {

// The windows under test, each made anew for one key press; the main window
// lends its state to the dialogs.
struct Windows {
    // Declared first because the two stores take their path from its state, and so destroyed last,
    // after them.
    std::unique_ptr<TfmMain> main = NewMainWindow();
    LineClipboard clip{};
    std::int32_t clipCount = 0;
    TSlotDocumentStore store{main->State().DataPath};
    TIssuedFolderStore issues{main->State().DataPath};

    // A name that is not in the list gives a null pointer, which the caller checks, so a mistyped
    // data row fails instead of passing unnoticed.
    std::unique_ptr<QWidget> Make(const QString& name) {
        TMainState& state = main->State();
        if (name == QStringLiteral("TfmReduce"))
            return std::make_unique<TfmReduce>(state);
        if (name == QStringLiteral("TfmEdit"))
            return std::make_unique<TfmEdit>(clip, clipCount);
        if (name == QStringLiteral("TfmFSel"))
            return std::make_unique<TfmFSel>(
                store, SelMode::Save,
                TFSelStart{state.DataPath, state.CurFileNo, state.CurComment});
        if (name == QStringLiteral("TfmInji"))
            return std::make_unique<TfmInji>(state, issues);
        if (name == QStringLiteral("TfmInpDlg"))
            return std::make_unique<TfmInpDlg>();
        if (name == QStringLiteral("TfmVersion"))
            return std::make_unique<TfmVersion>();
        return nullptr;
    }
};

// The window's buttons with their handlers taken off, each with a spy.
std::map<QString, std::unique_ptr<QSignalSpy>> SpyOnButtons(QWidget* window) {
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        // The handlers go first, so a press does not close the dialog or start its work. The spy
        // has to be made afterwards, as this call would disconnect it too.
        QObject::disconnect(button, &QPushButton::clicked, nullptr, nullptr);
        spies[button->objectName()] = std::make_unique<QSignalSpy>(button, &QPushButton::clicked);
    }
    return spies;
}

// A name is repeated for each click, so a button pressed twice gives two entries and does not
// equal a list with its name once.
QStringList Pressed(const std::map<QString, std::unique_ptr<QSignalSpy>>& spies) {
    QStringList pressed;
    for (const auto& [name, spy] : spies)
        for (int n = 0; n < spy->count(); ++n)
            pressed << name;
    return pressed;
}

} // namespace

class ButtonKeysTest final : public QObject {
    Q_OBJECT

  private slots:
    // Runs before every test function and every data row, so each begins with a fresh home.
    void init() { ResetHome(); }
    void enterPressesTheFocusedDialogButton_data();
    void enterPressesTheFocusedDialogButton();
    void enterPressesTheFocusedOptionsPageButton_data();
    void enterPressesTheFocusedOptionsPageButton();
    void enterInTheDiscountAmountStillTakesTheAmount();
};

void ButtonKeysTest::enterPressesTheFocusedDialogButton_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    // Sixteen buttons in six windows, each with both keys, make 32 rows, named like "TfmReduce
    // BitBtn1 Return". A button added to one of these dialogs is tested once its object name is
    // listed here.
    const struct {
        const char* window;
        std::vector<const char*> buttons;
    } windows[] = {
        {"TfmReduce", {"BitBtn1", "BitBtn2", "Button1"}},
        {"TfmEdit", {"BitBtn1", "BitBtn2", "BitBtn3"}},
        {"TfmFSel", {"BitBtn1", "BitBtn2", "Button1"}},
        {"TfmInji", {"BitBtn1", "BitBtn2", "Button1", "btnPreview"}},
        {"TfmInpDlg", {"BitBtn1", "BitBtn2"}},
        {"TfmVersion", {"OKButton"}},
    };
    for (const auto& window : windows)
        for (const char* button : window.buttons)
            for (const int key : {int{Qt::Key_Return}, int{Qt::Key_Enter}})
                QTest::addRow("%s %s %s", window.window, button,
                              key == Qt::Key_Return ? "Return" : "keypad Enter")
                    << window.window << button << key;
}

void ButtonKeysTest::enterPressesTheFocusedDialogButton() {
    QFETCH(QString, window);
    QFETCH(QString, button);
    QFETCH(int, key);
    Windows windows;
    QVERIFY(windows.main);
    // Answers kept ready should a message come up while the window is made or shown; how many are
    // used is not checked.
    ScriptedDialogs quiet({Answer(ModalResult::OK), Answer(ModalResult::OK)});
    // Declared after `windows`, so the dialog is destroyed first, while the main window whose
    // state it was given still exists.
    const std::unique_ptr<QWidget> shown = windows.Make(window);
    QVERIFY(shown);
    shown->show();
    QApplication::setActiveWindow(shown.get());
    // Keyboard focus belongs to the active window; without this wait the focus check below could
    // run too early.
    QVERIFY(QTest::qWaitForWindowActive(shown.get()));
    const auto spies = SpyOnButtons(shown.get());
    auto* target = Find<QPushButton>(shown.get(), button.toLatin1().constData());
    QVERIFY2(target, qPrintable(button));
    // Must come before setFocus, since a disabled widget does not take the focus.
    target->setEnabled(true); // some wait for a choice in the dialog
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    // Qt reports the keypad's Enter with the keypad modifier, so the simulated key carries it as a
    // real one would.
    const auto modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
    // Comparing the whole list shows both that the focused button was pressed once and that no
    // other was, such as the dialog's default button.
    QCOMPARE(Pressed(spies), QStringList{button});
}

void ButtonKeysTest::enterPressesTheFocusedOptionsPageButton_data() {
    QTest::addColumn<QString>("button");
    for (const char* button : {"DirSelect", "O_PrnPos", "Button1"})
        QTest::newRow(button) << button;
}

void ButtonKeysTest::enterPressesTheFocusedOptionsPageButton() {
    QFETCH(QString, button);
    std::unique_ptr<TfmMain> main = StartMainWindow();
    QVERIFY(main);
    // A widget on a page that is not shown cannot have the focus, so the options page is made
    // current first.
    main->PageCtrl()->setCurrentIndex(2);
    auto* target = Find<QPushButton>(main.get(), button.toLatin1().constData());
    QVERIFY(target);
    target->setEnabled(true); // the print position button is enabled by the form type
    // Just this page's buttons lose their handlers and are watched; the rest of the main window is
    // left as it was.
    const auto spies = SpyOnButtons(main->PageCtrl()->widget(2));
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(target, Qt::Key_Return);
    QCOMPARE(Pressed(spies), QStringList{button});
}

// Enter in the amount field takes the amount and presses no button.
void ButtonKeysTest::enterInTheDiscountAmountStillTakesTheAmount() {
    Windows windows;
    QVERIFY(windows.main);
    // Gives the dialog a document with an amount of 1000 in its first line, set before the dialog
    // is made from this state.
    windows.main->State().Options.Syohi = 10;
    windows.main->State().Document.Doc.Lines[0].Kingaku = 1000;
    TfmReduce dialog(windows.main->State());
    dialog.SetTag(1);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    const auto spies = SpyOnButtons(&dialog);
    auto* amount = Find<ByteEdit>(&dialog, "InpGaku");
    // The test does not set the focus: the dialog has to put it in the amount field itself when it
    // is shown.
    QCOMPARE(QApplication::focusWidget(), amount);
    // Selects what the field already holds, so that -100 replaces it and is not added to it.
    QTest::keyClick(amount, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(amount, QStringLiteral("-100"));
    QTest::keyClick(amount, Qt::Key_Return);
    QCOMPARE(dialog.InputAmount(), -100);
    // After Enter the whole text is selected, so the next key typed would replace the amount.
    QCOMPARE(amount->selectedText(), amount->text());
    // In a QDialog, Enter normally presses the default button. Here the field uses the key up: no
    // button is pressed and the dialog stays open.
    QCOMPARE(Pressed(spies), QStringList{});
    QVERIFY(dialog.isVisible());
}

KESTRIN_WIDGET_TEST_MAIN(ButtonKeysTest)
#include "ButtonKeysTest.moc"

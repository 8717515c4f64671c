// The main window and its dialogs on a real X display with a window manager:
// mouse buttons and keys come through the X server, and message boxes are the
// real modal ones, answered with Enter as a user answers them.
#include "LiveDriver.h"

#include "../doc/EntryDriver.h"
#include "TestLines.h"
#include "ui/platform/HelpWindow.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTimer>

using namespace kestrintest;

namespace {

// Where the arrow at the bottom of the bar is.
QPoint DownArrow(const QScrollBar* bar) {
    return entrytest::BarPart(bar, QStyle::SC_ScrollBarAddLine);
}

// Counts the message boxes shown and answers each with a real Enter once it
// has been up for a while, as a user reads it first. The first box also gets
// the mouse button released, as the user lets go of it. Beyond `limit`
// boxes the program is stuck in them: the watcher then ends the bar's press
// itself and closes every box, so the test fails instead of hanging.
class BoxWatcher final : public QObject {
  public:
    BoxWatcher(QScrollBar* bar, int limit) : m_bar(bar), m_limit(limit) {
        connect(&m_timer, &QTimer::timeout, this, &BoxWatcher::Look);
        m_timer.start(20);
    }

    const QStringList& Texts() const { return m_texts; }
    bool Released() const { return m_released; }

  private:
    void Look() {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || m_seen.contains(box))
            return;
        m_seen << box; // a box back in front after a nested one is not new
        m_texts << box->text();
        if (m_texts.size() > m_limit) {
            GiveUp();
            return;
        }
        if (!m_released) {
            m_released = true;
            livetest::MouseButton(false);
        }
        QTimer::singleShot(600, box, [this, shown = QPointer<QMessageBox>(box)] { Answer(shown); });
    }

    void Answer(const QPointer<QMessageBox>& box) {
        if (box && box->isVisible() && QApplication::activeWindow() == box)
            livetest::Keys({QStringLiteral("Return")});
        if (box && box->isVisible()) // the key went elsewhere: the test still ends
            QTimer::singleShot(2000, box, [box] {
                if (box)
                    box->done(QMessageBox::Ok);
            });
    }

    void GiveUp() {
        QMouseEvent release(QEvent::MouseButtonRelease, DownArrow(m_bar),
                            m_bar->mapToGlobal(DownArrow(m_bar)), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QCoreApplication::sendEvent(m_bar, &release);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                box->done(QMessageBox::Ok);
    }

    QScrollBar* m_bar;
    int m_limit;
    QTimer m_timer;
    QStringList m_texts;
    QList<QPointer<QMessageBox>> m_seen; // a destroyed box drops out
    bool m_released = false;
};

} // namespace

class DesktopTest final : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void init();
    void cleanup() { m_main.reset(); }

    void barArrowWithABadQuantityShowsOneMessage_data();
    void barArrowWithABadQuantityShowsOneMessage();
    void enterOnAFocusedDiscountButtonPressesIt_data();
    void enterOnAFocusedDiscountButtonPressesIt();
    void helpFromTheModalPrintDialogTakesKeysAndClicks();

  private:
    TfmMain& Main() { return *m_main; }

    std::unique_ptr<TfmMain> m_main;
};

void DesktopTest::initTestCase() {
    if (!livetest::OnXDisplay())
        QSKIP("needs an X display");
}

void DesktopTest::init() {
    ResetHome();
    m_main = entrytest::OpenMain();
    QVERIFY(m_main);
}

void DesktopTest::barArrowWithABadQuantityShowsOneMessage_data() {
    QTest::addColumn<QString>("quantity");
    QTest::addColumn<QString>("message");
    QTest::newRow("no integer") << "1-2"
                                << "'1-2' は有効な整数値ではありません。";
    QTest::newRow("letters") << "abc"
                             << "[abc]は整数値ではありません";
}

void DesktopTest::barArrowWithABadQuantityShowsOneMessage() {
    QFETCH(QString, quantity);
    QFETCH(QString, message);
    entrytest::Press(Qt::Key_F12);
    entrytest::Field(Main(), QStringLiteral("Suryo1"))->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(entrytest::FocusedName(), QStringLiteral("Suryo1"));
    entrytest::Type(quantity);
    auto* bar = Main().findChild<QScrollBar*>(QStringLiteral("ScrollBar1"));
    QVERIFY(livetest::MouseTo(bar, DownArrow(bar)));

    BoxWatcher watcher(bar, 4);
    QVERIFY(livetest::MouseButton(true));
    QTRY_VERIFY_WITH_TIMEOUT(watcher.Released() && !QApplication::activeModalWidget(), 20000);
    const int stoppedAt = bar->value();
    QTest::qWait(800); // longer than the bar's repeat delay
    QCOMPARE(watcher.Texts(), QStringList{message});
    QCOMPARE(bar->value(), stoppedAt);
    QCOMPARE(bar->value(), Main().State().Document.TopLine); // in step with the grid
    QVERIFY(!QApplication::activeModalWidget());
}

void DesktopTest::enterOnAFocusedDiscountButtonPressesIt_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("asked");
    QTest::newRow("OK") << "BitBtn1" << true << int(QDialog::Accepted) << QStringList();
    QTest::newRow("キャンセル") << "BitBtn2" << true << int(QDialog::Rejected) << QStringList();
    QTest::newRow("率計算") << "Button1" << false << int(QDialog::Rejected)
                            << QStringList{QStringLiteral("値引き率を入力(0%～99%)")};
}

void DesktopTest::enterOnAFocusedDiscountButtonPressesIt() {
    QFETCH(QString, button);
    QFETCH(bool, closes);
    QFETCH(int, result);
    QFETCH(QStringList, asked);
    Main().State().Document.Doc.Lines[0] = Line("A", 1, 1000, 1000);
    ScriptedDialogs script({Answer(ModalResult::Cancel)}); // the rate question
    int finished = -1;
    bool pressed = false;
    bool closed = false;
    QTimer::singleShot(0, this, [&] {
        QPointer<QDialog> dialog;
        // Whatever fails below, the dialog does not stay open.
        const auto close = qScopeGuard([&] {
            if (dialog && dialog->isVisible())
                dialog->reject();
        });
        QTRY_VERIFY(qobject_cast<QDialog*>(QApplication::activeModalWidget()));
        dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        connect(dialog, &QDialog::finished, this, [&](int code) { finished = code; });
        QTRY_COMPARE(QApplication::activeWindow(), dialog.data());
        auto* pushButton = dialog->findChild<QPushButton*>(button);
        QVERIFY(pushButton);
        pushButton->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), pushButton);
        pressed = livetest::Keys({QStringLiteral("Return")});
        closed =
            QTest::qWaitFor([&] { return !dialog || !dialog->isVisible(); }, closes ? 3000 : 500);
    });
    Main().Action("EditReduce")->trigger();
    QVERIFY(pressed);
    QCOMPARE(closed, closes);
    QCOMPARE(finished, result);
    QCOMPARE(script.AskedTexts(), asked);
}

// F1 in the print dialog opens help on the dialog's topic; while the dialog
// stays open, the help window takes a click into its search field and the
// keys typed there.
void DesktopTest::helpFromTheModalPrintDialogTakesKeysAndClicks() {
    ScriptedDialogs none;
    QString typed;
    bool helpShown = false;
    QTimer::singleShot(0, this, [&] {
        QPointer<QDialog> dialog;
        const auto close = qScopeGuard([&] {
            if (HelpWindow::Exists())
                HelpWindow::Instance().close();
            if (dialog && dialog->isVisible())
                dialog->reject();
        });
        QTRY_VERIFY(qobject_cast<QDialog*>(QApplication::activeModalWidget()));
        dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QTRY_COMPARE(QApplication::activeWindow(), dialog.data());
        QVERIFY(livetest::Keys({QStringLiteral("F1")}));
        QTRY_VERIFY(HelpWindow::Exists() && HelpWindow::Instance().isVisible());
        HelpWindow& help = HelpWindow::Instance();
        helpShown = true;
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        auto* search = help.findChild<QLineEdit*>(QStringLiteral("HelpSearch"));
        QVERIFY(search);
        auto* tabs = help.findChild<QTabBar*>();
        QVERIFY(tabs);
        QVERIFY(livetest::Click(tabs, tabs->tabRect(1).center())); // キーワード
        QTRY_VERIFY(search->isVisible());
        QVERIFY(livetest::Click(search, search->rect().center()));
        QTRY_COMPARE(QApplication::focusWidget(), search);
        QVERIFY(livetest::TypeKeys(QStringLiteral("abc")));
        QTRY_COMPARE(search->text(), QStringLiteral("abc"));
        typed = search->text();
        QVERIFY(dialog && dialog->isVisible());
    });
    Main().Action("PrnMitu")->trigger();
    QVERIFY(helpShown);
    QCOMPARE(typed, QStringLiteral("abc"));
    QCOMPARE(none.AskedTexts(), QStringList());
}

KESTRIN_LIVE_TEST_MAIN(DesktopTest)
#include "DesktopTest.moc"

// 入金の記録 from the File menu's customer list on the real main window: the
// button only the customer list has opens the payments with the chosen
// customer's code filled in and its name in the title, the payment typed is
// in the running accounts of that customer, and a press with no customer
// chosen is told.
#include "AppDriver.h"
#include "SampleMasters.h"
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "core/masters/DbMasterStore.h"
#include "core/store/AccountDatabase.h"
#include "ui/accounts/Payments.h"
#include "ui/masters/MasterDialog.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace apptest;
using namespace kestrintest;

namespace {

// While it lives, a payments dialog that is shown is closed and noted: a
// dialog that should not open fails the test instead of waiting for a user.
class PaymentsWatch final {
  public:
    // Timers keep firing inside a modal dialog's own event loop, so the check runs even while the
    // test is held up in a click or trigger(). Rejecting the dialog ends that loop and lets the
    // test go on to its checks. The lambda keeps `this`, so the object has to stay where it was
    // built.
    PaymentsWatch() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto* shown = qobject_cast<TfmPayments*>(QApplication::activeModalWidget())) {
                m_opened = true;
                shown->reject();
            }
        });
        m_timer.start(10);
    }

    bool Opened() const { return m_opened; }

  private:
    QTimer m_timer;
    bool m_opened = false;
};

} // namespace

// Each test gets a fresh data folder with two customers and a window started on it; the payments
// are then read back from the database and not from the dialogs. Values seen in a dialog are
// copied into locals by its handler and compared once the menu action has returned.
class CustomerPaymentRoadTest final : public QObject {
    Q_OBJECT

  private slots:
    void init();
    // The window goes before the next init() sets up another data folder.
    void cleanup() { m_main.reset(); }

    void onlyTheCustomerListOffersPayments_data();
    void onlyTheCustomerListOffersPayments();
    void aPaymentIsRecordedForTheCustomerChosen_data();
    void aPaymentIsRecordedForTheCustomerChosen();
    void aPressWithNoCustomerChosenIsTold();

  private:
    TfmMain& Main() { return *m_main; }
    // Opens the account book anew at each call, so it returns what was really stored.
    std::vector<TPayment> Payments() const {
        return TAccountBook(m_data.toStdString()).Store().Payments();
    }

    QString m_data;
    std::unique_ptr<TfmMain> m_main;
};

void CustomerPaymentRoadTest::init() {
    m_data = FreshDataDirectory();
    {
        TAccountBook book(m_data.toStdString());
        TDbCustomerStore customers(book.Connection());
        for (TCustomer customer :
             {HokuseiCustomer("K0042"), SampleCustomer("A100", "ﾐﾅﾐｶｾﾞ", "有限会社　南風")})
            QCOMPARE(customers.Add(customer), MasterSave::Saved);
    }
    m_main = StartMain();
    QVERIFY(m_main);
}

void CustomerPaymentRoadTest::onlyTheCustomerListOffersPayments_data() {
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<QString>("caption");
    QTest::newRow("得意先") << QByteArray("Customers") << QStringLiteral("入金の記録(&Y)…");
    // An empty caption stands for no button at all: `offered` keeps its initial empty value when
    // the button is not found.
    QTest::newRow("商品") << QByteArray("Items") << QString();
}

void CustomerPaymentRoadTest::onlyTheCustomerListOffersPayments() {
    QFETCH(QByteArray, command);
    QFETCH(QString, caption);
    ScriptedDialogs none;
    // Without this flag the 商品 row would also pass if no list had opened, since `offered` would be
    // empty then too.
    bool listed = false;
    QString offered;
    OnNextDialog<MasterDialog>([&](MasterDialog& list) {
        listed = true;
        if (const auto* button = Find<QPushButton>(&list, "RecordPayment"))
            offered = button->text();
    });
    Main().Action(command.constData())->trigger();
    QVERIFY(listed);
    QCOMPARE(offered, caption);
}

void CustomerPaymentRoadTest::aPaymentIsRecordedForTheCustomerChosen_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::newRow("K0042") << QStringLiteral("K0042") << QStringLiteral("株式会社北星商事");
    QTest::newRow("A100") << QStringLiteral("A100") << QStringLiteral("有限会社　南風");
}

void CustomerPaymentRoadTest::aPaymentIsRecordedForTheCustomerChosen() {
    QFETCH(QString, code);
    QFETCH(QString, name);
    ScriptedDialogs none;
    QString title, filled, startsIn;
    OnNextDialog<MasterDialog>([&](MasterDialog& list) {
        auto* rows = Find<QTableWidget>(&list, "List");
        QCOMPARE(rows->rowCount(), 2);
        // With exactly two rows, a code that is not in row 0 must be in row 1, so the test does
        // not depend on how the list is sorted.
        rows->selectRow(rows->item(0, 0)->text() == code ? 0 : 1);
        auto* button = Find<QPushButton>(&list, "RecordPayment");
        QVERIFY(button);
        // Registered from inside the list's handler, just ahead of the click that opens the
        // payments on top of the list.
        OnNextDialog<TfmPayments>([&](TfmPayments& payments) {
            title = payments.windowTitle();
            filled = Find<QLineEdit>(&payments, "PayCustomer")->text();
            // Noted before the steps below move the focus, so it is the field the dialog itself
            // starts in.
            startsIn = FocusedName();
            Find<QDateEdit>(&payments, "PayDate")->setDate(QDate(2026, 12, 20));
            Find<QLineEdit>(&payments, "PayAmount")->setFocus(Qt::TabFocusReason);
            // Typed with the thousands comma, as a user may; the stored amount is compared as
            // 30000.
            TypeText(Focused(), QStringLiteral("30,000"));
            // From here the keys rely on the tab order: amount, then kind of payment, then remark.
            // A field put in between would send the typed text to the wrong place.
            QTest::keyClick(Focused(), Qt::Key_Tab);
            QTest::keyClick(Focused(), Qt::Key_Down); // 振込 to 現金
            QTest::keyClick(Focused(), Qt::Key_Tab);
            TypeText(Focused(), QStringLiteral("窓口"));
            QTest::mouseClick(Find<QPushButton>(&payments, "AddBtn"), Qt::LeftButton);
            QTest::mouseClick(Find<QPushButton>(&payments, "CloseBtn"), Qt::LeftButton);
        });
        QTest::mouseClick(button, Qt::LeftButton);
    });
    Main().Action("Customers")->trigger();
    QCOMPARE(title, QStringLiteral("入金の記録 【%1】").arg(name));
    QCOMPARE(filled, code);
    QCOMPARE(startsIn, QStringLiteral("PayDate"));
    const std::vector<TPayment> payments = Payments();
    QCOMPARE(payments.size(), std::size_t(1));
    // The Id is taken from the stored record itself because the test cannot know it beforehand;
    // the other fields are compared with what was typed.
    QCOMPARE(payments.front(), (TPayment{payments.front().Id, "2026-12-20", code.toStdString(),
                                         30000, PaymentKind::Genkin, "窓口"}));
}

void CustomerPaymentRoadTest::aPressWithNoCustomerChosenIsTold() {
    ScriptedDialogs script({Answer(ModalResult::OK)});
    // Set up before the action, as a payments dialog opened by mistake would otherwise hold up the
    // click below.
    const PaymentsWatch watch;
    // No row is selected here, so the press meets the list as it first opens.
    OnNextDialog<MasterDialog>([](MasterDialog& list) {
        auto* button = Find<QPushButton>(&list, "RecordPayment");
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    });
    Main().Action("Customers")->trigger();
    QCOMPARE(script.AskedTexts(), QStringList{QStringLiteral("得意先を一覧から選んで下さい。")});
    QVERIFY(!watch.Opened());
    // Neither a dialog nor a record: the message is all that the press leads to.
    QVERIFY(Payments().empty());
}

KESTRIN_WIDGET_TEST_MAIN(CustomerPaymentRoadTest)
#include "CustomerPaymentRoadTest.moc"

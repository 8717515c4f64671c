// The payments dialog and the balance list over a database of their own:
// payments added, changed and deleted through the fields with the boxes
// scripted; the balance list sorted, its chart following the chosen
// customer, and its CSV the rows as shown.
#include "TestFiles.h"
#include "WidgetTestSupport.h"

#include "core/db/Schema.h"
#include "core/db/SqliteConnection.h"
#include "core/store/DbAccountStore.h"
#include "ui/accounts/Balances.h"
#include "ui/accounts/Payments.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

using namespace kestrintest;

namespace {

// Runs the payments dialog and the balance list on known figures and checks both what they show
// and what they store or write. TBook gives each payments test a database of its own, and Fill
// puts a payment into the dialog's fields. Boxes are answered by a ScriptedDialogs object, which
// has to exist before the click that raises the box and can tell afterwards what was asked. The
// balance tests need no database, as their entries go straight into TfmBalances.
struct TBook {
    // The members are built before this body runs, so the connection exists by the time its tables
    // are set up.
    TBook() { db::Migrate(connection); }

    TempDir dir;
    // The order of these members matters: the connection takes its path from dir, and the store
    // works on the connection. They are destroyed in reverse, so the directory goes last.
    db::TSqliteConnection connection{dir.File("Kestrin.db")};
    TDbAccountStore store{connection, "Kestrin.db"};
};

// The date is not set here, so an added payment carries the day given to the dialog's constructor.
void Fill(TfmPayments& dialog, const QString& customer, const QString& amount, int kind,
          const QString& memo) {
    Find<QLineEdit>(&dialog, "PayCustomer")->setText(customer);
    Find<QLineEdit>(&dialog, "PayAmount")->setText(amount);
    Find<QComboBox>(&dialog, "PayKind")->setCurrentIndex(kind);
    Find<QLineEdit>(&dialog, "PayMemo")->setText(memo);
}

} // namespace

class AccountDialogsTest final : public QObject {
    Q_OBJECT

  private slots:
    void paymentsAreAddedChangedAndDeleted() {
        TBook book;
        TfmPayments dialog(book.store, QDate(2026, 12, 20));
        // The amount is typed with a comma and must be stored as 55000; index 2 of the kinds must
        // come out as Tegata.
        Fill(dialog, QStringLiteral("K001"), QStringLiteral("55,000"), 2, QStringLiteral("90日"));
        dialog.AddClick();
        // The store gives out the Id, so the expected row borrows it from the stored one; the
        // other values are fixed.
        QCOMPARE(book.store.Payments(),
                 (std::vector<TPayment>{{book.store.Payments().at(0).Id, "2026-12-20", "K001",
                                         55000, PaymentKind::Tegata, "90日"}}));
        auto* list = Find<QTableWidget>(&dialog, "PaymentList");
        QCOMPARE(list->rowCount(), 1);
        QCOMPARE(list->item(0, 3)->text(), QStringLiteral("手形"));

        // Choosing a row loads it into the fields, and the amount comes back without its comma.
        // ChangeClick then works on the chosen row, so the count below must still be 1.
        list->selectRow(0);
        QCOMPARE(Find<QLineEdit>(&dialog, "PayAmount")->text(), QStringLiteral("55000"));
        Find<QLineEdit>(&dialog, "PayAmount")->setText(QStringLiteral("50000"));
        dialog.ChangeClick();
        QCOMPARE(book.store.Payments().at(0).Amount, std::int64_t(50000));
        QCOMPARE(book.store.Payments().size(), std::size_t(1));

        // The row is chosen again before each deletion, so the test does not depend on a selection
        // lasting through a change or a refusal.
        list->selectRow(0);
        {
            // The block ends this script before the next one begins, so each has its own answers
            // and its own list of questions.
            ScriptedDialogs script({Answer(ModalResult::No)});
            dialog.DeleteClick();
        }
        QCOMPARE(book.store.Payments().size(), std::size_t(1));
        list->selectRow(0);
        ScriptedDialogs script({Answer(ModalResult::Yes)});
        dialog.DeleteClick();
        // Counts the second script's question alone. It must name 50000, the amount after the
        // change, and not the 55000 first entered.
        QCOMPARE(script.AskedTexts().size(), 1);
        QVERIFY(script.AskedTexts()[0].contains(QStringLiteral("50000円")));
        QVERIFY(book.store.Payments().empty());
        QCOMPARE(list->rowCount(), 0);
    }

    void aPaymentThatCannotBeIsRefusedWithAMessage_data() {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::newRow("no customer") << ""
                                     << "1000"
                                     << "得意先コードを入力して下さい。";
        // Six full-width characters count as 12 half-width ones, over the limit of 8.
        QTest::newRow("code too long") << "得意先コード"
                                       << "1000"
                                       << "得意先コードは半角8文字 (全角4文字) までです。";
        QTest::newRow("no amount") << "K001"
                                   << ""
                                   << "金額を円単位の整数で入力して下さい。";
        // The digits before the letter are not taken as 12; the whole text is refused, with the
        // same message as an empty amount.
        QTest::newRow("not a number") << "K001"
                                      << "12a"
                                      << "金額を円単位の整数で入力して下さい。";
    }

    void aPaymentThatCannotBeIsRefusedWithAMessage() {
        QFETCH(QString, customer);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        TBook book;
        TfmPayments dialog(book.store, QDate(2026, 12, 20));
        Fill(dialog, customer, amount, 0, QString());
        ScriptedDialogs script({Answer(ModalResult::OK)});
        dialog.AddClick();
        // The whole list is compared, so exactly one box may appear for each refused payment.
        QCOMPARE(script.AskedTexts(), QStringList{message});
        QVERIFY(book.store.Payments().empty());
    }

    void changingNeedsAChosenPayment() {
        TBook book;
        // Stored before the dialog is made, so there is a payment that could have been chosen, and
        // the refusal comes from the missing choice alone.
        book.store.AddPayment({0, "2026-12-01", "K001", 1000, PaymentKind::Genkin, ""});
        TfmPayments dialog(book.store, QDate(2026, 12, 20));
        Fill(dialog, QStringLiteral("K001"), QStringLiteral("2000"), 0, QString());
        ScriptedDialogs script({Answer(ModalResult::OK)});
        dialog.ChangeClick();
        QCOMPARE(script.AskedTexts(),
                 QStringList{QStringLiteral("変更する入金を一覧から選んで下さい。")});
        QCOMPARE(book.store.Payments().at(0).Amount, std::int64_t(1000));
    }

    void theBalanceListSortsAndTheChartFollowsTheChosenCustomer() {
        using Type = TAccountEntry::Type;
        // The balances are K1 30000 - 50000 = -20000, K2 45000 and K3 7000. The entries are out of
        // customer order, so the first check shows that the list puts them in order itself.
        TfmBalances dialog({{1, Type::Invoice, "K2", "2026-11-30", 45000},
                            {2, Type::Invoice, "K1", "2026-11-30", 30000},
                            {3, Type::Payment, "K1", "2026-12-10", 50000},
                            {4, Type::Invoice, "K3", "2025-01-31", 7000}},
                           QDate(2026, 12, 31));
        auto* list = Find<QTableWidget>(&dialog, "BalanceList");
        const auto customers = [&dialog] {
            std::vector<std::string> codes;
            for (const TBalanceRow& row : dialog.ShownRows())
                codes.push_back(row.Customer);
            return codes;
        };
        QCOMPARE(customers(), (std::vector<std::string>{"K1", "K2", "K3"}));
        // As numbers the order is 45000, 7000, -20000. Compared as text, 7000 would come before
        // 45000.
        list->sortByColumn(4, Qt::DescendingOrder); // 残高, as numbers
        QCOMPARE(customers(), (std::vector<std::string>{"K2", "K3", "K1"}));

        // With no customer chosen the chart sums all of them over the 24 months ending with
        // December 2026, so index 0 is 2025-01 and index 22 is 2026-11, where 45000 + 30000 =
        // 75000.
        QCOMPARE(dialog.ChartCustomer(), std::nullopt);
        QCOMPARE(dialog.ChartTotals().size(), std::size_t(24));
        QCOMPARE(dialog.ChartTotals().front().Month, std::string("2025-01"));
        QCOMPARE(dialog.ChartTotals().front().Invoiced, std::int64_t(7000));
        QCOMPARE(dialog.ChartTotals()[22].Invoiced, std::int64_t(75000));
        list->selectRow(2); // K1, last after the sort
        QCOMPARE(dialog.ChartCustomer(), std::optional<std::string>("K1"));
        // With K1 chosen, K2's 45000 drops out of November; index 23 is December, the month of the
        // payment.
        QCOMPARE(dialog.ChartTotals()[22].Invoiced, std::int64_t(30000));
        QCOMPARE(dialog.ChartTotals()[23].Paid, std::int64_t(50000));
        const QChart* chart = Find<QChartView>(&dialog, "BalanceChartView")->chart();
        QCOMPARE(chart->series().size(), 1);
        const auto* bars = qobject_cast<QBarSeries*>(chart->series().front());
        QVERIFY(bars);
        // Looks at the drawn bars as well as at the totals behind them: set 1 holds the payments.
        QCOMPARE(bars->barSets().at(1)->at(23), 50000.0);
    }

    void theCsvIsTheRowsAsShown() {
        using Type = TAccountEntry::Type;
        TempDir out;
        const QString file = QString::fromStdString(out.File("balances.csv"));
        TfmBalances dialog({{1, Type::Invoice, "K2", "2026-11-30", 45000},
                            {2, Type::Invoice, "K1", "2026-11-30", 30000}},
                           QDate(2026, 12, 31));
        // By customer code K1 would come first, so this sort gives an order that differs from the
        // one the list starts with.
        Find<QTableWidget>(&dialog, "BalanceList")->sortByColumn(2, Qt::DescendingOrder);
        // The third value is the file name that the scripted file dialog hands back.
        ScriptedDialogs script({ScriptedAnswer{ModalResult::OK, std::nullopt, file}});
        dialog.ExportClick();
        QCOMPARE(ReadBytes(file.toStdString()), BalanceCsv(dialog.ShownRows()));
        // The comparison above would also hold for an unsorted list; K2 in front shows that the
        // sort took effect.
        QCOMPARE(dialog.ShownRows().front().Customer, std::string("K2"));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so moc's output is included after it,
// where the class is complete.
KESTRIN_WIDGET_TEST_MAIN(AccountDialogsTest)
#include "AccountDialogsTest.moc"

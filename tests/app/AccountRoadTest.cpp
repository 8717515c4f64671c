// The running account on the real main window: a new document's customer
// code proposes the last invoice and the payments since, a typed figure
// stays, and the printed invoice is recorded at the amount it shows.
#include "AppDriver.h"
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "core/platform/Cp932.h"
#include "core/platform/IniFile.h"
#include "core/store/AccountDatabase.h"
#include "ui/doc/ContentsPage.h"
#include "ui/platform/ByteEdit.h"
#include "ui/print/Inji.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>

using namespace apptest;
using namespace kestrintest;

// Follows a customer's account through the real main window, driven by keys. init puts one invoice
// and one later payment into the account book of a fresh data directory, and each test then starts
// a main window over it. The tests check what entering the customer code fills in, when the
// proposal stops counting as one, and what printing adds to the book.
class AccountRoadTest final : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        m_data = FreshDataDirectory();
        // The book is local, so it is closed again before a test starts the main window on the
        // same directory.
        TAccountBook book(m_data.toStdString());
        book.Store().RecordInvoice({"K0042", "2026-11-30", 100000, "請求明細書", "A-1"});
        book.Store().AddPayment({0, "2026-12-05", "K0042", 60000, PaymentKind::Furikomi, ""});
    }

    void aKnownCustomerOfANewDocumentGetsTheProposal() {
        auto main = StartMain();
        QVERIFY(main);
        // Enter types into whatever has the focus, so the test first makes sure that this is the
        // customer code.
        QCOMPARE(FocusedName(), QStringLiteral("K_code"));
        Enter(QStringLiteral("K0042"));
        QCOMPARE(Text(*main, "Zenkai").trimmed(), QStringLiteral("100,000"));
        QCOMPARE(Text(*main, "Nyukin").trimmed(), QStringLiteral("60,000"));
        // The carry-over is the last invoice less the payment since: 100,000 - 60,000 = 40,000.
        QCOMPARE(Text(*main, "Kuriko").trimmed(), QStringLiteral("40,000"));
        QVERIFY(main->Contents()->AccountProposed());
        QVERIFY(!Field(*main, "Zenkai")->toolTip().isEmpty());

        // Changed by the user, the figure is the user's.
        QTest::keyClick(Focused(), Qt::Key_F12);
        Field(*main, "Nyukin")->setFocus();
        // Selected whole, so the typed figure replaces the proposed one.
        Field(*main, "Nyukin")->selectAll();
        Enter(QStringLiteral("50000"));
        QVERIFY(!main->Contents()->AccountProposed());
        // Worked out again from the typed figure: 100,000 - 50,000 = 50,000.
        QCOMPARE(Text(*main, "Kuriko").trimmed(), QStringLiteral("50,000"));

        // Leaving the code again proposes nothing over figures there.
        QTest::keyClick(Focused(), Qt::Key_F11);
        Field(*main, "K_code")->setFocus();
        // Nothing is typed, so the code stays K0042 and the Enter key alone leaves the field.
        Enter(QString());
        QCOMPARE(Text(*main, "Nyukin").trimmed(), QStringLiteral("50,000"));
        QVERIFY(!main->Contents()->AccountProposed());
    }

    void anUnknownCustomerGetsNothing() {
        auto main = StartMain();
        QVERIFY(main);
        Enter(QStringLiteral("K9999"));
        QCOMPARE(Text(*main, "Zenkai").trimmed(), QStringLiteral("0"));
        QVERIFY(!main->Contents()->AccountProposed());
    }

    void thePrintedInvoiceIsRecordedAtItsAmount() {
        auto main = StartMain();
        QVERIFY(main);
        Enter(QStringLiteral("K0042"));
        const QString pdf = HomeDir() + QStringLiteral("/Documents/slip.pdf");
        ScriptedDialogs script({ScriptedAnswer{ModalResult::OK, std::nullopt, pdf}});
        // Set up before F4 is pressed, because the modal dialog holds up the key click until it
        // closes; the timer fires inside the dialog's own event loop.
        OnNextDialog<TfmInji>([](TfmInji& dialog) {
            QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
        });
        QApplication::setActiveWindow(main.get());
        QTest::keyClick(Focused(), Qt::Key_F4);
        QVERIFY(QFile::exists(pdf));
        TAccountBook book(m_data.toStdString());
        const std::vector<TAccountEntry> entries = book.Store().Entries("K0042");
        // The two entries from init and the new invoice.
        QCOMPARE(entries.size(), std::size_t(3));
        QCOMPARE(entries.back().What, TAccountEntry::Type::Invoice);
        QCOMPARE(entries.back().Amount, std::int64_t(main->State().Document.AccSeikyu));
        // The document has no new items, so the invoice is the 40000 carried over. The fixed
        // number also guards against the document and the book being wrong alike.
        QCOMPARE(entries.back().Amount, std::int64_t(40000));
    }

  private:
    QString m_data;
};

KESTRIN_WIDGET_TEST_MAIN(AccountRoadTest)
#include "AccountRoadTest.moc"

// The customer fill-in with real keys coming through the X server to the
// focused field: a known code typed into 客先ｺｰﾄﾞ and left with Tab fills the
// addressee's empty fields, and F4 there opens the customer list (not the
// menu's print item of the key) to choose the customer from.
#include "LiveDriver.h"
#include "SampleMasters.h"

#include "../app/AppDriver.h"
#include "core/masters/DbMasterStore.h"
#include "core/store/AccountDatabase.h"
#include "ui/masters/MasterDialog.h"

using namespace kestrintest;

class CustomerFillTest final : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (!livetest::OnXDisplay())
            QSKIP("needs an X display");
    }

    void init() {
        {
            TAccountBook book(apptest::FreshDataDirectory().toStdString());
            TCustomer customer = HokuseiCustomer();
            QCOMPARE(TDbCustomerStore(book.Connection()).Add(customer), MasterSave::Saved);
        }
        m_main = StartMainWindow();
        QVERIFY(m_main);
        QTRY_VERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("K_code"));
    }

    void cleanup() { m_main.reset(); }

    void typedCodeAndTabFillTheAddressee() {
        QVERIFY(livetest::TypeKeys(QStringLiteral("K0042")));
        QVERIFY(livetest::Keys({QStringLiteral("Tab")}));
        QTRY_COMPARE(Text("Atena1"), QStringLiteral("大阪府大阪市北区梅田1-1-1"));
        QCOMPARE(Text("Yubin"), QStringLiteral("530-0001"));
        QCOMPARE(Text("Simei"), QStringLiteral("株式会社北星商事"));
        QCOMPARE(Text("K_code"), QStringLiteral("K0042"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Seiri"));
    }

    void f4OpensTheListToChooseFrom() {
        bool listed = false;
        apptest::OnNextDialog<MasterDialog>([&listed](MasterDialog&) {
            listed = true;
            livetest::TypeKeys(QStringLiteral("K00"));
            livetest::Keys({QStringLiteral("Return")});
        });
        QVERIFY(livetest::Keys({QStringLiteral("F4")}));
        QTRY_VERIFY(listed);
        QTRY_COMPARE(Text("K_code"), QStringLiteral("K0042"));
        QCOMPARE(Text("Atena1"), QStringLiteral("大阪府大阪市北区梅田1-1-1"));
    }

  private:
    QString Text(const char* name) const { return apptest::Text(*m_main, name); }

    std::unique_ptr<TfmMain> m_main;
};

KESTRIN_LIVE_TEST_MAIN(CustomerFillTest)
#include "CustomerFillTest.moc"

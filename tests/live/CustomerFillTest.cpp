// The customer fill-in with real keys: a known code typed into 客先ｺｰﾄﾞ and
// left with Tab, the keys coming through the X server to the focused field,
// fills the addressee's empty fields.
#include "LiveDriver.h"
#include "SampleMasters.h"

#include "app/Main.h"
#include "core/masters/DbMasterStore.h"
#include "core/platform/Cp932.h"
#include "core/platform/IniFile.h"
#include "core/store/AccountDatabase.h"
#include "ui/platform/ByteEdit.h"

#include <QApplication>
#include <QDir>

using namespace kestrintest;

class CustomerFillTest final : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase() {
        if (!livetest::OnXDisplay())
            QSKIP("needs an X display");
    }

    void typedCodeAndTabFillTheAddressee() {
        ResetHome();
        const QString data = HomeDir() + QStringLiteral("/Documents/Kestrin");
        QDir().mkpath(data);
        TIniFile ini(SettingsFilePath());
        ini.WriteString("Option", "Meisyo", Sj("株式会社　ケストリン商会"));
        ini.WriteString("Option", "Drive", data.toStdString());
        {
            TAccountBook book(data.toStdString());
            TCustomer customer = HokuseiCustomer();
            QCOMPARE(TDbCustomerStore(book.Connection()).Add(customer), MasterSave::Saved);
        }
        const std::unique_ptr<TfmMain> main = StartMainWindow();
        QVERIFY(main);
        QTRY_VERIFY(QApplication::focusWidget());
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("K_code"));

        QVERIFY(livetest::TypeKeys(QStringLiteral("K0042")));
        QVERIFY(livetest::Keys({QStringLiteral("Tab")}));
        const auto text = [&main](const char* name) {
            return Find<ByteEdit>(main.get(), name)->text();
        };
        QTRY_COMPARE(text("Atena1"), QStringLiteral("大阪府大阪市北区梅田1-1-1"));
        QCOMPARE(text("Yubin"), QStringLiteral("530-0001"));
        QCOMPARE(text("Simei"), QStringLiteral("株式会社北星商事"));
        QCOMPARE(text("K_code"), QStringLiteral("K0042"));
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("Seiri"));
    }
};

KESTRIN_LIVE_TEST_MAIN(CustomerFillTest)
#include "CustomerFillTest.moc"

// The whole road of one invoice on the real main window: typed with keys,
// printed to PDF (its copies kept and found again), saved into a slot, and
// opened again after a restart.
#include "AppDriver.h"
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "core/platform/Cp932.h"
#include "core/platform/IniFile.h"
#include "ui/files/FSel.h"
#include "ui/files/Hikae.h"
#include "ui/platform/ByteEdit.h"
#include "ui/print/Inji.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace apptest;
using namespace kestrintest;

namespace {

// Prints with the key `key` to the PDF file `pdf`, confirming the print dialog.
void PrintToPdf(TfmMain& main, Qt::Key key, const QString& pdf) {
    // The script supplies the name of the PDF file when the print asks for it, so it has to live
    // until the key press below has returned.
    ScriptedDialogs script({ScriptedAnswer{ModalResult::OK, std::nullopt, pdf}});
    // Registered before the key is sent: the key click does not return until the print dialog has
    // closed.
    OnNextDialog<TfmInji>([](TfmInji& dialog) {
        QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
    });
    QApplication::setActiveWindow(&main);
    // Sent to the field with the focus, as a user's key would be, or to the window if no field has
    // it.
    QTest::keyClick(Focused() ? Focused() : &main, key);
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(QFile::exists(pdf));
}

} // namespace

class RoadTest final : public QObject {
    Q_OBJECT

  private slots:
    // Runs once, not before each function. The home it prepares must last through the restart
    // inside the test.
    void initTestCase();
    void oneInvoiceFromTheKeyboardToPaperAndDiskAndBack();

  private:
    QString m_data;
};

void RoadTest::initTestCase() {
    ResetHome();
    m_data = HomeDir() + QStringLiteral("/Documents/Kestrin");
    // A shop that has set up its company details and today's tax rate.
    TIniFile ini(SettingsFilePath());
    ini.WriteString("Option", "Meisyo", Sj("株式会社　ケストリン商会"));
    // The rate behind the tax checked below: 10 % of 166,000 is 16,600.
    ini.WriteString("Option", "Syohi", "10");
    ini.WriteString("Option", "Keisyo", Sj("御中"));
    ini.WriteString("Option", "Drive", m_data.toStdString());
}

void RoadTest::oneInvoiceFromTheKeyboardToPaperAndDiskAndBack() {
    {
        // This block ends the first window's life before the second start, so what is found
        // afterwards can only have come from disk.
        auto main = StartMain();
        QVERIFY(main);
        QCOMPARE(main->PageCtrl()->currentIndex(), 0);
        QCOMPARE(FocusedName(), QStringLiteral("K_code"));

        // The address page, Enter moving by the Tags.
        Enter(QStringLiteral("K0042"));
        QCOMPARE(FocusedName(), QStringLiteral("Seiri"));
        Enter(QStringLiteral("A-1024"));
        Enter(QStringLiteral("8"));
        Enter(QStringLiteral("12"));
        Enter(QStringLiteral("20"));
        QCOMPARE(FocusedName(), QStringLiteral("Yubin"));
        Enter(QStringLiteral("0600001"));
        // Fields are put into their own form once they are left: the year 8 is padded to two
        // places, and 0600001 gets its hyphen.
        QCOMPARE(Text(*main, "Date_yy"), QStringLiteral(" 8"));
        QCOMPARE(Text(*main, "Yubin"), QStringLiteral("060-0001"));
        QCOMPARE(FocusedName(), QStringLiteral("Atena1"));
        Enter(QStringLiteral("札幌市中央区北一条西２丁目"));
        // Passes over the second address line and leaves it empty.
        Enter(QString());
        Enter(QStringLiteral("株式会社　北海商事"));
        QCOMPARE(FocusedName(), QStringLiteral("Kijitu"));

        // The contents page: three item lines, the previous invoice and payment.
        QTest::keyClick(Focused(), Qt::Key_F12);
        QCOMPARE(main->PageCtrl()->currentIndex(), 1);
        QCOMPARE(FocusedName(), QStringLiteral("Hinmei1"));
        // The first two items have a quantity and a price, and the program works out the amount.
        // The delivery charge has neither, so its amount of 8000 is typed by hand. This covers
        // both ways a line can get its amount.
        const struct {
            const char* name;
            const char* quantity;
            const char* price;
        } items[] = {
            {"事務用椅子", "4", "18500"}, {"スチール書庫", "2", "42000"}, {"配送費", "", ""}};
        for (const auto& item : items) {
            Enter(QString::fromUtf8(item.name));
            Enter(QString::fromUtf8(item.quantity));
            Enter(QString::fromUtf8(item.price));
            // An empty entry leaves the amount already worked out as it is and moves on to the
            // next line.
            Enter(QString::fromUtf8(*item.quantity ? "" : "8000"));
        }
        QCOMPARE(FocusedName(), QStringLiteral("Hinmei4"));
        QCOMPARE(Text(*main, "Kingaku1"), QStringLiteral("    74,000"));
        // 4 × 18,500 = 74,000 and 2 × 42,000 = 84,000; with the typed 8,000 that makes 166,000.
        QCOMPARE(Text(*main, "Uriage").trimmed(), QStringLiteral("166,000"));
        QCOMPARE(Text(*main, "Syohi").trimmed(), QStringLiteral("16,600"));

        // The focus is on the fourth item line by now, so the two payment fields are reached
        // directly instead of by Enter.
        Find<ByteEdit>(main.get(), "Zenkai")->setFocus();
        Enter(QStringLiteral("100000"));
        QCOMPARE(Text(*main, "Kuriko").trimmed(), QStringLiteral("100,000"));
        Find<ByteEdit>(main.get(), "Nyukin")->setFocus();
        Enter(QStringLiteral("60000"));
        // 100,000 from the previous invoice less 60,000 paid leaves 40,000 carried over.
        QCOMPARE(Text(*main, "Kuriko").trimmed(), QStringLiteral("40,000"));
        // 40,000 carried over + 166,000 sales + 16,600 tax.
        QCOMPARE(Text(*main, "Seikyu").trimmed(), QStringLiteral("222,600"));

        // F4: the invoice detail slip; F5: the total invoice.
        const QString slip = HomeDir() + QStringLiteral("/Documents/slip.pdf");
        PrintToPdf(*main, Qt::Key_F4, slip);
        const QString slipText = PdfText(slip);
        QVERIFY2(slipText.contains(QStringLiteral("請 求 明 細 書")), qPrintable(slipText));
        QVERIFY2(slipText.contains(QStringLiteral("北海商事")), qPrintable(slipText));
        QVERIFY2(slipText.contains(QStringLiteral("事務用椅子")), qPrintable(slipText));
        QVERIFY2(slipText.contains(QStringLiteral("74,000")), qPrintable(slipText));
        // The slip shows sales and tax alone, 166,000 + 16,600, without the amount carried over.
        // The total invoice further down includes it and comes to 222,600. The copies are told
        // apart by this difference later.
        QVERIFY2(slipText.contains(QStringLiteral("182,600")), qPrintable(slipText));

        const QString total = HomeDir() + QStringLiteral("/Documents/total.pdf");
        PrintToPdf(*main, Qt::Key_F5, total);
        const QString totalText = PdfText(total);
        QVERIFY2(totalText.contains(QStringLiteral("合 計 請 求 書")), qPrintable(totalText));
        QVERIFY2(totalText.contains(QStringLiteral("222,600")), qPrintable(totalText));
        QVERIFY2(totalText.contains(QStringLiteral("166,000")), qPrintable(totalText));

        // Ctrl+I: both prints were kept, newest first, and are found by the
        // customer's name and by the amount printed.
        int shown = 0;
        QStringList kinds;
        OnNextDialog<TfmHikae>([&](TfmHikae& dialog) {
            const QAbstractItemModel* rows = Find<QTableView>(&dialog, "Grid")->model();
            // Counted before any search is entered, so it takes in both prints.
            shown = rows->rowCount();
            auto* customer = Find<QLineEdit>(&dialog, "edCustomer");
            customer->setFocus();
            // Both copies are for this customer, so the name alone does not separate them.
            TypeText(customer, QStringLiteral("北海"));
            QTest::keyClick(customer, Qt::Key_Return);
            auto* amountMin = Find<QLineEdit>(&dialog, "edAmountMin");
            amountMin->setFocus();
            // Of the amounts printed, 182,600 falls below this limit and 222,600 does not, so only
            // the total invoice stays in the list.
            TypeText(amountMin, QStringLiteral("200,000"));
            QTest::keyClick(amountMin, Qt::Key_Return);
            // Read through the same model as before, and before Escape closes the dialog, since
            // the model is not used after that.
            for (int r = 0; r < rows->rowCount(); ++r)
                kinds << rows->index(r, 1).data().toString();
            QTest::keyClick(amountMin, Qt::Key_Escape);
        });
        QApplication::setActiveWindow(main.get());
        QTest::keyClick(Focused() ? Focused() : main.get(), Qt::Key_I, Qt::ControlModifier);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(shown, 2);
        QCOMPARE(kinds, QStringList{QStringLiteral("合計請求書")});
        const QString year = QString::number(QDate::currentDate().year());
        QCOMPARE(QDir(m_data + "/Issued/" + year).entryList({"*.pdf"}, QDir::Files).size(), 2);

        // Save into slot 5 with a comment.
        {
            ScriptedDialogs script({Typed(QStringLiteral("北海商事　請求"))});
            OnNextDialog<TfmFSel>([](TfmFSel& dialog) {
                auto* list = Find<QListWidget>(&dialog, "ListBox");
                // Rows count from 0 and file names from 1: row 4 is SAVE005.DAT.
                list->setCurrentRow(4);
                QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
            });
            main->Action("SaveFile")->trigger();
            QCOMPARE(script.AskedTexts(), QStringList{QStringLiteral("データファイルの保存")});
        }
        QCOMPARE(main->windowTitle(), QStringLiteral("Norda 【北海商事　請求】"));
        QVERIFY(QFile::exists(m_data + QStringLiteral("/SAVE005.DAT")));

        // The save left nothing unsaved, so closing must not ask the change question.
        ScriptedDialogs nothingAsked;
        QVERIFY(main->close());
        QVERIFY(nothingAsked.Asked().empty());
    }

    // Started again: the slot saved last is offered, and everything is back.
    auto main = StartMain();
    QVERIFY(main);
    // Stays at -1 if the dialog never opens, which the comparison with row 4 then reports.
    int offeredRow = -1;
    OnNextDialog<TfmFSel>([&offeredRow](TfmFSel& dialog) {
        // Read before the click, with no row chosen by the test: the dialog itself has to offer
        // the slot.
        offeredRow = Find<QListWidget>(&dialog, "ListBox")->currentRow();
        QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
    });
    main->Action("LoadFile")->trigger();
    QCOMPARE(offeredRow, 4);
    QCOMPARE(main->windowTitle(), QStringLiteral("Norda 【北海商事　請求】"));
    // Trimmed where a field may pad its text; the fields compared as they stand must match in
    // full.
    QCOMPARE(Text(*main, "K_code").trimmed(), QStringLiteral("K0042"));
    QCOMPARE(Text(*main, "Seiri"), QStringLiteral("A-1024"));
    QCOMPARE(Text(*main, "Date_mm"), QStringLiteral("12"));
    QCOMPARE(Text(*main, "Yubin"), QStringLiteral("060-0001"));
    QCOMPARE(Text(*main, "Atena1"), QStringLiteral("札幌市中央区北一条西２丁目"));
    QCOMPARE(Text(*main, "Simei"), QStringLiteral("株式会社　北海商事"));
    QCOMPARE(Text(*main, "Hinmei2"), QStringLiteral("スチール書庫"));
    QCOMPARE(Text(*main, "Tanka2").trimmed(), QStringLiteral("42,000"));
    // This amount was typed without a quantity or a price, so it has to come from the file;
    // working it out again could not give 8,000.
    QCOMPARE(Text(*main, "Kingaku3").trimmed(), QStringLiteral("8,000"));
    QCOMPARE(Text(*main, "Zenkai").trimmed(), QStringLiteral("100,000"));
    QCOMPARE(Text(*main, "Seikyu").trimmed(), QStringLiteral("222,600"));
    // Loading a slot does not count as a change, so the window closes without a question.
    ScriptedDialogs nothingAsked;
    QVERIFY(main->close());
    QVERIFY(nothingAsked.Asked().empty());
}

KESTRIN_WIDGET_TEST_MAIN(RoadTest)
#include "RoadTest.moc"

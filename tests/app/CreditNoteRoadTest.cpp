// A credit note made from a row of 発行済み書類 on the real main window: the
// invoice printed from a slot, the slot changed since, and the credit note
// opened as the invoice was issued, printed with the invoice's day as the
// original sale and recorded against the customer's account.
#include "AppDriver.h"
#include "TestLines.h"
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "core/doc/Document.h"
#include "core/platform/Cp932.h"
#include "core/platform/IniFile.h"
#include "core/session/MainState.h"
#include "core/store/AccountDatabase.h"
#include "core/store/SlotDocumentStore.h"
#include "core/usecases/AccountFigures.h"
#include "ui/files/FSel.h"
#include "ui/files/Hikae.h"
#include "ui/print/Inji.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTest>

using namespace apptest;
using namespace kestrintest;

namespace {

// Drives the real main window through issuing an invoice, changing its slot and crediting it from
// the history list, then checks the window's state, the printed PDF and the account entries.
// init() writes the settings and slot 3 into the folder m_data; each test then starts its own
// window on that folder. A handler for a dialog is registered before the action that opens it, and
// what the handler saw is compared after the action returns. Invoice() serves both as the stored
// document and as the expected result, so changing its figures changes the totals checked at the
// end.
TLineRec Item(const char* name, std::int32_t suryo, std::int32_t tanka, bool keigen = false) {
    TLineRec line = Line(Sj(name), suryo, tanka, suryo * tanka);
    line.Keigen = keigen;
    return line;
}

// An invoice of 令和8年11月30日: 12,000 at 10 % and 3,000 at 8 %.
TDocument Invoice() {
    TDocument doc;
    doc.ClearDocument();
    THeadRec& head = doc.Doc.Head;
    head.Seiri = "A-17";
    head.K_code = "K0042";
    // The year is padded with a blank to two characters, and the PDF check further down expects
    // that same blank in 令和 8年. Reiwa 8 is 2018 + 8 = 2026, which gives the 2026-11-30 compared
    // later.
    head.Date_yy = " 8";
    head.Date_mm = "11";
    head.Date_dd = "30";
    head.Atena1 = Sj("札幌市中央区北1条西2-3");
    head.Simei = Sj("喫茶ほしぞら");
    doc.Doc.Lines[0] = Item("事務用椅子", 2, 6000);
    // The one line with Keigen set: 10 × 300 = 3,000 at the second rate, while the chairs' 2 ×
    // 6,000 = 12,000 take the first.
    doc.Doc.Lines[1] = Item("お茶", 10, 300, true);
    return doc;
}

// A plain function, so it can be handed to OnNextDialog as it stands or called from a handler that
// reads the dialog first.
void ClickOk(TfmInji& dialog) {
    QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
}

// Opens slot 3 and prints it with the menu item `action` into `pdf`.
void OpenAndPrint(TfmMain& main, const char* action, const QString& pdf) {
    OnNextDialog<TfmFSel>([](TfmFSel& dialog) {
        // Rows count from 0, so row 2 is slot 3, where init() stored the invoice.
        Find<QListWidget>(&dialog, "ListBox")->setCurrentRow(2);
        QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
    });
    main.Action("LoadFile")->trigger();
    // Shows that the slot really was loaded before anything is printed from it.
    QCOMPARE(Text(main, "K_code").trimmed(), QStringLiteral("K0042"));
    // The script supplies the file name for the PDF, and the handler below presses OK in the print
    // dialog; both have to be in place before the action is triggered.
    ScriptedDialogs script({ScriptedAnswer{ModalResult::OK, std::nullopt, pdf}});
    OnNextDialog<TfmInji>(ClickOk);
    main.Action(action)->trigger();
    QVERIFY(QFile::exists(pdf));
}

} // namespace

class CreditNoteRoadTest final : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this before each test function, so both tests begin with the same slot 3 and no
    // entries left by the other.
    void init() {
        ResetHome();
        m_data = HomeDir() + QStringLiteral("/Documents/Kestrin");
        QDir().mkpath(m_data);
        TIniFile ini(SettingsFilePath());
        // With a company name set, no first-run notice comes up in front of the window.
        ini.WriteString("Option", "Meisyo", Sj("株式会社　ケストリン商会"));
        ini.WriteString("Option", "Gengo", Sj("令和"));
        // These two rates give the amounts checked later: 12,000 + 10 % = 13,200 and 3,000 + 8 % =
        // 3,240.
        ini.WriteString("Option", "Syohi", "10");
        ini.WriteString("Option", "Syohi2", "8");
        ini.WriteString("Option", "Drive", m_data.toStdString());
        TAccountBook book(m_data.toStdString());
        TSlotDocumentStore store(m_data.toStdString());
        QVERIFY(store.Save(Invoice(), DocumentId::Slot(3), Sj("請求"), kAnyChange).stored);
    }

    void anInvoicesRowBecomesACreditNoteAsIssued() {
        auto main = StartMain();
        QVERIFY(main);
        OpenAndPrint(*main, "PrnSei", HomeDir() + "/invoice.pdf");
        // The slot is written over with another document since the issue.
        TDocument other = Invoice();
        // Just the first line differs, 42,000 in place of 12,000, while number and customer stay
        // the same. The later comparison of lines therefore tells the issued invoice from the
        // slot's present content.
        other.Doc.Lines[0] = Item("書庫", 1, 42000);
        QVERIFY(TSlotDocumentStore(m_data.toStdString())
                    .Save(other, DocumentId::Slot(3), Sj("別"), kAnyChange)
                    .stored);

        QStringList told;
        {
            ScriptedDialogs script({Answer(ModalResult::OK)});
            OnNextDialog<TfmHikae>([](TfmHikae& dialog) {
                auto* grid = Find<QTableView>(&dialog, "Grid");
                // Row 0 has to be the invoice just printed; column 1 shows the kind of document.
                QCOMPARE(grid->model()->index(0, 1).data().toString(),
                         QStringLiteral("請求明細書"));
                grid->setCurrentIndex(grid->model()->index(0, 0));
                QTest::mouseClick(Find<QPushButton>(&dialog, "btnCredit"), Qt::LeftButton);
            });
            main->Action("Hikae")->trigger();
            // Copied out while the script still lives, since it ends with this block and the
            // credit note's printing needs a script of its own.
            told = script.AskedTexts();
        }
        // The handler above does not close the history list itself, so this shows that the button
        // did.
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].contains(QStringLiteral("No.A-17 の返還請求書を、書類の履歴にある")),
                 qPrintable(told.join('\n')));

        // The invoice as issued, not the slot as it is now, with a new date
        // and no number or carried account.
        const TMainState& state = main->State();
        QCOMPARE(state.Document.Doc.Lines, Invoice().Doc.Lines);
        QCOMPARE(Text(*main, "K_code").trimmed(), QStringLiteral("K0042"));
        QCOMPARE(Text(*main, "Seiri").trimmed(), QString());
        const QDate today = QDate::currentDate();
        // Compared as a number, so a blank-padded month would match too. The invoice's own month,
        // 11, would fail here except in a November.
        QCOMPARE(Text(*main, "Date_mm").trimmed().toInt(), today.month());
        // The credit note belongs to no slot, although the invoice came from slot 3.
        QVERIFY(state.CurFileNo.IsNone());
        // The sale was on one day, so the second field of the period stays empty.
        QCOMPARE(state.OriginalSale, (TSalePeriod{"2026-11-30", ""}));

        // Printed as 返還請求書 with the invoice's day already in the dialog.
        QString original;
        {
            const QString pdf = HomeDir() + QStringLiteral("/credit.pdf");
            ScriptedDialogs script({ScriptedAnswer{ModalResult::OK, std::nullopt, pdf}});
            OnNextDialog<TfmInji>([&original](TfmInji& dialog) {
                // Read before OK is pressed, while the dialog is still open with the value it
                // proposed.
                original = Find<QLineEdit>(&dialog, "edOriginal")->text();
                ClickOk(dialog);
            });
            main->Action("PrnHen")->trigger();
            const QString text = PdfText(pdf);
            QVERIFY2(text.contains(QStringLiteral("適格返還請求書")), qPrintable(text));
            QVERIFY2(text.contains(QStringLiteral("令和 8年11月30日")), qPrintable(text));
        }
        QCOMPARE(original, QStringLiteral("2026-11-30"));

        // 13,200 + 3,240 invoiced, the same returned: nothing owed.
        TAccountBook book(m_data.toStdString());
        const std::vector<TAccountEntry> entries = book.Store().Entries("K0042");
        // One entry from PrnSei and one from PrnHen; saving the 42,000 document into the slot
        // added none.
        QCOMPARE(entries.size(), std::size_t(2));
        QCOMPARE(entries.back().What, TAccountEntry::Type::Credit);
        // 13,200 + 3,240 = 16,440, tax included, and held as a positive amount: the type Credit is
        // what makes it reduce the balance to 16,440 - 16,440 = 0.
        QCOMPARE(entries.back().Amount, std::int64_t(16440));
        QCOMPARE(BalanceList(entries, "2026-12-31").at(0).Balance, std::int64_t(0));
    }

    // The estimate comes from the same slot 3 document as the invoice, so the kind of the chosen
    // row is what differs from the first test.
    void otherRowsMakeNoCreditNote() {
        auto main = StartMain();
        QVERIFY(main);
        OpenAndPrint(*main, "PrnMitu", HomeDir() + "/estimate.pdf");
        QStringList told;
        bool stillOpen = false;
        {
            ScriptedDialogs script({Answer(ModalResult::OK)});
            OnNextDialog<TfmHikae>([&](TfmHikae& dialog) {
                auto* grid = Find<QTableView>(&dialog, "Grid");
                grid->setCurrentIndex(grid->model()->index(0, 0));
                QTest::mouseClick(Find<QPushButton>(&dialog, "btnCredit"), Qt::LeftButton);
                // Taken after the message has been answered and before reject(), which would hide
                // the dialog in either case.
                stillOpen = dialog.isVisible();
                dialog.reject();
            });
            main->Action("Hikae")->trigger();
            told = script.AskedTexts();
        }
        QVERIFY(stillOpen);
        QCOMPARE(told.size(), 1);
        QVERIFY(told[0].contains(QStringLiteral("請求明細書か合計請求書の行を選んで")));
        // Opening a credit note empties the number, as the first test shows, so A-17 still being
        // there means the document was left alone.
        QCOMPARE(main->State().Document.Doc.Head.Seiri.str(), std::string("A-17"));
    }

  private:
    QString m_data;
};

KESTRIN_WIDGET_TEST_MAIN(CreditNoteRoadTest)
#include "CreditNoteRoadTest.moc"

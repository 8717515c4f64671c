// Corrections and cancellations from rows of 発行済み書類 on the real main
// window: an invoice printed, its slot changed since, 訂正して再発行 opens it
// as issued, printed with a reason its record names the original; 取消
// records a cancellation, refused the second time; 履歴 shows and writes
// both into a PDF.
#include "AppDriver.h"
#include "TestLines.h"
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "core/doc/Document.h"
#include "core/files/IssuedCopies.h"
#include "core/platform/Cp932.h"
#include "core/platform/IniFile.h"
#include "core/session/MainState.h"
#include "core/store/IssuedFolderStore.h"
#include "core/store/SlotDocumentStore.h"
#include "core/usecases/CorrectIssued.h"
#include "ui/files/FSel.h"
#include "ui/files/Hikae.h"
#include "ui/files/IssueHistory.h"
#include "ui/print/Inji.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTest>

using namespace apptest;
using namespace kestrintest;

namespace {

// An invoice of 令和8年11月30日, numbered A-17.
TDocument Invoice() {
    TDocument doc;
    doc.ClearDocument();
    THeadRec& head = doc.Doc.Head;
    head.Seiri = "A-17";
    head.K_code = "K0042";
    // The year is padded with a space to two characters, the width of the month and day.
    head.Date_yy = " 8";
    head.Date_mm = "11";
    head.Date_dd = "30";
    head.Simei = Sj("喫茶ほしぞら");
    // Two at 6000 make 12000. The correction test compares this line with what the window shows,
    // after the slot has been given a different one.
    doc.Doc.Lines[0] = Line(Sj("事務用椅子"), 2, 6000, 12000);
    return doc;
}

// Kept as a function so that the first print and the correction's print can both hand it to
// OnNextDialog.
void ClickOk(TfmInji& dialog) {
    QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
}

// Opens slot 3 and prints it as an invoice into `pdf`.
void OpenAndPrint(TfmMain& main, const QString& pdf) {
    // Registered before the action is triggered, because the trigger returns after the dialog has
    // closed. The list counts from 0, so row 2 is slot 3, the one init saved.
    OnNextDialog<TfmFSel>([](TfmFSel& dialog) {
        Find<QListWidget>(&dialog, "ListBox")->setCurrentRow(2);
        QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
    });
    main.Action("LoadFile")->trigger();
    // The one scripted answer is the file name for the PDF; the print dialog itself is driven by
    // ClickOk.
    ScriptedDialogs script({ScriptedAnswer{ModalResult::OK, std::nullopt, pdf}});
    OnNextDialog<TfmInji>(ClickOk);
    main.Action("PrnSei")->trigger();
    QVERIFY(QFile::exists(pdf));
}

// Opens the list, makes row `row` current and clicks `button`; the list is
// closed after unless the click closed it.
void ClickOnRow(TfmMain& main, int row, const char* button) {
    // Row 0 is the newest record, as the list runs opposite to the log: after one cancellation the
    // original is row 1 here but rows[0] in the log.
    OnNextDialog<TfmHikae>([row, button](TfmHikae& dialog) {
        auto* grid = Find<QTableView>(&dialog, "Grid");
        grid->setCurrentIndex(grid->model()->index(row, 0));
        QTest::mouseClick(Find<QPushButton>(&dialog, button), Qt::LeftButton);
    });
    main.Action("Hikae")->trigger();
}

} // namespace

class CorrectionRoadTest final : public QObject {
    Q_OBJECT

  private slots:
    // Prepares the files before a window exists. The settings have to be written ahead of
    // StartMain, so that the window starts with the company name, the era, the tax setting and the
    // data folder given here.
    void init() {
        ResetHome();
        m_data = HomeDir() + QStringLiteral("/Documents/Kestrin");
        QDir().mkpath(m_data);
        TIniFile ini(SettingsFilePath());
        ini.WriteString("Option", "Meisyo", Sj("株式会社　ケストリン商会"));
        ini.WriteString("Option", "Gengo", Sj("令和"));
        ini.WriteString("Option", "Syohi", "10");
        ini.WriteString("Option", "Drive", m_data.toStdString());
        TSlotDocumentStore store(m_data.toStdString());
        // The invoice goes into slot 3, where OpenAndPrint looks for it; a failed save stops the
        // test at once.
        QVERIFY(store.Save(Invoice(), DocumentId::Slot(3), Sj("請求"), kAnyChange).stored);
    }

    void aCorrectionIsIssuedAsIssuedAndNamesTheOriginal() {
        auto main = StartMain();
        QVERIFY(main);
        OpenAndPrint(*main, HomeDir() + "/invoice.pdf");
        // Same heading, but a first line of 42000 in place of 12000, saved over slot 3. A
        // correction that read the slot again instead of the issued record would show 42000 and
        // fail below.
        TDocument other = Invoice();
        other.Doc.Lines[0] = Line(Sj("書庫"), 1, 42000, 42000);
        QVERIFY(TSlotDocumentStore(m_data.toStdString())
                    .Save(other, DocumentId::Slot(3), Sj("別"), kAnyChange)
                    .stored);
        {
            ScriptedDialogs script({Answer(ModalResult::OK)});
            ClickOnRow(*main, 0, "btnCorrect");
            QCOMPARE(script.AskedTexts().size(), 1);
            QVERIFY2(
                script.AskedTexts()[0].contains(QStringLiteral("の訂正版を、書類の履歴にある")),
                qPrintable(script.AskedTexts()[0]));
        }
        // A reference, not a copy, so the checks after the print see the state as it has become.
        const TMainState& state = main->State();
        QCOMPARE(state.Document.Doc.Lines, Invoice().Doc.Lines);
        QCOMPARE(Text(*main, "Seiri").trimmed(), QStringLiteral("A-17"));
        // The correction belongs to no slot, so it is kept apart from the changed document now in
        // slot 3.
        QVERIFY(state.CurFileNo.IsNone());
        QVERIFY(state.Correction.has_value());
        QVERIFY2(main->windowTitle().contains(
                     QStringLiteral("訂正版（元の書類 No.A-17 令和8年11月30日）")),
                 qPrintable(main->windowTitle()));

        // The reason is asked for, and required, before the print.
        const QString pdf = HomeDir() + QStringLiteral("/corrected.pdf");
        {
            // A full-width space does not count as a reason: it brings a message, closed with OK,
            // and the question comes again. With the real reason and the file name for the PDF
            // that makes four dialogs.
            ScriptedDialogs script({Typed(QStringLiteral("　")), Answer(ModalResult::OK),
                                    Typed(QStringLiteral("単価の誤り")),
                                    ScriptedAnswer{ModalResult::OK, std::nullopt, pdf}});
            OnNextDialog<TfmInji>(ClickOk);
            main->Action("PrnSei")->trigger();
            QCOMPARE(script.AskedTexts().size(), 4);
        }
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("訂正版")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("No.A-17")), qPrintable(text));

        const TLoadedIssueLog loaded = LoadIssueLog(m_data.toStdString());
        QCOMPARE(loaded.log.rows.size(), std::size_t(2));
        // Both names refer into `loaded`, which has to stay alive while they are used. The log
        // runs oldest first, so the original is row 0 and the correction row 1.
        const TIssueRowView& original = loaded.log.rows[0];
        const TIssueRowView& correction = loaded.log.rows[1];
        // The two records are tied by hash: the correction holds the original's RecordHash, while
        // the number A-17 is the same in both and could not tell them apart.
        QCOMPARE(correction.Corrects, original.RecordHash);
        QCOMPARE(correction.CorrectionReason, std::string_view("単価の誤り"));
        QCOMPARE(correction.Seiri, std::string_view("A-17"));
        // Once it is issued, the correction is over: the state is cleared and the title drops its
        // mark, so the next print is not taken for a correction.
        QVERIFY(!state.Correction.has_value());
        QVERIFY(!main->windowTitle().contains(QStringLiteral("訂正版")));
    }

    // The original cancelled while its correction was being written: the
    // correction is refused at the print, and nothing is issued.
    void aCorrectionOfARecordCancelledSinceIsNotPrinted() {
        auto main = StartMain();
        QVERIFY(main);
        OpenAndPrint(*main, HomeDir() + "/invoice.pdf");
        {
            ScriptedDialogs script({Answer(ModalResult::OK)});
            ClickOnRow(*main, 0, "btnCorrect");
        }
        QVERIFY(main->State().Correction.has_value());
        // Cancels through a store of its own on the same folder, without the window, which still
        // holds its correction and has to find the cancellation by itself when printing.
        TIssuedFolderStore store(m_data.toStdString());
        const TIssuedRecords records = ReadIssuedRecords(store);
        QVERIFY(CancelIssued(store, records, 0, "二重の発行", std::time(nullptr)).OnRecord());

        ScriptedDialogs script({Answer(ModalResult::OK)});
        // No handler is set for the print dialog: the refusal has to come before it opens, and
        // before a reason is asked for, leaving one message.
        main->Action("PrnSei")->trigger();
        QCOMPARE(script.AskedTexts().size(), 1);
        QVERIFY2(script.AskedTexts()[0].contains(QStringLiteral("取消されています")),
                 qPrintable(script.AskedTexts()[0]));
        // The two rows are the original and its cancellation; a third would mean that the
        // correction had been issued.
        QCOMPARE(LoadIssueLog(m_data.toStdString()).log.rows.size(), std::size_t(2));
    }

    void aCancellationIsRecordedOnceAndTheHistoryShowsIt() {
        auto main = StartMain();
        QVERIFY(main);
        OpenAndPrint(*main, HomeDir() + "/invoice.pdf");
        {
            // The reason is typed first, then the cancellation is confirmed with Yes.
            ScriptedDialogs script(
                {Typed(QStringLiteral("二重に発行したため")), Answer(ModalResult::Yes)});
            ClickOnRow(*main, 0, "btnCancelIssued");
            QCOMPARE(script.AskedTexts().size(), 2);
        }
        const TLoadedIssueLog loaded = LoadIssueLog(m_data.toStdString());
        QCOMPARE(loaded.log.rows.size(), std::size_t(2));
        const TIssueRowView& original = loaded.log.rows[0];
        const TIssueRowView& cancellation = loaded.log.rows[1];
        QCOMPARE(cancellation.Kind, std::string_view("取消"));
        QCOMPARE(cancellation.Corrects, original.RecordHash);
        QCOMPARE(cancellation.CorrectionReason, std::string_view("二重に発行したため"));
        // A cancellation has no copy of its own, so the field is empty; the total is carried over
        // from the original, whose copy must still be in the Issued folder.
        QCOMPARE(cancellation.CopyFile, std::string_view());
        QCOMPARE(cancellation.TaxIncluded, original.TaxIncluded);
        QVERIFY(QFile::exists(m_data + "/Issued/" +
                              QString::fromStdString(std::string(original.CopyFile))));

        // The original, now the second row, cannot be cancelled again.
        {
            ScriptedDialogs script({Answer(ModalResult::OK)});
            ClickOnRow(*main, 1, "btnCancelIssued");
            // One message and no question for a reason: the refusal comes first, and the log keeps
            // its two rows.
            QCOMPARE(script.AskedTexts().size(), 1);
            QVERIFY2(script.AskedTexts()[0].contains(QStringLiteral("取消されています")),
                     qPrintable(script.AskedTexts()[0]));
        }
        QCOMPARE(LoadIssueLog(m_data.toStdString()).log.rows.size(), std::size_t(2));

        // 履歴 shows both, oldest first, and writes them into a PDF.
        const QString pdf = HomeDir() + QStringLiteral("/history.pdf");
        // Filled in by the handler while the history is open and checked after it has closed, when
        // the table can no longer be read.
        int rows = 0;
        QString firstWhat;
        {
            ScriptedDialogs script({ScriptedAnswer{ModalResult::OK, std::nullopt, pdf}});
            OnNextDialog<TfmHikae>([&](TfmHikae& dialog) {
                auto* grid = Find<QTableView>(&dialog, "Grid");
                grid->setCurrentIndex(grid->model()->index(0, 0));
                // Set inside the outer handler, just before the click that opens the history: that
                // click does not return until the history closes, so its handler must already be
                // waiting.
                OnNextDialog<TfmIssueHistory>([&](TfmIssueHistory& history) {
                    auto* table = Find<QTableWidget>(&history, "Grid");
                    rows = table->rowCount();
                    firstWhat = table->item(0, 0)->text();
                    QTest::mouseClick(Find<QPushButton>(&history, "btnPdf"), Qt::LeftButton);
                });
                QTest::mouseClick(Find<QPushButton>(&dialog, "btnIssueHistory"), Qt::LeftButton);
            });
            main->Action("Hikae")->trigger();
        }
        QCOMPARE(rows, 2);
        // The first row is the issue, not the cancellation, which shows that the history runs
        // oldest first, unlike the list it was opened from.
        QCOMPARE(firstWhat, QStringLiteral("発行"));
        const QString text = PdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("二重に発行したため")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("取消")), qPrintable(text));
    }

  private:
    // Set again by init for each test, after the home has been reset.
    QString m_data;
};

KESTRIN_WIDGET_TEST_MAIN(CorrectionRoadTest)
#include "CorrectionRoadTest.moc"

// The 発行済み書類 dialog on the real window: opened from the File menu with
// its shortcut, newest first, searched with the keyboard by each key and by
// keys together, a row opened in the viewer (through the seam), the list
// written out as CSV, and a damaged log told once.
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "app/commands/HikaeCommand.h"
#include "core/files/IssuedCopies.h"
#include "core/platform/Cp932.h"
#include "core/store/IssuedFolderStore.h"
#include "ui/files/Hikae.h"
#include "ui/platform/DesktopOpen.h"
#include "ui/platform/HelpWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace kestrintest;

namespace {

// Works the list of issued documents through key presses and reads the outcome from its widgets,
// from the texts that ScriptedDialogs recorded and from the files on disk. Before each test the
// home directory is reset and three documents are kept, so the tests share the rows K001 to K003
// and may damage them freely. The helpers form a chain: a window must be active before a field can
// be typed into, and the search key goes to the field that has the focus. Opening a copy ends in a
// replaceable handler, which is taken down after each test.
std::string DataDir() {
    return HomeDir().toStdString() + "/Documents/data";
}

// The code also serves as Seiri and one amount fills both tax fields, so a search by amount gives
// the same rows whichever of the two it compares.
TIssueRow Row(const char* issuedAt, const char* docDay, const char* code, const char* simei,
              const char* amount) {
    TIssueRow row;
    row.IssuedAt = issuedAt;
    row.Kind = "合計請求書";
    row.Form = "HISAGO GB1147";
    row.TaxShown = kTaxShownIncluded;
    row.Seiri = code;
    row.DocDateIso = docDay;
    row.K_code = code;
    row.Simei = simei;
    row.TaxIncluded = amount;
    row.TaxExcluded = amount;
    return row;
}

// Three issued documents, oldest first.
void WriteLog() {
    QDir().mkpath(QString::fromStdString(DataDir()));
    // Tests count on this order: K001 is row 0 of the log and K003 is row 2, while the dialog
    // shows them the other way round. Each copy holds its own code, so a test can tell which file
    // was opened.
    for (const TIssueRow& row :
         {Row("2026-03-31 18:00:00", "2026-03-31", "K001", "株式会社北星商事", "110000"),
          Row("2026-04-01 09:00:00", "2026-04-01", "K002", "有限会社　南風", "55000"),
          Row("2026-04-02 09:00:00", "2026-04-02", "K003", "北星運輸", "9999")})
        QCOMPARE(KeepIssuedCopy(DataDir(), row, "%PDF-" + row.K_code).message, std::string());
}

// Reads only the rows the model has loaded so far, which for a long list is fewer than the search
// finds.
QStringList Column(const TfmHikae& dialog, int column) {
    const auto* grid = Find<QTableView>(&dialog, "Grid");
    QStringList cells;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        cells << grid->model()->index(r, column).data().toString();
    return cells;
}

QStringList Codes(const TfmHikae& dialog) {
    return Column(dialog, 4);
}

// Empties the field by keyboard first, since typing would otherwise add to what an earlier search
// left there; an empty text therefore just clears it. The focus stays in the field, where Search
// sends its Enter.
void Type(TfmHikae& dialog, const char* field, const QString& text) {
    auto* edit = Find<QLineEdit>(&dialog, field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    TypeText(edit, text);
}

// Waits until the window is active, because QApplication::focusWidget() gives null while no window
// of the program has the focus, and the tests send keys to that widget.
bool Show(TfmHikae& dialog) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    return QTest::qWaitForWindowActive(&dialog);
}

// Enter in the field last typed into.
void Search() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

} // namespace

// Qt Test calls init and cleanup around every other private slot. The store is made once, before
// the first reset of the home directory, so HomeDir must name the same path throughout the run.
class HikaeTest final : public QObject {
    Q_OBJECT

    TIssuedFolderStore m_store{DataDir()};

  private slots:
    // The reset has to come first, as the log is written below the home directory.
    void init() {
        ResetHome();
        WriteLog();
    }
    void cleanup() { desktopopen::SetHandler({}); }

    void fileMenuShortcutOpensTheListNewestFirst() {
        const auto mainWindow = NewMainWindow();
        TfmMain& main = *mainWindow;
        main.State().DataPath = DataDir();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));

        // Qt treats a key sequence shared by two enabled actions as ambiguous and triggers
        // neither, so a second use would silence both menu entries.
        QSet<QKeySequence> shortcuts;
        for (const QAction* action : main.menuBar()->findChildren<QAction*>()) {
            if (action->shortcut().isEmpty())
                continue;
            QVERIFY2(!shortcuts.contains(action->shortcut()),
                     qPrintable(action->shortcut().toString()));
            shortcuts.insert(action->shortcut());
        }
        QCOMPARE(main.Action("Hikae")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_I));
        QCOMPARE(main.Action("Hikae")->parent()->objectName(), QStringLiteral("FileGrp"));

        QStringList codes;
        QString title;
        QString count;
        // The dialog runs its own event loop inside the key press below, so the look at it is
        // queued beforehand and runs in that loop. A failed check in here leaves only the lambda,
        // which is why the values are carried out and compared later. Escape closes the dialog and
        // lets the key press return.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfmHikae*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            title = dialog->windowTitle();
            codes = Codes(*dialog);
            count = Find<QLabel>(dialog, "lbCount")->text();
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        });
        // No widget may have the focus yet, in which case the window itself takes the key.
        QTest::keyClick(main.focusWidget() ? main.focusWidget() : &main, Qt::Key_I,
                        Qt::ControlModifier);
        QCOMPARE(title, QStringLiteral("発行済み書類"));
        QCOMPARE(codes, (QStringList{"K003", "K002", "K001"}));
        QCOMPARE(count, QStringLiteral("3 件（全 3 件）"));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A long log shows its newest page at once and the rest as it is
    // scrolled to; the CSV holds every row the search finds, read or not.
    void longListIsReadPageByPageAndWrittenOutWhole() {
        // The lines go straight into the log without keeping copies, since only the list is of
        // interest here. With the three rows from init this makes 153.
        QFile log(QString::fromStdString(IssueLogPath(DataDir())));
        QVERIFY(log.open(QIODevice::Append));
        // All 150 rows carry the same time, so their place in the file decides: the last one, 1000
        // + 149, must come first as P1149.
        for (int i = 0; i < 150; ++i) {
            const std::string code = "P" + std::to_string(1000 + i);
            const std::string line = IssueLogLine(
                Row("2026-05-01 09:00:00", "2026-05-01", code.c_str(), "北星商店", "1000"));
            log.write(line.data(), static_cast<qint64>(line.size()));
        }
        log.close();
        TfmHikae dialog(m_store);
        QVERIFY(Show(dialog));
        auto* grid = Find<QTableView>(&dialog, "Grid");
        const auto* count = Find<QLabel>(&dialog, "lbCount");
        QCOMPARE(grid->model()->rowCount(), IssueTableModel::kPageSize);
        QCOMPARE(Codes(dialog).first(), QStringLiteral("P1149"));
        // While rows are still unread the label can only say 100 or more; the total of the log is
        // known already. Once the last page is in, it gives the exact 153.
        QCOMPARE(count->text(), QStringLiteral("100 件以上（全 153 件）"));

        const QString csv = HomeDir() + QStringLiteral("/Documents/全部.csv");
        {
            // The answer stands in for the file dialog: OK with the path to write to. The script
            // has to live until the export has asked, so the wait stays inside this block.
            ScriptedDialogs script({ScriptedAnswer{ModalResult::OK, std::nullopt, csv}});
            QTest::keyClick(grid, Qt::Key_E, Qt::AltModifier);
            QTRY_COMPARE(script.AskedTexts().size(), 1);
        }
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The export has the format of the log, so the log's reader can check it. It keeps the
        // order of the list, newest first, which puts K001 at the back.
        const TIssueLogRead written = ReadIssueLog(file.readAll().toStdString());
        QCOMPARE(written.rows.size(), std::size_t(153));
        QCOMPARE(written.rows.back().K_code, std::string("K001"));

        grid->setFocus();
        // The jump goes to the last loaded row, and reaching it brings in the next page. The 53
        // rows left fit in one page, so a single jump completes the list.
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QTRY_COMPARE(grid->model()->rowCount(), 153);
        QCOMPARE(Codes(dialog).last(), QStringLiteral("K001"));
        QCOMPARE(count->text(), QStringLiteral("153 件（全 153 件）"));
    }

    // The command needs a window to stand over, not the main window.
    void damagedLastRowIsToldOnceAndTheRestShown() {
        QFile log(QString::fromStdString(IssueLogPath(DataDir())));
        QVERIFY(log.open(QIODevice::Append));
        log.write("2026-04-03 10:00:00,合計請求書,\"株");
        log.close();
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ScriptedDialogs script({Answer(ModalResult::OK)});
        QStringList codes;
        // Queued before the call, which does not return until the dialog is closed; the reject at
        // the end does that.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfmHikae*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->parentWidget(), &window);
            codes = Codes(*dialog);
            dialog->reject();
        });
        ShowIssuedDocuments(m_store, window);
        QCOMPARE(script.AskedTexts().size(), 1);
        QVERIFY2(
            script.AskedTexts()[0].contains(QStringLiteral("issued.csv の 5 行目は壊れているため")),
            qPrintable(script.AskedTexts()[0]));
        QCOMPARE(codes, (QStringList{"K003", "K002", "K001"}));
    }

    void everyColumnTitleShowsWhole() {
        TfmHikae dialog(m_store);
        QVERIFY(Show(dialog));
        // The size hint of a section is the width its title needs, so a smaller section would cut
        // the title off.
        const QHeaderView* header = Find<QTableView>(&dialog, "Grid")->horizontalHeader();
        for (int c = 0; c < header->count(); ++c)
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c),
                     qPrintable(header->model()->headerData(c, Qt::Horizontal).toString()));
    }

    // At the program's 20 px font every value shows whole; a width the user
    // drags stays through a search and a resize, and the last column takes
    // what the dialog's width leaves.
    void columnsFitTheirValuesKeepDraggedWidthsAndFollowTheDialog() {
        TfmHikae dialog(m_store);
        QVERIFY(Show(dialog));
        auto* grid = Find<QTableView>(&dialog, "Grid");
        QHeaderView* header = grid->horizontalHeader();
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            for (int c = 0; c < header->count(); ++c) {
                const QModelIndex cell = grid->model()->index(r, c);
                QVERIFY2(header->sectionSize(c) >= grid->sizeHintForIndex(cell).width(),
                         qPrintable(cell.data().toString()));
            }
        }

        const int dragged = header->sectionSize(1) + 40;
        // The last pixel of section 1 lies within the grip at the border to section 2. A press
        // further inside the section would not start a resize.
        const int edge = header->sectionViewportPosition(1) + header->sectionSize(1) - 1;
        const int y = header->height() / 2;
        // The mouse events go to the viewport, as a header view receives them there and not on its
        // frame. The 40 pixels of the move are the 40 added to the expected width.
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(edge, y));
        QTest::mouseMove(header->viewport(), QPoint(edge + 40, y));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(edge + 40, y));
        QCOMPARE(header->sectionSize(1), dragged);

        // A new search replaces the rows, which must not fit the columns to their values again.
        Type(dialog, "edCustomer", QStringLiteral("北星"));
        Search();
        QCOMPARE(Codes(dialog), (QStringList{"K003", "K001"}));
        QCOMPARE(header->sectionSize(1), dragged);

        const int last = header->count() - 1;
        // The dialog becomes wider than all its columns together, so there is room to fill; the
        // last section must then end exactly at the edge of the viewport. The layout may follow a
        // moment later, so the check is repeated until it holds.
        dialog.resize(header->length() + 400, dialog.height());
        QTRY_COMPARE(header->sectionViewportPosition(last) + header->sectionSize(last),
                     header->viewport()->width());
        QCOMPARE(header->sectionSize(1), dragged);
    }

    void searchWithTheKeyboardByEachKeyAndTogether() {
        TfmHikae dialog(m_store);
        QVERIFY(Show(dialog));

        // The text may stand anywhere in the name: it is in the middle for K001 and at the start
        // for K003.
        Type(dialog, "edCustomer", QStringLiteral("北星"));
        Search();
        QCOMPARE(Codes(dialog), (QStringList{"K003", "K001"}));
        QCOMPARE(Find<QLabel>(&dialog, "lbCount")->text(), QStringLiteral("2 件（全 3 件）"));

        // The same field also finds a row by its customer code.
        Type(dialog, "edCustomer", QStringLiteral("K002"));
        Search();
        QCOMPARE(Codes(dialog), QStringList{"K002"});

        Type(dialog, "edCustomer", QString());
        // The first day is included: K002 was issued on it at 09:00 and stays, while K001 of the
        // evening before drops out.
        Type(dialog, "edIssuedFrom", QStringLiteral("２０２６／４／１")); // full-width as typed
        Search();
        QCOMPARE(Codes(dialog), (QStringList{"K003", "K002"}));

        Type(dialog, "edIssuedFrom", QString());
        // Reiwa 8 is 2026, as Reiwa 1 was 2019. The last day is included too, so K002 stays and
        // K003, a day later, goes.
        Type(dialog, "edDocTo", QStringLiteral("令和8年4月1日"));
        Search();
        QCOMPARE(Codes(dialog), (QStringList{"K002", "K001"}));

        Type(dialog, "edDocTo", QString());
        // The comma is accepted in the number. The limit drops K003 with 9999 and leaves 55000 and
        // 110000.
        Type(dialog, "edAmountMin", QStringLiteral("10,000"));
        Search();
        QCOMPARE(Codes(dialog), (QStringList{"K002", "K001"}));
        QCOMPARE(Column(dialog, 7), (QStringList{"55,000", "110,000"}));

        // The minimum amount from the step before is still filled in, so three keys apply. The
        // name leaves K003 and K001, the date alone would keep both, and the amount drops K003.
        Type(dialog, "edCustomer", QStringLiteral("北星"));
        Type(dialog, "edDocFrom", QStringLiteral("2026/3/31"));
        Search();
        QCOMPARE(Codes(dialog), QStringList{"K001"});

        // 条件を消す; a button's shortcut clicks it a moment later.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
        QTRY_COMPARE(Codes(dialog), (QStringList{"K003", "K002", "K001"}));
        QCOMPARE(Find<QLineEdit>(&dialog, "edCustomer")->text(), QString());
    }

    void unreadableSearchTextIsRefusedWithAMessage() {
        TfmHikae dialog(m_store);
        QVERIFY(Show(dialog));
        // A search that works comes first, so that the list differs from the full one and the end
        // of the test can tell a kept result from a reset.
        Type(dialog, "edCustomer", QStringLiteral("北星"));
        Search();
        Type(dialog, "edAmountMax", QStringLiteral("1万"));
        // Set up only now, so its single answer belongs to the refused search.
        ScriptedDialogs script({Answer(ModalResult::OK)});
        Search();
        QCOMPARE(
            script.AskedTexts(),
            QStringList{QStringLiteral("「1万」は金額として読めません。\r数字で入力して下さい。")});
        // The focus is on the field at fault, ready for the correction.
        QCOMPARE(QApplication::focusWidget(), Find<QLineEdit>(&dialog, "edAmountMax"));
        QCOMPARE(Codes(dialog), (QStringList{"K003", "K001"})); // the last search stays
    }

    void enterOnARowOpensItsPdf() {
        QList<QUrl> opened;
        // Returning true reports the file as opened, so no message follows.
        desktopopen::SetHandler([&](const QUrl& url) {
            opened << url;
            return true;
        });
        TfmHikae dialog(m_store);
        QVERIFY(Show(dialog));
        auto* grid = Find<QTableView>(&dialog, "Grid");
        // The list has the focus from the start, so a row can be chosen without the mouse or the
        // Tab key. One step down from the newest row leads to K002.
        QCOMPARE(QApplication::focusWidget(), grid);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(opened.size(), 1);
        const QString file = opened[0].toLocalFile();
        // Copies lie in a folder for each year, below the directory of the issued documents.
        QVERIFY2(file.startsWith(QString::fromStdString(IssuedDir(DataDir())) + "/2026/"),
                 qPrintable(file));
        QVERIFY2(file.endsWith(QStringLiteral("_合計請求書_K002.pdf")), qPrintable(file));
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QCOMPARE(pdf.readAll(), QByteArray("%PDF-K002"));
    }

    void missingCopyIsToldInsteadOfOpened() {
        desktopopen::SetHandler([](const QUrl&) {
            // QFAIL ends in a plain return, which does not compile in a lambda that gives a bool,
            // so the failure is recorded by the function behind it.
            QTest::qFail("no viewer for a missing copy", __FILE__, __LINE__);
            return false;
        });
        TLoadedIssueLog loaded = m_store.Query();
        // The log lists the oldest first, so row 2 is K003, the first row of the dialog and the
        // one Enter acts on without any move.
        QFile::remove(QString::fromStdString(m_store.CopyPath(loaded.log.rows[2])));
        TfmHikae dialog(m_store);
        QVERIFY(Show(dialog));
        ScriptedDialogs script({Answer(ModalResult::OK)});
        QTest::keyClick(Find<QTableView>(&dialog, "Grid"), Qt::Key_Return);
        QCOMPARE(script.AskedTexts().size(), 1);
        QVERIFY(script.AskedTexts()[0].startsWith(QStringLiteral("控えの PDF が見つかりません。")));
    }

    // A print whose copy could not be kept is on the list; it has nothing to open.
    void rowWithoutACopySaysSoAndOpensNothing() {
        desktopopen::SetHandler([](const QUrl&) {
            QTest::qFail("no viewer for a row without a copy", __FILE__, __LINE__);
            return false;
        });
        QFile log(QString::fromStdString(IssueLogPath(DataDir())));
        QVERIFY(log.open(QIODevice::Append));
        // Only the log line is written, not through KeepIssuedCopy, so the row names no copy. As
        // the newest row it comes first in the list.
        const std::string uncopied =
            IssueLogLine(Row("2026-04-03 09:00:00", "2026-04-03", "K004", "南風運輸", "1000"));
        log.write(uncopied.data(), static_cast<qint64>(uncopied.size()));
        log.close();
        TfmHikae dialog(m_store);
        QVERIFY(Show(dialog));
        QCOMPARE(Column(dialog, 10).first(), QStringLiteral("（保存されていません）"));
        ScriptedDialogs script({Answer(ModalResult::OK)});
        QTest::keyClick(Find<QTableView>(&dialog, "Grid"), Qt::Key_Return);
        QCOMPARE(script.AskedTexts(),
                 QStringList{QStringLiteral("この書類の控えは保存されていません。")});
    }

    // The desktop has no program for PDF files: the message says where to look.
    void copyTheDesktopCannotOpenNamesTheViewer() {
        // The handler refuses every address. The question about the folder is answered with OK and
        // not Yes, so the folder is not tried and one text is all that is asked.
        desktopopen::SetHandler([](const QUrl&) { return false; });
        TfmHikae dialog(m_store);
        QVERIFY(Show(dialog));
        ScriptedDialogs script({Answer(ModalResult::OK)});
        QTest::keyClick(Find<QTableView>(&dialog, "Grid"), Qt::Key_Return);
        QCOMPARE(script.AskedTexts().size(), 1);
        QVERIFY2(script.AskedTexts()[0].startsWith(QStringLiteral(
                     "控えの PDF を開けませんでした。PDF を表示するプログラムが設定されて"
                     "いるか確かめて下さい。")),
                 qPrintable(script.AskedTexts()[0]));
    }

    // Without a PDF viewer the folder of the copy is offered instead.
    void copyWithoutAViewerOffersItsFolder() {
        QList<QUrl> folders;
        desktopopen::SetHandler([&](const QUrl& url) {
            // Only the PDF is refused, so the request for the folder that follows the Yes still
            // gets through and is recorded.
            if (url.toLocalFile().endsWith(QStringLiteral(".pdf")))
                return false;
            folders << url;
            return true;
        });
        TfmHikae dialog(m_store);
        QVERIFY(Show(dialog));
        ScriptedDialogs script({Answer(ModalResult::Yes)});
        QTest::keyClick(Find<QTableView>(&dialog, "Grid"), Qt::Key_Return);
        QCOMPARE(script.AskedTexts().size(), 1);
        QVERIFY2(
            script.AskedTexts()[0].endsWith(QStringLiteral("控えのあるフォルダーを開きますか？")),
            qPrintable(script.AskedTexts()[0]));
        // The folder offered is the one for the year, where the copy lies, not the directory above
        // it.
        QCOMPARE(folders,
                 QList<QUrl>{QUrl::fromLocalFile(QString::fromStdString(IssuedDir(DataDir())) +
                                                 QStringLiteral("/2026"))});
    }

    // A desktop whose xdg-mime names no program for PDF files (nor for
    // folders): nothing is started, since xdg-open would start and fail
    // unseen; the user is told of the copy and then of its folder.
    void desktopWithoutAPdfProgramSaysSoAndStartsNothing() {
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        const QString started = bin.filePath(QStringLiteral("xdg-open-started"));
        // Writes a small shell script and makes it executable. A failed check in here leaves only
        // the lambda, not the test.
        const auto script = [&](const QString& name, const QByteArray& text) {
            QFile file(bin.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\n" + text + "\n");
            file.close();
            QVERIFY(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        };
        script(QStringLiteral("xdg-mime"), "exit 0"); // no default application
        script(QStringLiteral("xdg-open"), "touch '" + started.toUtf8() + "'; exit 3");
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", bin.path().toUtf8() + ':' + path);

        TfmHikae dialog(m_store);
        QVERIFY(Show(dialog));
        // Yes accepts the offer to open the folder, and OK closes the message that this failed as
        // well.
        ScriptedDialogs answers({Answer(ModalResult::Yes), Answer(ModalResult::OK)});
        QTest::keyClick(Find<QTableView>(&dialog, "Grid"), Qt::Key_Return);
        qputenv("PATH", path);
        QCOMPARE(answers.AskedTexts().size(), 2);
        QVERIFY2(
            answers.AskedTexts()[0].startsWith(QStringLiteral("控えの PDF を開けませんでした。")),
            qPrintable(answers.AskedTexts()[0]));
        QCOMPARE(answers.AskedTexts()[1], QStringLiteral("フォルダーを開けませんでした。\r") +
                                              QString::fromStdString(IssuedDir(DataDir())) +
                                              QStringLiteral("/2026"));
        QVERIFY(!QFile::exists(started));
    }

    // An e-invoice's copy is its XML: the viewer is given the .xml file and,
    // when the desktop has no program for it, its text is shown beside the
    // list; a missing one is named as the XML.
    void eInvoiceCopyOpensAsXmlOrShowsItsText() {
        // The Japanese name makes the later comparison show that the text is read as UTF-8.
        const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<Invoice><cbc:ID>K005</cbc:ID><Name>南風商店</Name></Invoice>\n";
        TIssueRow row = Row("2026-04-05 09:00:00", "2026-04-05", "K005", "南風商店", "2200");
        // Set before the copy is kept; this row's copy then ends in .xml, where the others end in
        // .pdf.
        row.Form = "JP PINT";
        QCOMPARE(KeepIssuedCopy(DataDir(), row, xml).message, std::string());
        QList<QUrl> opened;
        // The handler refers to this variable, so the test can take the viewer away halfway
        // through.
        bool viewer = true;
        desktopopen::SetHandler([&](const QUrl& url) {
            opened << url;
            return viewer;
        });
        TfmHikae dialog(m_store);
        QVERIFY(Show(dialog));
        auto* grid = Find<QTableView>(&dialog, "Grid");
        QCOMPARE(Codes(dialog).first(), QStringLiteral("K005"));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(opened.size(), 1);
        QVERIFY2(opened[0].toLocalFile().endsWith(QStringLiteral("_合計請求書_K005.xml")),
                 qPrintable(opened[0].toLocalFile()));

        viewer = false;
        {
            // The script holds no answers, and none may be needed: the text is shown without any
            // question.
            ScriptedDialogs none;
            QTest::keyClick(grid, Qt::Key_Return);
            QCOMPARE(none.AskedTexts(), QStringList());
        }
        const auto* text = dialog.findChild<QPlainTextEdit*>("Text");
        QVERIFY(text);
        QCOMPARE(text->toPlainText(), QString::fromStdString(xml));
        QVERIFY(text->isReadOnly());
        // Asked of the window the text stands in, which need not be the dialog.
        QVERIFY(text->window()->isVisible());

        // The handler recorded the path of the copy, so the test can remove just that file while
        // the list still shows its row.
        QFile::remove(opened[0].toLocalFile());
        ScriptedDialogs script({Answer(ModalResult::OK)});
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(script.AskedTexts().size(), 1);
        QVERIFY2(script.AskedTexts()[0].startsWith(QStringLiteral("控えの XML が見つかりません。")),
                 qPrintable(script.AskedTexts()[0]));
    }

    void f1ExplainsWhatIsKeptAndWhy() {
        TfmHikae dialog(m_store);
        QVERIFY(Show(dialog));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QVERIFY(HelpWindow::Exists());
        QCOMPARE(HelpWindow::Instance().CurrentPage(), QStringLiteral("issued.html"));
        // The help window is shared by the whole program, so it is closed here and not left open
        // for the next test.
        HelpWindow::Quit();
    }

    void shownListIsWrittenOutAsCsv() {
        TfmHikae dialog(m_store);
        QVERIFY(Show(dialog));
        // The search leaves two of three rows, so the file shows whether the export follows the
        // search.
        Type(dialog, "edCustomer", QStringLiteral("北星"));
        Search();
        const QString csv = HomeDir() + QStringLiteral("/Documents/北星.csv");
        {
            ScriptedDialogs script({ScriptedAnswer{ModalResult::OK, std::nullopt, csv}});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
            QTRY_COMPARE(script.AskedTexts(),
                         QStringList{QStringLiteral("CSV ファイルに書き出す")});
        }
        QFile file(csv);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const TIssueLogRead written = ReadIssueLog(file.readAll().toStdString());
        QVERIFY(written.damagedLines.empty());
        QCOMPARE(written.rows.size(), std::size_t(2));
        QCOMPARE(written.rows[0].K_code, std::string("K003"));
        QCOMPARE(written.rows[1].K_code, std::string("K001"));
        // The whole row is compared, not just its code: every field must come through the export
        // unchanged. K001 is second in the export but first in the log.
        QCOMPARE(written.rows[1], LoadIssueLog(DataDir()).log.rows[0]);
    }

    // The list shown after a search written over the log itself would lose
    // every row it does not show: nothing is written among the kept copies.
    void csvIsNeverWrittenOverTheLogOrAmongTheCopies() {
        const QString issued = QString::fromStdString(IssuedDir(DataDir()));
        const QString log = QString::fromStdString(IssueLogPath(DataDir()));
        QFile logFile(log);
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        const QByteArray before = logFile.readAll();
        logFile.close();
        const QString yearDir = issued + QStringLiteral("/2026");
        // Taken before the attempts, so that a file added or removed among the copies shows at the
        // end.
        const QStringList copies = QDir(yearDir).entryList(QDir::Files);

        TfmHikae dialog(m_store);
        QVERIFY(Show(dialog));
        Type(dialog, "edCustomer", QStringLiteral("南風"));
        Search();
        // The first target is the log itself, the second a new name beside the copies; a check for
        // existing files alone would let the second one through.
        for (const QString& csv : {log, yearDir + QStringLiteral("/一覧.csv")}) {
            // One answer is for the file dialog and one for the refusal that follows it.
            ScriptedDialogs script(
                {ScriptedAnswer{ModalResult::OK, std::nullopt, csv}, Answer(ModalResult::OK)});
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
            QTRY_COMPARE(script.AskedTexts().size(), 2);
            QVERIFY2(script.AskedTexts()[1].contains(
                         QStringLiteral("発行済み書類の記録と控えの置き場所には書き出しません。")),
                     qPrintable(script.AskedTexts()[1]));
        }
        QVERIFY(logFile.open(QIODevice::ReadOnly));
        QCOMPARE(logFile.readAll(), before);
        QCOMPARE(QDir(yearDir).entryList(QDir::Files), copies);
    }

    // A data file named by mistake stays byte for byte; an earlier export is
    // replaced.
    void csvReplacesOnlyAnEarlierExport() {
        const QString data = QString::fromStdString(DataDir()) + QStringLiteral("/SAVE001.DAT");
        QFile dataFile(data);
        QVERIFY(dataFile.open(QIODevice::WriteOnly));
        dataFile.write("H  42\r\n");
        dataFile.close();
        const QString earlier = HomeDir() + QStringLiteral("/Documents/一覧.csv");
        TfmHikae dialog(m_store);
        QVERIFY(Show(dialog));
        // The first round creates the export, the second names the data file and is refused, and
        // the third writes over the export from the first without a question.
        for (const QString& csv : {earlier, data, earlier}) {
            const bool refused = csv == data;
            // A refusal brings a second text, so only that round gets a second answer.
            std::deque<ScriptedAnswer> answers{ScriptedAnswer{ModalResult::OK, std::nullopt, csv}};
            if (refused)
                answers.push_back(Answer(ModalResult::OK));
            ScriptedDialogs script(answers);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
            QTRY_COMPARE(script.AskedTexts().size(), refused ? 2 : 1);
            if (refused)
                QVERIFY2(script.AskedTexts()[1].contains(QStringLiteral(
                             "書き出した一覧ではないファイルがあるため、上書きしません。")),
                         qPrintable(script.AskedTexts()[1]));
        }
        QVERIFY(dataFile.open(QIODevice::ReadOnly));
        QCOMPARE(dataFile.readAll(), QByteArray("H  42\r\n"));
        QFile exported(earlier);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        // Three rows and not six: the second export replaced the first one and was not added to
        // it.
        QCOMPARE(ReadIssueLog(exported.readAll().toStdString()).rows.size(), std::size_t(3));
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc include has to follow it
// here; without it the program does not link.
KESTRIN_WIDGET_TEST_MAIN(HikaeTest)
#include "HikaeTest.moc"

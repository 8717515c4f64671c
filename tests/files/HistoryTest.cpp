// The 書類の履歴 dialog over a history in Kestrin.db: opened from the File
// menu with its shortcut, newest first, searched by each field and by fields
// together, read page by page as it is scrolled, a field that cannot be read
// told, and a version opened with Enter as a new unsaved document after the
// change question.
#include "FilesFixture.h"
#include "SavedVersions.h"
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "app/commands/HistoryCommand.h"
#include "core/db/Schema.h"
#include "core/db/SqliteConnection.h"
#include "core/files/DataFile.h"
#include "core/platform/Cp932.h"
#include "core/store/DbDocumentHistory.h"
#include "ui/files/History.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace kestrintest;

namespace {

// The tests pass this path both to the History helper and to the main window as its DataPath, so
// the window's history command finds the versions a test recorded beforehand.
std::string DataDir() {
    return HomeDir().toStdString() + "/Documents/data";
}

// The versions in slots 1..4, oldest first.
const Saved kSaved[] = {
    {"K001", "山田商店", "2026-01-10", 11000, "ボールペン\n消しゴム"},
    {"K002", "株式会社北星商事", "2026-02-05", 55000, "コピー用紙"},
    {"K001", "山田商店　本店", "2026-03-20", 3300, "ボールペン"},
    {"K003", "北山工務店", "2026-02-28", 60000, "封筒"},
};

// The filled fixture with the addressee of `saved`, as slot `slot` kept it.
TDocumentVersion FilledVersion(const Saved& saved, int slot) {
    TDocument doc = ReadFilledFixture();
    // The document holds its text in CP932 while the table above is UTF-8, hence Sj. The name has
    // to be set before BuildImage, because a version opened from the list is rebuilt from these
    // bytes.
    doc.Doc.Head.Atena1 = Sj(saved.name);
    return VersionOfSaved(saved, slot, datafile::BuildImage(doc).bytes);
}

// The history of Kestrin.db in the data directory.
struct History {
    // The comma expression makes the directory before the connection is constructed: SQLite
    // creates a missing database file but not a missing directory. Migrate runs in the body, so
    // the tables exist before a test records its first version.
    History() : connection((QDir().mkpath(QString::fromStdString(DataDir())), Path())) {
        db::Migrate(connection);
    }
    // Static, so that a test can put a file of its own at this path without constructing a
    // History, which would open and migrate a database there.
    static std::string Path() { return DataDir() + "/Kestrin.db"; }

    // Slots follow the order of the table, so 004 is recorded last. The document dates run
    // differently: slot 3 (2026-03-20) is later than slot 4 (2026-02-28), so a list sorted by
    // document date would begin with 003 instead of 004.
    void RecordSaved() {
        int slot = 1;
        for (const Saved& saved : kSaved)
            history.Record(FilledVersion(saved, slot++));
    }
    // Slots run 1..100 and start over, and the four saved samples repeat. With 250 versions the
    // last has i = 249, which gives slot 50 and the second sample. One transaction around the loop
    // spares SQLite a commit for each row.
    void RecordMany(int count) {
        db::InTransaction(connection, [&] {
            for (int i = 0; i < count; ++i)
                history.Insert(VersionOfSaved(kSaved[i % 4], 1 + i % 100));
        });
    }

    // Members are initialised in the order of their declaration and destroyed in reverse, so the
    // connection must stay above the history that is built on it.
    db::TSqliteConnection connection;
    TDbDocumentHistory history{connection};
};

// Reads the display text straight from the model, so it returns the rows loaded so far and not
// just those visible. Before the list is scrolled, a long history yields its first page.
QStringList Column(const TfmHistory& dialog, int column) {
    const auto* grid = Find<QTableView>(&dialog, "Grid");
    QStringList cells;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        cells << grid->model()->index(r, column).data().toString();
    return cells;
}

QStringList Slots(const TfmHistory& dialog) {
    return Column(dialog, 0);
}

// The old text is deleted by key press first, so an empty `text` clears the field and a second
// call replaces what the first one typed. The focus stays in the field, which Search depends on.
void Type(TfmHistory& dialog, const char* field, const QString& text) {
    auto* edit = Find<QLineEdit>(&dialog, field);
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    TypeText(edit, text);
}

// Waits for activation and not merely for the window to appear: QApplication::focusWidget() is
// null without an active window, and Search and the shortcut keys are sent to that widget. Returns
// false when the wait times out.
bool Show(QDialog& dialog) {
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    return QTest::qWaitForWindowActive(&dialog);
}

// Enter in the field last typed into.
void Search() {
    // The tests compare the rows directly after this call, so the search has to be finished when
    // the key press returns. Call it after Type, with the dialog active.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

// For tests that only search. qFail records the failure but does not leave the lambda, so a result
// is still needed; false reports that nothing was opened.
TfmHistory::OpenWork NoOpen() {
    return [](const TDocumentVersion&, QWidget&) {
        QTest::qFail("nothing is to be opened", __FILE__, __LINE__);
        return false;
    };
}

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data is not a test itself;
// it fills the table from which the slot of the same name fetches its values, once per row.
class HistoryTest final : public QObject {
    Q_OBJECT

  private slots:
    // Called before each test function and again before each data row, so that the versions
    // recorded for one row do not add to the list of the next.
    void init() { ResetHome(); }

    void fileMenuShortcutOpensTheListNewestFirst() {
        History history;
        history.RecordSaved();
        const auto mainWindow = NewMainWindow();
        TfmMain& main = *mainWindow;
        main.State().DataPath = DataDir();
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QCOMPARE(main.Action("History")->parent()->objectName(), QStringLiteral("FileGrp"));

        QString title;
        QStringList shown;
        QStringList customers;
        QStringList amounts;
        QString count;
        // The shortcut opens a modal dialog, and the key press below does not return until it
        // closes. The look into the dialog is therefore queued first and runs in the dialog's own
        // event loop.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfmHistory*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            // The values are copied out and compared after the dialog has closed. A QCOMPARE
            // failing in here would leave the lambda before Escape is pressed, and the modal
            // dialog would stay open.
            title = dialog->windowTitle();
            shown = Slots(*dialog);
            customers = Column(*dialog, 2);
            amounts = Column(*dialog, 4);
            count = Find<QLabel>(dialog, "lbCount")->text();
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        });
        // With no focused widget the key goes to the window itself, where the shortcut works just
        // as well.
        QTest::keyClick(main.focusWidget() ? main.focusWidget() : &main, Qt::Key_H,
                        Qt::ControlModifier);
        QCOMPARE(title, QStringLiteral("書類の履歴"));
        QCOMPARE(shown, (QStringList{"004", "003", "002", "001"}));
        // The customer column joins code and name with a full-width space.
        QCOMPARE(customers.first(), QStringLiteral("K003　北山工務店"));
        QCOMPARE(amounts, (QStringList{"60,000", "3,300", "55,000", "11,000"}));
        QCOMPARE(count, QStringLiteral("4 件"));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void searchByEachFieldAndTogether_data() {
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("docFrom");
        QTest::addColumn<QString>("docTo");
        QTest::addColumn<QString>("amountMin");
        QTest::addColumn<QString>("amountMax");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QStringList>("found");
        // Takes UTF-8 literals so that the rows below stay short; an empty string leaves that
        // field out of the search.
        const auto row = [](const char* name, const char* customer, const char* docFrom,
                            const char* docTo, const char* amountMin, const char* amountMax,
                            const char* item, QStringList found) {
            QTest::newRow(name) << QString::fromUtf8(customer) << QString::fromUtf8(docFrom)
                                << QString::fromUtf8(docTo) << QString::fromUtf8(amountMin)
                                << QString::fromUtf8(amountMax) << QString::fromUtf8(item) << found;
        };
        // Slots 1 and 3 both carry K001, and the result keeps the newest-first order of the full
        // list.
        row("customer code", "K001", "", "", "", "", "", {"003", "001"});
        // The character is inside 株式会社北星商事 (slot 2) and at the start of 北山工務店 (slot 4), so a match
        // anywhere in the name counts.
        row("part of a name", "北", "", "", "", "", "", {"004", "002"});
        // The two ends are written in different notations, western and Japanese era. The end day
        // itself is included: slot 4 is dated 2026-02-28. Slot 3, in March, is out.
        row("document dates", "", "2026/2/1", "令和8年2月28日", "", "", "", {"004", "002"});
        // Full-width digits and commas are read like plain ones, and both limits are inclusive:
        // 11,000 and 55,000 match exactly, while 3,300 and 60,000 fall outside.
        row("amounts, full-width", "", "", "", "１１，０００", "55000", "", {"002", "001"});
        // In slot 1 the item is the first of two lines, so each item of a document is searched and
        // not just a document with a single one.
        row("item name", "", "", "", "", "", "ボールペン", {"003", "001"});
        // The fields narrow each other. Code and item leave slots 1 and 3, and the maximum of
        // 5,000 then drops the 11,000 of slot 1.
        row("together", "K001", "", "", "", "5,000", "ボールペン", {"003"});
        // A start date without an end date is open upwards. Slot 2 matches the name but is dated
        // 2026-02-05, before the start.
        row("dates and name", "北", "2026-02-10", "", "", "", "", {"004"});
        row("nothing found", "K9", "", "", "", "", "", {});
    }

    void searchByEachFieldAndTogether() {
        History history;
        history.RecordSaved();
        TfmHistory dialog(history.history, NoOpen());
        QVERIFY(Show(dialog));
        QFETCH(QString, customer);
        QFETCH(QString, docFrom);
        QFETCH(QString, docTo);
        QFETCH(QString, amountMin);
        QFETCH(QString, amountMax);
        QFETCH(QString, item);
        QFETCH(QStringList, found);
        Type(dialog, "edCustomer", customer);
        Type(dialog, "edDocFrom", docFrom);
        Type(dialog, "edDocTo", docTo);
        Type(dialog, "edAmountMin", amountMin);
        Type(dialog, "edAmountMax", amountMax);
        Type(dialog, "edItem", item);
        // The last Type left the focus in edItem, and Enter there searches by all six fields, not
        // by that one alone.
        Search();
        QCOMPARE(Slots(dialog), found);
        QCOMPARE(Find<QLabel>(&dialog, "lbCount")->text(),
                 QStringLiteral("%1 件").arg(found.size()));

        // 条件を消す; a button's shortcut clicks it a moment later.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_L, Qt::AltModifier);
        // No Enter is sent after the shortcut, so the full list coming back shows that clearing
        // the fields also searches again.
        QTRY_COMPARE(Slots(dialog), (QStringList{"004", "003", "002", "001"}));
    }

    void rowsBeyondTheFirstPageAreReadAsTheListIsScrolled() {
        // Two full pages and a third of 50 rows, so the scrolling has to reach a page that is not
        // full. The slots expected below need a page size that is a multiple of 50: with 100, the
        // 250th version is in slot 050.
        constexpr int kVersions = HistoryTableModel::kPageSize * 2 + 50;
        History history;
        history.RecordMany(kVersions);
        TfmHistory dialog(history.history, NoOpen());
        QVERIFY(Show(dialog));
        auto* grid = Find<QTableView>(&dialog, "Grid");
        QCOMPARE(grid->model()->rowCount(), HistoryTableModel::kPageSize);
        // 以上 (or more) stands after the count as long as further rows are still to be read.
        QCOMPARE(Find<QLabel>(&dialog, "lbCount")->text(),
                 QStringLiteral("%1 件以上").arg(HistoryTableModel::kPageSize));
        // Ctrl+End moves to the last row loaded so far, and reaching it makes the view ask for the
        // next page. Each round waits until the rows exceed the pages already read, since the next
        // key press would otherwise land on the old end.
        for (int page = 2; page <= 3; ++page) {
            QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
            QTRY_VERIFY(grid->model()->rowCount() > (page - 1) * HistoryTableModel::kPageSize);
        }
        QCOMPARE(grid->model()->rowCount(), kVersions);
        QCOMPARE(Find<QLabel>(&dialog, "lbCount")->text(), QStringLiteral("%1 件").arg(kVersions));
        // Every version once, newest first, the oldest last.
        QCOMPARE(Slots(dialog).first(), QStringLiteral("050"));
        // Slot 001 comes up several times in the history; the last row is the very first version,
        // recorded with i = 0.
        QCOMPARE(Slots(dialog).last(), QStringLiteral("001"));
    }

    void fieldThatCannotBeReadIsNamedAndFocused_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("amount") << "edAmountMax" << QStringLiteral("1万")
                                << QStringLiteral(
                                       "「1万」は金額として読めません。\r数字で入力して下さい。");
        // Well formed, but February has no 30th: the day is checked against the calendar and not
        // just for its shape.
        QTest::newRow("day") << "edDocFrom" << QStringLiteral("2026/2/30")
                             << QStringLiteral(
                                    "「2026/2/30」は日付として読めません。\r2026/12/20 や "
                                    "令和8年12月20日 の形で入力して下さい。");
    }

    void fieldThatCannotBeReadIsNamedAndFocused() {
        History history;
        history.RecordSaved();
        TfmHistory dialog(history.history, NoOpen());
        QVERIFY(Show(dialog));
        // A valid search comes first, so that there is a narrowed list (003 and 001) which the
        // failed search could wrongly replace.
        Type(dialog, "edCustomer", QStringLiteral("K001"));
        Search();
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        Type(dialog, field.toLatin1().constData(), typed);
        // The answer must be in place before Search, because the message is modal and would
        // otherwise wait for a user.
        ScriptedDialogs script({Answer(ModalResult::OK)});
        Search();
        QCOMPARE(script.AskedTexts(), QStringList{message});
        QCOMPARE(QApplication::focusWidget(),
                 Find<QLineEdit>(&dialog, field.toLatin1().constData()));
        QCOMPARE(Slots(dialog), (QStringList{"003", "001"})); // the last search stays
    }

    // Cancel at the change question keeps the document and the list; No
    // opens the version chosen as a document no slot holds.
    void enterOpensTheVersionUnsavedAfterTheChangeQuestion() {
        History history;
        history.RecordSaved();
        const auto mainWindow = NewMainWindow();
        TfmMain& main = *mainWindow;
        main.State().DataPath = DataDir();
        // A slot is set as the current one, so that IsNone at the end shows that opening a version
        // really gave it up.
        main.State().CurFileNo = DocumentId::Slot(7);
        QVERIFY(ShowActive(main));
        // Typing makes the document a changed one; without a change there would be no question to
        // answer.
        TypeText(Find<QLineEdit>(&main, "Atena1"), QStringLiteral("入力中の宛名"));

        // The answers are used in order: Cancel for the first Enter, No for the second.
        ScriptedDialogs script({Answer(ModalResult::Cancel), Answer(ModalResult::No)});
        bool stayedAfterCancel = false;
        // HistoryClick below returns only when the dialog has closed, so the key presses are
        // queued before it.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<TfmHistory*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            auto* grid = Find<QTableView>(dialog, "Grid");
            QTest::keyClick(grid, Qt::Key_Down); // 003: 山田商店　本店
            QTest::keyClick(grid, Qt::Key_Return);
            // Checked between the two Enter presses, while the dialog is still open: after Cancel
            // the typed addressee must still be in the document.
            stayedAfterCancel = dialog->isVisible() &&
                                main.State().Document.Doc.Head.Atena1.str() == Sj("入力中の宛名");
            // The row chosen is still 003. This time the answer is No, so the version replaces the
            // typed text without a save and the dialog closes, which lets HistoryClick return.
            QTest::keyClick(grid, Qt::Key_Return);
        });
        main.HistoryClick();
        QVERIFY(stayedAfterCancel);
        QCOMPARE(script.AskedTexts(),
                 (QStringList{QStringLiteral("データが変更されています。保存しますか？"),
                              QStringLiteral("データが変更されています。保存しますか？")}));
        QVERIFY(!QApplication::activeModalWidget());
        const TMainState& state = main.State();
        QCOMPARE(state.Document.Doc.Head.Atena1.str(), Sj("山田商店　本店"));
        QCOMPARE(Find<QLineEdit>(&main, "Atena1")->text(), QStringLiteral("山田商店　本店"));
        // The version came from slot 3 but is not tied to it: there is no current slot, so
        // OverWrite is disabled and an old version cannot replace the slot's present document by
        // accident.
        QVERIFY(state.CurFileNo.IsNone());
        QVERIFY(!state.Document.IsChanged());
        QVERIFY(!main.Action("OverWrite")->isEnabled());
        QCOMPARE(main.windowTitle(), QStringLiteral("Norda"));
    }

    // A database that cannot be used (here no database at all) leaves the
    // history off: the list says so, and the file is left as it is.
    void historyThatCannotBeUsedSaysSo() {
        QDir().mkpath(QString::fromStdString(DataDir()));
        // SQLite recognises its files by a fixed header at the start, so these bytes are refused
        // as not being a database.
        const std::string notADatabase(4096, 'x');
        WriteBytes(History::Path(), notADatabase);
        const auto mainWindow = NewMainWindow();
        TfmMain& main = *mainWindow;
        main.State().DataPath = DataDir();
        // Two answers are held ready and only the last text is compared, so another message may
        // come before the one tested here.
        ScriptedDialogs script({Answer(ModalResult::OK), Answer(ModalResult::OK)});
        main.HistoryClick();
        QCOMPARE(script.AskedTexts().last(),
                 QStringLiteral("書類の履歴を開けません。\rデータの保存場所のデータベース "
                                "Kestrin.db を使えない状態です。"));
        // The file must be unchanged byte for byte: it is neither migrated nor replaced by a new
        // database.
        QCOMPARE(ReadBytes(History::Path()), notADatabase);
    }
};

KESTRIN_WIDGET_TEST_MAIN(HistoryTest)
#include "HistoryTest.moc"

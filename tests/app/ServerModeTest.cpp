// The main window in the server mode: save and open on the server, two
// windows (two PCs) saving the same slot, the server stopped under a save, and
// a Connection value the program cannot use. The server's functions run
// under tests/postgres/run-postgres.sh, which names its server in
// KESTRIN_TEST_DATABASE; the others need none.
#include "AppDriver.h"
#include "KestrinProcess.h"
#include "TestLines.h"
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "app/commands/PrintCommandHost.h"
#include "core/db/PgConnection.h"
#include "core/db/Schema.h"
#include "core/masters/DbMasterStore.h"
#include "core/platform/Cp932.h"
#include "core/platform/IniFile.h"
#include "core/settings/OptionRec.h"
#include "core/store/AccountDatabase.h"
#include "core/store/DbDocumentStore.h"
#include "ui/files/FSel.h"
#include "ui/platform/ByteEdit.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <unistd.h>

#include <cstdlib>
#include <memory>

using namespace apptest;
using namespace kestrintest;

namespace {

// Rows count from 0 and slots from 1, so row 4 is the slot ServerSeiri(5) reads. The row is set
// before the click because the button acts on the list's current row.
void ChooseRow(TfmFSel& dialog, int row) {
    Find<QListWidget>(&dialog, "ListBox")->setCurrentRow(row);
    QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
}

// Both the typed comment and the row choice are registered before trigger(), since the dialogs
// they answer come up inside that call. The main window is made active again afterwards, so that
// typing which follows does not go to a closed dialog.
void SaveInto(TfmMain& main, int row, const QString& comment) {
    ScriptedDialogs script({Typed(comment)});
    OnNextDialog<TfmFSel>([row](TfmFSel& dialog) { ChooseRow(dialog, row); });
    main.Action("SaveFile")->trigger();
    QApplication::setActiveWindow(&main);
}

// Unlike SaveInto this sets up no ScriptedDialogs. A caller that expects message boxes on the way
// must keep a script of its own alive around the call, as the unusable Connection value test does.
void OpenRow(TfmMain& main, int row) {
    OnNextDialog<TfmFSel>([row](TfmFSel& dialog) { ChooseRow(dialog, row); });
    main.Action("LoadFile")->trigger();
    QApplication::setActiveWindow(&main);
}

// Several tests have two windows open, so the right one is activated before its field takes the
// focus. selectAll() makes the typed text replace the old: typing A2 over A1 leaves A2, not A1A2.
void TypeSeiri(TfmMain& main, const QString& text) {
    QApplication::setActiveWindow(&main);
    ByteEdit* field = Field(main, "Seiri");
    field->setFocus();
    field->selectAll();
    TypeText(field, text);
}

// A window started with its start-up messages answered OK; what they asked
// goes to `asked`.
std::unique_ptr<TfmMain> StartAnswering(int messages, QStringList* asked = nullptr) {
    // One OK is queued for every message the caller expects from the constructor. The script ends
    // with this function, so later dialogs of the window need a new one.
    std::deque<ScriptedAnswer> answers(static_cast<std::size_t>(messages), Answer(ModalResult::OK));
    ScriptedDialogs script(answers);
    auto main = std::make_unique<TfmMain>();
    // Read before the window is shown, so the list holds what was asked during construction.
    if (asked)
        *asked = script.AskedTexts();
    // A window that could not be shown active comes back as null. The callers test the pointer
    // before using it, because a QVERIFY here would return from the helper and not from the test.
    return ShowActive(*main) ? std::move(main) : nullptr;
}

bool Contains(const QStringList& texts, const QString& part) {
    for (const QString& text : texts)
        if (text.contains(part))
            return true;
    return false;
}

} // namespace

class ServerModeTest final : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void savedAndOpenedOnTheServerWithNoFilesWritten();
    void aSecondPcIsAskedBeforeSavingOverTheFirstsSave();
    void theServerStoppedUnderASaveKeepsTheDocumentAndTheNextSaveWorks();
    void aConnectionValueThatCannotBeUsedIsToldAndNoFilesAreWritten_data();
    void aConnectionValueThatCannotBeUsedIsToldAndNoFilesAreWritten();
    void aDatabaseOfANewerProgramIsOpenedForReadingOnly();
    void pdfCommandPrintsTheServersSlotAndKeepsItsRecordThere();
    void pdfCommandWithAConnectionValueThatCannotBeUsedPrintsNothing();
    void runningAccountsAreTheServers();
    void pdfCommandRecordsAnInvoiceInTheServersAccounts();
    void pintCommandTakesTheServersCustomerAndKeepsItsCopyThere();

  private:
    // A schema of its own on the test server for this function, named in
    // KESTRIN_DATABASE as an office PC's setting would name the server.
    bool UseTestServer();
    // Saves `doc` into slot `slot` of the server, its schema made first.
    bool SaveOnServer(const TDocument& doc, int slot);
    // Seiri of the document the server holds in `slot`, read as another PC would.
    std::string ServerSeiri(int slot);
    // The local data directory holds nothing.
    bool DataDirEmpty() const;

    // The folder the Drive setting points to. In server mode it has to stay empty, which is how
    // the tests prove that nothing was written locally.
    QString m_data;
    // Connection string of the schema made for the current function. UseTestServer() fills it, so
    // that must have succeeded before SaveOnServer() or ServerSeiri() is called.
    std::string m_setting;
};

// Qt Test runs this before every test function and every data row. The settings are written here,
// ahead of any window or kestrin process, because they name the data folder those will use.
void ServerModeTest::init() {
    ResetHome();
    // The --pdf tests decide by whether this file exists, so one left by an earlier function would
    // falsify them. It lies in the home folder, outside m_data, and removing that folder does not
    // reach it.
    QFile::remove(HomeDir() + QStringLiteral("/out.pdf"));
    m_data = HomeDir() + QStringLiteral("/shop");
    // Emptied and made again, so that DataDirEmpty() speaks about the current function alone.
    QDir(m_data).removeRecursively();
    QDir().mkpath(m_data);
    TIniFile ini(SettingsFilePath());
    ini.WriteString("Option", "Meisyo", Sj("株式会社　ケストリン商会"));
    ini.WriteString("Option", "Drive", m_data.toStdString());
}

// Runs after a failed or skipped function as well, so the server named for one test does not reach
// the next.
void ServerModeTest::cleanup() {
    qunsetenv("KESTRIN_DATABASE");
}

// Returns false when no server is named and leaves the skipping to the caller: QSKIP returns from
// the function it stands in, so used here it would not stop the test.
bool ServerModeTest::UseTestServer() {
    const char* server = std::getenv("KESTRIN_TEST_DATABASE");
    if (!server)
        return false;
    // The process number and the counter keep schemas apart, both between functions and between
    // test programs running at the same time: process 4711 makes window_4711_1, then
    // window_4711_2.
    static int made = 0;
    const std::string schema =
        "window_" + std::to_string(::getpid()) + "_" + std::to_string(++made);
    db::PgConnection(server).Execute("CREATE SCHEMA " + schema); // digits only
    // The options keyword sets search_path when a connection opens, so unqualified table names
    // resolve in the new schema for whoever connects with this string. It is appended after a
    // space, which requires KESTRIN_TEST_DATABASE to be in the keyword=value form and not a URI.
    m_setting = std::string(server) + " options='-csearch_path=" + schema + "'";
    qputenv("KESTRIN_DATABASE", QByteArray::fromStdString(m_setting));
    return true;
}

// UseTestServer() leaves the schema without tables, so Migrate() has to run before the store is
// used. Tests that also need other tables call this first and rely on them being there afterwards.
bool ServerModeTest::SaveOnServer(const TDocument& doc, int slot) {
    db::PgConnection connection(m_setting);
    db::Migrate(connection);
    const TOptionRec options;
    return TDbDocumentStore(connection, options)
        .Save(doc, DocumentId::Slot(slot), "p", kAnyChange)
        .stored;
}

// Reads through a connection of its own and therefore sees what the window has committed, not what
// is pending in it. Any status but Ok gives "(none)", so an empty slot and a failed load look
// alike here.
std::string ServerModeTest::ServerSeiri(int slot) {
    db::PgConnection connection(m_setting);
    const TOptionRec options;
    TDbDocumentStore store(connection, options);
    TDocument doc;
    if (store.Load(DocumentId::Slot(slot), doc).status != LoadStatus::Ok)
        return "(none)";
    return doc.Doc.Head.Seiri.str();
}

bool ServerModeTest::DataDirEmpty() const {
    // Without NoDotAndDotDot the two standing entries of a folder would be listed and the result
    // could not be empty.
    return QDir(m_data).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
}

void ServerModeTest::savedAndOpenedOnTheServerWithNoFilesWritten() {
    if (!UseTestServer())
        QSKIP("KESTRIN_TEST_DATABASE names no database server");
    {
        // This window lives in a block of its own and is gone before the second one starts. What
        // the second shows can then have come from the server alone.
        auto main = StartAnswering(0);
        QVERIFY(main);
        QVERIFY(main->windowTitle().contains(QStringLiteral("サーバー: ")));
        TypeSeiri(*main, QStringLiteral("S-5"));
        SaveInto(*main, 4, QStringLiteral("サーバーの書類"));
        QVERIFY(!main->State().Document.IsChanged());
        // The comment typed while saving becomes part of the caption, which shows that the save
        // went through to its end.
        QVERIFY(main->windowTitle().startsWith(QStringLiteral("Norda 【サーバーの書類】")));
    }
    QVERIFY(DataDirEmpty());
    QCOMPARE(ServerSeiri(5), std::string("S-5"));

    // Another PC lists and opens it.
    auto other = StartAnswering(0);
    QVERIFY(other);
    OpenRow(*other, 4);
    QCOMPARE(Text(*other, "Seiri"), QStringLiteral("S-5"));
    QCOMPARE(other->State().CurComment, Sj("サーバーの書類"));
    // An empty script: the document was opened and not changed, so closing has no question to ask.
    ScriptedDialogs nothingAsked;
    QVERIFY(other->close());
}

// Slot 3 goes through A1, A2 and B2. Each window's save is judged against the state it last loaded
// or stored itself: the first may follow its own A1 with A2, the second, still based on A1, is
// asked, and once B2 is stored the first is the one out of date.
void ServerModeTest::aSecondPcIsAskedBeforeSavingOverTheFirstsSave() {
    if (!UseTestServer())
        QSKIP("KESTRIN_TEST_DATABASE names no database server");
    auto first = StartAnswering(0);
    QVERIFY(first);
    TypeSeiri(*first, QStringLiteral("A1"));
    SaveInto(*first, 2, QStringLiteral("first"));
    auto second = StartAnswering(0);
    QVERIFY(second);
    // Opened before the first window saves A2. This order is what leaves the second window holding
    // an outdated state.
    OpenRow(*second, 2);
    QCOMPARE(Text(*second, "Seiri"), QStringLiteral("A1"));

    TypeSeiri(*first, QStringLiteral("A2"));
    {
        // One answer for one question: saving over its own last save brings the usual confirmation
        // and no word of another PC.
        ScriptedDialogs script({Answer(ModalResult::OK)});
        first->Action("OverWrite")->trigger();
        QCOMPARE(script.AskedTexts(),
                 QStringList{QStringLiteral("このデータを上書き保存します。")});
    }
    QCOMPARE(ServerSeiri(3), std::string("A2"));

    // The second PC saves over what it opened: asked, and No keeps the first's.
    TypeSeiri(*second, QStringLiteral("B2"));
    {
        // OK answers the usual overwrite question, No the one about the other PC.
        ScriptedDialogs script({Answer(ModalResult::OK), Answer(ModalResult::No)});
        second->Action("OverWrite")->trigger();
        const QStringList asked = script.AskedTexts();
        // A failed QCOMPARE leaves the function, so asked[1] below is not reached with a shorter
        // list.
        QCOMPARE(asked.size(), 2);
        QVERIFY2(asked[1].contains(QStringLiteral("003 番の書類は、他のパソコンで ")) &&
                     asked[1].contains(QStringLiteral("上書きしますか？")),
                 qPrintable(asked[1]));
    }
    QCOMPARE(ServerSeiri(3), std::string("A2"));
    // A declined save must leave the document marked as changed, or the window would close without
    // asking and B2 would be lost.
    QVERIFY(second->State().Document.IsChanged());

    // Asked again, Yes saves over it.
    {
        // The warning has to come again: answering No must not make the second window take A2 as
        // the state it started from.
        ScriptedDialogs script({Answer(ModalResult::OK), Answer(ModalResult::Yes)});
        second->Action("OverWrite")->trigger();
        QCOMPARE(script.Asked().size(), std::size_t(2));
    }
    QCOMPARE(ServerSeiri(3), std::string("B2"));
    QVERIFY(!second->State().Document.IsChanged());

    // The first now is the one asked.
    TypeSeiri(*first, QStringLiteral("A3"));
    {
        ScriptedDialogs script({Answer(ModalResult::OK), Answer(ModalResult::No)});
        first->Action("OverWrite")->trigger();
        QVERIFY(Contains(script.AskedTexts(), QStringLiteral("他のパソコンで")));
    }
    QCOMPARE(ServerSeiri(3), std::string("B2"));
    // One answer serves both windows. The first still holds the unsaved A3 and asks, the second
    // stored B2 and closes silently.
    ScriptedDialogs closing({Answer(ModalResult::No)});
    QVERIFY(first->close());
    QVERIFY(second->close());
}

// K1 is stored in slot 7 and K2 exists in the window alone when the server goes down. The failed
// save must leave K1 on the server and K2 in the window, and the same window must then be able to
// store K2.
void ServerModeTest::theServerStoppedUnderASaveKeepsTheDocumentAndTheNextSaveWorks() {
    if (!UseTestServer())
        QSKIP("KESTRIN_TEST_DATABASE names no database server");
    const char* server = std::getenv("KESTRIN_TEST_DATABASE_SERVER");
    // Once a test server is given, the command that controls it is required too, so its absence
    // fails the test instead of skipping it.
    QVERIFY(server);
    // std::system waits for the command to finish, and the result is true for exit status 0. The
    // command is expected to take stop or start as its argument.
    const auto run = [server](const char* action) {
        return std::system((std::string(server) + " " + action).c_str()) == 0;
    };
    auto main = StartAnswering(0);
    QVERIFY(main);
    TypeSeiri(*main, QStringLiteral("K1"));
    SaveInto(*main, 6, QStringLiteral("seven"));
    TypeSeiri(*main, QStringLiteral("K2"));

    // The server stops while the overwrite question is up: the list was read,
    // the save's transaction finds the server gone.
    QStringList asked;
    // The callback can run for the error message as well as for the question. The flag keeps a
    // stopped server from being stopped a second time.
    bool stopped = false;
    {
        // The second OK closes the message that the connection was lost.
        ScriptedDialogs script({Answer(ModalResult::OK), Answer(ModalResult::OK)});
        dialogscript::SetWhileShown([&] {
            if (!stopped)
                stopped = run("stop");
        });
        main->Action("OverWrite")->trigger();
        asked = script.AskedTexts();
    }
    QVERIFY(stopped);
    // Started again before the texts are compared, so that a failed comparison does not leave the
    // server down for the functions that follow.
    QVERIFY(run("start"));
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0], QStringLiteral("このデータを上書き保存します。"));
    QVERIFY2(
        asked[1].contains(QStringLiteral("データベースサーバーとの接続が切れたため、保存できません"
                                         "でした。")),
        qPrintable(asked[1]));
    QVERIFY(main->State().Document.IsChanged());
    QCOMPARE(Text(*main, "Seiri"), QStringLiteral("K2"));
    QCOMPARE(ServerSeiri(7), std::string("K1"));

    {
        // No restart of the program and a single question: the window has to connect anew by
        // itself, and must not mistake its own K1 for a save by another PC.
        ScriptedDialogs script({Answer(ModalResult::OK)});
        main->Action("OverWrite")->trigger();
        QCOMPARE(script.AskedTexts(),
                 QStringList{QStringLiteral("このデータを上書き保存します。")});
    }
    QVERIFY(!main->State().Document.IsChanged());
    QCOMPARE(ServerSeiri(7), std::string("K2"));
    ScriptedDialogs nothingAsked;
    QVERIFY(main->close());
}

void ServerModeTest::aConnectionValueThatCannotBeUsedIsToldAndNoFilesAreWritten_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("told");
    // The word secret is in the value so that the test can check that the message does not repeat
    // it.
    QTest::newRow("a password") << QStringLiteral("host=db.example dbname=kestrin password=secret")
                                << QStringLiteral("パスワードが書かれています");
    // A host beginning with a slash is a socket directory to the PostgreSQL client, so this row
    // fails at once without a network or a name lookup. The expected text joins host and dbname
    // with a slash.
    QTest::newRow("a server out of reach")
        << QStringLiteral("host=/nonexistent/kestrin-socket port=5 dbname=kestrin")
        << QStringLiteral(
               "データベースサーバー /nonexistent/kestrin-socket/kestrin を使えません。");
}

// Needs no database server: both values fail before one could answer. The start-up message is kept
// and then serves as the expected text for opening and for saving.
void ServerModeTest::aConnectionValueThatCannotBeUsedIsToldAndNoFilesAreWritten() {
    QFETCH(QString, value);
    QFETCH(QString, told);
    qputenv("KESTRIN_DATABASE", value.toUtf8());
    QStringList atStart;
    auto main = StartAnswering(1, &atStart);
    QVERIFY(main);
    QCOMPARE(atStart.size(), 1);
    QVERIFY2(atStart[0].contains(told), qPrintable(atStart[0]));
    QVERIFY(!atStart[0].contains(QStringLiteral("secret")));
    QVERIFY(atStart[0].contains(QStringLiteral("書類を開くことも保存することもできません。")));

    // Open tells it over the list, and again for the slot chosen from it.
    {
        ScriptedDialogs script({Answer(ModalResult::OK), Answer(ModalResult::OK)});
        OpenRow(*main, 0);
        QCOMPARE(script.AskedTexts(), QStringList({atStart[0], atStart[0]}));
    }
    // Save tells it and closes the file dialog.
    TypeSeiri(*main, QStringLiteral("X1"));
    {
        // No row is chosen here, since the file dialog is expected to close by itself after the
        // message.
        ScriptedDialogs script({Answer(ModalResult::OK)});
        main->Action("SaveFile")->trigger();
        QCOMPARE(script.AskedTexts(), QStringList{atStart[0]});
    }
    QVERIFY(main->State().Document.IsChanged());
    QVERIFY(DataDirEmpty());
    ScriptedDialogs closing({Answer(ModalResult::No)});
    QVERIFY(main->close());
    // Checked once more because closing the window could write files of its own.
    QVERIFY(DataDirEmpty());
}

void ServerModeTest::aDatabaseOfANewerProgramIsOpenedForReadingOnly() {
    if (!UseTestServer())
        QSKIP("KESTRIN_TEST_DATABASE names no database server");
    {
        db::PgConnection connection(m_setting);
        db::Migrate(connection);
        // One above the highest version this program knows. It is inserted after Migrate(), so the
        // tables are the usual ones and the version row alone makes the database look newer.
        const db::Value newer{std::int64_t{db::CurrentSchemaVersion() + 1}};
        connection.Execute("INSERT INTO schema_version (version) VALUES (?)", {&newer, 1});
    }
    QStringList atStart;
    auto main = StartAnswering(1, &atStart);
    QVERIFY(main);
    QCOMPARE(atStart.size(), 1);
    QVERIFY2(atStart[0].contains(QStringLiteral("このプログラムより新しい版で作られています。")),
             qPrintable(atStart[0]));
    TypeSeiri(*main, QStringLiteral("R1"));
    {
        // SaveInto() scripts just the comment, but here the refusal follows it and needs its own
        // OK, so the steps are written out.
        ScriptedDialogs script({Typed(QStringLiteral("x")), Answer(ModalResult::OK)});
        OnNextDialog<TfmFSel>([](TfmFSel& dialog) { ChooseRow(dialog, 0); });
        main->Action("SaveFile")->trigger();
        QVERIFY(Contains(script.AskedTexts(), QStringLiteral("読み取り専用で開いているため")));
    }
    QVERIFY(main->State().Document.IsChanged());
    QCOMPARE(ServerSeiri(1), std::string("(none)"));
    ScriptedDialogs closing({Answer(ModalResult::No)});
    QVERIFY(main->close());
}

void ServerModeTest::pdfCommandPrintsTheServersSlotAndKeepsItsRecordThere() {
    if (!UseTestServer())
        QSKIP("KESTRIN_TEST_DATABASE names no database server");
    TDocument doc;
    doc.ClearDocument();
    doc.Doc.Head.Seiri = "P-3";
    QVERIFY(SaveOnServer(doc, 3));
    // The argument 003 is slot 3, filled above. The output name is relative and the file is then
    // looked for in the home folder.
    const Outcome run = RunKestrin({"--pdf", "003", "mitsumori", "out.pdf"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(QFile::exists(HomeDir() + QStringLiteral("/out.pdf")));
    QVERIFY(DataDirEmpty()); // no copy, no log: the record is the server's
    db::PgConnection connection(m_setting);
    // One print, one kept copy: a second row would mean the copy was recorded twice.
    QCOMPARE(connection.Query("SELECT count(*) FROM issued_copies").at(0).Int(0), 1);
}

// The value is refused before any connection is tried, so this runs without a test server too.
void ServerModeTest::pdfCommandWithAConnectionValueThatCannotBeUsedPrintsNothing() {
    qputenv("KESTRIN_DATABASE", "host=db.example password=secret");
    const Outcome run = RunKestrin({"--pdf", "003", "mitsumori", "out.pdf"});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("パスワードが書かれています")), qPrintable(run.err));
    QVERIFY(!run.err.contains(QStringLiteral("secret")));
    QVERIFY(!QFile::exists(HomeDir() + QStringLiteral("/out.pdf")));
    QVERIFY(DataDirEmpty());
}

// A new document's customer proposes the account the server holds, and an
// invoice the window prints is recorded there; no Kestrin.db is made.
void ServerModeTest::runningAccountsAreTheServers() {
    if (!UseTestServer())
        QSKIP("KESTRIN_TEST_DATABASE names no database server");
    {
        db::PgConnection connection(m_setting);
        db::Migrate(connection);
        TAccountBook book(connection, "server");
        // The two entries set up the expected fields: the invoice of 100000 appears in Zenkai as
        // 100,000 and the payment of 60000 in Nyukin as 60,000.
        book.Store().RecordInvoice({"K0042", "2026-11-30", 100000, "請求明細書", "A-1"});
        book.Store().AddPayment({0, "2026-12-05", "K0042", 60000, PaymentKind::Furikomi, ""});
    }
    auto main = StartAnswering(0);
    QVERIFY(main);
    // Enter() names no field, so the customer code reaches K_code because the focus is already
    // there.
    QCOMPARE(FocusedName(), QStringLiteral("K_code"));
    Enter(QStringLiteral("K0042"));
    QCOMPARE(Text(*main, "Zenkai").trimmed(), QStringLiteral("100,000"));
    QCOMPARE(Text(*main, "Nyukin").trimmed(), QStringLiteral("60,000"));

    // Taken from the window through the interface the print commands use, so the entry goes
    // wherever the window itself would record it.
    const std::unique_ptr<TAccountBook> ledger = static_cast<PrintCommandHost&>(*main).Ledger();
    QVERIFY(ledger);
    QCOMPARE(ledger->Store().RecordInvoice({"K0043", "2026-12-20", 5500, "請求明細書", "A-2"}),
             std::string());
    db::PgConnection connection(m_setting);
    // The seeded invoice and payment plus the invoice recorded through the window make 3. A
    // separate connection counts them, so they must have been committed.
    QCOMPARE(connection.Query("SELECT count(*) FROM account_entries").at(0).Int(0), 3);
    QVERIFY(DataDirEmpty());
}

void ServerModeTest::pdfCommandRecordsAnInvoiceInTheServersAccounts() {
    if (!UseTestServer())
        QSKIP("KESTRIN_TEST_DATABASE names no database server");
    TDocument doc;
    doc.ClearDocument();
    doc.Doc.Head.Seiri = "P-4";
    // The recorded entry carries this code, which is what ties the invoice to an account.
    doc.Doc.Head.K_code = "K0042";
    QVERIFY(SaveOnServer(doc, 4));
    const Outcome run = RunKestrin({"--pdf", "004", "seikyu", "out.pdf"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY(DataDirEmpty());
    db::PgConnection connection(m_setting);
    // No ORDER BY is needed as exactly one row is expected, and the size is checked before
    // entries[0] is read.
    const std::vector<db::Row> entries =
        connection.Query("SELECT customer_code, entry, seiri FROM account_entries");
    QCOMPARE(entries.size(), std::size_t{1});
    QCOMPARE(entries[0].Text(0), std::string("K0042"));
    QCOMPARE(entries[0].Text(1), std::string("invoice"));
    QCOMPARE(entries[0].Text(2), std::string("P-4"));
}

// The buyer's address comes from the server's customer list, and the
// e-invoice's XML is kept in the server's issued table, not in the folder.
void ServerModeTest::pintCommandTakesTheServersCustomerAndKeepsItsCopyThere() {
    if (!UseTestServer())
        QSKIP("KESTRIN_TEST_DATABASE names no database server");
    TIniFile ini(SettingsFilePath());
    ini.WriteString("Option", "Syohi", "10");
    ini.WriteString("Option", "Gengo", Sj("令和"));
    ini.WriteString("Option", "Tourokuno", "T7123456789012");
    TDocument doc;
    doc.ClearDocument();
    THeadRec& head = doc.Doc.Head;
    head.Seiri = "P-4";
    // Era year, month and day are two characters wide with a leading blank: Reiwa 8, January 20,
    // that is 2026-01-20.
    head.Date_yy = " 8";
    head.Date_mm = " 1";
    head.Date_dd = "20";
    head.Simei = Sj("喫茶ほしぞら");
    head.K_code = "K042";
    // The amount is given, not computed, and agrees with the line: 10 x 120 = 1200.
    doc.Doc.Lines[0] = Line(Sj("ボールペン"), 10, 120, 1200);
    QVERIFY(SaveOnServer(doc, 4));
    TCustomer customer;
    customer.Code = "K042";
    customer.Simei = Sj("株式会社ほしぞら商会");
    // The part before the colon is expected as schemeID and the rest as the content of EndpointID
    // in the XML below.
    customer.EAddress = "0188:9876543210987";
    // Opened after SaveOnServer(), whose Migrate() has made the tables the customer store writes
    // to.
    db::PgConnection customers(m_setting);
    QCOMPARE(TDbCustomerStore(customers).Add(customer), MasterSave::Saved);
    const Outcome run = RunKestrin({"--pint", "004", "seikyu", "out.xml"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QFile out(HomeDir() + QStringLiteral("/out.xml"));
    QVERIFY(out.open(QIODevice::ReadOnly));
    const QByteArray xml = out.readAll();
    QVERIFY2(xml.contains("<cbc:EndpointID schemeID=\"0188\">9876543210987<"), xml.constData());
    QVERIFY(DataDirEmpty());
    db::PgConnection connection(m_setting);
    // The join yields one row if the issued record has exactly one stored copy. With no copy it
    // would yield none.
    const std::vector<db::Row> rows =
        connection.Query("SELECT i.form, i.qualified, i.copy_file, c.bytes FROM issued i"
                         " JOIN issued_copies c ON c.issued_id = i.id");
    QCOMPARE(rows.size(), std::size_t(1));
    QCOMPARE(rows[0].Text(0), std::string("JP PINT"));
    QCOMPARE(rows[0].Text(1), std::string("1"));
    QVERIFY2(rows[0].Text(2).ends_with("_請求明細書_P-4.xml"), rows[0].Text(2).c_str());
    // Compared byte for byte with the file the command wrote, so the kept copy is the very
    // document handed out.
    QCOMPARE(QByteArray::fromStdString(rows[0].Bytes(3)), xml);
}

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output
// has to be included after the class.
KESTRIN_WIDGET_TEST_MAIN(ServerModeTest)
#include "ServerModeTest.moc"

// The backup commands over a host of their own: the folder chosen, the work
// with its progress dialog, the message saying where the backup is; a restore
// that asks with the files it replaces, refuses a changed backup before the
// question, and ends the session after it. The File menu's keys reach them.
#include "IssuedRow.h"
#include "TestFiles.h"
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "app/commands/BackupCommand.h"
#include "app/commands/BackupCommandHost.h"
#include "core/files/IssuedCopies.h"
#include "core/store/IssuedFolderStore.h"
#include "core/usecases/BackupDataDirectory.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

using namespace kestrintest;

namespace {

namespace fs = std::filesystem;

// Stands in for the main window: it gives the commands a small data directory and settings file of
// its own, and notes the calls a restore makes so that a test can compare their order.
class RecordingHost final : public BackupCommandHost {
  public:
    // The members below are initialised before this body runs, so data and settings already hold
    // their paths here.
    RecordingHost() {
        fs::create_directories(data);
        WriteBytes(data + "/SAVE001.DAT", std::string(2400, 'A'));
        WriteBytes(data + "/INDEX.DAT", "index\r\n");
        WriteBytes(settings, "[Option]\r\n");
    }
    std::string DataDirectory() override { return data; }
    std::string SettingsFile() override { return settings; }
    QWidget* DialogParent() override { return &window; }
    std::unique_ptr<IIssueStore> Issues() override {
        // Without issued documents there is no store to check, and the backup goes on without that
        // question; a test sets `issued` to bring the check in.
        if (!issued)
            return nullptr;
        return std::make_unique<TIssuedFolderStore>(data);
    }
    // The call is noted before the answer is given, so a refused restore still shows "settle" in
    // calls.
    bool SettleBeforeRestore() override {
        calls << QStringLiteral("settle");
        return settles;
    }
    void CloseDatabase() override { calls << QStringLiteral("close database"); }
    void EndAfterRestore() override { calls << QStringLiteral("end"); }

    // home has to stay above data and settings: members are initialised in the order they are
    // declared, and both paths are made from it.
    TempDir home;
    std::string data = home.File("data");
    std::string settings = home.File("Kestrin.INI");
    TempDir target;
    QWidget window;
    QStringList calls;
    bool settles = true;
    bool issued = false; // the data directory holds issued documents
};

ScriptedAnswer Chosen(const std::string& folder) {
    ScriptedAnswer answer;
    answer.path = QString::fromStdString(folder);
    return answer;
}

std::string MadeBackup(RecordingHost& host) {
    // Calls the use case directly, with no dialog, so a restore test scripts just the restore's
    // own questions. The backup holds the files as the host's constructor wrote them, SAVE001.DAT
    // being 2400 times 'A'.
    const TBackupResult made =
        BackupDataDirectory({host.data, host.settings}, host.target.Path(), 1798894500);
    return made.folder;
}

} // namespace

class BackupCommandTest final : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this after each test function, a failed one too. The hook is shared by the
    // whole process and the cancel test's hook refers to its local variables, so it must not
    // outlast that test.
    void cleanup() { SetBackupWrittenHook(nullptr); }

    void backupIsWrittenIntoTheChosenFolderAndNamed() {
        RecordingHost host;
        // The first answer chooses the folder, the second closes the message that names the
        // backup.
        ScriptedDialogs dialogs({Chosen(host.target.Path()), Answer(ModalResult::OK)});
        backupcommand::Backup(host);
        const std::vector<std::string> made = FileNames(host.target.Path());
        // The backup's name is not known beforehand; it is read from the target folder, which must
        // hold that one entry, and then looked for in the message.
        QCOMPARE(made.size(), std::size_t{1});
        QCOMPARE(dialogs.AskedTexts().size(), 2);
        QVERIFY(
            dialogs.AskedTexts()[1].contains(QString::fromStdString(made[0]) + " に作りました"));
        QCOMPARE(ReadBytes(host.target.Path() + "/" + made[0] + "/SAVE001.DAT"),
                 std::string(2400, 'A'));
        // A progress dialog left open would still be the active modal widget here.
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The issued documents are checked first: a changed copy is told, and
    // the backup goes on only when the user says so.
    void aChangedCopyIsToldBeforeTheBackup_data() {
        QTest::addColumn<bool>("goOn");
        QTest::newRow("go on") << true;
        QTest::newRow("stop") << false;
    }
    void aChangedCopyIsToldBeforeTheBackup() {
        QFETCH(bool, goOn);
        RecordingHost host;
        host.issued = true;
        const std::string copy =
            TIssuedFolderStore(host.data).Append(SampleIssuedRow("A-7"), "%PDF-1.4 kept").copyFile;
        // Written after Append, so the record describes the first bytes and the copy no longer
        // agrees with it.
        WriteBytes(IssuedDir(host.data) + "/" + copy, "%PDF-1.4 changed");
        // The third answer is for the message after a backup is written. It belongs to the "go on"
        // row, which is why the count below is checked as at least two.
        ScriptedDialogs dialogs({Chosen(host.target.Path()),
                                 Answer(goOn ? ModalResult::Yes : ModalResult::No),
                                 Answer(ModalResult::OK)});
        backupcommand::Backup(host);
        QVERIFY(dialogs.AskedTexts().size() >= 2);
        QVERIFY2(dialogs.AskedTexts()[1].contains(QStringLiteral("A-7")) &&
                     dialogs.AskedTexts()[1].contains(QStringLiteral("バックアップを作りますか")),
                 qPrintable(dialogs.AskedTexts()[1]));
        // "go on" leaves one backup in the folder, "stop" leaves none.
        QCOMPARE(FileNames(host.target.Path()).size(), std::size_t{goOn ? 1u : 0u});
    }

    // An answer with no path stands for a folder dialog that was cancelled; the command ends
    // there, with one dialog asked and no message after it.
    void noFolderChosenWritesNothing() {
        RecordingHost host;
        ScriptedDialogs dialogs({ScriptedAnswer{}});
        backupcommand::Backup(host);
        QVERIFY(FileNames(host.target.Path()).empty());
        QCOMPARE(dialogs.AskedTexts().size(), 1);
    }

    // Cancel pressed on the progress dialog while the worker waits: the
    // window's events go on meanwhile, and no backup is left.
    void cancelOnTheProgressDialogLeavesNoBackup() {
        RecordingHost host;
        // Atomic because the hook reads it on the worker's thread while the timer's handler sets
        // it on the window's thread.
        std::atomic<bool> pressed{false};
        SetBackupWrittenHook([&](const std::string&) {
            // Holds the worker so that the dialog is still up when Cancel is pressed. The wait
            // ends after 1000 turns of 10 ms, about ten seconds, so a press that never comes fails
            // the test instead of hanging it.
            for (int wait = 0; wait < 1000 && !pressed; ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        });
        QTimer press;
        // The progress dialog does not exist yet when the timer starts, so each tick looks for it
        // among the children of the host's window. Once `pressed` is set, later ticks click
        // nothing.
        QObject::connect(&press, &QTimer::timeout, [&] {
            for (QProgressDialog* dialog : host.window.findChildren<QProgressDialog*>())
                if (auto* cancel = dialog->findChild<QPushButton*>(); cancel && !pressed) {
                    // The click comes before the flag: the worker is let go by `pressed`, and must
                    // find the cancellation already made.
                    QTest::mouseClick(cancel, Qt::LeftButton);
                    pressed = true;
                }
        });
        press.start(10);
        ScriptedDialogs dialogs({Chosen(host.target.Path())});
        backupcommand::Backup(host);
        QVERIFY(pressed);
        QVERIFY(FileNames(host.target.Path()).empty());
        QCOMPARE(dialogs.AskedTexts().size(), 1);
    }

    void restoreAsksWithWhatItReplacesThenPutsTheBackupBackAndEnds() {
        RecordingHost host;
        const std::string backup = MadeBackup(host);
        // After the backup one file is changed and another added, so the restore has to bring back
        // the old bytes and also take away a file the backup does not hold.
        WriteBytes(host.data + "/SAVE001.DAT", std::string(2400, 'C'));
        WriteBytes(host.data + "/SAVE002.DAT", std::string(2400, 'N'));
        ScriptedDialogs dialogs(
            {Chosen(backup), Answer(ModalResult::Yes), Answer(ModalResult::OK)});
        backupcommand::Restore(host);
        const QStringList asked = dialogs.AskedTexts();
        QCOMPARE(asked.size(), 3);
        // The question gives full paths: SAVE001.DAT is looked for under the home folder's data/,
        // Kestrin.INI directly in the home folder.
        for (const char* name : {"SAVE001.DAT", "SAVE002.DAT", "INDEX.DAT", "Kestrin.INI"})
            QVERIFY2(asked[1].contains(QString::fromStdString(host.home.Path()) + "/" +
                                       (std::string(name) == "Kestrin.INI" ? "" : "data/") + name),
                     name);
        QCOMPARE(dialogs.Asked()[1].buttons, MsgButtons::YesNo);
        // The last message names a Kestrin-replaced folder, its name ending in eight digits, a
        // hyphen and six more.
        QVERIFY(asked[2].contains(QRegularExpression("Kestrin-replaced-[0-9]{8}-[0-9]{6}")));
        QCOMPARE(ReadBytes(host.data + "/SAVE001.DAT"), std::string(2400, 'A'));
        QVERIFY(!fs::exists(host.data + "/SAVE002.DAT"));
        // The order matters: changes are settled while the restore can still be given up, the
        // database is closed next, and the session ends last.
        QCOMPARE(host.calls, (QStringList{"settle", "close database", "end"}));
    }

    void restoreAnsweredNoOrNotSettledReplacesNothing_data() {
        QTest::addColumn<bool>("yes");
        QTest::newRow("answered No") << false;
        QTest::newRow("change question cancelled") << true;
    }
    void restoreAnsweredNoOrNotSettledReplacesNothing() {
        QFETCH(bool, yes);
        RecordingHost host;
        // Both rows have a host that will not settle. With No the restore stops at the question;
        // with Yes it gets as far as the host and stops there.
        host.settles = false;
        const std::string backup = MadeBackup(host);
        WriteBytes(host.data + "/SAVE001.DAT", std::string(2400, 'C'));
        ScriptedDialogs dialogs({Chosen(backup), Answer(yes ? ModalResult::Yes : ModalResult::No)});
        backupcommand::Restore(host);
        QCOMPARE(ReadBytes(host.data + "/SAVE001.DAT"), std::string(2400, 'C'));
        // An empty list shows that the host is not asked to settle before the user says Yes;
        // "settle" alone shows that the database is not closed after a refusal.
        QCOMPARE(host.calls, yes ? QStringList{"settle"} : QStringList{});
        // The exact list also shows that no extra file was left in the data directory.
        QCOMPARE(FileNames(host.data), (std::vector<std::string>{"INDEX.DAT", "SAVE001.DAT"}));
    }

    void aChangedBackupIsRefusedBeforeTheQuestion() {
        RecordingHost host;
        const std::string backup = MadeBackup(host);
        // The backup is changed here and the data directory is left alone, so the refusal comes
        // from checking the backup's own files.
        WriteBytes(backup + "/INDEX.DAT", "changed\r\n");
        ScriptedDialogs dialogs({Chosen(backup), Answer(ModalResult::OK)});
        backupcommand::Restore(host);
        const QStringList asked = dialogs.AskedTexts();
        // Two dialogs are the folder choice and the refusal; the Yes/No question is not reached.
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked[1].contains("INDEX.DAT は、バックアップした時の内容ではありません"));
        QVERIFY(host.calls.isEmpty());
    }

    void fileMenuKeysReachTheCommands_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("caption");
        QTest::newRow("B") << int(Qt::Key_B) << "Backup"
                           << "バックアップ(&B)...";
        QTest::newRow("R") << int(Qt::Key_R) << "Restore"
                           << "バックアップから戻す(&R)...";
    }
    void fileMenuKeysReachTheCommands() {
        QFETCH(int, key);
        QFETCH(QString, action);
        QFETCH(QString, caption);
        const auto mainWindow = NewMainWindow();
        QAction* item = mainWindow->Action(action.toLatin1().constData());
        QVERIFY(item);
        QCOMPARE(item->text(), caption);
        auto* file = mainWindow->findChild<QMenu*>(QStringLiteral("FileGrp"));
        QVERIFY(file);
        // Gathers the letter after each '&', so "バックアップ(&B)..." gives B. A letter used twice makes
        // the set smaller than the list, and such a key would no longer trigger its item directly.
        QStringList keys;
        for (const QAction* other : file->actions())
            if (const int at = other->text().indexOf('&'); at >= 0)
                keys << other->text().mid(at + 1, 1);
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
        // Has to come before the spy is made: it cuts every connection to the signal, and the
        // spy's would be among them.
        disconnect(item, &QAction::triggered, nullptr, nullptr); // the command is tested above
        QSignalSpy triggered(item, &QAction::triggered);
        // popup returns at once, where exec would wait for the menu to close and the key below
        // could not be sent.
        file->popup(QPoint(10, 10));
        QVERIFY(QTest::qWaitForWindowExposed(file));
        QTest::keyClick(file, Qt::Key(key));
        QTRY_COMPARE(triggered.count(), 1);
    }
};

KESTRIN_WIDGET_TEST_MAIN(BackupCommandTest)
#include "BackupCommandTest.moc"

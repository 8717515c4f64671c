// The main window shell: menus, page keys, position memory, the single copy,
// help commands and the error boundary.
#include "FaultSteps.h"
#include "TestFiles.h"
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "app/Startup.h"
#include "app/Version.h"
#include "core/platform/Errors.h"
#include "core/platform/IniFile.h"
#include "core/platform/InstanceLock.h"
#include "core/store/IssuedFolderStore.h"
#include "core/store/SlotDocumentStore.h"
#include "ui/doc/AddressPage.h"
#include "ui/doc/ContentsPage.h"
#include "ui/edit/Edit.h"
#include "ui/edit/Reduce.h"
#include "ui/files/FSel.h"
#include "ui/files/InpDlg.h"
#include "ui/platform/ByteEdit.h"
#include "ui/platform/HelpWindow.h"
#include "ui/print/Inji.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

using namespace kestrintest;

namespace {

// The three values are taken as text so that the data rows can also store an empty or malformed
// one, such as 3x7.
void WritePosition(const std::string& size, const std::string& left, const std::string& top) {
    TIniFile ini(SettingsFilePath());
    ini.WriteString("Position", "Size", size);
    ini.WriteString("Position", "Left", left);
    ini.WriteString("Position", "Top", top);
}

// The whole screen's width, not the available area: this is what closing the window stores under
// Size.
std::string ScreenWidthText() {
    return std::to_string(QGuiApplication::primaryScreen()->geometry().width());
}

// Closes the modal dialog that is about to open.
void CloseNextModal() {
    // A zero timer fires when the event loop next runs, which is the loop of the modal dialog
    // opened after this call. Call it before the step that opens the dialog, since that step does
    // not return until the dialog is closed. With no modal window up it does nothing.
    QTimer::singleShot(0, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
}

} // namespace

class ShellTest final : public QObject {
    Q_OBJECT

  private slots:
    // Runs before every function and every data row, so the settings one test writes do not reach
    // the next.
    void init() { ResetHome(); }

    void menuItemsHaveCaptionsTagsShortcutsAndStates_data();
    void menuItemsHaveCaptionsTagsShortcutsAndStates();
    void captionAndPagesInOrder();
    void windowCannotBeResized();
    void pageKeysSwitchPagesAndTheEditMenu();
    void saveIsChosenInTheFileMenuWithTheKeyA();
    void storedPositionUsedOnlyOnTheSameScreenWidth_data();
    void storedPositionUsedOnlyOnTheSameScreenWidth();
    void closingStoresThePosition();
    void positionAlreadyStoredIsNotWrittenAgain();
    void closeQuestionComesBackUntilAnswered();
    void conversionErrorInTheCloseQuestionKeepsTheWindowOpen();
    void failedPositionWriteStillCloses();
    void unreadableSettingsFileIsNamedAndKept_data();
    void unreadableSettingsFileIsNamedAndKept();
    void tabClickFocusesTheFirstFieldUnlessTabNote_data();
    void newDocumentStartsInTheCustomerCode_data();
    void newDocumentStartsInTheCustomerCode();
    void tabClickFocusesTheFirstFieldUnlessTabNote();
    void secondCopyIsRefusedWithoutAWindow();
    void secondCopyIsRefusedWhenTheRuntimeFolderCannotHoldTheLock();
    void helpCommandsReachTheHelpWindow();
    void closingTheMainWindowWithHelpOpenEndsTheProgram_data();
    void closingTheMainWindowWithHelpOpenEndsTheProgram();
    void helpFromAModalDialogTakesInputBesideIt();
    void conversionErrorIsShownAndTheProgramGoesOn();
    void aboutBoxShowsVersionAndRecommendsTheTool();
    void oneFontForTheWindowItsMenusAndItsDialogs();
    void windowGetsTheInstalledIconOnceShown();
    void textStaysReadableUnderADarkPalette();
};

void ShellTest::menuItemsHaveCaptionsTagsShortcutsAndStates_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("tag");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("enabled");
    // The captions hold Japanese text and are decoded as UTF-8. The object name serves both as the
    // row's name and as the key the test looks the action up by.
    const auto row = [](const char* name, const char* caption, int tag, QKeySequence key,
                        bool enabled) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption) << tag << key
                            << enabled;
    };
    row("NewFile", "新規作成(&N)", 0, QKeySequence(Qt::CTRL | Qt::Key_N), true);
    row("LoadFile", "開く(&O)...", 0, QKeySequence(Qt::CTRL | Qt::Key_O), true);
    // A new window has no saved file to write over, so this item starts disabled.
    row("OverWrite", "上書き(&S)...", 0, QKeySequence(Qt::CTRL | Qt::Key_S), false);
    row("SaveFile", "保存(&Ａ)...", 0, QKeySequence(), true);
    row("History", "書類の履歴(&H)...", 0, QKeySequence(Qt::CTRL | Qt::Key_H), true);
    row("Quit", "終了(&X)", 0, QKeySequence(), true);
    // Tags count within a group and are not unique across the menus: EditCopy and EditReduce both
    // carry 1. Code that reads a tag has to know which group the action came from.
    row("EditCopy", "コピー(&C)...", 1, QKeySequence(), true);
    // Disabled at the start, when nothing has been copied yet.
    row("EditPaste", "貼り付け(&P)...", 2, QKeySequence(), false);
    row("EditMove", "移動(&M)...", 3, QKeySequence(), true);
    row("EditErase", "削除(&D)...", 4, QKeySequence(), true);
    row("EditReduce", "値引き(&R)...", 1, QKeySequence(), true);
    row("EditAdjust", "調整額(&A)...", 2, QKeySequence(), true);
    row("PrnMitu", "見積明細書(&M)...", 1, QKeySequence(Qt::Key_F2), true);
    row("PrnNou", "納品明細書(&N)...", 2, QKeySequence(Qt::Key_F3), true);
    row("PrnSei", "請求明細書(&S)...", 3, QKeySequence(Qt::Key_F4), true);
    row("PrnGou", "合計請求書(&G)...", 4, QKeySequence(Qt::Key_F5), true);
    row("PrnHen", "返還請求書(&H)...", 5, QKeySequence(Qt::Key_F6), true);
    // The e-invoice items carry the tags of the printed forms they correspond to: 3 as PrnSei, 4
    // as PrnGou.
    row("PintSei", "電子インボイス(JP PINT) 請求明細書(&E)...", 3, QKeySequence(), true);
    row("PintGou", "電子インボイス(JP PINT) 合計請求書(&J)...", 4, QKeySequence(), true);
    row("Contents", "目次(&C)", 0, QKeySequence(), true);
    row("KeyWord", "キーワードで検索(&T)...", 0, QKeySequence(), true);
    row("OnHelp", "ヘルプの使い方(&H)", 0, QKeySequence(), true);
    row("About1", "ﾊﾞｰｼﾞｮﾝ情報(&A)...", 0, QKeySequence(), true);
}

void ShellTest::menuItemsHaveCaptionsTagsShortcutsAndStates() {
    QFETCH(QString, name);
    const auto mainWindow = NewMainWindow();
    TfmMain& main = *mainWindow;
    const QAction* action = main.Action(name.toLatin1().constData());
    QVERIFY(action);
    QFETCH(QString, caption);
    QFETCH(int, tag);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, enabled);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->data().toInt(), tag);
    QCOMPARE(action->shortcut(), shortcut);
    // This is the state of the item itself. The edit items count as enabled here although the edit
    // menu as a whole is disabled on the first page, as captionAndPagesInOrder checks.
    QCOMPARE(action->isEnabled(), enabled);
}

void ShellTest::captionAndPagesInOrder() {
    const auto mainWindow = NewMainWindow();
    TfmMain& main = *mainWindow;
    QCOMPARE(main.windowTitle(), QStringLiteral("Norda"));
    QCOMPARE(main.centralWidget()->size(), QSize(760, 433));
    const QTabWidget* pages = main.PageCtrl();
    QCOMPARE(pages->count(), 3);
    QCOMPARE(pages->tabText(0), QStringLiteral("宛名情報"));
    QCOMPARE(pages->tabText(1), QStringLiteral("内容入力"));
    QCOMPARE(pages->tabText(2), QStringLiteral("オプション"));
    QCOMPARE(pages->currentIndex(), 0);
    // Compared as one list, so a missing, added or moved menu shows up in the same check.
    const QStringList menus{QStringLiteral("ファイル(&F)"), QStringLiteral("編集(&E)"),
                            QStringLiteral("印字(&P)"), QStringLiteral("ヘルプ(&H)")};
    QStringList shown;
    for (const QAction* menu : main.menuBar()->actions())
        shown << menu->text();
    QCOMPARE(shown, menus);
    // The window starts on the first page, and the edit menu belongs to the second.
    QVERIFY(!main.EditGrp()->menuAction()->isEnabled());
}

void ShellTest::windowCannotBeResized() {
    const auto mainWindow = NewMainWindow();
    TfmMain& main = *mainWindow;
    main.show();
    // Taken after show(), when the layout has given the window its final size.
    const QSize shown = main.size();
    main.resize(shown + QSize(200, 100));
    QCOMPARE(main.size(), shown);
    QCOMPARE(main.centralWidget()->size(), QSize(760, 433));
    // Equal minimum and maximum sizes are what make the resize() above have no effect.
    QCOMPARE(main.minimumSize(), main.maximumSize());
}

// PageKey() tells whether it took the key, not whether the page changed: F2 returns true and
// leaves page 1 in place, while a letter or Return gives false. F12 leads to page 1 and F11 back
// to page 0, and the edit menu follows the page.
void ShellTest::pageKeysSwitchPagesAndTheEditMenu() {
    const auto mainWindow = NewMainWindow();
    TfmMain& main = *mainWindow;
    QVERIFY(main.PageKey(Qt::Key_F12));
    QCOMPARE(main.PageCtrl()->currentIndex(), 1);
    QVERIFY(main.EditGrp()->menuAction()->isEnabled());
    QVERIFY(main.PageKey(Qt::Key_F2)); // a function key, but no page change
    QCOMPARE(main.PageCtrl()->currentIndex(), 1);
    QVERIFY(main.PageKey(Qt::Key_F11));
    QCOMPARE(main.PageCtrl()->currentIndex(), 0);
    QVERIFY(!main.EditGrp()->menuAction()->isEnabled());
    QVERIFY(!main.PageKey(Qt::Key_A));
    QVERIFY(!main.PageKey(Qt::Key_Return));
}

// Its caption's mnemonic is the full-width "Ａ".
void ShellTest::saveIsChosenInTheFileMenuWithTheKeyA() {
    const auto mainWindow = NewMainWindow();
    TfmMain& main = *mainWindow;
    QAction* save = main.Action("SaveFile");
    QCOMPARE(save->text(), QStringLiteral("保存(&Ａ)..."));
    // This drops every receiver of the signal, so it must come before the spy is made; in the
    // other order the spy would be cut off as well. Without it the key would open the modal save
    // dialog and the test would hang in it.
    disconnect(save, &QAction::triggered, nullptr, nullptr); // the save itself is tested elsewhere
    QSignalSpy triggered(save, &QAction::triggered);
    auto* file = main.findChild<QMenu*>(QStringLiteral("FileGrp"));
    QVERIFY(file);
    // popup() returns at once where exec() would wait for a choice, so the key can be sent from
    // here. The wait for exposure comes first because a menu not yet on the screen may miss the
    // key.
    file->popup(QPoint(10, 10));
    QVERIFY(QTest::qWaitForWindowExposed(file));
    // An ordinary A is pressed, and the menu has to match it to the full-width letter of the
    // caption.
    QTest::keyClick(file, Qt::Key_A);
    QTRY_COMPARE(triggered.count(), 1);
}

// A position counts when the stored width equals the present one, both coordinates are numbers and
// enough of the window would be visible. Every other row expects the window to be centred.
void ShellTest::storedPositionUsedOnlyOnTheSameScreenWidth_data() {
    QTest::addColumn<QString>("size");
    QTest::addColumn<QString>("left");
    QTest::addColumn<QString>("top");
    QTest::addColumn<bool>("restored");
    const QString width = QString::fromStdString(ScreenWidthText());
    QTest::newRow("same width") << width << "37"
                                << "41" << true;
    // A width of 1 differs from any real screen, so the row holds on whatever machine runs it.
    QTest::newRow("other width") << "1"
                                 << "37"
                                 << "41" << false;
    QTest::newRow("empty left") << width << ""
                                << "41" << false;
    QTest::newRow("garbage left") << width << "3x7"
                                  << "41" << false;
    QTest::newRow("garbage size") << "wide"
                                  << "37"
                                  << "41" << false;
    // Positions from a monitor that is gone: the window would be mostly hidden.
    QTest::newRow("far right") << width << "5000"
                               << "41" << false;
    QTest::newRow("far left") << width << "-5000"
                              << "41" << false;
    QTest::newRow("far below") << width << "37"
                               << "5000" << false;
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // The window is at least 760 wide. On a 1280 wide screen right() is 1279, so the window would
    // start at 1029 and show 251 columns, which is too little.
    QTest::newRow("mostly off the right edge")
        << width << QString::number(screen.right() - 250) << "41" << false;
    // With the same screen the window starts at 779 and shows 501 columns, and that is enough. The
    // limit therefore lies somewhere between these two rows.
    QTest::newRow("partly off the right edge")
        << width << QString::number(screen.right() - 500) << "41" << true;
}

void ShellTest::storedPositionUsedOnlyOnTheSameScreenWidth() {
    QFETCH(QString, size);
    QFETCH(QString, left);
    QFETCH(QString, top);
    QFETCH(bool, restored);
    // Written before the window is made, because the position is taken up while it is being built.
    WritePosition(size.toStdString(), left.toStdString(), top.toStdString());
    const auto mainWindow = NewMainWindow();
    TfmMain& main = *mainWindow;
    if (restored) {
        QCOMPARE(main.pos(), QPoint(left.toInt(), top.toInt()));
        return;
    }
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = main.frameGeometry();
    // Centred by its frame, title bar and borders included, in the area the desktop leaves free.
    // On a 1280 wide area a frame of 760 starts at (1280 - 760) / 2 = 260.
    QCOMPARE(frame.left(), screen.x() + (screen.width() - frame.width()) / 2);
    QCOMPARE(frame.top(), screen.y() + (screen.height() - frame.height()) / 2);
}

void ShellTest::closingStoresThePosition() {
    // The whole life of the window runs inside RecordSteps(), so the steps of closing it are
    // recorded. A QVERIFY that fails in the lambda leaves the lambda only.
    const std::vector<std::string> steps = RecordSteps([] {
        const auto mainWindow = NewMainWindow();
        TfmMain& main = *mainWindow;
        main.show();
        main.move(23, 29);
        QVERIFY(main.close());
    });
    // The settings file is replaced by renaming a finished one over it. A single rename means that
    // Size, Left and Top went in together, with no moment at which the file holds a new Left
    // beside an old Top.
    QCOMPARE(std::count(steps.begin(), steps.end(), "rename"), 1); // the three keys at once
    const TIniFile ini(SettingsFilePath());
    QCOMPARE(ini.ReadString("Position", "Size", ""), ScreenWidthText());
    QCOMPARE(ini.ReadString("Position", "Left", ""), std::string("23"));
    QCOMPARE(ini.ReadString("Position", "Top", ""), std::string("29"));
}

void ShellTest::positionAlreadyStoredIsNotWrittenAgain() {
    WritePosition(ScreenWidthText(), "23", "29");
    // Opens a window, moves it, closes it and returns the recorded steps. Each call uses a new
    // window that starts from the settings the last one left.
    const auto closeAt = [](int left, int top) {
        return RecordSteps([left, top] {
            const auto mainWindow = NewMainWindow();
            TfmMain& main = *mainWindow;
            main.show();
            main.move(left, top);
            QVERIFY(main.close());
        });
    };
    // Closed where the settings already say it was: no rename, so the file is left alone.
    const std::vector<std::string> same = closeAt(23, 29);
    QCOMPARE(std::count(same.begin(), same.end(), "rename"), 0);
    // A change in one coordinate, here top from 29 to 31, is enough for a write.
    const std::vector<std::string> moved = closeAt(23, 31);
    QCOMPARE(std::count(moved.begin(), moved.end(), "rename"), 1);
    QCOMPARE(TIniFile(SettingsFilePath()).ReadString("Position", "Top", ""), std::string("31"));
}

// Yes leads to the save dialog, and cancelling that brings the question back instead of closing.
// Cancel then keeps the window and its text, and a later No closes it without saving.
void ShellTest::closeQuestionComesBackUntilAnswered() {
    const QString question = QStringLiteral("データが変更されています。保存しますか？");
    const auto mainWindow = NewMainWindow();
    TfmMain& main = *mainWindow;
    main.show();
    main.State().Document.Doc.Head.Atena1 = "A";
    // Closing reads the fields back into the document, so the value set in the record has to be
    // shown in its field as well.
    main.Address()->ShowHeader();
    {
        // The save dialog takes no answer from this script; CloseNextModal() handles it. That is
        // why two answers are enough for three dialogs.
        ScriptedDialogs answers({Answer(ModalResult::Yes), Answer(ModalResult::Cancel)});
        CloseNextModal(); // the save dialog, cancelled
        QVERIFY(!main.close());
        QCOMPARE(answers.AskedTexts(), (QStringList{question, question}));
        QVERIFY(main.isVisible());
        QCOMPARE(main.State().Document.Doc.Head.Atena1.str(), std::string("A"));
    }
    ScriptedDialogs answers({Answer(ModalResult::No)});
    QVERIFY(main.close());
    QCOMPARE(answers.AskedTexts(), QStringList{question});
}

void ShellTest::conversionErrorInTheCloseQuestionKeepsTheWindowOpen() {
    const auto mainWindow = NewMainWindow();
    TfmMain& main = *mainWindow;
    main.show();
    // Not a number. The field is converted when the window closes, so the error arises in the
    // middle of the close question.
    Find<ByteEdit>(&main, "Suryo1")->SetBytes("1-2");
    {
        ScriptedDialogs errors({Answer(ModalResult::OK)});
        QVERIFY(!main.close());
        QVERIFY(main.isVisible());
        // One message and no question: the conversion failed before the program could ask about
        // saving.
        QCOMPARE(errors.Asked().size(), std::size_t{1});
        QCOMPARE(errors.Asked()[0].icon, MsgIcon::Error);
        QVERIFY(errors.AskedTexts()[0].contains(QStringLiteral("1-2")));
    }
    // A close that did not happen must not store a position either. Either there is still no
    // settings file or it has no Left.
    QVERIFY(!QFile::exists(SettingsFile()) ||
            TIniFile(SettingsFilePath()).ReadString("Position", "Left", "").empty());

    Find<ByteEdit>(&main, "Suryo1")->SetBytes("12");
    // With a valid number in the field, closing gets as far as its usual question.
    ScriptedDialogs answers({Answer(ModalResult::No)});
    QVERIFY(main.close());
    QCOMPARE(answers.AskedTexts(),
             QStringList{QStringLiteral("データが変更されています。保存しますか？")});
}

void ShellTest::failedPositionWriteStillCloses() {
    const auto mainWindow = NewMainWindow();
    TfmMain& main = *mainWindow;
    main.show();
    QFile::remove(SettingsFile());
    // A folder in the file's place makes the write fail for every user, root included, which
    // taking away permissions would not.
    QVERIFY(QDir().mkpath(SettingsFile())); // no file can be written there
    ScriptedDialogs errors({Answer(ModalResult::OK)});
    // The result is kept and checked after the folder is gone, so a failed check does not leave it
    // behind.
    const bool closed = main.close();
    QDir(SettingsFile()).removeRecursively();
    QVERIFY(closed);
    QVERIFY(!main.isVisible());
    // The failed write is reported once and does not stop the close. No save question comes, as
    // nothing was typed.
    QCOMPARE(errors.Asked().size(), std::size_t{1});
    QCOMPARE(errors.Asked()[0].icon, MsgIcon::Error);
}

// The kind tells the test what to put in the file's place, the reason is the middle line of the
// message it then expects.
void ShellTest::unreadableSettingsFileIsNamedAndKept_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    const QString notRegular = QStringLiteral("通常のファイルではありません。");
    QTest::newRow("FIFO") << QStringLiteral("fifo") << notRegular;
    // The same on a machine that keeps /dev/zero from ordinary users.
    QTest::newRow("link to /dev/zero") << QStringLiteral("zero") << notRegular;
    QTest::newRow("directory") << QStringLiteral("directory") << notRegular;
    QTest::newRow("2 MiB") << QStringLiteral("large")
                           << QStringLiteral("ファイルが大きすぎます（1 MiB を超えています）。");
    QTest::newRow("no read permission")
        << QStringLiteral("unreadable") << QStringLiteral("アクセスが拒否されました。");
}

// A settings file that is there but cannot be read is named, the program
// starts with the defaults (no first-run notice), and closing leaves the file
// as it was: no position is written over it.
void ShellTest::unreadableSettingsFileIsNamedAndKept() {
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // Root may read a file of mode 0, so the case would not arise.
    if (kind == QLatin1String("unreadable") && ::geteuid() == 0)
        QSKIP("root reads a file without read permission; run as an ordinary user");
    // The POSIX calls below take the path as bytes in the file system's encoding.
    const QByteArray path = QFile::encodeName(SettingsFile());
    QVERIFY(QDir().mkpath(QFileInfo(SettingsFile()).path()));
    // A file the program could take settings from if it read it.
    QByteArray readable = "[Option]\r\nMeisyo=X\r\nSyohi=8\r\n";
    if (kind == QLatin1String("fifo"))
        QCOMPARE(::mkfifo(path.constData(), 0600), 0);
    else if (kind == QLatin1String("zero"))
        QCOMPARE(::symlink("/dev/zero", path.constData()), 0);
    else if (kind == QLatin1String("directory"))
        QVERIFY(QDir().mkpath(SettingsFile()));
    else if (kind == QLatin1String("large"))
        readable += QByteArray(2 << 20, ';') + "\r\n";
    // The large file is 2 << 20 = 2097152 semicolons after the valid lines, twice the 1 MiB
    // allowed. Its beginning stays readable as settings, so a program that read just the start
    // would be found out by the value of Syohi.
    if (kind == QLatin1String("large") || kind == QLatin1String("unreadable")) {
        QFile file(SettingsFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(readable);
        file.close();
        // The permissions go after the content is written, since the file could not be opened for
        // writing with mode 0.
        if (kind == QLatin1String("unreadable"))
            QCOMPARE(::chmod(path.constData(), 0), 0);
    }
    const QFileInfo before(SettingsFile());
    {
        // A single answer: if the start also brought the first-run notice, the list of texts would
        // not match.
        ScriptedDialogs dialogs({Answer(ModalResult::OK)});
        TfmMain main;
        main.show();
        QCOMPARE(dialogs.AskedTexts(),
                 QStringList{QStringLiteral(
                                 "設定ファイル %1 を読み込めません。\n%2\n既定の設定で起動します。")
                                 .arg(SettingsFile(), reason)});
        QCOMPARE(dialogs.Asked()[0].icon, MsgIcon::Error);
        // The default is 3 and the file says 8, so a 3 proves that nothing was taken from the
        // file.
        QCOMPARE(Find<QLineEdit>(&main, "O_syohi")->text(), QStringLiteral("3"));
        // Moved so that closing has a new position to store, which it must refrain from doing
        // here.
        main.move(23, 29);
        QVERIFY(main.close()); // and nothing more is asked
    }
    const QFileInfo after(SettingsFile());
    QCOMPARE(after.isSymLink(), before.isSymLink());
    QCOMPARE(after.isDir(), before.isDir());
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.lastModified(), before.lastModified());
    ::chmod(path.constData(), 0600);
    // Reading the content back has become possible for the unreadable kind too, now that its mode
    // is 0600 again.
    if (kind == QLatin1String("large") || kind == QLatin1String("unreadable")) {
        QFile file(SettingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), readable);
    }
    // The first call clears the directory kind, the second removes a file, FIFO or link.
    QDir(SettingsFile()).removeRecursively();
    QFile::remove(SettingsFile());
}

void ShellTest::tabClickFocusesTheFirstFieldUnlessTabNote_data() {
    QTest::addColumn<QString>("tabNote");
    QTest::addColumn<QStringList>("focus"); // after the clicks on tabs 2, 1 and 3
    // The two settings differ in the second click. With 0 the first page gives the focus to
    // K_code, with 1 it returns to Atena1, the field that had it when the page was left. The other
    // two pages are entered for the first time and start at their first field either way.
    QTest::newRow("TabNote 0") << "0" << QStringList{"Hinmei1", "K_code", "O_meisyo"};
    QTest::newRow("TabNote 1") << "1" << QStringList{"Hinmei1", "Atena1", "O_meisyo"};
}

void ShellTest::tabClickFocusesTheFirstFieldUnlessTabNote() {
    QFETCH(QString, tabNote);
    QFETCH(QStringList, focus);
    // Has to be in the file before the window starts, as the setting is read then.
    TIniFile(SettingsFilePath()).WriteString("ExeMode", "TabNote", tabNote.toStdString());
    const auto mainWindow = StartMainWindow();
    QVERIFY(mainWindow);
    TfmMain& main = *mainWindow;
    QTabBar* tabs = main.PageCtrl()->tabBar();
    // Both sides are truth values: the tab bar takes the focus by the Tab key when TabNote is 1
    // and does not when it is 0.
    QCOMPARE(tabs->focusPolicy() == Qt::TabFocus, tabNote == QStringLiteral("1"));
    // The focus moves in a step that runs after the click, so it is waited for before the focused
    // field is read. If it does not run, the returned text appears in the final comparison and
    // names the cause.
    const auto clickTab = [&](int index) {
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(index).center());
        if (!FocusStepDone(main))
            return QStringLiteral("(focus step not run)");
        QWidget* focused = QApplication::focusWidget();
        return focused ? focused->objectName() : QString();
    };
    // Sets a field other than the first on each page before leaving it, or returning to it could
    // not be told from starting at the beginning.
    Find<QWidget>(&main, "Atena1")->setFocus(Qt::TabFocusReason);
    QStringList shown{clickTab(1)};
    Find<QWidget>(&main, "Tanka4")->setFocus(Qt::TabFocusReason);
    shown << clickTab(0);
    shown << clickTab(2);
    // Compared at the end as one list, so a failure shows what all three clicks did.
    QCOMPARE(shown, focus);
}

void ShellTest::newDocumentStartsInTheCustomerCode_data() {
    QTest::addColumn<QString>("tabNote");
    QTest::addColumn<QString>("from"); // the field focused before Ctrl+N
    // Two settings times four fields gives 8 rows. The fields lie on different pages, so Ctrl+N is
    // also tried from pages where K_code is hidden.
    for (const char* tabNote : {"0", "1"})
        for (const char* from : {"Hinmei3", "Yubin", "Atena2", "O_meisyo"})
            QTest::addRow("TabNote %s, from %s", tabNote, from) << tabNote << from;
}

void ShellTest::newDocumentStartsInTheCustomerCode() {
    QFETCH(QString, tabNote);
    QFETCH(QString, from);
    TIniFile(SettingsFilePath()).WriteString("ExeMode", "TabNote", tabNote.toStdString());
    const auto mainWindow = StartMainWindow();
    QVERIFY(mainWindow);
    TfmMain& main = *mainWindow;
    auto* field = Find<QWidget>(&main, from.toLatin1().constData());
    // A field on a hidden page cannot take the focus, so the page that holds it is brought to the
    // front first.
    for (int page = 0; page < main.PageCtrl()->count(); ++page)
        if (main.PageCtrl()->widget(page)->isAncestorOf(field))
            main.PageCtrl()->setCurrentIndex(page);
    // Changing the page leaves a focus step pending. It must have run before setFocus(), or it
    // would take the focus away from the field again.
    QVERIFY(FocusStepDone(main));
    field->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(FocusStepDone(main));
    QCOMPARE(main.PageCtrl()->currentIndex(), 0);
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("K_code"));
    // The moves of page and focus must not count as changes, or a blank document would ask to be
    // saved.
    QVERIFY(!main.State().Document.IsChanged());
}

void ShellTest::secondCopyIsRefusedWithoutAWindow() {
    // Held by the test itself in place of a first running copy. It uses the name the program
    // locks, so RunKestrin() finds it taken.
    const TInstanceLock first("Norda");
    QVERIFY(first.Acquired());
    ScriptedDialogs dialogs({Answer(ModalResult::OK)});
    // The refusal is not an error to the caller: the message is shown and the exit code is 0.
    QCOMPARE(RunKestrin(), 0);
    QCOMPARE(dialogs.AskedTexts(),
             QStringList{QStringLiteral("このプログラムは二重起動できません。")});
    QCOMPARE(dialogs.Asked().front().icon, MsgIcon::None);
    // Looks through the top-level windows of this process, where RunKestrin() would have made its
    // main window.
    for (const QWidget* window : QApplication::topLevelWidgets())
        QVERIFY(!qobject_cast<const TfmMain*>(window));
    QVERIFY(!QFile::exists(SettingsFile())); // the settings are not touched
}

// The runtime folder is gone: the lock beside the settings file keeps the
// second copy out all the same.
void ShellTest::secondCopyIsRefusedWhenTheRuntimeFolderCannotHoldTheLock() {
    // Points the runtime folder to a path that does not exist for the length of this function.
    const TEnvOverride runtime("XDG_RUNTIME_DIR",
                               (HomeDir() + QStringLiteral("/gone")).toStdString());
    const std::string settingsDir = QFileInfo(SettingsFile()).path().toStdString();
    // The second argument is the folder to fall back to. The path is checked below, since the test
    // would prove nothing if the lock had been made somewhere else.
    const TInstanceLock first("Norda", settingsDir);
    QVERIFY(first.Acquired());
    QCOMPARE(first.Path(), settingsDir + "/Norda.lock");
    ScriptedDialogs dialogs({Answer(ModalResult::OK)});
    QCOMPARE(RunKestrin(), 0);
    QCOMPARE(dialogs.AskedTexts(),
             QStringList{QStringLiteral("このプログラムは二重起動できません。")});
    QVERIFY(!QFile::exists(SettingsFile()));
}

void ShellTest::helpCommandsReachTheHelpWindow() {
    {
        // The window lives in this block, so that the check after it sees what its destruction
        // does to the help window.
        const auto mainWindow = NewMainWindow();
        TfmMain& main = *mainWindow;
        main.show();
        main.Action("Contents")->trigger();
        QVERIFY(HelpWindow::Exists());
        QCOMPARE(HelpWindow::Instance().CurrentPage(), QStringLiteral("index.html"));
        main.Action("OnHelp")->trigger();
        QCOMPARE(HelpWindow::Instance().CurrentPage(), QStringLiteral("howto.html"));
        main.Action("KeyWord")->trigger();
        auto* search = Find<QLineEdit>(&HelpWindow::Instance(), "HelpSearch");
        QVERIFY(search);
        QVERIFY(HelpWindow::Instance().Keywords().contains(QStringLiteral("値引き")));
        // Typing a keyword and pressing Return must open the topic it belongs to, here
        // reduce.html.
        TypeText(search, QStringLiteral("値引き"));
        QTest::keyClick(search, Qt::Key_Return);
        QCOMPARE(HelpWindow::Instance().CurrentPage(), QStringLiteral("reduce.html"));
        HelpWindow::Instance().ShowContext(220);
        QCOMPARE(HelpWindow::Instance().CurrentPage(), QStringLiteral("print.html"));

        // The help window has the focus after the search. F1 has to reach the main window, which
        // asks for its own page.
        main.activateWindow();
        QApplication::setActiveWindow(&main);
        QTest::keyClick(&main, Qt::Key_F1);
        QCOMPARE(HelpWindow::Instance().CurrentPage(), QStringLiteral("main.html"));
    }
    QVERIFY(!HelpWindow::Exists()); // closed with the program
}

void ShellTest::closingTheMainWindowWithHelpOpenEndsTheProgram_data() {
    QTest::addColumn<bool>("byMenu");
    QTest::newRow("menu Quit") << true;
    QTest::newRow("close box") << false;
}

void ShellTest::closingTheMainWindowWithHelpOpenEndsTheProgram() {
    QFETCH(bool, byMenu);
    ScriptedDialogs dialogs({Answer(ModalResult::Yes)}); // the first-run notice
    bool helpShown = false;
    // RunKestrin() does not return until the program ends, so the steps are queued beforehand and
    // run in its event loop.
    QTimer::singleShot(0, [&] {
        TfmMain* main = nullptr;
        // RunKestrin() hands out no pointer to its window, so it is looked up among the top-level
        // ones.
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<TfmMain*>(window))
                main = found;
        if (!main)
            return;
        main->Action("Contents")->trigger();
        // Noted and checked after the program has ended. Without it the test would also pass if
        // help had not opened at all.
        helpShown = HelpWindow::Exists() && HelpWindow::Instance().isVisible();
        if (byMenu)
            main->Action("Quit")->trigger();
        else
            main->windowHandle()->close(); // as the window manager's close box and Alt+F4
    });
    // A program that does not end is ended here, and the test fails.
    QTimer stuck;
    // An open help window could keep the event loop running after the main window is gone. After 5
    // seconds this closes it and ends the loop with 99, which fails the comparison with 0 instead
    // of hanging.
    stuck.setSingleShot(true);
    connect(&stuck, &QTimer::timeout, [] {
        HelpWindow::Quit();
        QApplication::exit(99);
    });
    stuck.start(5000);
    const int exitCode = RunKestrin();
    stuck.stop();
    QVERIFY(helpShown);
    QCOMPARE(exitCode, 0);
    QVERIFY(!HelpWindow::Exists());
    // Taking the lock succeeds if the ended program has let go of it.
    const TInstanceLock next("Norda");
    QVERIFY(next.Acquired()); // a new start is not refused
}

void ShellTest::helpFromAModalDialogTakesInputBesideIt() {
    auto main = NewMainWindow();
    main->show();
    TIssuedFolderStore issues(main->State().DataPath);
    TfmInji dialog(main->State(), issues, main.get());
    QString fromDialog;
    QString clicked;
    // Runs inside dialog.exec(), while the dialog is modal and blocks the windows it belongs over.
    QTimer::singleShot(0, [&] {
        QApplication::setActiveWindow(&dialog);
        // Sent to the field that has the focus, as a real key would be, or to the dialog itself if
        // none has it.
        QTest::keyClick(dialog.focusWidget() ? dialog.focusWidget() : &dialog, Qt::Key_F1);
        if (!HelpWindow::Exists())
            return;
        HelpWindow& help = HelpWindow::Instance();
        fromDialog = help.CurrentPage();
        // A click through the window system, where a modal dialog holds
        // back the input of the windows it blocks.
        auto* contents = Find<QListWidget>(&help, "HelpContents");
        const auto topics =
            contents->findItems(QStringLiteral("ヘルプの使い方"), Qt::MatchContains);
        if (topics.isEmpty())
            return;
        QWidget* viewport = contents->viewport();
        // The click is sent to the native window, so the item's place in the list's viewport is
        // converted to coordinates of the help window.
        const QPoint at = viewport->mapTo(&help, contents->visualItemRect(topics.front()).center());
        QTest::mouseClick(help.windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        clicked = help.CurrentPage();
        // Ends exec(), and the checks after it can run.
        dialog.reject();
    });
    dialog.exec();
    QCOMPARE(fromDialog, QStringLiteral("print.html"));
    QCOMPARE(clicked, QStringLiteral("howto.html"));
    // The help window stays open on its own after the dialog.
    QVERIFY(HelpWindow::Exists());
    QVERIFY(HelpWindow::Instance().isVisible());
    // A help window parented to the dialog would be destroyed along with it.
    QVERIFY(!HelpWindow::Instance().parentWidget());
    // The window outlives the dialog and is shared, so it is closed here and later functions start
    // without one.
    HelpWindow::Quit();
}

void ShellTest::conversionErrorIsShownAndTheProgramGoesOn() {
    ScriptedDialogs dialogs({Answer(ModalResult::OK)});
    bool after = false;
    // The error is thrown from a timer, so it passes through the event loop and not through a
    // caller that could catch it. The second timer shows that the loop goes on after the message.
    QTimer::singleShot(0, [] { StrToInt("1-2"); });
    QTimer::singleShot(0, [&after] { after = true; });
    QTRY_VERIFY(after);
    QCOMPARE(dialogs.Asked().size(), std::size_t{1});
    QCOMPARE(dialogs.Asked().front().icon, MsgIcon::Error);
    QVERIFY(dialogs.AskedTexts().front().contains(QStringLiteral("1-2")));
}

void ShellTest::aboutBoxShowsVersionAndRecommendsTheTool() {
    // Yes answers the first-run notice of the main window, OK the message brought by clicking
    // Label2.
    ScriptedDialogs dialogs({Answer(ModalResult::Yes), Answer(ModalResult::OK)});
    TfmMain main;
    TfmVersion box(&main);
    QCOMPARE(box.windowTitle(), QStringLiteral("バージョン情報"));
    QCOMPARE(box.size(), QSize(342, 158));
    QCOMPARE(Find<QLabel>(&box, "ProductName")->text(), QStringLiteral("見積／請求明細作成・印字"));
    QCOMPARE(Find<QLabel>(&box, "Version")->text(), QStringLiteral("Norda"));
    QCOMPARE(Find<QLabel>(&box, "Label1")->text(), QStringLiteral("Ver " KESTRIN_PROJECT_VERSION));
    // Japanese throughout: the tool's name and version are the only Latin text.
    QCOMPARE(Find<QLabel>(&box, "Label2")->text(),
             QStringLiteral("Qt %1 で作成").arg(QLatin1String(qVersion())));
    // Counted beforehand so that the check concerns the click alone, whatever was asked during the
    // start.
    const std::size_t before = dialogs.Asked().size();
    QTest::mouseClick(Find<QLabel>(&box, "Label2"), Qt::LeftButton);
    QCOMPARE(dialogs.Asked().size(), before + 1);
    QVERIFY(dialogs.AskedTexts().back().contains(QStringLiteral("Qt")));

    // The menu opens a box of its own and waits for it, so its closing is arranged first.
    CloseNextModal();
    main.Action("About1")->trigger();
    QVERIFY(!QApplication::activeModalWidget());
}

// The icon compiled into the program is the one installed for the desktop.
void ShellTest::windowGetsTheInstalledIconOnceShown() {
    ScriptedDialogs dialogs({Answer(ModalResult::Yes)}); // the first-run notice
    // An earlier function in this process may have set the icon. Cleared, it can be non-null again
    // only after this start sets it.
    QApplication::setWindowIcon(QIcon());
    QImage shown;
    QTimer poll;
    // Looks every 5 ms until an icon is set, takes its picture and ends the program with 0. If
    // none appears, the second timer ends it with 99.
    connect(&poll, &QTimer::timeout, [&] {
        if (QApplication::windowIcon().isNull())
            return;
        shown = QApplication::windowIcon().pixmap(64, 64).toImage();
        QApplication::exit(0);
    });
    poll.start(5);
    QTimer stuck;
    stuck.setSingleShot(true);
    connect(&stuck, &QTimer::timeout, [] { QApplication::exit(99); });
    stuck.start(5000);
    QCOMPARE(RunKestrin(), 0);
    const QImage installed(QStringLiteral(KESTRIN_SOURCE_DIR "/data/kestrin.png"));
    // The picture was taken at 64 x 64, so the file must have that size for a comparison pixel by
    // pixel.
    QCOMPARE(installed.size(), QSize(64, 64));
    // Eight bits a channel, as the desktop shows it; the pixels alone (the
    // file also names its colour space).
    const auto pixels = [](const QImage& image) {
        // Both pictures pass through the same two conversions, so their colours are rounded alike
        // before they are compared.
        const QImage argb = image.convertToFormat(QImage::Format_ARGB32)
                                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // The bytes are copied and outlive the local image. Four bytes a pixel leave no padding
        // between rows: 64 x 64 x 4 = 16384 bytes.
        return QByteArray(reinterpret_cast<const char*>(argb.constBits()), argb.sizeInBytes());
    };
    QCOMPARE(pixels(shown), pixels(installed));
}

void ShellTest::oneFontForTheWindowItsMenusAndItsDialogs() {
    const auto mainWindow = NewMainWindow();
    TfmMain& main = *mainWindow;
    const QFont font = main.font();
    QCOMPARE(font.pixelSize(), 20);
    // A failed QVERIFY2 returns from this lambda only, so the loops go on and further widgets with
    // a wrong font are reported too. Family and pixel size are compared and weight is not.
    const auto sameFont = [&font](const QWidget* widget) {
        const QString what = widget->metaObject()->className() + QStringLiteral(" ") +
                             widget->objectName() + QStringLiteral(": ") +
                             widget->font().toString();
        QVERIFY2(widget->font().family() == font.family() &&
                     widget->font().pixelSize() == font.pixelSize(),
                 qPrintable(what));
    };
    for (const char* menu : {"FileGrp", "EditGrp", "PrintGrp", "HelpGrp"})
        sameFont(Find<QMenu>(&main, menu));

    // The dialogs are built with the main window as parent and examined without being shown.
    TfmReduce reduce(main.State(), &main);
    TfmEdit edit(main.State().LineClip, main.State().LineClipCount, &main);
    TSlotDocumentStore store(main.State().DataPath);
    const TMainState& state = main.State();
    TfmFSel open(store, SelMode::Open, {state.DataPath, state.CurFileNo, state.CurComment}, &main);
    TfmInpDlg comment(&main);
    TfmVersion about(&main);
    // The list type is spelled out because the five pointers have different types and none could
    // be deduced.
    for (QDialog* dialog :
         std::initializer_list<QDialog*>{&reduce, &edit, &open, &comment, &about}) {
        sameFont(dialog);
        // findChildren() goes down through all levels, so fields inside panels are covered as
        // well.
        for (const QWidget* child : dialog->findChildren<QWidget*>()) {
            // The about box names the tool in a small bold label.
            if (child->objectName() != QStringLiteral("Label2") || dialog != &about)
                sameFont(child);
        }
    }
}

namespace {

// A dark desktop theme: light text on dark windows and fields.
QPalette DarkPalette() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x2a, 0x2a, 0x2a));
    dark.setColor(QPalette::AlternateBase, QColor(0x42, 0x42, 0x42));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Link, QColor(0x6a, 0xb0, 0xff));
    return dark;
}

// Text on its ground differs in lightness by at least half the scale.
bool Readable(const QColor& text, const QColor& ground) {
    // lightness() runs from 0 to 255. The light text of DarkPalette() has 238 and its field ground
    // 42, a difference of 196; black text on the same ground would differ by 42 and fail.
    return std::abs(text.lightness() - ground.lightness()) >= 128;
}

} // namespace

// The about box's panel and 今回請求額 take the palette's colours; the
// adjustment's red stays.
void ShellTest::textStaysReadableUnderADarkPalette() {
    // Keeps a copy of the palette and puts it back when the function is left, also by a failed
    // check. The palette belongs to the application, so it would otherwise stay dark for later
    // functions.
    const auto restore =
        qScopeGuard([before = QApplication::palette()] { QApplication::setPalette(before); });
    // Set before the widgets are made, so that they start out under the dark theme.
    QApplication::setPalette(DarkPalette());
    {
        TfmVersion about;
        about.show();
        const auto* panel = Find<QWidget>(&about, "Panel1");
        // The role the panel really paints its ground with is asked for, and the labels are then
        // measured against that colour.
        const QColor ground = panel->palette().color(panel->backgroundRole());
        QCOMPARE(ground, DarkPalette().color(QPalette::Base));
        for (const QLabel* label : panel->findChildren<QLabel*>()) {
            // A label that shows a picture has no text to read and is passed over.
            if (label->pixmap().isNull())
                QVERIFY2(Readable(label->palette().color(label->foregroundRole()), ground),
                         qPrintable(label->objectName()));
        }
        // A style sheet could fix colours of its own, which would then not follow the palette.
        QVERIFY(Find<QLabel>(&about, "Version")->styleSheet().isEmpty());

        const auto mainWindow = NewMainWindow();
        TfmMain& main = *mainWindow;
        main.show();
        main.PageKey(Qt::Key_F12);
        auto* seikyu = Find<QLineEdit>(main.Contents(), "Seikyu");
        QVERIFY(seikyu);
        // Reads the palette anew at each call, so the same line can be checked before and after
        // Recalc() changes it.
        const auto color = [seikyu](QPalette::ColorRole role) {
            return seikyu->palette().color(role);
        };
        QVERIFY(Readable(color(QPalette::Text), color(QPalette::Base)));
        // An adjustment turns the amount red, and taking it back to 0 must restore the palette's
        // colour. Readable() is not asked of the red: its lightness is 127, just 85 above the dark
        // ground.
        main.State().Document.Adjust = 500;
        main.Contents()->Recalc();
        QCOMPARE(color(QPalette::Text), QColor(Qt::red));
        main.State().Document.Adjust = 0;
        main.Contents()->Recalc();
        QVERIFY(Readable(color(QPalette::Text), color(QPalette::Base)));
        main.State().Document.TakeSnapshot(); // nothing to ask on close
    }
}

// The class is declared in this source file, so its moc output is included below it.
KESTRIN_WIDGET_TEST_MAIN(ShellTest)
#include "ShellTest.moc"

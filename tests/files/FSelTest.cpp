// The file selection dialog and the one-line input dialog, driven by keys and
// clicks with scripted message boxes.
#include "FaultSteps.h"
#include "FilesFixture.h"
#include "WidgetTestSupport.h"

#include "core/files/DataDir.h"
#include "core/files/DataFile.h"
#include "core/files/IndexFile.h"
#include "core/files/SlotSave.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Paths.h"
#include "core/session/MainState.h"
#include "core/store/SlotDocumentStore.h"
#include "core/usecases/OpenDocument.h"
#include "core/usecases/OverwriteDocument.h"
#include "core/usecases/SaveDocument.h"
#include "ui/files/FSel.h"
#include "ui/files/InpDlg.h"
#include "ui/platform/QtText.h"

#include <QClipboard>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace kestrintest;

namespace {

// The document whose data file is the fixture: the reader cuts the long
// item name of line 5 to 40 bytes.
TDocument FixtureDocument() {
    TDocument doc = ReadFilledFixture();
    // The name is 21 two-byte characters, 42 bytes, so a cut at 40 bytes loses the last one.
    // Putting the whole name back after reading lets a save of this document be compared byte for
    // byte with filled.dat.
    doc.Doc.Lines[4].Hinmei = Sj("値　引　き値　引　き値　引　き値　引　き値");
    return doc;
}

// An index in which the slots 3, 6, ... 99 carry a comment and a date.
std::string IndexImage() {
    indexfile::Rows rows = indexfile::EmptyList().rows;
    // This fills 33 rows: 17 odd slots dated in January (003, 009, ... 099) and 16 even ones in
    // February (006, 012, ... 096). The sort and search tests depend on these counts and on the
    // two words that tell the groups apart.
    for (int k = 3; k <= 99; k += 3) {
        // The day is the last two digits of the slot number, so slot 099 gets 2026/01/99. It
        // serves as text that sorts, not as a calendar date.
        const std::string day = indexfile::SlotNumber(k).substr(1);
        rows[static_cast<std::size_t>(k - 1)] = indexfile::SavedRow(
            indexfile::SlotNumber(k), "2026/" + std::string(k % 2 ? "01/" : "02/") + day,
            Sj(k % 2 ? "見積 " : "請求 ") + std::to_string(k));
    }
    // Row 41 is the marked one, and no filled slot sits there because 42 is a multiple of 3 only
    // as slot 042, which is row 41 counted from zero. Tests without a current slot expect the
    // highlight on this row.
    return indexfile::BuildIndex(rows, 41);
}

// Turns code page 932 bytes from the core into a QString, so that they can be compared with
// QStringLiteral texts.
QString Utf8(const std::string& cp932) {
    return ToQt(cp932);
}

} // namespace

// Each test sets up files and state, scripts the answers to message boxes, shows the dialog and
// drives it by its controls. The dialog delivers a choice; reading or writing the document is a
// second step through OpenChoice, SaveChoice or OverwriteChoice. Qt Test runs the private slots as
// tests, except init and cleanup, which surround each run, and the _data slots, which supply rows
// to the test of the same name.
class FSelTest final : public QObject {
    Q_OBJECT

  private:
    // Plays the part of the session: Dialog reads the path, current slot and comment from it, and
    // the three choice helpers hand it to the use cases, which change it on success.
    TMainState state;
    std::unique_ptr<TempDir> dir;
    // Kept as a member because the dialog receives it by reference and the choice helpers use it
    // after the dialog has closed.
    std::unique_ptr<TSlotDocumentStore> store;

    // The dialog over the session's data directory, as the file commands
    // start it.
    std::unique_ptr<TfmFSel> Dialog(SelMode mode) {
        // Each call replaces the store and so destroys the one given to an earlier dialog; that
        // dialog has to be gone first. DataPath is read here, so a test that uses another
        // directory must set it before calling.
        store = std::make_unique<TSlotDocumentStore>(state.DataPath);
        return std::make_unique<TfmFSel>(
            *store, mode, TFSelStart{state.DataPath, state.CurFileNo, state.CurComment});
    }
    // What the file commands do with the dialog's choice (checked first).
    TLoadResult OpenChoice(const TfmFSel& d) {
        // Choice() is dereferenced without a test, so callers check it first. The same holds for
        // the two helpers below.
        return OpenDocument(state, *store, d.Choice()->id, d.Choice()->comment);
    }
    TSaveResult SaveChoice(const TfmFSel& d) {
        return SaveDocument(state, *store, d.Choice()->id, d.Choice()->comment);
    }
    TSaveResult OverwriteChoice(const TfmFSel& d) {
        // Only the slot number is passed on. The comment written to the index is the one already
        // in the state, as the overwrite test shows with its slot 012.
        return OverwriteDocument(state, *store, d.Choice()->id);
    }
    static QGroupBox* RadioGrp(TfmFSel& d) { return Find<QGroupBox>(&d, "RadioGrp"); }
    static QPushButton* Button1(TfmFSel& d) { return Find<QPushButton>(&d, "Button1"); }
    static QListWidget* List(TfmFSel& d) { return Find<QListWidget>(&d, "ListBox"); }
    static void Click(TfmFSel& d, const char* button) {
        QTest::mouseClick(Find<QPushButton>(&d, button), Qt::LeftButton);
    }
    // Moves the highlight to `row` with the keyboard.
    static void KeyToRow(TfmFSel& d, int row) {
        QListWidget* list = List(d);
        list->setFocus();
        // Home gives a known start at row 0 whatever slot the dialog preselected, so `row` presses
        // of Down end on that row. Rows count from zero: slot 005 is row 4.
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentRow(), row);
    }

  private slots:
    void init() {
        // Runs before every test and every data row. The fresh home directory matters to the test
        // that expects the default data path not to exist yet, and the new temporary directory
        // keeps files of one run out of the next.
        ResetHome();
        dir = std::make_unique<TempDir>();
        state = TMainState{};
        state.Document.ClearDocument();
        state.DataPath = dir->Path();
    }
    void cleanup() {
        // The hooks are set through free functions and outlive the test object's state. Qt Test
        // calls cleanup after a failed test too, so a simulated fault does not reach the next one.
        atomicfile::SetFaultHook({});
        datadir::SetProbeHook({});
    }

    void openModeWithoutIndexListsHundredEmptySlots();
    void saveModeDisablesSortAndSearch();
    void longPathIsCutInTheCaption_data();
    void longPathIsCutInTheCaption();
    void failedCheckAsksRetryThenClosesAsCancelled_data();
    void failedCheckAsksRetryThenClosesAsCancelled();
    void writeProtectedDirectoryCanBeOpened();
    void defaultDataDirectoryIsCreatedWhenFirstNeeded();
    void preselectsTheCurrentSlot();
    void saveIntoSlot5WritesDataFileAndIndex();
    void saveIntoExistingFileAsksFirst_data();
    void saveIntoExistingFileAsksFirst();
    void cancelledCommentWritesNothing();
    void failedSaveKeepsOldFileAndState();
    void openReadsTheChosenSlot();
    void openAfterASaveKilledBetweenItsRenamesShowsThatSave();
    void openEmptySlotOfFileWithoutIndexGivesBlankComment();
    void openDamagedFileLeavesTheDocument();
    void searchWithoutMatchThenOpenBlankRow();
    void sortAndSearchByTheControls();
    void overwriteWritesTheCurrentSlotWithoutIndex();
    void unreadableIndexIsNeverWrittenOver_data();
    void unreadableIndexIsNeverWrittenOver();
    void damagedIndexIsRebuiltOnlyWhenTheUserAgrees_data();
    void damagedIndexIsRebuiltOnlyWhenTheUserAgrees();
    void inputDialogTakesTypedTextUpTo32Bytes();
    void inputDialogKeepsWhatFitsOfAPastedComment();
};

void FSelTest::openModeWithoutIndexListsHundredEmptySlots() {
    ScriptedDialogs dialogs;
    auto d = Dialog(SelMode::Open);
    d->show();
    QVERIFY(d->SelReady());
    QCOMPARE(List(*d)->count(), 100);
    QCOMPARE(List(*d)->currentRow(), 0);
    // A blank row is 49 characters wide: 3 for the number, 2 spaces, 10 for the date, 2 spaces and
    // 32 for the comment. With the number 100 shown, 46 spaces are left.
    QCOMPARE(List(*d)->item(99)->text(), QStringLiteral("100") + QString(46, ' '));
    QCOMPARE(d->windowTitle(), QStringLiteral("データファイルの読込　[パス：%1]")
                                   .arg(QString::fromStdString(dir->Path())));
    QCOMPARE(Find<QStatusBar>(d.get(), "StsBar")->currentMessage(),
             QStringLiteral(" 読み込むファイルを選択して下さい。"));
    QVERIFY(RadioGrp(*d)->isEnabled());
    QVERIFY(Button1(*d)->isEnabled());
    QVERIFY(dialogs.Asked().empty());
}

void FSelTest::saveModeDisablesSortAndSearch() {
    ScriptedDialogs dialogs;
    auto d = Dialog(SelMode::Save);
    d->show();
    QVERIFY(d->windowTitle().startsWith(QStringLiteral("データファイルの保存　[パス：")));
    QCOMPARE(Find<QStatusBar>(d.get(), "StsBar")->currentMessage(),
             QStringLiteral(" データを保存する場所を選択して下さい。"));
    // Open mode leaves both controls enabled; when saving, the rows have to stay in slot order and
    // complete.
    QVERIFY(!RadioGrp(*d)->isEnabled());
    QVERIFY(!Button1(*d)->isEnabled());
}

void FSelTest::longPathIsCutInTheCaption_data() {
    QTest::addColumn<QString>("name");
    // Seventy characters count as 140 bytes in the caption, enough to force a cut with even the
    // shortest directory in front. In UTF-8 the first name is 210 bytes, which still fits the
    // usual limit of 255 for one file name.
    QTest::newRow("code page 932") << QString(70, QChar(0x3042));     // あ
    QTest::newRow("not code page 932") << QString(70, QChar(0x00FC)); // ü
}

// The path part is cut to 128 bytes and the caption to 148, never inside a
// character; a character code page 932 cannot hold is shown as it is.
void FSelTest::longPathIsCutInTheCaption() {
    QFETCH(QString, name);
    state.DataPath = dir->Path() + "/" + name.toStdString();
    std::filesystem::create_directory(state.DataPath);
    ScriptedDialogs dialogs;
    auto d = Dialog(SelMode::Open);
    d->show();
    const QString caption = d->windowTitle();
    const QString start =
        QStringLiteral("データファイルの読込　[パス：%1/").arg(QString::fromStdString(dir->Path()));
    // At least three characters of the name must survive the cut. The fixed text before the path
    // takes 29 bytes, the slash 1 and the three characters 6, so the temporary path may have up to
    // 112 bytes.
    QVERIFY2(caption.startsWith(start + name.left(3)), qPrintable(caption));
    const QString cutName = caption.mid(start.size());
    QVERIFY(name.startsWith(cutName));
    // Each character of the name takes two bytes; the title takes 20.
    const int used = Cp932Length(start) + 2 * int(cutName.size());
    // Both results are right: if the text before the name has an odd length, one byte stays
    // unused, because the next two-byte character would reach byte 149.
    QVERIFY2(used <= 148 && used >= 147, qPrintable(QString::number(used)));
}

void FSelTest::failedCheckAsksRetryThenClosesAsCancelled_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("fault"); // errno of the probe, 0 for a missing directory
    QTest::addColumn<QString>("message");
    QTest::newRow("open, missing")
        << int(SelMode::Open) << 0 << QStringLiteral("指定されたパスが見つかりません");
    QTest::newRow("save, missing")
        << int(SelMode::Save) << 0 << QStringLiteral("指定されたパスが見つかりません");
    QTest::newRow("save, write-protected")
        << int(SelMode::Save) << int(EROFS) << QStringLiteral("書込み禁止エラーです");
    QTest::newRow("overwrite, no medium") << int(SelMode::Overwrite) << int(ENOMEDIUM)
                                          << QStringLiteral("ドライブの準備が出来ていません");
    QTest::newRow("save, unknown")
        << int(SelMode::Save) << int(ENOSPC) << QStringLiteral("不明なエラーが発生[$28]");
}

void FSelTest::failedCheckAsksRetryThenClosesAsCancelled() {
    QFETCH(int, mode);
    QFETCH(int, fault);
    QFETCH(QString, message);
    // The hook replaces the result of the directory probe with an errno value, so a read-only or
    // missing medium can be tested on an ordinary disk. Without a fault the path points to a
    // directory that was never created.
    if (fault)
        datadir::SetProbeHook([fault](const std::string&) { return fault; });
    else
        state.DataPath = dir->File("gone");
    // Retry repeats the check, which fails again, and Cancel then gives up. That is why the same
    // message is expected twice below.
    ScriptedDialogs dialogs({Answer(ModalResult::Retry), Answer(ModalResult::Cancel)});
    auto d = Dialog(static_cast<SelMode>(mode));
    d->show();
    QVERIFY(!d->SelReady());
    QCOMPARE(List(*d)->count(), 0);
    QCOMPARE(dialogs.AskedTexts(), QStringList(2, message));
    QCOMPARE(dialogs.Asked()[0].icon, MsgIcon::Error);
    QCOMPARE(dialogs.Asked()[0].buttons, MsgButtons::RetryCancel);
    // The dialog is still closing when show() returns, so the test lets the event loop run until
    // it has disappeared before it looks at the result.
    QTRY_VERIFY(!d->isVisible());
    QCOMPARE(d->result(), int(QDialog::Rejected));
}

void FSelTest::writeProtectedDirectoryCanBeOpened() {
    // The same EROFS that stops a save in the test above is accepted here, since opening only
    // reads from the directory.
    datadir::SetProbeHook([](const std::string&) { return EROFS; });
    ScriptedDialogs dialogs;
    auto d = Dialog(SelMode::Open);
    d->show();
    QVERIFY(d->SelReady());
    QCOMPARE(List(*d)->count(), 100);
}

void FSelTest::defaultDataDirectoryIsCreatedWhenFirstNeeded() {
    // Only the default path is made on demand. Another missing directory, such as "gone" in the
    // failed check test, is reported to the user instead.
    state.DataPath = paths::DefaultDataPath();
    QVERIFY(!std::filesystem::exists(state.DataPath));
    ScriptedDialogs dialogs;
    auto d = Dialog(SelMode::Save);
    d->show();
    QVERIFY(d->SelReady());
    QVERIFY(std::filesystem::is_directory(state.DataPath));
}

void FSelTest::preselectsTheCurrentSlot() {
    WriteBytes(dir->File("INDEX.DAT"), IndexImage());
    const struct {
        const char* curFileNo;
        int row;
    } cases[] = {{"012", 11}, {"", 41}, {"100", 99}};
    // Slot 012 is row 11 and slot 100 is row 99, and both win over the mark in the index. The case
    // that expects row 41 gets it from that mark, set by IndexImage.
    for (const auto& c : cases) {
        state.CurFileNo = DocumentId::Parse(c.curFileNo);
        ScriptedDialogs dialogs;
        auto d = Dialog(SelMode::Open);
        d->show();
        QCOMPARE(List(*d)->currentRow(), c.row);
        QCOMPARE(d->SelIndex(), c.row);
    }
}

void FSelTest::saveIntoSlot5WritesDataFileAndIndex() {
    state.Document = FixtureDocument();
    ScriptedDialogs dialogs({Typed(QStringLiteral("山田商店　見積"))});
    auto d = Dialog(SelMode::Save);
    d->show();
    KeyToRow(*d, 4);
    Click(*d, "BitBtn1");
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(dialogs.AskedTexts(), QStringList{QStringLiteral("データファイルの保存")});
    QVERIFY(d->Choice());
    // Accepting the dialog has not written anything yet; the data file and the index appear with
    // this call, so the files are compared after it.
    const TSaveResult saved = SaveChoice(*d);

    std::string expectedIndex = Fixture("index_slot5.dat");
    // An index record has 80 bytes with the date at offset 37. For slot 005 that is 4 * 80 + 37 =
    // 357, where the fixture's fixed date gives way to today's.
    expectedIndex.replace(4 * 80 + 37, 10, indexfile::TodayText());
    QCOMPARE(ReadBytes(dir->File("INDEX.DAT")), expectedIndex);
    QCOMPARE(ReadBytes(dir->File("SAVE005.DAT")), Fixture("filled.dat"));
    QCOMPARE(state.CurFileNo.Text(), std::string("005"));
    QCOMPARE(Utf8(state.CurComment), QStringLiteral("山田商店　見積"));
    QVERIFY(saved.stored); // Overwrite is enabled
}

void FSelTest::saveIntoExistingFileAsksFirst_data() {
    QTest::addColumn<bool>("yes");
    QTest::newRow("yes") << true;
    QTest::newRow("no") << false;
}

void FSelTest::saveIntoExistingFileAsksFirst() {
    QFETCH(bool, yes);
    // The slot's row shows no date: the question comes from the file alone.
    WriteBytes(dir->File("SAVE003.DAT"), Fixture("empty.dat"));
    state.Document = FixtureDocument();
    // After No the comment must not be asked for, so the script then holds one answer. After Yes a
    // second one supplies the comment.
    std::deque<ScriptedAnswer> answers{Answer(yes ? ModalResult::Yes : ModalResult::No)};
    if (yes)
        answers.push_back(Typed(QStringLiteral("上書き")));
    ScriptedDialogs dialogs(answers);
    auto d = Dialog(SelMode::Save);
    d->show();
    KeyToRow(*d, 2);
    Click(*d, "BitBtn1");
    QCOMPARE(dialogs.AskedTexts().value(0),
             QStringLiteral("ファイルが存在します。上書きしますか？"));
    QCOMPARE(dialogs.Asked()[0].icon, MsgIcon::Warning);
    QCOMPARE(dialogs.Asked()[0].buttons, MsgButtons::YesNo);
    QCOMPARE(d->result(), int(yes ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(bool(d->Choice()), yes);
    if (yes)
        QVERIFY(SaveChoice(*d).stored);
    QCOMPARE(ReadBytes(dir->File("SAVE003.DAT")), Fixture(yes ? "filled.dat" : "empty.dat"));
    // Without an index at the start, its presence afterwards tells whether a save took place: the
    // dialog alone must not create one.
    QCOMPARE(std::filesystem::exists(dir->File("INDEX.DAT")), yes);
}

void FSelTest::cancelledCommentWritesNothing() {
    state.CurComment = Sj("前のコメント");
    ScriptedDialogs dialogs({ScriptedAnswer{ModalResult::Cancel, std::nullopt, std::nullopt}});
    auto d = Dialog(SelMode::Save);
    d->show();
    // Row 0 is highlighted and SAVE001.DAT does not exist, so no overwrite question comes first
    // and the scripted Cancel goes to the comment dialog.
    Click(*d, "BitBtn1");
    QCOMPARE(d->result(), int(QDialog::Rejected));
    QVERIFY(std::filesystem::is_empty(dir->Path()));
    QCOMPARE(Utf8(state.CurComment), QStringLiteral("前のコメント"));
    QVERIFY(!d->Choice()); // nothing for the command to save
}

void FSelTest::failedSaveKeepsOldFileAndState() {
    WriteBytes(dir->File("SAVE005.DAT"), Fixture("empty.dat"));
    state.Document = FixtureDocument();
    state.CurFileNo = DocumentId::Parse("009");
    state.CurComment = Sj("前");
    // strcmp gives zero on a match, so every step but "write" passes and "write" fails as if the
    // disk were full. The failure falls in the save, after the dialog has already been accepted.
    atomicfile::SetFaultHook(
        [](const char* step) { return std::strcmp(step, "write") ? 0 : ENOSPC; });
    ScriptedDialogs dialogs({Answer(ModalResult::Yes), Typed(QStringLiteral("新しい"))});
    auto d = Dialog(SelMode::Save);
    d->show();
    KeyToRow(*d, 4);
    // Return in the list does the same as a click on BitBtn1, with the same two questions:
    // overwrite, then comment.
    QTest::keyClick(List(*d), Qt::Key_Return);
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QCOMPARE(dialogs.Asked().size(), std::size_t(2));
    QVERIFY(d->Choice());
    const TSaveResult saved = SaveChoice(*d);
    QVERIFY(Utf8(saved.message).contains(QString::fromStdString(dir->File("SAVE005.DAT"))));
    QCOMPARE(ReadBytes(dir->File("SAVE005.DAT")), Fixture("empty.dat"));
    QVERIFY(
        !std::filesystem::exists(dir->File("INDEX.DAT"))); // the index is written after the data
    QCOMPARE(state.CurFileNo.Text(), std::string("009"));
    QCOMPARE(Utf8(state.CurComment), QStringLiteral("前"));
    QVERIFY(!saved.stored); // Overwrite stays off
}

void FSelTest::openReadsTheChosenSlot() {
    WriteBytes(dir->File("INDEX.DAT"), Fixture("index_slot5.dat"));
    WriteBytes(dir->File("SAVE005.DAT"), Fixture("filled.dat"));
    ScriptedDialogs dialogs;
    auto d = Dialog(SelMode::Open);
    d->show();
    QCOMPARE(List(*d)->currentRow(), 4); // the starred slot
    // The click positions below come from the list's layout, so the window has to be on screen
    // first. The item rectangle is in viewport coordinates, which is why the clicks go to the
    // viewport and not to the list.
    QVERIFY(QTest::qWaitForWindowExposed(d.get()));
    const QPoint at = List(*d)->visualItemRect(List(*d)->item(4)).center();
    QTest::mouseClick(List(*d)->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(List(*d)->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QVERIFY(d->Choice());
    QCOMPARE(OpenChoice(*d).status, LoadStatus::Ok); // Overwrite is enabled
    // The comparison is with the document as the reader returns it, item name cut to 40 bytes, not
    // with FixtureDocument. Adjust lies outside Doc and needs its own check.
    QCOMPARE(state.Document.Doc, ReadFilledFixture().Doc);
    QCOMPARE(state.Document.Adjust, -1500);
    QCOMPARE(state.CurFileNo.Text(), std::string("005"));
    QCOMPARE(Utf8(state.CurComment), QStringLiteral("山田商店　見積"));
}

// A save killed between the renames of its data file and its index is ended
// when the dialog opens the folder: the row shows the comment of the document
// the data file holds, and opening it gives both.
void FSelTest::openAfterASaveKilledBetweenItsRenamesShowsThatSave() {
    WriteBytes(dir->File("INDEX.DAT"), Fixture("index_slot5.dat"));
    WriteBytes(dir->File("SAVE005.DAT"), Fixture("empty.dat"));
    const TDocument saved = ReadFilledFixture();
    indexfile::Rows rows = indexfile::ReadIndexFile(dir->Path(), "").rows;
    rows[4] = indexfile::SavedRow("005", "2026/12/24", Sj("新しい保存"));
    const auto save = [&] { (void)slotsave::SaveSlot(saved, dir->Path(), "005", rows, 4); };
    // A complete rehearsal of the save records the names of its steps. The same lambda is then run
    // again to be killed, so both runs go through the same sequence.
    const std::vector<std::string> steps = RecordSteps(save);
    // base() of a reverse iterator points one past the element found, so the distance below is the
    // step's number counted from one. For write, rename, write, rename it would be 4. The last
    // rename is the one that puts the index in place.
    const auto lastRename = std::find(steps.rbegin(), steps.rend(), "rename").base();
    // The rehearsal finished its save, so both files are put back to their old contents before the
    // run that is cut short.
    WriteBytes(dir->File("INDEX.DAT"), Fixture("index_slot5.dat"));
    WriteBytes(dir->File("SAVE005.DAT"), Fixture("empty.dat"));
    QVERIFY(KillBeforeStep(std::size_t(lastRename - steps.begin()), save));
    // The index is still the old one at this point, which proves that the kill came before its
    // rename. What the dialog shows next can therefore not come from a finished save.
    QCOMPARE(ReadBytes(dir->File("INDEX.DAT")), Fixture("index_slot5.dat"));

    ScriptedDialogs dialogs;
    auto d = Dialog(SelMode::Open);
    d->show();
    QVERIFY(List(*d)->item(4)->text().contains(QStringLiteral("2026/12/24  新しい保存")));
    KeyToRow(*d, 4);
    Click(*d, "BitBtn1");
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QVERIFY(d->Choice());
    QCOMPARE(OpenChoice(*d).status, LoadStatus::Ok);
    QCOMPARE(state.Document.Doc, saved.Doc);
    QCOMPARE(Utf8(state.CurComment).trimmed(), QStringLiteral("新しい保存"));
}

void FSelTest::openEmptySlotOfFileWithoutIndexGivesBlankComment() {
    WriteBytes(dir->File("SAVE003.DAT"), Fixture("filled.dat"));
    ScriptedDialogs dialogs;
    auto d = Dialog(SelMode::Open);
    d->show();
    KeyToRow(*d, 2);
    Click(*d, "BitBtn1");
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QVERIFY(d->Choice());
    QCOMPARE(OpenChoice(*d).status, LoadStatus::Ok);
    // The row of slot 003 has a number but no comment, and its blank 32-byte comment field is
    // taken over as it is. The file is found by the slot number alone.
    QCOMPARE(state.CurComment, std::string(32, ' '));
    QCOMPARE(state.CurFileNo.Text(), std::string("003"));
}

void FSelTest::openDamagedFileLeavesTheDocument() {
    // Only the first 2080 bytes of the fixture are written, so the reader meets a file that ends
    // too early.
    WriteBytes(dir->File("SAVE001.DAT"), Fixture("filled.dat").substr(0, 26 * 80));
    // A value that is not in a cleared document, so the comparison further down would notice if
    // the failed read had emptied or partly filled it.
    state.Document.Doc.Head.Seiri = "KEEP";
    const TDocument before = state.Document;
    state.CurComment = "old";
    ScriptedDialogs dialogs;
    auto d = Dialog(SelMode::Open);
    d->show();
    Click(*d, "BitBtn1");
    QVERIFY(d->Choice());
    const TLoadResult read = OpenChoice(*d);
    QCOMPARE(read.status, LoadStatus::Damaged); // Overwrite stays off
    QVERIFY(Utf8(read.message).contains(QStringLiteral("壊れている")));
    QCOMPARE(state.Document.Doc, before.Doc);
    QCOMPARE(state.CurComment, std::string("old"));
    QVERIFY(state.CurFileNo.IsNone());
}

void FSelTest::searchWithoutMatchThenOpenBlankRow() {
    WriteBytes(dir->File("INDEX.DAT"), IndexImage());
    ScriptedDialogs dialogs({Typed(QStringLiteral("該当なし"))});
    auto d = Dialog(SelMode::Open);
    d->show();
    Click(*d, "Button1");
    QCOMPARE(List(*d)->count(), 100);
    // A search without a match leaves the list at its 100 rows, each blank over the full 49
    // characters and without a slot number.
    for (int i = 0; i < 100; ++i)
        QCOMPARE(List(*d)->item(i)->text(), QString(49, ' '));
    QCOMPARE(List(*d)->currentRow(), 0);
    Click(*d, "BitBtn1");
    QCOMPARE(dialogs.AskedTexts(), QStringList{QStringLiteral("データファイルの読込")});
    // The dialog still accepts a blank row and returns a choice; the refusal comes from opening
    // it, with a message and the status Missing.
    QVERIFY(d->Choice());
    const TLoadResult read = OpenChoice(*d);
    QCOMPARE(read.status, LoadStatus::Missing);
    QCOMPARE(Utf8(read.message), QStringLiteral("指定されたデータファイルが存在しません。"));
}

void FSelTest::sortAndSearchByTheControls() {
    WriteBytes(dir->File("INDEX.DAT"), IndexImage());
    ScriptedDialogs dialogs({Typed(QStringLiteral("請求")), Typed(QString())});
    auto d = Dialog(SelMode::Open);
    d->show();
    QTest::mouseClick(Find<QRadioButton>(d.get(), "RadioGrpDate"), Qt::LeftButton);
    // January (odd slots) before February, each from the oldest day.
    QCOMPARE(d->Rows()[0].substr(0, 3), std::string("003"));
    QCOMPARE(d->Rows()[1].substr(0, 3), std::string("009"));
    QCOMPARE(d->Rows()[17].substr(0, 3), std::string("006"));
    QCOMPARE(d->Rows()[16].substr(0, 3), std::string("099"));
    QCOMPARE(d->Rows()[32].substr(0, 3), std::string("096"));
    QCOMPARE(indexfile::RowDate(d->Rows()[33]), std::string(10, ' '));
    QCOMPARE(List(*d)->currentRow(), 41); // the highlight stays at its position

    Click(*d, "Button1");
    // The search for the word used in even slots keeps 16 rows, at 0 to 15 in their sorted order,
    // and fills the rest with blank rows. The highlight returns to the top.
    QCOMPARE(d->Rows()[0].substr(0, 3), std::string("006"));
    QCOMPARE(d->Rows()[15].substr(0, 3), std::string("096"));
    QCOMPARE(d->Rows()[16], indexfile::FillerRow());
    QCOMPARE(List(*d)->currentRow(), 0);
    QCOMPARE(List(*d)->item(0)->text(), Utf8(d->Rows()[0]));

    const indexfile::Rows searched = d->Rows();
    Click(*d, "Button1"); // an empty text changes nothing
    QCOMPARE(d->Rows(), searched);

    QTest::mouseClick(Find<QRadioButton>(d.get(), "RadioGrpNumber"), Qt::LeftButton);
    // Sorting after a search works on the rows found and does not bring the others back. The blank
    // rows stay at the end here too.
    QCOMPARE(d->Rows()[0].substr(0, 3), std::string("006"));
    QCOMPARE(d->Rows()[15].substr(0, 3), std::string("096"));
    QCOMPARE(d->Rows()[99], indexfile::FillerRow());
}

void FSelTest::overwriteWritesTheCurrentSlotWithoutIndex() {
    // A file in the first slot, which is not the current one. It must stay as it is, so an
    // overwrite that took row 0 instead of slot 012 would be noticed.
    WriteBytes(dir->File("SAVE001.DAT"), Fixture("empty.dat"));
    state.Document = FixtureDocument();
    state.CurFileNo = DocumentId::Parse("012");
    state.CurComment = Sj("十二番");
    ScriptedDialogs dialogs;
    auto d = Dialog(SelMode::Overwrite);
    d->show();
    QVERIFY(d->SelReady());
    // Overwrite mode makes its choice while it is being shown, with no key or click: the slot is
    // the current one from the state.
    QVERIFY(d->Choice());
    QCOMPARE(OverwriteChoice(*d).message, std::string());
    QCOMPARE(ReadBytes(dir->File("SAVE012.DAT")), Fixture("filled.dat"));
    QCOMPARE(ReadBytes(dir->File("SAVE001.DAT")), Fixture("empty.dat"));
    const std::string index = ReadBytes(dir->File("INDEX.DAT"));
    // The record of slot 012 starts at 11 * 80 = 880: number and space take 4 bytes, the three
    // characters of the comment 6. The mark of the last saved slot is at offset 49 of the record.
    QCOMPARE(index.substr(11 * 80, 4 + 6), "012 " + Sj("十二番"));
    QCOMPARE(index[11 * 80 + 49], '*');
}

void FSelTest::unreadableIndexIsNeverWrittenOver_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("directory"); // else a file without read permission
    for (const bool directory : {true, false}) {
        const char* kind = directory ? "directory" : "no read permission";
        QTest::addRow("open, %s", kind) << int(SelMode::Open) << true << directory;
        QTest::addRow("save, %s", kind) << int(SelMode::Save) << false << directory;
        QTest::addRow("overwrite, %s", kind) << int(SelMode::Overwrite) << false << directory;
    }
}

void FSelTest::unreadableIndexIsNeverWrittenOver() {
    QFETCH(int, mode);
    QFETCH(bool, listed);
    QFETCH(bool, directory);
    const std::string index = dir->File("INDEX.DAT");
    if (directory) {
        // A directory under the name of the index cannot be read as a file even by root, so this
        // variant runs for every user, unlike the one below.
        std::filesystem::create_directory(index);
    } else {
        if (::geteuid() == 0)
            QSKIP("root reads a file without read permission; run as an ordinary user");
        WriteBytes(index, Fixture("index_slot5.dat"));
        // Mode 0200 leaves the owner write permission but no read permission. Writing over the
        // file would therefore be possible, and the test shows that it is not done.
        QCOMPARE(::chmod(index.c_str(), 0200), 0);
    }
    state.CurFileNo = DocumentId::Parse("001");
    ScriptedDialogs dialogs({Answer(ModalResult::OK)});
    auto d = Dialog(static_cast<SelMode>(mode));
    d->show();
    QCOMPARE(d->SelReady(), listed);
    QCOMPARE(List(*d)->count(), listed ? 100 : 0);
    // Reported in every mode; opening goes on with the slots as empty rows.
    QCOMPARE(dialogs.AskedTexts(),
             QStringList{QStringLiteral("インデックスファイル %1 を読み込めません。")
                             .arg(QString::fromStdString(index))});
    QCOMPARE(dialogs.Asked()[0].icon, MsgIcon::Error);
    if (listed)
        return;
    QVERIFY(!d->Choice()); // nothing to overwrite
    QTRY_VERIFY(!d->isVisible());
    QVERIFY(!std::filesystem::exists(dir->File("SAVE001.DAT")));
    // The file cannot be read back for a comparison, so its size is checked: 100 records of 80
    // bytes. A directory must simply still be one.
    if (directory)
        QVERIFY(std::filesystem::is_directory(index));
    else
        QCOMPARE(std::filesystem::file_size(index), std::uintmax_t(8000));
}

void FSelTest::damagedIndexIsRebuiltOnlyWhenTheUserAgrees_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("rebuild");
    QTest::newRow("open, rebuilt") << int(SelMode::Open) << true;
    QTest::newRow("open, kept") << int(SelMode::Open) << false;
    QTest::newRow("save, rebuilt") << int(SelMode::Save) << true;
    QTest::newRow("save, kept") << int(SelMode::Save) << false;
    QTest::newRow("overwrite, kept") << int(SelMode::Overwrite) << false;
}

// An index with line feeds only is reported; it is rebuilt from the rows
// found by their slot number only on Yes, the old file kept as INDEX.DAT.bak.
// Without the rebuild only opening goes on, from the rows that could be read.
void FSelTest::damagedIndexIsRebuiltOnlyWhenTheUserAgrees() {
    QFETCH(int, mode);
    QFETCH(bool, rebuild);
    WriteBytes(dir->File("INDEX.DAT"), Fixture("index_lf.dat"));
    state.Document = FixtureDocument();
    state.CurFileNo = DocumentId::Parse("005");
    // Held in an optional so that the first script can end and a second begin while the same
    // dialog stays open.
    std::optional<ScriptedDialogs> dialogs;
    dialogs.emplace(std::deque{Answer(rebuild ? ModalResult::Yes : ModalResult::No)});
    auto d = Dialog(static_cast<SelMode>(mode));
    d->show();
    QCOMPARE(dialogs->AskedTexts(),
             QStringList{QStringLiteral("インデックスファイル %1 が壊れています。\n"
                                        "読み取れた行からインデックスファイルを作り直しますか？\n"
                                        "（元のファイルは INDEX.DAT.bak として残します。）")
                             .arg(QString::fromStdString(dir->File("INDEX.DAT")))});
    QCOMPARE(dialogs->Asked()[0].icon, MsgIcon::Warning);
    QCOMPARE(dialogs->Asked()[0].buttons, MsgButtons::YesNo);
    QCOMPARE(ReadBytes(dir->File("INDEX.DAT")),
             Fixture(rebuild ? "index_recovered.dat" : "index_lf.dat"));
    QCOMPARE(ReadBytes(dir->File("INDEX.DAT.bak")), rebuild ? Fixture("index_lf.dat") : "");
    // Opening needs no intact index and goes on after No. The modes that write go on only after a
    // rebuild, because they would otherwise replace the damaged index without consent.
    const bool listed = rebuild || mode == int(SelMode::Open);
    QCOMPARE(d->SelReady(), listed);
    if (!listed) {
        QTRY_VERIFY(!d->isVisible());
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QVERIFY(!d->Choice());
        QVERIFY(!std::filesystem::exists(dir->File("SAVE005.DAT")));
        return;
    }
    QCOMPARE(List(*d)->count(), 100);
    QCOMPARE(List(*d)->currentRow(), 4);
    QCOMPARE(List(*d)->item(2)->text(), QStringLiteral("003  2026/01/03  山田商店　見積"));
    // Every row has to stand at the position of its own slot number, also those that could not be
    // recovered, since the position decides which record a save replaces.
    for (int k = 1; k <= 100; ++k)
        QCOMPARE(d->Rows()[static_cast<std::size_t>(k - 1)].substr(0, 3), indexfile::SlotNumber(k));
    if (mode != int(SelMode::Save))
        return;
    // The next save writes the rebuilt rows, the chosen slot changed.
    dialogs.reset();
    dialogs.emplace(std::deque{Typed(QStringLiteral("新しい"))});
    KeyToRow(*d, 1);
    Click(*d, "BitBtn1");
    QCOMPARE(d->result(), int(QDialog::Accepted));
    QVERIFY(d->Choice());
    QVERIFY(SaveChoice(*d).stored);
    std::string expected = Fixture("index_recovered.dat");
    // Saving into slot 002 moves the mark: it is cleared at 4 * 80 + 49 = 369 in the record of
    // slot 005.
    expected.replace(4 * 80 + 49, 1, " ");
    // The second record, bytes 80 to 159, is built as the first row of a small index. The 0 marks
    // that row, so the 80 bytes taken from it already carry the mark.
    expected.replace(
        80, 80,
        indexfile::BuildIndex({indexfile::SavedRow("002", indexfile::TodayText(), Sj("新しい"))}, 0)
            .substr(0, 80));
    QCOMPARE(ReadBytes(dir->File("INDEX.DAT")), expected);
    QCOMPARE(ReadBytes(dir->File("SAVE002.DAT")), Fixture("filled.dat"));
}

void FSelTest::inputDialogTakesTypedTextUpTo32Bytes() {
    bool focused = false;
    QString shown;
    // Ask blocks until its dialog closes, so the keys are queued beforehand and run inside its
    // event loop. The lambda stores what it sees and the checks follow after Ask, where a failure
    // ends the test itself.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<TfmInpDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* edit = Find<QLineEdit>(dialog, "Edit");
        focused = dialog->focusWidget() == edit;
        shown = dialog->windowTitle() + "|" + edit->text();
        // End moves the cursor behind the initial text, so the typed digits are added to it and do
        // not replace a selection.
        QTest::keyClick(edit, Qt::Key_End);
        QTest::keyClicks(edit, QStringLiteral("0123456789012345678901234567890123"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    const auto text = TfmInpDlg::Ask(Sj("題"), Sj("状態"), Sj("初期"), nullptr);
    QVERIFY(focused);
    QCOMPARE(shown, QStringLiteral("題|初期"));
    QVERIFY(text);
    // The initial text takes 4 of the 32 bytes, so 28 of the 34 digits typed are kept and the last
    // 6 are dropped.
    QCOMPARE(*text, Sj("初期") + "0123456789012345678901234567");
}

void FSelTest::inputDialogKeepsWhatFitsOfAPastedComment() {
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<TfmInpDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        auto* edit = Find<QLineEdit>(dialog, "Edit");
        // Selecting everything lets the single letter replace the initial text. That one byte
        // shifts the two-byte characters to odd positions, so the limit of 32 falls inside a
        // character: 1 + 15 * 2 = 31, and one more would need 33.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, QStringLiteral("A"));
        QGuiApplication::clipboard()->setText(
            QStringLiteral("山田商店様十月分追加注文の見積書控え"));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_Return);
    });
    const auto text =
        TfmInpDlg::Ask(Sj("データファイルの保存"), Sj("コメント"), Sj("前の控え"), nullptr);
    QVERIFY(text);
    // One byte typed and 15 of the pasted characters: the 16th would split.
    QCOMPARE(*text, Sj("A山田商店様十月分追加注文の見積"));
}

KESTRIN_WIDGET_TEST_MAIN(FSelTest)
#include "FSelTest.moc"

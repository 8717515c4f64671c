// The File menu of the real main window: New, Open, Save and Overwrite with
// the change question, faults of the data directory, and the data directory
// of the options page.
#include "FaultSteps.h"
#include "FilesFixture.h"
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "core/doc/NumText.h"
#include "core/files/DataDir.h"
#include "core/files/DataFile.h"
#include "core/files/IndexFile.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/IniFile.h"
#include "core/platform/Paths.h"
#include "core/store/LocalHistory.h"
#include "ui/doc/AddressPage.h"
#include "ui/doc/ContentsPage.h"
#include "ui/files/FSel.h"
#include "ui/platform/ByteEdit.h"
#include "ui/platform/QtText.h"
#include "ui/settings/OptionsPage.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

using namespace kestrintest;

namespace {

using Step = std::function<void(TfmFSel&)>;

// Works the file dialogs that the commands open, one step per dialog, and
// notes each dialog's caption.
class FileDialogDriver final {
  public:
    // The commands run the file dialog modally and return only once it closes, so the steps must
    // run from inside its event loop. A timer with interval 0 fires there whenever the loop is
    // idle. The driver therefore has to exist before the command is called, and it must outlive
    // that call.
    explicit FileDialogDriver(std::deque<Step> steps) : m_steps(std::move(steps)) {
        m_timer.setInterval(0);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start();
    }
    // One entry per dialog in the order they came up, including those that found no step left, so
    // an unexpected extra dialog shows in a comparison with the expected list.
    QStringList captions;

  private:
    // Runs over and over while the driver lives and acts only when a visible file dialog is the
    // active modal window. With a message box on top, the cast gives null and the call does
    // nothing. A dialog is handled once: m_last holds it back from taking the step meant for the
    // next dialog if it is still up after its own.
    void Poll() {
        auto* dialog = qobject_cast<TfmFSel*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || dialog == m_last)
            return;
        m_last = dialog;
        // The title goes on after a full-width space with the path in brackets, which differs from
        // run to run. Only the part before that space is kept, for example "データファイルの保存".
        captions << dialog->windowTitle().section(QStringLiteral("　"), 0, 0);
        // A dialog without a step is cancelled, as otherwise the modal loop would never end and
        // the test would hang instead of failing.
        if (m_steps.empty()) {
            Cancel(*dialog);
            return;
        }
        // The step is moved out before pop_front() destroys the queue's element, and the queue is
        // already shortened when the step starts to work the dialog.
        Step step = std::move(m_steps.front());
        m_steps.pop_front();
        step(*dialog);
    }
    static void Cancel(TfmFSel& d) {
        QTest::mouseClick(Find<QPushButton>(&d, "BitBtn2"), Qt::LeftButton);
    }

    std::deque<Step> m_steps;
    QTimer m_timer;
    // Becomes null when the dialog is destroyed, so a later dialog that happens to get the same
    // address is still seen as a new one.
    QPointer<TfmFSel> m_last;
};

// `row` counts from 0 while the files count from 1: row 4 is slot 005 with the file SAVE005.DAT.
// Home comes first because the dialog can open on another row, such as the slot saved last. The
// row is then reached by that many Down keys and accepted with the button.
Step ChooseRow(int row) {
    return [row](TfmFSel& d) {
        auto* list = Find<QListWidget>(&d, "ListBox");
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < row; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::mouseClick(Find<QPushButton>(&d, "BitBtn1"), Qt::LeftButton);
    };
}

Step CancelDialog() {
    return [](TfmFSel& d) { QTest::mouseClick(Find<QPushButton>(&d, "BitBtn2"), Qt::LeftButton); };
}

// The document of the filled data file fixture, as the reader gives it, with
// the one line that the contents page would refuse (its product is out of
// range) made typeable.
TDocument ReadFixture() {
    // The changed line stays consistent in itself: 9 times 999 is 8991, the amount set with them.
    TDocument doc = ReadFilledFixture();
    TLineRec& line = doc.Doc.Lines[5];
    line.Suryo = 9;
    line.Tanka = 999;
    line.Kingaku = 8991;
    return doc;
}

// The window title expected for a document with a comment: "old" gives "Norda 【old】". Without a
// comment the title is plain "Norda", which the tests compare directly.
QString Caption(const char* comment) {
    return QStringLiteral("Norda 【%1】").arg(QString::fromUtf8(comment));
}

} // namespace

// Each test builds a main window over a fresh data directory, queues the answers to message boxes
// in ScriptedDialogs and the steps for file dialogs in FileDialogDriver, and only then calls the
// command. The queues must be filled first because the command comes back only after its dialogs
// are done. Afterwards the test checks what was asked, the state of the window and the bytes on
// disk.
class FileCommandsTest final : public QObject {
    Q_OBJECT

  private:
    // Replaced by init(), so slot files written by one test or data row are not found by the next.
    std::unique_ptr<TempDir> dir;

    // Sets the data path straight in the state, without the options page and its directory check.
    // A second call in the same test stands for a restart of the program over the same directory.
    std::unique_ptr<TfmMain> NewMain() {
        auto main = NewMainWindow();
        main->State().DataPath = dir->Path();
        return main;
    }
    // Puts `doc` on the screen as if it had been typed.
    static void Show(TfmMain& main, const TDocument& doc) {
        // Only Doc and Adjust are taken over. The live document keeps the rest of its state, such
        // as TopLine, so a test sees IsChanged() turn true as it would after typing.
        TDocument& live = main.State().Document;
        live.Doc = doc.Doc;
        live.Adjust = doc.Adjust;
        main.Address()->ShowHeader();
        main.Contents()->ShowLines(live.TopLine);
        // The head holds these two amounts as text. They are turned into numbers and formatted
        // again for the entry fields, which are set apart from the header and the lines.
        const auto amount = [](const auto& text) {
            return FormatAmount("%8.0N", StripToInt(text.str()));
        };
        main.Contents()->SetAccountEntryTexts(amount(doc.Doc.Head.Zenkai),
                                              amount(doc.Doc.Head.Nyukin));
    }
    // Fills the addressee, which is empty in a new document. Tests then tell from Atena1 whether
    // the document was kept or cleared.
    static void Change(TfmMain& main) {
        TDocument doc = main.State().Document;
        doc.Doc.Head.Atena1 = Sj("変更した宛名");
        Show(main, doc);
    }
    static bool Changed(TfmMain& main) { return main.State().Document.IsChanged(); }

  private slots:
    // Qt Test calls this before each test function and again before each data row, so rows do not
    // share settings or files.
    void init() {
        ResetHome();
        dir = std::make_unique<TempDir>();
    }
    // The hooks are set through free functions and outlast the test that set them. Clearing them
    // here also covers a test that left early at a failed check, as Qt Test still calls cleanup()
    // then.
    void cleanup() {
        atomicfile::SetFaultHook({});
        datadir::SetProbeHook({});
    }

    void newOnUnchangedDocumentAsksNothing();
    void newTakesTheNextNumberOfThePattern();
    // A slot whose name ends in _data fills the rows for the test of the same name; Qt Test pairs
    // them by name, so both must be renamed together.
    void changeQuestionAndItsAnswers_data();
    void changeQuestionAndItsAnswers();
    void saveQuitStartOpenChangeOverwrite();
    void openThatCannotReadTheFileKeepsTheDocument_data();
    void openThatCannotReadTheFileKeepsTheDocument();
    void failedReadOrSaveIsShownOverTheFileDialog_data();
    void failedReadOrSaveIsShownOverTheFileDialog();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void overwriteOnWriteProtectedDirectoryWritesNothing();
    void faultySaveLosesNothing_data();
    void faultySaveLosesNothing();
    void saveThatDidNotHappenStopsNewAndOpen_data();
    void saveThatDidNotHappenStopsNewAndOpen();
    void failedSaveStopsNewAndOpen_data();
    void failedSaveStopsNewAndOpen();
    void slotSaveFailingAtAnyStepLeavesBothFilesOldOrNew();
    void dataDirectoryControls();
    void optionsPageFallsBackToTheProgramDirectory();
    void directoryChooserSetsTheDataPath();
    void defaultDataDirectoryUnderAHomeCodePage932CannotHold();
    void chosenDirectoryCodePage932CannotHoldIsRefused();
    void saveAndOverwriteAreKeptAsVersions();
    void damagedHistoryIsToldAndSavesGoOn();
    void saveTheHistoryMissedStandsAndIsTold();
};

// The state is set by hand to look like a document from slot 012, shown on the second page. New
// has to undo the comment, the caption, the Overwrite command and the page, but it keeps the file
// number: CurFileNo is still "012" while Overwrite is disabled.
void FileCommandsTest::newOnUnchangedDocumentAsksNothing() {
    auto main = NewMain();
    main->State().CurFileNo = DocumentId::Parse("012");
    main->State().CurComment = "old";
    main->SetCaption("old");
    main->Action("OverWrite")->setEnabled(true);
    main->PageCtrl()->setCurrentIndex(1);
    // No answers are queued, as no question is expected; the check that Asked() is empty proves
    // it.
    ScriptedDialogs dialogs;
    main->NewFileClick();
    QVERIFY(dialogs.Asked().empty());
    QCOMPARE(main->windowTitle(), QStringLiteral("Norda"));
    QVERIFY(!main->Action("OverWrite")->isEnabled());
    QVERIFY(!main->EditGrp()->menuAction()->isEnabled());
    QCOMPARE(main->PageCtrl()->currentIndex(), 0);
    QCOMPARE(main->State().CurFileNo.Text(), std::string("012"));
    QVERIFY(main->State().CurComment.empty());
}

// Each New takes the next number from the data directory's counter, shown
// on the address page; a document with only its number asks nothing.
void FileCommandsTest::newTakesTheNextNumberOfThePattern() {
    auto main = NewMain();
    // The braces mark the digits of the counter: four n give four places filled with zeros, so the
    // first two numbers are No0001 and No0002.
    main->State().Options.SeiriFormat = "No{nnnn}";
    ScriptedDialogs dialogs;
    main->NewFileClick();
    QCOMPARE(main->State().Document.Doc.Head.Seiri.str(), std::string("No0001"));
    QCOMPARE(Find<ByteEdit>(main.get(), "Seiri")->Bytes(), std::string("No0001"));
    // The document already carries No0001 here. If the number counted as a change, this second
    // call would bring up the change question.
    main->NewFileClick();
    QCOMPARE(main->State().Document.Doc.Head.Seiri.str(), std::string("No0002"));
    QVERIFY(dialogs.Asked().empty());
    QVERIFY(!Changed(*main));
}

// `dialogs` lists the captions of the file dialogs expected, and `cleared` tells whether the
// document is empty afterwards. Each file dialog is cancelled, so "yes" stops at the save dialog
// and keeps the document, with no load dialog after it. "open, no" goes on to the load dialog,
// whose cancelling keeps the document too; only "new, no" clears it.
void FileCommandsTest::changeQuestionAndItsAnswers_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("dialogs");
    QTest::addColumn<bool>("cleared");
    const QString save = QStringLiteral("データファイルの保存");
    const QString load = QStringLiteral("データファイルの読込");
    QTest::newRow("new, cancel") << false << int(ModalResult::Cancel) << QStringList{} << false;
    QTest::newRow("new, no") << false << int(ModalResult::No) << QStringList{} << true;
    QTest::newRow("new, yes") << false << int(ModalResult::Yes) << QStringList{save} << false;
    QTest::newRow("open, cancel") << true << int(ModalResult::Cancel) << QStringList{} << false;
    QTest::newRow("open, no") << true << int(ModalResult::No) << QStringList{load} << false;
    QTest::newRow("open, yes") << true << int(ModalResult::Yes) << QStringList{save} << false;
}

void FileCommandsTest::changeQuestionAndItsAnswers() {
    QFETCH(bool, open);
    QFETCH(int, answer);
    QFETCH(QStringList, dialogs);
    QFETCH(bool, cleared);
    auto main = NewMain();
    Change(*main);
    ScriptedDialogs script({Answer(static_cast<ModalResult>(answer))});
    // Two steps are enough for a save dialog followed by a load dialog. If the second one came
    // where it should not, it would be cancelled and its caption would make the comparison below
    // fail.
    FileDialogDriver driver({CancelDialog(), CancelDialog()});
    if (open)
        main->LoadFileClick();
    else
        main->NewFileClick();
    QCOMPARE(script.AskedTexts(),
             QStringList{QStringLiteral("データが変更されています。保存しますか？")});
    QCOMPARE(script.Asked()[0].icon, MsgIcon::Warning);
    QCOMPARE(script.Asked()[0].buttons, MsgButtons::YesNoCancel);
    QCOMPARE(driver.captions, dialogs);
    QCOMPARE(main->State().Document.Doc.Head.Atena1.empty(), cleared);
    // A document that was kept must still count as changed, or the user would lose the question
    // the next time.
    QCOMPARE(Changed(*main), !cleared);
}

// Goes the whole way round: a first window saves into slot 005 and closes, a second one over the
// same directory opens that slot, changes a line and overwrites it. The results are compared both
// in the window and in the files read back from disk.
void FileCommandsTest::saveQuitStartOpenChangeOverwrite() {
    const TDocument typed = ReadFixture();
    {
        auto main = NewMain();
        Show(*main, typed);
        // The slot is still empty, so the save asks only for the comment. Saving into a used slot
        // asks first whether to replace it, as the tests that put a file there beforehand show.
        ScriptedDialogs script({Typed(QStringLiteral("山田商店　見積"))});
        FileDialogDriver driver({ChooseRow(4)});
        main->SaveFileClick();
        QCOMPARE(driver.captions, QStringList{QStringLiteral("データファイルの保存")});
        QCOMPARE(main->windowTitle(), Caption("山田商店　見積"));
        QVERIFY(!Changed(*main));
        QVERIFY(main->Action("OverWrite")->isEnabled());
        QVERIFY(main->close()); // nothing to ask
        // Still the one prompt for the comment: closing right after a save added no question.
        QCOMPARE(script.Asked().size(), std::size_t(1));
    }
    std::string index = ReadBytes(dir->File("INDEX.DAT"));
    // The index has 100 rows of 80 bytes. Row 4 starts at byte 4 * 80 = 320, and after the save it
    // carries an asterisk at its offset 49, which is byte 369 of the file.
    QCOMPARE(index.size(), std::size_t(8000));
    QCOMPARE(index[4 * 80 + 49], '*');

    auto main = NewMain(); // started again
    ScriptedDialogs script({Answer(ModalResult::OK)});
    FileDialogDriver driver({[](TfmFSel& d) {
        QCOMPARE(Find<QListWidget>(&d, "ListBox")->currentRow(), 4); // the slot saved last
        QTest::mouseClick(Find<QPushButton>(&d, "BitBtn1"), Qt::LeftButton);
    }});
    main->LoadFileClick();
    QCOMPARE(main->State().Document.Doc, typed.Doc);
    QCOMPARE(main->State().Document.Adjust, typed.Adjust);
    // Opening row 4 makes "005" the current file number, and this is the slot that Overwrite
    // writes to further down.
    QCOMPARE(main->State().CurFileNo.Text(), std::string("005"));
    QCOMPARE(main->windowTitle(), Caption("山田商店　見積"));
    QVERIFY(!Changed(*main));
    QVERIFY(main->Action("OverWrite")->isEnabled());

    TDocument changed = main->State().Document;
    // Quantity and amount are changed together so that the line stays consistent: 2400 for 20
    // pieces is 120 each.
    changed.Doc.Lines[0].Suryo = 20;
    changed.Doc.Lines[0].Kingaku = 2400;
    Show(*main, changed);
    QVERIFY(Changed(*main));
    main->OverWriteClick();
    QCOMPARE(script.AskedTexts(), QStringList{QStringLiteral("このデータを上書き保存します。")});
    QCOMPARE(script.Asked()[0].icon, MsgIcon::Confirmation);
    QCOMPARE(script.Asked()[0].buttons, MsgButtons::OKCancel);
    QVERIFY(script.Asked()[0].topLeft.has_value());
    QVERIFY(!Changed(*main));
    QCOMPARE(main->windowTitle(), Caption("山田商店　見積"));

    // The file is read by the file layer into a separate document, so the comparison is with what
    // reached the disk and not with what the window still holds.
    TDocument reread;
    reread.ClearDocument();
    QCOMPARE(datafile::ReadDataFile(reread, dir->Path(), "005").status, datafile::ReadStatus::Ok);
    QCOMPARE(reread.Doc, main->State().Document.Doc);
    QCOMPARE(reread.Doc.Lines[0].Suryo, 20);
    index = ReadBytes(dir->File("INDEX.DAT"));
    // The row begins with the number and a space, 4 bytes, then the comment. Its 7 full-width
    // characters take 2 bytes each in code page 932, hence 4 + 14 bytes from offset 320.
    QCOMPARE(index.substr(4 * 80, 4 + 14), "005 " + Sj("山田商店　見積"));
    QCOMPARE(index[4 * 80 + 49], '*');
}

void FileCommandsTest::openThatCannotReadTheFileKeepsTheDocument_data() {
    QTest::addColumn<bool>("damaged"); // else the slot has no data file
    QTest::addColumn<QString>("message");
    QTest::newRow("damaged") << true << QStringLiteral("壊れているため、読み込めません。");
    QTest::newRow("missing") << false << QStringLiteral("指定されたデータファイルが存在しません。");
}

// The slot chosen cannot be read: the error is shown, and the document, its
// caption and the Overwrite command stay as they were.
void FileCommandsTest::openThatCannotReadTheFileKeepsTheDocument() {
    QFETCH(bool, damaged);
    QFETCH(QString, message);
    // The damaged file is the filled one cut off after 26 * 80 = 2080 bytes. It goes into slot
    // 002, which ChooseRow(1) picks; in the other case that slot has no file.
    if (damaged)
        WriteBytes(dir->File("SAVE002.DAT"), Fixture("filled.dat").substr(0, 26 * 80));
    auto main = NewMain();
    main->SetCaption("old");
    const TDocument before = main->State().Document;
    ScriptedDialogs script({Answer(ModalResult::OK)});
    FileDialogDriver driver({ChooseRow(1)});
    main->LoadFileClick();
    QCOMPARE(driver.captions, QStringList{QStringLiteral("データファイルの読込")});
    QCOMPARE(script.Asked().size(), std::size_t(1));
    // Only the end of the message is compared, and the whole text is printed when it differs.
    QVERIFY2(script.AskedTexts()[0].endsWith(message), qPrintable(script.AskedTexts()[0]));
    QCOMPARE(script.Asked()[0].icon, MsgIcon::Error);
    QCOMPARE(script.Asked()[0].buttons, MsgButtons::OK);
    QCOMPARE(main->State().Document.Doc, before.Doc);
    // The chosen slot must not become the current one after a failed read, as a later Overwrite
    // would go to that file.
    QVERIFY(main->State().CurFileNo.IsNone());
    QCOMPARE(main->windowTitle(), Caption("old"));
    QVERIFY(!main->Action("OverWrite")->isEnabled());
}

void FileCommandsTest::failedReadOrSaveIsShownOverTheFileDialog_data() {
    QTest::addColumn<bool>("open"); // else a save into a full disk
    QTest::newRow("open of a damaged file") << true;
    QTest::newRow("save into a full disk") << false;
}

// The error of a slot that could not be read or written comes while the file
// dialog is still up, which then closes as cancelled.
void FileCommandsTest::failedReadOrSaveIsShownOverTheFileDialog() {
    QFETCH(bool, open);
    std::deque<ScriptedAnswer> answers;
    if (open) {
        WriteBytes(dir->File("SAVE002.DAT"), Fixture("filled.dat").substr(0, 26 * 80));
    } else {
        // The hook is asked at each step of an atomic write: 0 lets the step go on and an errno
        // value makes it fail. strcmp() gives 0 for equal names, so it is the "write" step that
        // gets ENOSPC.
        atomicfile::SetFaultHook(
            [](const char* step) { return std::strcmp(step, "write") ? 0 : ENOSPC; });
        answers.push_back(Typed(QStringLiteral("新しい")));
    }
    // The error is the last message in both cases. The save case has the prompt for the comment
    // before it, so it expects two messages and the open case one.
    answers.push_back(Answer(ModalResult::OK));
    auto main = NewMain();
    ScriptedDialogs script(answers);
    QList<bool> overTheDialog;
    dialogscript::SetWhileShown([&overTheDialog] {
        const auto* dialog = qobject_cast<TfmFSel*>(QApplication::activeModalWidget());
        overTheDialog << (dialog && dialog->isVisible());
    });
    FileDialogDriver driver({ChooseRow(1)});
    if (open)
        main->LoadFileClick();
    else
        main->SaveFileClick();
    QCOMPARE(script.Asked().size(), answers.size());
    QCOMPARE(script.Asked().back().icon, MsgIcon::Error);
    // One entry for each message shown, all true: the prompt for the comment also has to appear
    // with the file dialog still visible beneath it.
    QCOMPARE(overTheDialog, QList<bool>(qsizetype(answers.size()), true));
    QVERIFY(!main->Action("OverWrite")->isEnabled());
}

void FileCommandsTest::overwriteQuestion_data() {
    QTest::addColumn<int>("owCheck");
    QTest::addColumn<int>("answer"); // -1: no question
    QTest::addColumn<bool>("written");
    // With owCheck at 0 the overwrite goes ahead unasked; with 1 it depends on the answer.
    QTest::newRow("asked, OK") << 1 << int(ModalResult::OK) << true;
    QTest::newRow("asked, Cancel") << 1 << int(ModalResult::Cancel) << false;
    QTest::newRow("not asked") << 0 << -1 << true;
}

void FileCommandsTest::overwriteQuestion() {
    QFETCH(int, owCheck);
    QFETCH(int, answer);
    QFETCH(bool, written);
    // The slot starts with a known file, so "not written" can be checked byte by byte instead of
    // by the file's absence.
    WriteBytes(dir->File("SAVE007.DAT"), Fixture("empty.dat"));
    auto main = NewMain();
    main->State().Run.OW_Check = owCheck;
    main->State().CurFileNo = DocumentId::Parse("007");
    main->Action("OverWrite")->setEnabled(true);
    Show(*main, ReadFixture());
    std::deque<ScriptedAnswer> answers;
    if (answer >= 0)
        answers.push_back(Answer(static_cast<ModalResult>(answer)));
    ScriptedDialogs script(answers);
    main->OverWriteClick();
    QCOMPARE(script.Asked().size(), answers.size());
    // Together with the count above, this makes sure that the queued answer was really used up.
    QCOMPARE(dialogscript::Remaining(), std::size_t(0));
    QCOMPARE(ReadBytes(dir->File("SAVE007.DAT")) == Fixture("empty.dat"), !written);
    QCOMPARE(Changed(*main), !written);
}

void FileCommandsTest::overwriteOnWriteProtectedDirectoryWritesNothing() {
    WriteBytes(dir->File("SAVE007.DAT"), Fixture("empty.dat"));
    auto main = NewMain();
    main->State().CurFileNo = DocumentId::Parse("007");
    Show(*main, ReadFixture());
    // The probe of the data directory reports a read-only file system. No permissions are changed
    // on disk, so the test does not depend on the user it runs as.
    datadir::SetProbeHook([](const std::string&) { return EROFS; });
    // The overwrite question comes before the directory is probed, so there are two messages.
    // Cancel on the second gives up instead of trying again.
    ScriptedDialogs script({Answer(ModalResult::OK), Answer(ModalResult::Cancel)});
    main->OverWriteClick();
    QCOMPARE(script.AskedTexts(), (QStringList{QStringLiteral("このデータを上書き保存します。"),
                                               QStringLiteral("書込み禁止エラーです")}));
    QCOMPARE(ReadBytes(dir->File("SAVE007.DAT")), Fixture("empty.dat"));
    // Neither file may be touched: the slot keeps its bytes and no index is created.
    QVERIFY(!std::filesystem::exists(dir->File("INDEX.DAT")));
    QVERIFY(Changed(*main));
}

void FileCommandsTest::faultySaveLosesNothing_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("error");
    // The names are steps of the atomic file layer at which the hook can fail, each paired with an
    // errno that fits such a failure.
    QTest::newRow("read-only directory") << QStringLiteral("open") << EROFS;
    QTest::newRow("disk full") << QStringLiteral("write") << ENOSPC;
    QTest::newRow("flush fails") << QStringLiteral("fsync") << EIO;
}

void FileCommandsTest::faultySaveLosesNothing() {
    QFETCH(QString, step);
    QFETCH(int, error);
    // Slot 005 is in use here, so the save asks three things in turn: whether to replace the slot,
    // the new comment, and at last the error to confirm.
    WriteBytes(dir->File("SAVE005.DAT"), Fixture("empty.dat"));
    WriteBytes(dir->File("INDEX.DAT"), Fixture("index_slot5.dat"));
    auto main = NewMain();
    Show(*main, ReadFixture());
    QVERIFY(Changed(*main));
    const std::string failing = step.toStdString();
    // The name is captured as a std::string so that the comparison is by content; comparing two
    // char pointers would compare addresses.
    atomicfile::SetFaultHook([failing, error](const char* s) { return failing == s ? error : 0; });
    ScriptedDialogs script(
        {Answer(ModalResult::Yes), Typed(QStringLiteral("新しい")), Answer(ModalResult::OK)});
    FileDialogDriver driver({ChooseRow(4)});
    main->SaveFileClick();
    QCOMPARE(script.Asked().size(), std::size_t(3));
    QVERIFY(script.AskedTexts()[2].contains(QString::fromStdString(dir->File("SAVE005.DAT"))));
    QCOMPARE(script.Asked()[2].icon, MsgIcon::Error);
    QCOMPARE(ReadBytes(dir->File("SAVE005.DAT")), Fixture("empty.dat"));
    QCOMPARE(ReadBytes(dir->File("INDEX.DAT")), Fixture("index_slot5.dat"));
    // The comment typed for the failed save must not reach the title, and Overwrite must not
    // become available for a slot that was never written.
    QCOMPARE(main->windowTitle(), QStringLiteral("Norda"));
    QVERIFY(Changed(*main));
    QVERIFY(!main->Action("OverWrite")->isEnabled());
}

void FileCommandsTest::saveThatDidNotHappenStopsNewAndOpen_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("how");
    // Two commands with four ways to call off the save make eight rows, each named after both,
    // such as "new, comment cancelled".
    for (const bool open : {false, true}) {
        const char* command = open ? "open" : "new";
        for (const char* how : {"slot dialog cancelled", "comment cancelled", "directory missing",
                                "directory write-protected"})
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(command, how)))
                << open << QString::fromLatin1(how);
    }
}

// A Yes to the change question whose save the user then called off (or could
// not carry out) keeps the document, as closing the window does.
void FileCommandsTest::saveThatDidNotHappenStopsNewAndOpen() {
    QFETCH(bool, open);
    QFETCH(QString, how);
    auto main = NewMain();
    main->SetCaption("old");
    Change(*main);
    // These values fit the cancelled slot dialog. The branches below replace the steps, the extra
    // answer and the last expected message where another way differs.
    std::deque<ScriptedAnswer> answers{Answer(ModalResult::Yes)};
    std::deque<Step> steps{CancelDialog()};
    QString lastAsked = QStringLiteral("データが変更されています。保存しますか？");
    if (how == QLatin1String("comment cancelled")) {
        // Cancels the prompt for the comment without a text. That prompt carries the same words as
        // the save dialog's caption, hence the expected text below.
        answers.push_back(ScriptedAnswer{ModalResult::Cancel, std::nullopt, std::nullopt});
        steps = {ChooseRow(4)};
        lastAsked = QStringLiteral("データファイルの保存");
    } else if (how == QLatin1String("directory missing")) {
        // The path points to a directory that was never made, so the save stops at the directory
        // check and Cancel declines the retry.
        main->State().DataPath = dir->File("gone");
        answers.push_back(Answer(ModalResult::Cancel));
        lastAsked = QStringLiteral("指定されたパスが見つかりません");
    } else if (how == QLatin1String("directory write-protected")) {
        datadir::SetProbeHook([](const std::string&) { return EROFS; });
        answers.push_back(Answer(ModalResult::Cancel));
        lastAsked = QStringLiteral("書込み禁止エラーです");
    }
    ScriptedDialogs script(answers);
    FileDialogDriver driver(steps);
    if (open)
        main->LoadFileClick();
    else
        main->NewFileClick();
    QCOMPARE(script.AskedTexts().size(), int(answers.size()));
    QCOMPARE(script.AskedTexts().back(), lastAsked);
    // For Open this is the main point: the load dialog must not come up once the save was called
    // off, because choosing a file there would replace the document.
    QVERIFY(!driver.captions.contains(QStringLiteral("データファイルの読込")));
    QCOMPARE(ToQt(main->State().Document.Doc.Head.Atena1.str()), QStringLiteral("変更した宛名"));
    QVERIFY(Changed(*main));
    QCOMPARE(main->windowTitle(), Caption("old"));
    QVERIFY(!std::filesystem::exists(dir->File("SAVE005.DAT")));
}

void FileCommandsTest::failedSaveStopsNewAndOpen_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<bool>("indexUnreadable"); // else the data file write fails
    QTest::newRow("new, disk full") << false << false;
    QTest::newRow("open, disk full") << true << false;
    QTest::newRow("new, index unreadable") << false << true;
    QTest::newRow("open, index unreadable") << true << true;
}

// A Yes to the change question whose save could not be written keeps the
// document: going on would throw away what the user asked to keep.
void FileCommandsTest::failedSaveStopsNewAndOpen() {
    QFETCH(bool, open);
    QFETCH(bool, indexUnreadable);
    auto main = NewMain();
    main->SetCaption("old");
    Change(*main);
    std::deque<ScriptedAnswer> answers{Answer(ModalResult::Yes)};
    if (indexUnreadable) {
        // A directory under the index file's name cannot be read as a file. The error then comes
        // before any prompt for the comment, so this case expects two messages where the full disk
        // expects three.
        std::filesystem::create_directory(dir->File("INDEX.DAT"));
    } else {
        atomicfile::SetFaultHook(
            [](const char* step) { return std::strcmp(step, "write") ? 0 : ENOSPC; });
        answers.push_back(Typed(QStringLiteral("新しい")));
    }
    answers.push_back(Answer(ModalResult::OK));
    ScriptedDialogs script(answers);
    // The second step is there only for a load dialog that must not appear. It would be cancelled,
    // and its caption would fail the check below.
    FileDialogDriver driver({ChooseRow(4), CancelDialog()});
    if (open)
        main->LoadFileClick();
    else
        main->NewFileClick();
    QVERIFY(!driver.captions.contains(QStringLiteral("データファイルの読込")));
    QCOMPARE(script.Asked().size(), answers.size());
    QCOMPARE(script.Asked().back().icon, MsgIcon::Error);
    QCOMPARE(ToQt(main->State().Document.Doc.Head.Atena1.str()), QStringLiteral("変更した宛名"));
    QVERIFY(Changed(*main));
    QCOMPARE(main->windowTitle(), Caption("old"));
    QVERIFY(!std::filesystem::exists(dir->File("SAVE005.DAT")));
}

// The save into an existing slot fails at each step of the file layer in
// turn: both files still read, both hold the old save or both the new one,
// the one error message says which, and the document stays to be saved again.
void FileCommandsTest::slotSaveFailingAtAnyStepLeavesBothFilesOldOrNew() {
    const TDocument typed = ReadFixture();
    std::unique_ptr<TfmMain> main;
    bool saved = false;
    QString message;
    // Runs one save from a fixed start: both files are put back to their old bytes and a new
    // window shows the same document, so no fault case depends on the one before. The results go
    // to the variables outside, and the window stays alive there so that its state can be checked
    // afterwards.
    const auto save = [&](bool errorExpected) {
        WriteBytes(dir->File("SAVE005.DAT"), Fixture("empty.dat"));
        WriteBytes(dir->File("INDEX.DAT"), Fixture("index_slot5.dat"));
        main = NewMain();
        Show(*main, typed);
        std::deque<ScriptedAnswer> answers{Answer(ModalResult::Yes),
                                           Typed(QStringLiteral("新しい"))};
        if (errorExpected)
            answers.push_back(Answer(ModalResult::OK));
        ScriptedDialogs script(answers);
        FileDialogDriver driver({ChooseRow(4)});
        saved = main->SaveFileClick();
        // The hook is removed as soon as the save is over, so the checks that follow work on the
        // files without faults.
        atomicfile::SetFaultHook({});
        QCOMPARE(script.Asked().size(), answers.size());
        // The error is the third message. In the run without a fault there is none, and value()
        // then gives an empty string instead of reading past the end.
        message = script.AskedTexts().value(2);
    };
    std::string newData;
    std::string newIndex;
    // The first run has no fault. It records the name of each step the save goes through, and its
    // two files are what "new" means in the loop below. The number of names is the number of fault
    // cases to try.
    const std::vector<std::string> steps = RecordSteps([&] {
        save(false);
        newData = ReadBytes(dir->File("SAVE005.DAT"));
        newIndex = ReadBytes(dir->File("INDEX.DAT"));
    });
    QVERIFY(saved);
    QVERIFY(newData != Fixture("empty.dat") && newIndex != Fixture("index_slot5.dat"));
    // Guards the loop below: if few or no steps were recorded, it would pass without having tested
    // much.
    QVERIFY(steps.size() >= 10);
    int bothOld = 0;
    int bothNew = 0;
    for (std::size_t n = 1; n <= steps.size(); ++n) {
        // FailStep() counts from 1 and the vector from 0, hence n - 1. The label names the failing
        // step in the output.
        const QByteArray label = QByteArray::number(qulonglong(n)) + " " + steps[n - 1].c_str();
        FailStep(n);
        save(true);
        QVERIFY2(!saved, label);
        TDocument reread;
        reread.ClearDocument();
        QVERIFY2(datafile::ReadDataFile(reread, dir->Path(), "005").status ==
                     datafile::ReadStatus::Ok,
                 label);
        const indexfile::List list = indexfile::ReadIndexFile(dir->Path(), "");
        QVERIFY2(!list.unreadable && list.rows.size() == 100, label);
        const std::string data = ReadBytes(dir->File("SAVE005.DAT"));
        const std::string index = ReadBytes(dir->File("INDEX.DAT"));
        QVERIFY2(message.contains(QStringLiteral("に書き込めません")), label);
        // Any mixture, such as a new data file beside the old index, also falls into the else
        // branch and fails there, as both files must equal the result of the run without a fault.
        if (data == Fixture("empty.dat") && index == Fixture("index_slot5.dat")) {
            ++bothOld;
            QVERIFY2(message.contains(
                         QStringLiteral("データファイルもインデックスファイルも保存前のままです")),
                     label);
            QCOMPARE(main->State().CurComment, std::string());
        } else {
            ++bothNew;
            QVERIFY2(data == newData && index == newIndex, label);
            QVERIFY2(message.contains(QStringLiteral("新しい内容に置き換えました")), label);
            // Although the save reports failure, the new files are in place here, so the window
            // takes over their comment and number. In the other branch the comment stays empty.
            QCOMPARE(ToQt(main->State().CurComment), QStringLiteral("新しい"));
            QCOMPARE(main->State().CurFileNo.Text(), std::string("005"));
        }
        // Holds in both outcomes: even when the new files are in place, the save was not confirmed
        // and the document must still be offered for saving.
        QVERIFY2(Changed(*main), label);
        // Beside the database of the history, which has files of its own.
        QStringList files =
            QDir(QString::fromStdString(dir->Path())).entryList(QDir::Files | QDir::Hidden);
        // What remains must be just the two files. Hidden files are listed as well, so a temporary
        // file left behind by a failed step would show up here.
        files.removeIf([](const QString& name) { return name.startsWith("Kestrin.db"); });
        QCOMPARE(files, (QStringList{"INDEX.DAT", "SAVE005.DAT"}));
    }
    QCOMPARE(bothNew, 1); // only the folder flush comes after both renames
    QCOMPARE(bothOld + bothNew, int(steps.size()));
    qInfo("slot save: %d fault cases, %d left both files old, %d both new", int(steps.size()),
          bothOld, bothNew);
}

void FileCommandsTest::dataDirectoryControls() {
    auto main = NewMain();
    auto* label = Find<QLabel>(main.get(), "Label29");
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("データの保存場所(パス)"));
    auto* fileDir = Find<QLineEdit>(main.get(), "FileDir");
    QVERIFY(fileDir);
    QVERIFY(fileDir->isReadOnly());
    QVERIFY(!(fileDir->focusPolicy() & Qt::TabFocus));
    ScriptedDialogs script;
    // NewMain() set the path only in the state, so the field is compared after the options page
    // has been brought up.
    main->PageCtrl()->setCurrentIndex(2);
    QCOMPARE(fileDir->text(), QString::fromStdString(dir->Path()));
}

void FileCommandsTest::optionsPageFallsBackToTheProgramDirectory() {
    auto main = NewMain();
    main->State().DataPath = dir->File("gone");
    {
        ScriptedDialogs script({Answer(ModalResult::Cancel)});
        // Showing the options page checks the data directory. Cancel declines to try again, and
        // the program directory takes the place of the missing one, in the state and in the field.
        main->PageCtrl()->setCurrentIndex(2);
        QCOMPARE(script.AskedTexts(),
                 QStringList{QStringLiteral("指定されたパスが見つかりません")});
        QCOMPARE(script.Asked()[0].buttons, MsgButtons::RetryCancel);
    }
    const std::string programDir = paths::NormalizeDataPath(paths::ProgramDir());
    QCOMPARE(main->State().DataPath, programDir);
    if (auto* fileDir = Find<QLineEdit>(main.get(), "FileDir"))
        QCOMPARE(fileDir->text(), QString::fromStdString(programDir));

    // The page has to be left first: setting a tab widget to the page it already shows signals no
    // change, and the check would not run again.
    main->PageCtrl()->setCurrentIndex(0);
    main->State().DataPath = dir->Path();
    ScriptedDialogs script;
    main->PageCtrl()->setCurrentIndex(2);
    QVERIFY(script.Asked().empty());
    QCOMPARE(main->State().DataPath, dir->Path());
}

void FileCommandsTest::directoryChooserSetsTheDataPath() {
    auto main = NewMain();
    // The path is chosen with a slash at its end and must be stored without it: "sub/" becomes
    // "sub".
    const QString chosen = QString::fromStdString(dir->File("sub/"));
    QDir().mkpath(chosen);
    {
        // The third member of the answer is the directory that the chooser returns. The signal is
        // emitted directly, in place of a click on the page.
        ScriptedDialogs script({ScriptedAnswer{ModalResult::OK, std::nullopt, chosen}});
        emit main->Options()->ChooseDataDirRequested();
    }
    QCOMPARE(main->State().DataPath, dir->File("sub"));
    {
        // A directory that fails its check leaves the data directory as it was.
        ScriptedDialogs script({ScriptedAnswer{ModalResult::OK, std::nullopt,
                                               QString::fromStdString(dir->File("gone"))},
                                Answer(ModalResult::Cancel)});
        emit main->Options()->ChooseDataDirRequested();
        QCOMPARE(script.AskedTexts().value(1), QStringLiteral("指定されたパスが見つかりません"));
    }
    QCOMPARE(main->State().DataPath, dir->File("sub"));
    {
        ScriptedDialogs script({ScriptedAnswer{ModalResult::Cancel, std::nullopt, std::nullopt}});
        emit main->Options()->ChooseDataDirRequested();
    }
    QCOMPARE(main->State().DataPath, dir->File("sub"));
}

// The documents folder of a user whose home is ".../müller": the default data
// directory there is used, shown and saved as the file system names it.
void FileCommandsTest::defaultDataDirectoryUnderAHomeCodePage932CannotHold() {
    // The two escapes are the UTF-8 bytes of ü. The second one ends before "ller" because l is not
    // a hexadecimal digit.
    const std::string documents = dir->File("m\xC3\xBCller/Documents");
    std::filesystem::create_directories(documents);
    // Must be set before the window is built, which takes its default data path from it. For the
    // same reason this test calls NewMainWindow() and not NewMain(), which would put the temporary
    // directory in its place.
    const TEnvOverride env("XDG_DOCUMENTS_DIR", documents);
    const std::string dataPath = documents + "/Kestrin";
    const QString shown = QString::fromUtf8(dataPath.c_str());
    {
        const auto mainWindow = NewMainWindow();
        TfmMain& main = *mainWindow;
        QCOMPARE(main.State().DataPath, dataPath);
        QCOMPARE(Find<QLineEdit>(&main, "FileDir")->text(), shown);
        ScriptedDialogs script;
        FileDialogDriver driver({[&shown](TfmFSel& d) {
            QCOMPARE(d.windowTitle(),
                     QStringLiteral("データファイルの保存　[パス：%1]").arg(shown));
            QTest::mouseClick(Find<QPushButton>(&d, "BitBtn2"), Qt::LeftButton);
        }});
        main.SaveFileClick();
        QCOMPARE(driver.captions.size(), 1);
        QVERIFY(script.Asked().empty());
        // The test made only the documents folder; the data directory below it exists by the time
        // the save command has returned, even though the dialog was cancelled.
        QVERIFY(std::filesystem::is_directory(dataPath));
        QTest::mouseClick(Find<QPushButton>(&main, "Button1"), Qt::LeftButton); // この設定を記憶
        QVERIFY(script.Asked().empty());
        QVERIFY(main.close());
    }
    // The settings hold an empty entry, not a spoiled form of the path. The line ends on both
    // sides make sure that the whole line is matched. The next window then arrives at the same
    // default directory again.
    QVERIFY(ReadBytes(SettingsFilePath()).find("\r\nDrive=\r\n") != std::string::npos);
    ScriptedDialogs script({Answer(ModalResult::Yes)}); // no company name yet
    // The script has to be in place before this line, as the question is asked while the window is
    // being constructed.
    TfmMain again;
    QCOMPARE(script.AskedTexts(),
             QStringList{QStringLiteral("オプション画面を設定／記憶して下さい。")});
    QCOMPARE(again.State().DataPath, dataPath);
    QVERIFY(again.close());
}

void FileCommandsTest::chosenDirectoryCodePage932CannotHoldIsRefused() {
    auto main = NewMain();
    const std::string chosen = dir->File("m\xC3\xBCller");
    std::filesystem::create_directories(chosen);
    ScriptedDialogs script(
        {ScriptedAnswer{ModalResult::OK, std::nullopt, QString::fromUtf8(chosen.c_str())},
         Answer(ModalResult::OK)});
    emit main->Options()->ChooseDataDirRequested();
    // The message shows the name with 〓 in place of the ü, the character that the code page lacks.
    QCOMPARE(script.AskedTexts().value(1),
             QStringLiteral("フォルダ %1 の名前には、設定ファイルに記録できない文字があります。\n"
                            "別のフォルダを選んで下さい。")
                 .arg(QString::fromStdString(dir->File("m〓ller"))));
    QCOMPARE(script.Asked()[1].icon, MsgIcon::Warning);
    // The refused directory exists and could be used, yet both the state and the field keep the
    // old path.
    QCOMPARE(main->State().DataPath, dir->Path());
    QCOMPARE(Find<QLineEdit>(main.get(), "FileDir")->text(), QString::fromStdString(dir->Path()));
}

namespace {

// The versions the history of `dataPath` holds, newest first, with their images.
std::vector<std::pair<std::int64_t, std::string>> Versions(const std::string& dataPath) {
    // Opens a connection of its own to the history's file, so it reads what was stored there and
    // not what the window remembers.
    db::TSqliteConnection connection(TLocalHistory::DatabasePath(dataPath));
    std::vector<std::pair<std::int64_t, std::string>> versions;
    for (const db::Row& row : connection.Query("SELECT v.slot, i.image FROM versions v"
                                               " JOIN version_images i ON i.version_id = v.id"
                                               " ORDER BY v.id DESC"))
        versions.emplace_back(row.Int(0), row.Bytes(1));
    return versions;
}

} // namespace

void FileCommandsTest::saveAndOverwriteAreKeptAsVersions() {
    auto main = NewMain();
    Show(*main, ReadFixture());
    // The text answers the prompt of the save, and OK answers the question of the overwrite that
    // follows.
    ScriptedDialogs script({Typed(QStringLiteral("見積")), Answer(ModalResult::OK)});
    FileDialogDriver save({ChooseRow(4)});
    main->SaveFileClick();
    // Read before the overwrite replaces the file, to be compared with the older version in the
    // history.
    const std::string first = ReadBytes(dir->File("SAVE005.DAT"));
    Change(*main);
    main->OverWriteClick();
    QVERIFY(!Changed(*main));
    const auto versions = Versions(dir->Path());
    QCOMPARE(versions.size(), std::size_t(2));
    // The history stores the slot as a number, so "005" is 5 here. The newest version comes first
    // and must equal the file as it now stands.
    QCOMPARE(versions[0].first, 5);
    QCOMPARE(versions[0].second, ReadBytes(dir->File("SAVE005.DAT")));
    QCOMPARE(versions[1].second, first);
    QVERIFY(versions[0].second != first);
}

void FileCommandsTest::damagedHistoryIsToldAndSavesGoOn() {
    // An SQLite database begins with a fixed header, which this run of one letter does not have,
    // so the file cannot be opened as one.
    const std::string damaged(4096, 'x');
    WriteBytes(dir->File("Kestrin.db"), damaged);
    auto main = NewMain();
    Show(*main, ReadFixture());
    // The warning comes before the prompt for the comment, and the save goes on after it.
    ScriptedDialogs script({Answer(ModalResult::OK), Typed(QStringLiteral("見積"))});
    FileDialogDriver driver({ChooseRow(4)});
    QVERIFY(main->SaveFileClick());
    QCOMPARE(script.Asked().size(), std::size_t(2));
    QVERIFY(script.AskedTexts()[0].contains(QStringLiteral("壊れています")));
    QCOMPARE(script.Asked()[0].icon, MsgIcon::Warning);
    QVERIFY(!Changed(*main));
    QCOMPARE(main->windowTitle(), Caption("見積"));
    // The damaged file is left byte for byte as it was, neither repaired nor replaced by an empty
    // history.
    QCOMPARE(ReadBytes(dir->File("Kestrin.db")), damaged);
    TDocument reread;
    reread.ClearDocument();
    QCOMPARE(datafile::ReadDataFile(reread, dir->Path(), "005").status, datafile::ReadStatus::Ok);
}

void FileCommandsTest::saveTheHistoryMissedStandsAndIsTold() {
    auto main = NewMain();
    Show(*main, ReadFixture());
    {
        // The history is opened for the folder, then loses its table.
        ScriptedDialogs none;
        // A save dialog that is cancelled is enough to open the history, and it writes no slot.
        FileDialogDriver cancel({CancelDialog()});
        main->SaveFileClick();
        // The temporary connection is closed at the end of this statement. With the table renamed,
        // the history that was opened without complaint fails only when the next save is to be
        // recorded.
        db::TSqliteConnection(dir->File("Kestrin.db"))
            .Execute("ALTER TABLE versions RENAME TO away");
    }
    // The order is the reverse of the damaged history: here the comment is asked first and the
    // warning follows, since the fault shows only on recording.
    ScriptedDialogs script({Typed(QStringLiteral("見積")), Answer(ModalResult::OK)});
    FileDialogDriver driver({ChooseRow(4)});
    // The result is true because the slot file itself was written; a version missing from the
    // history does not make the save a failure.
    QVERIFY(main->SaveFileClick());
    QCOMPARE(script.Asked().size(), std::size_t(2));
    QVERIFY(script.AskedTexts()[1].contains(QStringLiteral("書類の履歴に記録できませんでした")));
    QCOMPARE(script.Asked()[1].icon, MsgIcon::Warning);
    QVERIFY(!Changed(*main));
    QCOMPARE(main->windowTitle(), Caption("見積"));
    QVERIFY(!ReadBytes(dir->File("SAVE005.DAT")).empty());
}

// Supplies the program's main function for this test class. The moc file is included after it
// because a class with Q_OBJECT that is defined in a source file needs its generated code in the
// same file.
KESTRIN_WIDGET_TEST_MAIN(FileCommandsTest)
#include "FileCommandsTest.moc"

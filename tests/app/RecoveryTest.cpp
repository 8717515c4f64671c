// The recovery file seen from the main window: offered at start, kept in the
// background while the document has unsaved changes, written without a
// question when the program ends on its own, removed once the changes are
// saved or given up, and the session manager's save request.
#include "AppDriver.h"
#include "FaultSteps.h"
#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "core/files/DataFile.h"
#include "core/files/Recovery.h"
#include "core/platform/Cp932.h"
#include "core/platform/IniFile.h"
#include "ui/doc/AddressPage.h"
#include "ui/files/FSel.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

using namespace apptest;
using namespace kestrintest;

namespace {

const QString kRestoreQuestion =
    QStringLiteral("前回終了時に保存されていない変更があります。復元しますか？");
const QString kChangeQuestion = QStringLiteral("データが変更されています。保存しますか？");

QString RecoveryFile() {
    return QString::fromStdString(recovery::FilePath());
}

// Empty when there is no file, so a comparison with a document's image fails for a missing file as
// it does for a wrong one, and QTRY_COMPARE can poll it before the file is written.
QByteArray Kept() {
    QFile file(RecoveryFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Comparing images compares whatever the file format stores, without a list of fields to keep up
// to date here.
QByteArray ImageOf(const TDocument& doc) {
    return QByteArray::fromStdString(datafile::BuildImage(doc).bytes);
}

// The amount agrees with quantity and price, 2 × 500 = 1000, so working it out again after the
// restore would not alter the image that is compared byte for byte.
TDocument LeftDocument() {
    TDocument doc;
    doc.ClearDocument();
    doc.Doc.Head.Atena1 = Sj("株式会社　山田商店");
    TLineRec& line = doc.Doc.Lines[0];
    line.Hinmei = Sj("用紙");
    line.Suryo = 2;
    line.Tanka = 500;
    line.Kingaku = 1000;
    return doc;
}

// A change made on the address page, as its field shows it.
void ChangeAddressee(TfmMain& main, const char* utf8) {
    // The document is changed directly and the field is then refreshed from it. Without the second
    // step the field would keep the old text, and a later commit of the page could write that
    // back.
    main.State().Document.Doc.Head.Atena1 = Sj(utf8);
    main.Address()->ShowHeader();
}

// Saves into the first slot of the data directory with the comment given.
void SaveIntoFirstSlot(TfmMain& main, const std::function<void()>& save) {
    // The handler has to be in place before save() runs, because save() opens the slot dialog and
    // does not come back until it is closed. Row 0 is the slot stored as SAVE001.DAT.
    OnNextDialog<TfmFSel>([](TfmFSel& dialog) {
        Find<QListWidget>(&dialog, "ListBox")->setCurrentRow(0);
        QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
    });
    save();
    QApplication::setActiveWindow(&main);
}

} // namespace

// Tests that leave a change unsaved close the window with a scripted No. Without that answer the
// question on closing would have nobody to reply to it.
class RecoveryTest final : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void startOffersTheUnsavedDocument_data();
    void startOffersTheUnsavedDocument();
    void keptEveryTwoMinutesOnlyWhenChanged();
    void endingWithoutAnswersKeepsTheTypedFields();
    void keptDocumentGoesOnceSavedOrGivenUp_data();
    void keptDocumentGoesOnceSavedOrGivenUp();
    void sessionEndAsksTheChangeQuestion_data();
    void sessionEndAsksTheChangeQuestion();

  private:
    QString m_data;
};

void RecoveryTest::init() {
    ResetHome();
    // A file left over from an earlier run would make StartMain ask the restore question, which
    // most tests here have no answer for. cleanup removes it again for the same reason.
    QFile::remove(RecoveryFile());
    m_data = HomeDir() + QStringLiteral("/shop");
    QDir().mkpath(m_data);
    // Written before any window exists, so that StartMain finds the company name and the data
    // directory already set.
    TIniFile ini(SettingsFilePath());
    ini.WriteString("Option", "Meisyo", Sj("株式会社　ケストリン商会"));
    ini.WriteString("Option", "Drive", m_data.toStdString());
}

void RecoveryTest::cleanup() {
    QDir(m_data).removeRecursively();
    QFile::remove(RecoveryFile());
}

void RecoveryTest::startOffersTheUnsavedDocument_data() {
    QTest::addColumn<bool>("restore");
    QTest::newRow("Yes: restored as changed") << true;
    QTest::newRow("No: removed") << false;
}

void RecoveryTest::startOffersTheUnsavedDocument() {
    QFETCH(bool, restore);
    const QByteArray left = ImageOf(LeftDocument());
    // Nothing has run in this home yet, so the directory of the recovery file may still be
    // missing.
    QVERIFY(QDir().mkpath(QFileInfo(RecoveryFile()).path()));
    {
        // The inner block closes the file, so its bytes are on disk before the program starts and
        // reads them.
        QFile file(RecoveryFile());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(left);
    }
    // Declared outside the block below because the window is used long after the script for the
    // start has gone.
    std::unique_ptr<TfmMain> main;
    {
        // The question comes up inside StartMain, so its answer must be ready before that call.
        ScriptedDialogs dialogs({Answer(restore ? ModalResult::Yes : ModalResult::No)});
        main = StartMain();
        QVERIFY(main);
        QCOMPARE(dialogs.AskedTexts(), QStringList{kRestoreQuestion});
        QCOMPARE(dialogs.Asked()[0].icon, MsgIcon::Confirmation);
        QCOMPARE(dialogs.Asked()[0].buttons, MsgButtons::YesNo);
    }
    // After No the document is a blank one that counts as unchanged, so the window closes on an
    // empty script.
    if (!restore) {
        QVERIFY(!QFile::exists(RecoveryFile()));
        QVERIFY(!main->State().Document.IsChanged());
        QCOMPARE(Text(*main, "Atena1"), QString());
        ScriptedDialogs nothingAsked;
        QVERIFY(main->close());
        return;
    }
    QCOMPARE(Text(*main, "Atena1"), QStringLiteral("株式会社　山田商店"));
    QCOMPARE(Text(*main, "Hinmei1"), QStringLiteral("用紙"));
    QCOMPARE(main->windowTitle(), QStringLiteral("Norda")); // in no slot
    QVERIFY(!main->Action("OverWrite")->isEnabled());
    // The restored document gives back exactly the bytes that were left, so nothing was lost or
    // worked out differently on the way in.
    QCOMPARE(ImageOf(main->State().Document), left);
    QVERIFY(QFile::exists(RecoveryFile())); // until saved or given up
    // A restored document counts as changed even though the user has typed nothing, so closing
    // asks. No gives it up, and only then does the file go.
    ScriptedDialogs answers({Answer(ModalResult::No)});
    QVERIFY(main->close());
    QCOMPARE(answers.AskedTexts(), QStringList{kChangeQuestion});
    QVERIFY(!QFile::exists(RecoveryFile()));
}

void RecoveryTest::keptEveryTwoMinutesOnlyWhenChanged() {
    auto main = StartMain();
    QVERIFY(main);
    // Found by its object name; renaming the timer in the main window breaks this test.
    auto* timer = main->findChild<QTimer*>(QStringLiteral("RecoveryTimer"));
    QVERIFY(timer);
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 2 * 60 * 1000);

    // Called directly, as the timer would do it, to check the rule for writing apart from the
    // timing.
    main->KeepRecovery();
    QVERIFY(!QFile::exists(RecoveryFile())); // nothing unsaved

    ChangeAddressee(*main, "山田");
    main->KeepRecovery();
    QCOMPARE(Kept(), ImageOf(main->State().Document));
    // A second write of the same bytes could not be seen in the file itself. The recorded file
    // steps show it instead: a "rename" would mean the file had been replaced again.
    const std::vector<std::string> again = RecordSteps([&] { main->KeepRecovery(); });
    QCOMPARE(std::count(again.begin(), again.end(), "rename"), 0); // not changed since

    ChangeAddressee(*main, "鈴木");
    // With 1 ms the timer fires as soon as the event loop runs. QTRY_COMPARE runs that loop and
    // reads the file again until it matches or the time is up, so this part proves that the timer
    // itself leads to a write.
    timer->setInterval(1); // the two minutes, without the wait
    QTRY_COMPARE(Kept(), ImageOf(main->State().Document));
    // Put back so that the timer does not keep firing while the window closes.
    timer->setInterval(2 * 60 * 1000);
    ScriptedDialogs answers({Answer(ModalResult::No)});
    QVERIFY(main->close());
}

// The program ends on its own (a signal): the fields are committed, and a
// field the user would be asked about gives no box that nobody can answer.
void RecoveryTest::endingWithoutAnswersKeepsTheTypedFields() {
    auto main = StartMain();
    QVERIFY(main);
    // Only typed, with no commit by the test: the text can reach the recovery file only if
    // KeepUnsavedWorkAtEnd commits the fields.
    TypeText(Field(*main, "Atena1"), QStringLiteral("有限会社　鈴木"));
    // No numbers: committed, one asks "is no integer", the other stops the commit.
    Field(*main, "Suryo1")->SetBytes("1x");
    Field(*main, "Tanka1")->SetBytes("1-2");
    {
        ScriptedDialogs nothingAsked;
        main->KeepUnsavedWorkAtEnd();
        QVERIFY(nothingAsked.Asked().empty());
    }
    // The file is first parsed on its own, to show that it can be read and holds the typed name,
    // and then compared with the document in memory. The name must survive although a bad number
    // stops the commit.
    TDocument kept;
    kept.ClearDocument();
    QCOMPARE(datafile::ParseImage(Kept().toStdString(), kept).status, datafile::ReadStatus::Ok);
    QCOMPARE(kept.Doc.Head.Atena1.str(), Sj("有限会社　鈴木"));
    QCOMPARE(Kept(), ImageOf(main->State().Document));
    // Valid numbers again, so that closing asks the change question alone; the script below has
    // just one answer.
    Field(*main, "Suryo1")->SetBytes("12");
    Field(*main, "Tanka1")->SetBytes("5");
    ScriptedDialogs answers({Answer(ModalResult::No)});
    QVERIFY(main->close());
}

void RecoveryTest::keptDocumentGoesOnceSavedOrGivenUp_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("saved") << QStringLiteral("save");
    QTest::newRow("new document, changes given up") << QStringLiteral("new");
    QTest::newRow("closed, changes given up") << QStringLiteral("close");
}

void RecoveryTest::keptDocumentGoesOnceSavedOrGivenUp() {
    QFETCH(QString, how);
    auto main = StartMain();
    QVERIFY(main);
    ChangeAddressee(*main, "山田");
    main->KeepRecovery();
    QVERIFY(QFile::exists(RecoveryFile()));
    // Saving asks for the slot's comment, which the script types, and for the slot itself, which
    // SaveIntoFirstSlot picks.
    if (how == QLatin1String("save")) {
        ScriptedDialogs comment({Typed(QStringLiteral("見積"))});
        SaveIntoFirstSlot(*main, [&] { main->Action("SaveFile")->trigger(); });
        QVERIFY(QFile::exists(m_data + QStringLiteral("/SAVE001.DAT")));
    } else if (how == QLatin1String("new")) {
        ScriptedDialogs answers({Answer(ModalResult::No)});
        main->Action("NewFile")->trigger();
        QCOMPARE(answers.AskedTexts(), QStringList{kChangeQuestion});
    } else {
        ScriptedDialogs answers({Answer(ModalResult::No)});
        QVERIFY(main->close());
    }
    QVERIFY(!QFile::exists(RecoveryFile()));
    // The window is closed in this case. The other two go on to check that a further KeepRecovery
    // does not bring the file back.
    if (how == QLatin1String("close"))
        return;
    main->KeepRecovery(); // nothing left unsaved
    QVERIFY(!QFile::exists(RecoveryFile()));
}

void RecoveryTest::sessionEndAsksTheChangeQuestion_data() {
    QTest::addColumn<bool>("mayAsk");
    // Carried as an int, which needs no metatype declaration. With mayAsk false the value is never
    // put in the script.
    QTest::addColumn<int>("answer"); // a ModalResult
    QTest::addColumn<bool>("ends");
    QTest::addColumn<bool>("kept"); // the recovery file afterwards
    QTest::newRow("no interaction: kept") << false << int(ModalResult::None) << true << true;
    QTest::newRow("Cancel: the end cancelled") << true << int(ModalResult::Cancel) << false << true;
    QTest::newRow("No: given up") << true << int(ModalResult::No) << true << false;
    QTest::newRow("Yes: saved") << true << int(ModalResult::Yes) << true << false;
}

void RecoveryTest::sessionEndAsksTheChangeQuestion() {
    QFETCH(bool, mayAsk);
    QFETCH(int, answer);
    QFETCH(bool, ends);
    QFETCH(bool, kept);
    auto main = StartMain();
    QVERIFY(main);
    // In the row without interaction the name stays in the field alone, so CommitSessionData has
    // to commit it before keeping the file. The checks under "kept" show that it did.
    TypeText(Field(*main, "Atena1"), QStringLiteral("山田")); // typed, not yet committed
    if (mayAsk) { // committed and kept before the session ends
        main->Address()->ReadHeader();
        main->KeepRecovery();
        QVERIFY(QFile::exists(RecoveryFile()));
    }
    bool ended = false;
    {
        // The answers are used in order: first the one to the change question, then, for Yes, the
        // comment for the slot. With mayAsk false the script stays empty.
        std::deque<ScriptedAnswer> script;
        if (mayAsk)
            script.push_back(Answer(static_cast<ModalResult>(answer)));
        if (static_cast<ModalResult>(answer) == ModalResult::Yes)
            script.push_back(Typed(QStringLiteral("終了前")));
        ScriptedDialogs dialogs(script);
        // Only Yes opens the slot dialog, so only then is a handler registered for it.
        if (static_cast<ModalResult>(answer) == ModalResult::Yes)
            SaveIntoFirstSlot(*main, [&] { ended = main->CommitSessionData(mayAsk); });
        else
            ended = main->CommitSessionData(mayAsk);
        // Just the first question is compared, since Yes brings a second one for the comment.
        // Without interaction the list must be empty.
        QCOMPARE(dialogs.AskedTexts().mid(0, 1),
                 mayAsk ? QStringList{kChangeQuestion} : QStringList{});
    }
    QCOMPARE(ended, ends);
    QCOMPARE(QFile::exists(RecoveryFile()), kept);
    if (kept) {
        QCOMPARE(Kept(), ImageOf(main->State().Document));
        QCOMPARE(main->State().Document.Doc.Head.Atena1.str(), Sj("山田"));
    }
    // Saved or given up, the window closes without another question.
    ScriptedDialogs closing(std::deque<ScriptedAnswer>(kept ? 1 : 0, Answer(ModalResult::No)));
    // Where the file was kept, after Cancel or without interaction, the document is still unsaved,
    // and the script holds one No for the change question.
    QVERIFY(main->close());
}

KESTRIN_WIDGET_TEST_MAIN(RecoveryTest)
#include "RecoveryTest.moc"

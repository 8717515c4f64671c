// 発行済み書類's 検証 and 期間を書き出す over the Issued folder: a changed copy
// is named in the check's message, a clean archive says so, and a period is
// written with its rows, copies and report into the folder chosen.
#include "IssuedRow.h"
#include "TestFiles.h"
#include "WidgetTestSupport.h"

#include "app/commands/HikaeCommand.h"
#include "core/files/IssuedCopies.h"
#include "core/platform/Cp932.h"
#include "core/store/IssuedFolderStore.h"
#include "ui/files/Hikae.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace kestrintest;

namespace {

// Two documents, November's and December's; their copies' names.
std::vector<std::string> IssueTwo(IIssueStore& store) {
    std::vector<std::string> copies;
    for (const char* at : {"2026-11-30 09:00:00", "2026-12-01 09:00:00"}) {
        // Character 6 of the time is the month's second digit, so the documents are numbered A-1
        // for 2026-11-30 and A-2 for 2026-12-01.
        TIssueRow row = SampleIssuedRow(std::string("A-") + at[6]);
        row.IssuedAt = at;
        // The issue time goes into the bytes, so the two copies differ and an exported copy can be
        // traced to its own document.
        copies.push_back(store.Append(row, std::string("%PDF-1.4 ") + at).copyFile);
    }
    return copies;
}

// Opens the list over `window`, clicks its button `name` and closes it.
void PressInTheList(IIssueStore& store, QWidget& window, const char* name) {
    // This must be queued before ShowIssuedDocuments, which returns after the list has closed; the
    // timer fires inside the list's own event loop, when it is the active modal widget.
    QTimer::singleShot(0, [&store, name] {
        auto* dialog = qobject_cast<TfmHikae*>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
        QVERIFY(button);
        button->click();
        // The click returns once the dialogs it raised are answered; the list is still open then
        // and has to be closed for ShowIssuedDocuments to return.
        dialog->reject();
    });
    ShowIssuedDocuments(store, window);
}

ScriptedAnswer Typed(const char* text) {
    ScriptedAnswer answer;
    answer.text = Sj(text);
    return answer;
}

ScriptedAnswer Chosen(const std::string& folder) {
    ScriptedAnswer answer;
    answer.path = QString::fromStdString(folder);
    return answer;
}

} // namespace

class ArchiveWindowTest final : public QObject {
    Q_OBJECT

  private slots:
    void verifyTellsWhatItFound() {
        TempDir data;
        TIssuedFolderStore store(data.Path());
        const std::vector<std::string> copies = IssueTwo(store);
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        {
            // The block ends this script before the second one starts, so each check counts its
            // own single message.
            ScriptedDialogs script({Answer(ModalResult::OK)});
            PressInTheList(store, window, "btnVerify");
            QCOMPARE(script.AskedTexts().size(), 1);
            QVERIFY2(script.AskedTexts()[0].contains(QStringLiteral("すべて発行したときのまま")),
                     qPrintable(script.AskedTexts()[0]));
        }
        // The copy changes on disk while its record stays as it was. It is December's, index 1, so
        // the message has to give 2026-12-01 09:00:00.
        WriteBytes(IssuedDir(data.Path()) + "/" + copies[1], "%PDF-1.4 changed");
        ScriptedDialogs script({Answer(ModalResult::OK)});
        PressInTheList(store, window, "btnVerify");
        QCOMPARE(script.AskedTexts().size(), 1);
        QVERIFY2(script.AskedTexts()[0].contains(QStringLiteral("2026-12-01 09:00:00")),
                 qPrintable(script.AskedTexts()[0]));
    }

    void aPeriodIsWrittenIntoTheFolderChosen() {
        TempDir data;
        TIssuedFolderStore store(data.Path());
        const std::vector<std::string> copies = IssueTwo(store);
        TempDir out;
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Month 13 is turned down with a message, the OK closes it, and the period is asked for
        // again. The second period, with a full-width tilde, is taken; then come the folder and
        // the closing message, five in all.
        ScriptedDialogs script({Typed("2026-13-01 2026-12-31"), Answer(ModalResult::OK),
                                Typed("2026-12-01 ～ 2026-12-31"), Chosen(out.Path()),
                                Answer(ModalResult::OK)});
        PressInTheList(store, window, "btnExportPeriod");
        QCOMPARE(script.AskedTexts().size(), 5);
        QVERIFY2(script.AskedTexts()[4].contains(QStringLiteral("に書き出しました")),
                 qPrintable(script.AskedTexts()[4]));
        // Of the two documents only December's falls between 2026-12-01 and 2026-12-31; November
        // 30 is a day too early, so one row is left.
        const TIssueLogRead log = ReadIssueLog(ReadBytes(out.File("issued.csv")));
        QCOMPARE(log.rows.size(), std::size_t{1});
        QCOMPARE(std::string(log.rows[0].CopyFile), copies[1]);
        QCOMPARE(ReadBytes(out.Path() + "/Issued/" + copies[1]),
                 std::string("%PDF-1.4 2026-12-01 09:00:00"));
        QVERIFY(ReadBytes(out.File("検証結果.txt")).find("すべての記録と控えが記録どおりです") !=
                std::string::npos);
    }
};

KESTRIN_WIDGET_TEST_MAIN(ArchiveWindowTest)
#include "ArchiveWindowTest.moc"

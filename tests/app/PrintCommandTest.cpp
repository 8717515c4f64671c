// The print command over a host of its own, without the main window: the
// options checked, the pages committed, then the print dialog of the kind
// over the host's window.
#include "AppDriver.h"
#include "TestFiles.h"
#include "WidgetTestSupport.h"

#include "app/commands/PrintCommand.h"
#include "app/commands/PrintCommandHost.h"
#include "core/session/MainState.h"
#include "core/store/AccountDatabase.h"
#include "core/store/IssuedFolderStore.h"
#include "ui/print/Inji.h"

#include <QApplication>
#include <QStatusBar>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace apptest;
using namespace kestrintest;

// Lets the data tables carry a PrintKind in a QVariant, as addColumn and QFETCH need. The macro
// has to stand at global scope, ahead of the first use of the type in a table.
Q_DECLARE_METATYPE(PrintKind)

namespace {

// Keeps a log of the calls the command makes, so a test can check their order as well as their
// number. Session, Issues and DialogParent leave no entry; an expected list must not name them.
class RecordingHost final : public PrintCommandHost {
  public:
    bool CheckOptionsForPrint() override {
        calls << QStringLiteral("check");
        return optionsReady;
    }
    void CommitPages() override { calls << QStringLiteral("commit"); }
    TMainState& Session() override { return state; }
    // Opens a store over the DataPath of the moment, so a test has to set state.DataPath before it
    // runs the command.
    std::unique_ptr<IIssueStore> Issues() override {
        return std::make_unique<TIssuedFolderStore>(state.DataPath);
    }
    // There is no account book here. The dialog must open all the same, which
    // dialogOfTheKindOpensOverTheHost checks with this null result.
    std::unique_ptr<TAccountBook> Ledger() override {
        calls << QStringLiteral("accounts");
        return nullptr;
    }
    QWidget* DialogParent() override { return &window; }
    void PlaceOver(QWidget* dialog) const override {
        calls << QStringLiteral("place");
        placed = dialog;
    }

    bool optionsReady = true;
    TMainState state;
    QWidget window;
    // Mutable because PlaceOver is const and still has to record its call and the dialog.
    mutable QStringList calls;
    // Compared by address only; the dialog it points to may be gone once the command has returned.
    mutable QWidget* placed = nullptr;
};

// Runs the command; true when it opened the print dialog, closed at once.
bool OpensDialog(RecordingHost& host, PrintKind kind) {
    // Shared with the timer's callback, which sets it while RunPrintCommand is still running.
    auto opened = std::make_shared<bool>(false);
    QTimer watch;
    watch.setInterval(10);
    // The dialog runs its own event loop inside RunPrintCommand, and the timer keeps firing there.
    // A tick with no modal widget, or with one of another class, gives a null cast and does
    // nothing. Once the dialog is up, reject() ends its loop and lets the command return.
    QObject::connect(&watch, &QTimer::timeout, [opened] {
        if (auto* dialog = qobject_cast<TfmInji*>(QApplication::activeModalWidget())) {
            *opened = true;
            dialog->reject();
        }
    });
    watch.start();
    RunPrintCommand(host, kind);
    return *opened;
}

} // namespace

class PrintCommandTest final : public QObject {
    Q_OBJECT

  private slots:
    void numberToMendOpensNoDialog() {
        RecordingHost host;
        host.optionsReady = false;
        // Goukei differs from the kind a fresh state holds, Mitsumori, so the check below would
        // show a PrnKind set too early. The exact call list also proves that the pages were not
        // committed.
        RunPrintCommand(host, PrintKind::Goukei);
        QCOMPARE(host.calls, QStringList{QStringLiteral("check")});
        QCOMPARE(host.state.PrnKind, PrintKind::Mitsumori);
        QVERIFY(!host.placed);
    }

    void dialogOfTheKindOpensOverTheHost_data() {
        QTest::addColumn<PrintKind>("kind");
        QTest::addColumn<QString>("status");
        QTest::newRow("estimate") << PrintKind::Mitsumori
                                  << QStringLiteral("見積明細書をプリンターに印字します。");
        QTest::newRow("total invoice")
            << PrintKind::Goukei << QStringLiteral("合計請求書をプリンターに印字します。");
    }

    void dialogOfTheKindOpensOverTheHost() {
        QFETCH(PrintKind, kind);
        QFETCH(QString, status);
        RecordingHost host;
        host.state.DataPath = HomeDir().toStdString() + "/Documents";
        QStringList callsShown;
        QWidget* parent = nullptr;
        QWidget* dialogShown = nullptr;
        QString statusShown;
        // Has to be registered before the command runs, since the command returns only after the
        // dialog has closed. What belongs to the dialog, its parent and status text, is copied
        // here while it still exists; afterwards only addresses are compared.
        OnNextDialog<TfmInji>([&](TfmInji& dialog) {
            callsShown = host.calls;
            parent = dialog.parentWidget();
            dialogShown = &dialog;
            statusShown = Find<QStatusBar>(&dialog, "StsBar")->currentMessage();
        });
        RunPrintCommand(host, kind);
        // This is the log as it stood with the dialog open, so the options were checked and the
        // pages committed before the user saw it.
        QCOMPARE(callsShown, (QStringList{"check", "commit", "accounts", "place"}));
        QCOMPARE(host.state.PrnKind, kind);
        QCOMPARE(parent, &host.window);
        QVERIFY(dialogShown);
        QCOMPARE(host.placed, dialogShown);
        QCOMPARE(statusShown, status);
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A number an issued document of the same kind has is named before the
    // dialog opens; No prints nothing, Yes goes on to the dialog.
    void aNumberAlreadyIssuedIsAskedAbout_data() {
        QTest::addColumn<PrintKind>("kind");
        QTest::addColumn<QString>("seiri");
        QTest::addColumn<bool>("asked");
        QTest::newRow("same kind, same number")
            << PrintKind::Seikyu << QStringLiteral("26-0002") << true;
        QTest::newRow("other kind") << PrintKind::Nouhin << QStringLiteral("26-0002") << false;
        QTest::newRow("other number") << PrintKind::Seikyu << QStringLiteral("26-0003") << false;
    }

    void aNumberAlreadyIssuedIsAskedAbout() {
        QFETCH(PrintKind, kind);
        QFETCH(QString, seiri);
        QFETCH(bool, asked);
        TempDir data;
        RecordingHost host;
        host.state.DataPath = data.Path();
        TIssueRow issued;
        issued.IssuedAt = "2026-12-20 10:29:24";
        issued.Kind = "請求明細書";
        issued.Seiri = "26-0002";
        issued.Simei = "北星商事";
        // Goes into the same directory that host.Issues() opens, which is how the command comes to
        // find the number. The kind is stored as the text 請求明細書, and only PrintKind::Seikyu is
        // expected to match it.
        TIssuedFolderStore(data.Path()).Append(issued, "%PDF-1.4");
        host.state.Document.Doc.Head.Seiri = seiri.toStdString();
        // For "same kind, same number", No gives one question and no dialog, and Yes gives one
        // question and the dialog. For the other two rows the script is empty and the dialog must
        // open in both passes. The script is made anew in the loop, so the count of questions
        // starts at zero for each answer.
        for (const ModalResult answer : {ModalResult::No, ModalResult::Yes}) {
            ScriptedDialogs script(asked ? std::deque<ScriptedAnswer>{Answer(answer)}
                                         : std::deque<ScriptedAnswer>{});
            const bool opened = OpensDialog(host, kind);
            QCOMPARE(script.Asked().size(), asked ? 1u : 0u);
            if (asked)
                QVERIFY(script.Asked()[0].text.find("26-0002") != std::string::npos);
            QCOMPARE(opened, !asked || answer == ModalResult::Yes);
        }
    }
};

KESTRIN_WIDGET_TEST_MAIN(PrintCommandTest)
#include "PrintCommandTest.moc"

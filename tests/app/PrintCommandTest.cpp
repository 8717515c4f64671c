// The print command over a host of its own, without the main window: the
// options checked, the pages committed, then the print dialog of the kind
// over the host's window.
#include "AppDriver.h"
#include "WidgetTestSupport.h"

#include "app/commands/PrintCommand.h"
#include "app/commands/PrintCommandHost.h"
#include "core/session/MainState.h"
#include "core/store/IssuedFolderStore.h"
#include "ui/print/Inji.h"

#include <QApplication>
#include <QStatusBar>
#include <QStringList>
#include <QTest>
#include <QWidget>

using namespace apptest;
using namespace kestrintest;

Q_DECLARE_METATYPE(PrintKind)

namespace {

class RecordingHost final : public PrintCommandHost {
  public:
    bool CheckOptionsForPrint() override {
        calls << QStringLiteral("check");
        return optionsReady;
    }
    void CommitPages() override { calls << QStringLiteral("commit"); }
    TMainState& Session() override { return state; }
    std::unique_ptr<IIssueStore> Issues() override {
        return std::make_unique<TIssuedFolderStore>(state.DataPath);
    }
    QWidget* DialogParent() override { return &window; }
    void PlaceOver(QWidget* dialog) const override {
        calls << QStringLiteral("place");
        placed = dialog;
    }

    bool optionsReady = true;
    TMainState state;
    QWidget window;
    mutable QStringList calls;
    mutable QWidget* placed = nullptr;
};

} // namespace

class PrintCommandTest final : public QObject {
    Q_OBJECT

  private slots:
    void numberToMendOpensNoDialog() {
        RecordingHost host;
        host.optionsReady = false;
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
        OnNextDialog<TfmInji>([&](TfmInji& dialog) {
            callsShown = host.calls;
            parent = dialog.parentWidget();
            dialogShown = &dialog;
            statusShown = Find<QStatusBar>(&dialog, "StsBar")->currentMessage();
        });
        RunPrintCommand(host, kind);
        QCOMPARE(callsShown, (QStringList{"check", "commit", "place"}));
        QCOMPARE(host.state.PrnKind, kind);
        QCOMPARE(parent, &host.window);
        QVERIFY(dialogShown);
        QCOMPARE(host.placed, dialogShown);
        QCOMPARE(statusShown, status);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

KESTRIN_WIDGET_TEST_MAIN(PrintCommandTest)
#include "PrintCommandTest.moc"

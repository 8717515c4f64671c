// The print dialog while CUPS_SERVER names a print server that takes
// connections and never answers: the window does not wait for it. The
// printer list gives way to the PDF printer with a message naming the
// server; the set-up and the preview, which need the server, say so; a PDF
// is printed all the same. A frozen window would outlast the test's time.
#include "SilentServer.h"
#include "WidgetTestSupport.h"

#include "core/platform/Cp932.h"
#include "core/session/MainState.h"
#include "core/store/IssuedFolderStore.h"
#include "ui/print/Inji.h"
#include "ui/print/Printer.h"

#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTest>

using namespace kestrintest;

namespace {

TMainState EstimateState() {
    TMainState state;
    state.PrnKind = PrintKind::Mitsumori;
    state.Options.Info1 = Sj("自社情報1");
    state.DataPath = HomeDir().toStdString() + "/Documents";
    return state;
}

} // namespace

class SilentPrintServerTest final : public QObject {
    Q_OBJECT

  private:
    SilentServer m_server;

    QString ServerMessage() const {
        return QStringLiteral("印刷サービス (CUPS) のサーバー %1 が応答しません。")
            .arg(m_server.Address());
    }

  private slots:
    void initTestCase() {
        QVERIFY(m_server.Listening());
        // Before libcups first reads it.
        qputenv("CUPS_SERVER", m_server.Address().toLatin1());
    }

    void init() {
        ResetHome();
        ResetPrinter(nullptr);
        printersetup::SetHandler([](QPrinter&, QWidget*) {
            QTest::qFail("the printer set-up was opened", __FILE__, __LINE__);
            return false;
        });
    }
    void cleanup() { printersetup::SetHandler({}); }

    void theDialogOffersThePdfPrinterAndPrintsToIt() {
        TMainState state = EstimateState();
        TIssuedFolderStore issues(state.DataPath);
        TfmInji dialog(state, issues);
        {
            ScriptedDialogs script({Answer(ModalResult::OK)});
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            QCOMPARE(script.AskedTexts().size(), 1);
            QVERIFY2(script.AskedTexts()[0].startsWith(ServerMessage()),
                     qPrintable(script.AskedTexts()[0]));
        }
        QCOMPARE(Find<QLineEdit>(&dialog, "edPrinter")->text(), TPrinter::PdfName());

        const QString pdf = HomeDir() + QStringLiteral("/Documents/silent.pdf");
        {
            ScriptedDialogs script({ScriptedAnswer{ModalResult::OK, std::nullopt, pdf}});
            QTest::mouseClick(Find<QPushButton>(&dialog, "BitBtn1"), Qt::LeftButton);
        }
        QFile printed(pdf);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        QVERIFY(printed.readAll().startsWith("%PDF-"));
    }

    void setUpAndPreviewNameTheServerInsteadOfWaiting_data() {
        QTest::addColumn<QString>("button");
        QTest::newRow("set-up") << "Button1";
        QTest::newRow("preview") << "btnPreview";
    }
    void setUpAndPreviewNameTheServerInsteadOfWaiting() {
        QFETCH(QString, button);
        TMainState state = EstimateState();
        TIssuedFolderStore issues(state.DataPath);
        TfmInji dialog(state, issues);
        {
            ScriptedDialogs script({Answer(ModalResult::OK)});
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        }
        ScriptedDialogs script({Answer(ModalResult::OK)});
        QTest::mouseClick(Find<QPushButton>(&dialog, qPrintable(button)), Qt::LeftButton);
        QCOMPARE(script.AskedTexts().size(), 1);
        QVERIFY2(script.AskedTexts()[0].startsWith(ServerMessage()),
                 qPrintable(script.AskedTexts()[0]));
    }
};

KESTRIN_WIDGET_TEST_MAIN(SilentPrintServerTest)
#include "SilentPrintServerTest.moc"

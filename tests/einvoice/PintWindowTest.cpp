// 電子インボイス(JP PINT) from the window: the addresses asked (again while
// of the wrong form), the check's findings shown with nothing written, the
// file chosen and written as kestrin --pint writes it, and the menu items.
#include "PintHome.h"

#include "app/Main.h"
#include "core/session/MainState.h"
#include "ui/platform/QtText.h"
#include "ui/print/PintWindow.h"

#include <QAction>
#include <QFile>
#include <QTest>

using namespace kestrintest;

namespace {

const QString kBuyer = QStringLiteral("0188:3210987654321");

QString U(const char* utf8) {
    return QString::fromUtf8(utf8);
}

QString OutFile() {
    return HomeDir() + QStringLiteral("/Documents/out.xml");
}

QString ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

ScriptedAnswer SaveAs(const QString& path) {
    return ScriptedAnswer{ModalResult::OK, std::nullopt, path};
}

// The session of a window holding the case's document, its account worked out.
TMainState StateOf(const PintCase& c) {
    TMainState state;
    state.Document = c.document;
    state.Options = c.options;
    state.Run = c.run;
    return state;
}

TMainState MixedState() {
    PintCase c = BaseCase("mixed");
    c.document = pinthome::MixedDocument();
    Recalc(c);
    return StateOf(c);
}

const QString kBuyerQuery = U("買い手の電子アドレス (SCHEME:ID、例 0188:1234567890123)");

} // namespace

class PintWindowTest final : public QObject {
    Q_OBJECT

  private slots:
    void init() {
        ResetHome();
        QFile::remove(OutFile());
    }

    void writesTheInvoiceIntoTheFileChosen() {
        const TMainState state = MixedState();
        ScriptedDialogs script({Typed(kBuyer), SaveAs(OutFile()), Answer(ModalResult::OK)});
        WritePintFromWindow(state, PrintKind::Seikyu, nullptr);
        QCOMPARE(script.AskedTexts(),
                 (QStringList{U("電子インボイス(JP PINT)"), U("電子インボイス(JP PINT)"),
                              U("電子インボイスを書き出しました。\r") + OutFile()}));
        // The file dialog starts in the documents folder with the kind and number.
        QCOMPARE(script.Asked()[1].start, HomeDir() + U("/Documents/請求明細書_B-77.xml"));
        const QString xml = ReadAll(OutFile());
        for (const QString& part :
             {QStringLiteral("<cbc:CustomizationID>urn:peppol:pint:billing-1@jp-1<"),
              QStringLiteral("<cbc:EndpointID schemeID=\"0188\">3210987654321<"),
              QStringLiteral("<cbc:PayableAmount currencyID=\"JPY\">2823<")})
            QVERIFY2(xml.contains(part), qPrintable(part + QStringLiteral("\n") + xml));
    }

    // An address of another form is refused with a warning and asked again,
    // with what was typed; the seller's is asked without a registration number.
    void addressesAreAskedUntilOfTheirForm() {
        TMainState state = MixedState();
        state.Options.Company1.Tourokuno = "";
        ScriptedDialogs script({Typed(QStringLiteral("3210987654321")), Answer(ModalResult::OK),
                                Typed(kBuyer), Typed(QStringLiteral("0188:1234567890123")),
                                SaveAs(OutFile()), Answer(ModalResult::OK)});
        WritePintFromWindow(state, PrintKind::Goukei, nullptr);
        const QStringList asked = script.AskedTexts();
        QCOMPARE(asked.size(), 6);
        QCOMPARE(asked[1], U("買い手の電子アドレスは SCHEME:ID (SCHEME は4桁の数字) の形で入力して"
                             "下さい。"));
        QCOMPARE(ToQt(script.Asked()[2].text), U("電子インボイス(JP PINT)"));
        QVERIFY(ReadAll(OutFile()).contains(U("urn:peppol:pint:nontaxinvoice-1@jp-1")));
    }

    void cancelWritesNothing_data() {
        QTest::addColumn<int>("answers");
        QTest::newRow("the address") << 0;
        QTest::newRow("the file") << 1;
    }

    void cancelWritesNothing() {
        QFETCH(int, answers);
        const TMainState state = MixedState();
        std::deque<ScriptedAnswer> script{Typed(kBuyer)};
        script.resize(static_cast<std::size_t>(answers));
        script.push_back(ScriptedAnswer{ModalResult::Cancel, std::nullopt, std::nullopt});
        ScriptedDialogs dialogs(script);
        WritePintFromWindow(state, PrintKind::Seikyu, nullptr);
        QCOMPARE(dialogs.AskedTexts().size(), answers + 1);
        QVERIFY(!QFile::exists(OutFile()));
    }

    // The check's findings in one message box; no file is asked for.
    void findingsOfTheCheckAreShownAndNothingWritten() {
        TMainState state = MixedState();
        state.Document.Doc.Head.Date_yy = "  ";
        state.Document.Doc.Head.Date_mm = "  ";
        state.Document.Doc.Head.Date_dd = "  ";
        ScriptedDialogs script({Typed(kBuyer), Answer(ModalResult::OK)});
        WritePintFromWindow(state, PrintKind::Seikyu, nullptr);
        const QStringList asked = script.AskedTexts();
        QCOMPARE(asked.size(), 2);
        QVERIFY2(asked[1].startsWith(U("電子インボイスを書き出せません。\r")),
                 qPrintable(asked[1]));
        QCOMPARE(script.Asked()[1].icon, MsgIcon::Warning);
        QVERIFY(!QFile::exists(OutFile()));
    }

    // A 内税 tax JP PINT cannot state is refused before anything is asked,
    // naming the ways out.
    void anUnstatableTaxIncludedTotalIsRefused() {
        TMainState state = StateOf(UnstatableUchizeiCase());
        ScriptedDialogs script({Answer(ModalResult::OK)});
        WritePintFromWindow(state, PrintKind::Seikyu, nullptr);
        const QStringList asked = script.AskedTexts();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(
            asked[0].startsWith(U("電子インボイスを書き出せません。\r10%対象の消費税額: 内税の")),
            qPrintable(asked[0]));
        QVERIFY2(asked[0].contains(U(kUchizeiWayOut)), qPrintable(asked[0]));
        QCOMPARE(script.Asked()[0].icon, MsgIcon::Warning);
        QVERIFY(!QFile::exists(OutFile()));
    }

    void aFileThatCannotBeWrittenIsNamed() {
        const TMainState state = MixedState();
        const QString blocked = HomeDir() + QStringLiteral("/Documents/none/out.xml");
        ScriptedDialogs script({Typed(kBuyer), SaveAs(blocked), Answer(ModalResult::OK)});
        WritePintFromWindow(state, PrintKind::Seikyu, nullptr);
        const QStringList asked = script.AskedTexts();
        QCOMPARE(asked.size(), 3);
        QVERIFY2(asked[2].contains(blocked), qPrintable(asked[2]));
        QCOMPARE(script.Asked()[2].icon, MsgIcon::Warning);
    }

    // The print menu's two items write what the window holds: a new
    // document has no date, which the check names; the new settings have no
    // registration number, so the seller's address is asked too.
    void menuItemsWriteTheWindowsDocument_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::newRow("detail slip") << "PintSei" << U("電子インボイス(JP PINT) 請求明細書(&E)...");
        QTest::newRow("total invoice")
            << "PintGou" << U("電子インボイス(JP PINT) 合計請求書(&J)...");
    }

    void menuItemsWriteTheWindowsDocument() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        const auto mainWindow = NewMainWindow();
        QAction* action = mainWindow->Action(name.toLatin1().constData());
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        ScriptedDialogs script(
            {Typed(kBuyer), Typed(QStringLiteral("0188:1234567890123")), Answer(ModalResult::OK)});
        action->trigger();
        const QStringList asked = script.AskedTexts();
        QCOMPARE(asked.size(), 3);
        QVERIFY2(asked[2].startsWith(U("電子インボイスを書き出せません。")), qPrintable(asked[2]));
        QVERIFY(!QFile::exists(OutFile()));
    }
};

KESTRIN_WIDGET_TEST_MAIN(PintWindowTest)
#include "PintWindowTest.moc"

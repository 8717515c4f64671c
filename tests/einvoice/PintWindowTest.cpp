// 電子インボイス(JP PINT) from the window: the addresses asked (again while
// of the wrong form), the check's findings shown with nothing written, the
// file chosen and written as kestrin --pint writes it, and the menu items.
#include "PintHome.h"

#include "app/Main.h"
#include "app/commands/MasterCommandHost.h"
#include "core/masters/DbMasterStore.h"
#include "core/session/MainState.h"
#include "core/store/IssuedFolderStore.h"
#include "core/usecases/InvoiceBuyer.h"
#include "ui/platform/QtText.h"
#include "ui/print/PintWindow.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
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

    TIssuedFolderStore m_issues{pinthome::DataDir().toStdString()};

  private slots:
    void init() {
        ResetHome();
        QFile::remove(OutFile());
        QDir(pinthome::DataDir()).removeRecursively();
        QDir().mkpath(pinthome::DataDir());
    }

    void writesTheInvoiceIntoTheFileChosen() {
        const TMainState state = MixedState();
        ScriptedDialogs script({Typed(kBuyer), SaveAs(OutFile()), Answer(ModalResult::OK)});
        WritePintFromWindow(state, PrintKind::Seikyu, nullptr, m_issues, nullptr);
        QCOMPARE(script.AskedTexts(),
                 (QStringList{U("電子インボイス(JP PINT)"), U("電子インボイス(JP PINT)"),
                              U("電子インボイスを書き出しました。\r") + OutFile()}));
        // The file dialog starts in the documents folder with the kind and number.
        QCOMPARE(script.Asked()[1].start, HomeDir() + U("/Documents/請求明細書_B-77.xml"));
        const QString xml = ReadAll(OutFile());
        for (const QString& part :
             {QStringLiteral("<cbc:CustomizationID>urn:peppol:pint:billing-1@jp-1<"),
              QStringLiteral("<cbc:EndpointID schemeID=\"0188\">3210987654321<"),
              QStringLiteral("<cbc:PayableAmount currencyID=\"JPY\">2822<")})
            QVERIFY2(xml.contains(part), qPrintable(part + QStringLiteral("\n") + xml));
    }

    // The file written is kept with the issued documents, its row naming it
    // with the figures of the print's row.
    void theWrittenFileIsKeptWithItsLogRow() {
        const TMainState state = MixedState();
        ScriptedDialogs script({Typed(kBuyer), SaveAs(OutFile()), Answer(ModalResult::OK)});
        WritePintFromWindow(state, PrintKind::Seikyu, nullptr, m_issues, nullptr);
        const TLoadedIssueLog loaded = m_issues.Query();
        QCOMPARE(loaded.message, std::string());
        QCOMPARE(loaded.log.rows.size(), std::size_t(1));
        const TIssueRowView& row = loaded.log.rows[0];
        QCOMPARE(QString::fromUtf8(row.Kind.data(), row.Kind.size()), U("請求明細書"));
        QCOMPARE(std::string(row.Form), std::string("JP PINT"));
        QCOMPARE(std::string(row.Seiri), std::string("B-77"));
        QCOMPARE(std::string(row.TaxIncluded), std::string("2822"));
        QCOMPARE(std::string(row.Qualified), std::string("1"));
        QCOMPARE(std::string(row.Tourokuno), std::string(kTourokuno));
        QVERIFY2(row.CopyFile.ends_with("_請求明細書_B-77.xml"), row.CopyFile.data());
        QCOMPARE(QString::fromStdString(m_issues.ReadCopy(row).value_or("")), ReadAll(OutFile()));
    }

    // A copy that cannot be kept is told in place of the plain notice; the
    // file stays written.
    void aCopyNotKeptIsTold() {
        QDir(pinthome::DataDir()).removeRecursively();
        const TMainState state = MixedState();
        ScriptedDialogs script({Typed(kBuyer), SaveAs(OutFile()), Answer(ModalResult::OK)});
        WritePintFromWindow(state, PrintKind::Seikyu, nullptr, m_issues, nullptr);
        const QStringList asked = script.AskedTexts();
        QCOMPARE(asked.size(), 3);
        QVERIFY2(asked[2].startsWith(
                     U("電子インボイスは書き出しましたが、控えの XML を保存できませんでした。")),
                 qPrintable(asked[2]));
        QCOMPARE(script.Asked()[2].icon, MsgIcon::Warning);
        QVERIFY(ReadAll(OutFile()).contains(U("urn:peppol:pint:billing-1@jp-1")));
    }

    // The buyer the customer list has: its address is not asked, an address
    // the list lacks is; the name is the list's either way.
    void buyerFromTheCustomerList_data() {
        QTest::addColumn<bool>("listedAddress");
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("with its address") << true << QString::fromLatin1(kMasterBuyerId);
        QTest::newRow("without one") << false << QStringLiteral("3210987654321");
    }

    void buyerFromTheCustomerList() {
        QFETCH(bool, listedAddress);
        QFETCH(QString, endpoint);
        PintCase c = MasterBuyerCase();
        const TMainState state = StateOf(c);
        TCustomer customer = MasterBuyer();
        if (!listedAddress)
            customer.EAddress.clear();
        const TPintParty listed = PintBuyerOf(customer);
        std::deque<ScriptedAnswer> answers{SaveAs(OutFile()), Answer(ModalResult::OK)};
        if (!listedAddress)
            answers.push_front(Typed(kBuyer));
        ScriptedDialogs script(answers);
        WritePintFromWindow(state, PrintKind::Seikyu, &listed, m_issues, nullptr);
        QCOMPARE(script.AskedTexts().size(), listedAddress ? 2 : 3);
        QCOMPARE(script.AskedTexts().last(), U("電子インボイスを書き出しました。\r") + OutFile());
        const QString xml = ReadAll(OutFile());
        for (const QString& part :
             {QStringLiteral("<cbc:EndpointID schemeID=\"0188\">") + endpoint + "<",
              U("<cbc:RegistrationName>株式会社ほしぞら商会<"),
              U("<cbc:StreetName>札幌市中央区大通西4-1<")})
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
        WritePintFromWindow(state, PrintKind::Goukei, nullptr, m_issues, nullptr);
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
        WritePintFromWindow(state, PrintKind::Seikyu, nullptr, m_issues, nullptr);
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
        WritePintFromWindow(state, PrintKind::Seikyu, nullptr, m_issues, nullptr);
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
        WritePintFromWindow(state, PrintKind::Seikyu, nullptr, m_issues, nullptr);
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
        WritePintFromWindow(state, PrintKind::Seikyu, nullptr, m_issues, nullptr);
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

    // The menu item looks the customer code typed on the address page up in
    // the program's database: the list's address is taken, only the seller's
    // is asked (the new settings have no registration number).
    void menuItemTakesTheBuyerFromTheCustomerList() {
        const auto mainWindow = NewMainWindow();
        TfmMain& main = *mainWindow;
        QVERIFY(QDir().mkpath(QString::fromStdString(main.State().DataPath)));
        TCustomer customer = MasterBuyer();
        QCOMPARE(TDbCustomerStore(static_cast<MasterCommandHost&>(main).Database()).Add(customer),
                 MasterSave::Saved);
        main.findChild<QLineEdit*>("K_code")->setText(QStringLiteral("K042"));
        ScriptedDialogs script(
            {Typed(QStringLiteral("0188:1234567890123")), Answer(ModalResult::OK)});
        main.Action("PintSei")->trigger();
        const QStringList asked = script.AskedTexts();
        QCOMPARE(asked.size(), 2);
        QVERIFY2(asked[1].startsWith(U("電子インボイスを書き出せません。")), qPrintable(asked[1]));
        QVERIFY2(!asked[1].contains(U("買い手")), qPrintable(asked[1]));
    }
};

KESTRIN_WIDGET_TEST_MAIN(PintWindowTest)
#include "PintWindowTest.moc"

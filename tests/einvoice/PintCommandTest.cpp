// kestrin --pint SLOT KIND FILE, run as its own process in a private home:
// what it writes, and each way it refuses, with its message and exit status
// and without touching FILE.
#include "KestrinProcess.h"
#include "PintHome.h"

#include "core/store/IssuedFolderStore.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace kestrintest;

namespace {

// In the SCHEME:ID form of the option; the XML carries the two halves apart, as schemeID and as
// the element's text.
const QString kBuyer = QStringLiteral("0188:3210987654321");

// A file that cannot be opened reads as empty, so the tests that expect no file ask
// QFile::exists() instead.
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The commands name out.xml without a folder, so these tests rely on the process running with the
// home as its working directory.
QString OutFile() {
    return HomeDir() + QStringLiteral("/out.xml");
}

} // namespace

// A test prepares the data directory, runs the program to its end with RunKestrin() and then looks
// at its standard error, exit status and out.xml. Three statuses mark the failures: 1 for a
// refused or unwritable invoice, 2 for bad arguments, 3 for an invoice written without its kept
// copy. Qt Test pairs a slot with the one of the same name ending in _data and runs it once for
// each row.
class PintCommandTest final : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test calls this before each test and each data row. Removing the data directory also
    // removes the documents issued by an earlier run, which the count of log rows depends on. The
    // settings and slot 001 are written last, after the clearing; a test that needs other data
    // overwrites them.
    void init() {
        ResetHome();
        QDir(pinthome::DataDir()).removeRecursively();
        QFile::remove(OutFile());
        pinthome::WriteSettings("T7123456789012");
        pinthome::WriteSlot("001", pinthome::MixedDocument());
    }

    // The kind decides where the period starts: the detail slip covers 20 January alone, the total
    // invoice the month from 21 December.
    void writesTheInvoiceOfEachKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("start");
        QTest::newRow("detail slip") << "seikyu"
                                     << "2026-01-20";
        QTest::newRow("total invoice") << "goukei"
                                       << "2025-12-21";
    }

    void writesTheInvoiceOfEachKind() {
        QFETCH(QString, kind);
        QFETCH(QString, start);
        const Outcome run = RunKestrin({"--pint", "001", kind, "out.xml", "--buyer", kBuyer});
        // Standard error is compared before the exit status, since QCOMPARE leaves the test at the
        // first mismatch and the message says more than the number.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        const QString xml = QString::fromUtf8(ReadAll(OutFile()));
        // No --seller is passed: the seller's endpoint under scheme 0221 is the registration
        // number from the settings. The amount due is 1,093 + 109 + 1,500 + 120 = 2,822.
        for (const QString& part :
             {QStringLiteral("<cbc:CustomizationID>urn:peppol:pint:billing-1@jp-1<"),
              QStringLiteral("<cbc:InvoiceTypeCode>380<"),
              QStringLiteral("<cbc:StartDate>") + start + QStringLiteral("<"),
              QStringLiteral("<cbc:EndpointID schemeID=\"0188\">3210987654321<"),
              QStringLiteral("<cbc:EndpointID schemeID=\"0221\">T7123456789012<"),
              QStringLiteral("<cbc:RegistrationName>喫茶ほしぞら<"),
              // The adjustment takes 7 off the standard rate: 10 % of 1,093 is
              // 109; 8 % of 1,500 is 120.
              QStringLiteral("<cbc:PayableAmount currencyID=\"JPY\">2822<")})
            QVERIFY2(xml.contains(part), qPrintable(part + QStringLiteral("\n") + xml));
    }

    void withoutRegistrationNumberItIsTheNonTaxInvoice() {
        // Without a registration number there is nothing to derive the seller's address from, so
        // --seller has to supply it.
        pinthome::WriteSettings("");
        const Outcome run = RunKestrin({"--pint", "001", "seikyu", "out.xml", "--buyer", kBuyer,
                                        "--seller", "0188:1234567890123"});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        const QString xml = QString::fromUtf8(ReadAll(OutFile()));
        QVERIFY(xml.contains(QStringLiteral("urn:peppol:pint:nontaxinvoice-1@jp-1")));
        QVERIFY(xml.contains(QStringLiteral("<cbc:InvoiceTypeCode>480<")));
        // Neither party may carry a tax registration, so the element must be absent from the whole
        // file.
        QVERIFY(!xml.contains(QStringLiteral("PartyTaxScheme")));
    }

    // FILE written, its XML is kept with the issued documents and its row
    // names it; a copy that cannot be kept leaves FILE and exits 3, as
    // --pdf does.
    void theWrittenFileIsKeptWithItsLogRow() {
        const Outcome run = RunKestrin({"--pint", "001", "goukei", "out.xml", "--buyer", kBuyer});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        // The store is opened in this process after the command has ended, so it sees what was
        // really left on disk.
        TIssuedFolderStore store(pinthome::DataDir().toStdString());
        const TLoadedIssueLog loaded = store.Query();
        QCOMPARE(loaded.log.rows.size(), std::size_t(1));
        // The row is a reference into loaded, which has to outlive it.
        const TIssueRowView& row = loaded.log.rows[0];
        QCOMPARE(QString::fromUtf8(row.Kind.data(), row.Kind.size()),
                 QString::fromUtf8("合計請求書"));
        QCOMPARE(std::string(row.Form), std::string("JP PINT"));
        QCOMPARE(std::string(row.Slot), std::string("001"));
        QCOMPARE(std::string(row.Qualified), std::string("1"));
        QCOMPARE(std::string(row.Company), std::string("1"));
        QCOMPARE(std::string(row.Tourokuno), std::string("T7123456789012"));
        QVERIFY2(row.CopyFile.ends_with(".xml"), row.CopyFile.data());
        // The kept copy must equal FILE byte for byte, not merely hold the same invoice.
        QCOMPARE(QByteArray::fromStdString(store.ReadCopy(row).value_or("")), ReadAll(OutFile()));
    }

    void aCopyNotKeptExitsWith3() {
        // A plain file under the folder's name makes creating the folder fail, whatever rights the
        // user running the test has.
        QFile blocking(pinthome::DataDir() + QStringLiteral("/Issued"));
        QVERIFY(blocking.open(QIODevice::WriteOnly)); // a file where the folder belongs
        blocking.close();
        const Outcome run = RunKestrin({"--pint", "001", "seikyu", "out.xml", "--buyer", kBuyer});
        QCOMPARE(run.exitCode, 3);
        QVERIFY2(
            run.err.startsWith(QStringLiteral(
                "kestrin: 電子インボイスは書き出しましたが、控えの XML を保存できませんでした。")),
            qPrintable(run.err));
        // Status 3 still means that FILE is complete, so its content is checked as after a
        // success.
        QVERIFY(ReadAll(OutFile()).contains("urn:peppol:pint:billing-1@jp-1"));
    }

    // The document's customer in the data directory's customer list gives
    // the buyer and its address: no --buyer is needed, and one given stands
    // for the list's.
    void buyerFromTheCustomerList_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("endpoint");
        QTest::newRow("from the list") << QStringList() << QString::fromLatin1(kMasterBuyerId);
        QTest::newRow("given") << QStringList{"--buyer", kBuyer} << QStringLiteral("3210987654321");
    }

    // init() writes slot 001 alone, so slot 003 has to come from ListCustomer(). In both rows the
    // name, building and postal code must be the list's: --buyer replaces the electronic address
    // and leaves the rest of the buyer alone.
    void buyerFromTheCustomerList() {
        QFETCH(QStringList, options);
        QFETCH(QString, endpoint);
        pinthome::ListCustomer(MasterBuyer());
        const Outcome run = RunKestrin(QStringList{"--pint", "003", "seikyu", "out.xml"} + options);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        const QString xml = QString::fromUtf8(ReadAll(OutFile()));
        for (const QString& part :
             {QStringLiteral("<cbc:EndpointID schemeID=\"0188\">") + endpoint + "<",
              QString::fromUtf8("<cbc:RegistrationName>株式会社ほしぞら商会<"),
              QString::fromUtf8("<cbc:AdditionalStreetName>ほしぞらビル2階<"),
              QStringLiteral("<cbc:PostalZone>060-0042<")})
            QVERIFY2(xml.contains(part), qPrintable(part + QStringLiteral("\n") + xml));
    }

    // A customer the list holds without an address is still refused by name.
    void aListedCustomerWithoutAddressNamesBuyer() {
        // Only the electronic address is emptied, so the customer is still found and the refusal
        // can be put down to the missing address.
        TCustomer customer = MasterBuyer();
        customer.EAddress.clear();
        pinthome::ListCustomer(customer);
        const Outcome run = RunKestrin({"--pint", "003", "seikyu", "out.xml"});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("--buyer SCHEME:ID で指定して下さい")),
                 qPrintable(run.err));
        QVERIFY(!QFile::exists(OutFile()));
    }

    // Each row has a single mistake in an otherwise usable command, and the message is the start
    // of the complaint after "kestrin: ". Too few arguments and an option without its value are
    // both answered with the usage line.
    void badArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::newRow("too few") << QStringList{"--pint", "001", "seikyu"}
                                 << "--pint SLOT KIND FILE";
        QTest::newRow("slot") << QStringList{"--pint", "1", "seikyu", "out.xml"} << "SLOT は";
        QTest::newRow("kind") << QStringList{"--pint", "001", "nouhin", "out.xml"}
                              << "KIND は seikyu (請求明細書) か goukei";
        QTest::newRow("buyer form")
            << QStringList{"--pint", "001", "seikyu", "out.xml", "--buyer", "3210987654321"}
            << "--buyer は SCHEME:ID";
        QTest::newRow("unknown option")
            << QStringList{"--pint", "001", "seikyu", "out.xml", "--buyr", kBuyer}
            << "使えない引数です: --buyr";
        QTest::newRow("option without value")
            << QStringList{"--pint", "001", "seikyu", "out.xml", "--buyer"} << "--pint SLOT KIND";
        QTest::newRow("tax value")
            << QStringList{"--pint", "001", "seikyu", "out.xml", "--tax", "8"} << "--tax は incl";
        QTest::newRow("company value")
            << QStringList{"--pint", "001", "seikyu", "out.xml", "--company", "two"}
            << "--company は 1 (自社情報1) か 2";
    }

    // The order of choice is --company, then the set stored under [Print2], then the first set.
    // The first row has a second set in the settings as well, which shows that its mere presence
    // does not select it.
    void sellerIsTheCompanySetGivenElseThatOfTheLastPrint_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("seller");
        QTest::newRow("first set") << QStringList{} << QByteArray() << "北星工業株式会社";
        QTest::newRow("second set given")
            << QStringList{"--company", "2", "--tax", "excl"} << QByteArray() << "北星 大阪支店";
        QTest::newRow("second set stored")
            << QStringList{} << QByteArray("[Print2]\r\nCompany=2\r\n") << "北星 大阪支店";
    }

    void sellerIsTheCompanySetGivenElseThatOfTheLastPrint() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, stored);
        QFETCH(QString, seller);
        // Appending keeps the first set that init() wrote. The name goes in as CP932, and stored
        // comes last because it opens a section of its own, which would take over any [Option2]
        // keys after it. Both sets have the same registration number, so the name alone tells them
        // apart; without a number the second set would lack a seller address and be refused.
        QFile ini(SettingsFile());
        QVERIFY(ini.open(QIODevice::Append));
        ini.write("[Option2]\r\nMeisyo=" + QByteArray::fromStdString(Sj("北星 大阪支店")) +
                  "\r\nTourokuno=T7123456789012\r\n" + stored);
        // Closing flushes the text to disk before the other process reads it.
        ini.close();
        const Outcome run = RunKestrin(
            QStringList{"--pint", "001", "goukei", "out.xml", "--buyer", kBuyer} + options);
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        const QString xml = QString::fromUtf8(ReadAll(OutFile()));
        QVERIFY2(xml.contains(QStringLiteral("<cbc:RegistrationName>") + seller + QLatin1Char('<')),
                 qPrintable(xml));
    }

    void badArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        const Outcome run = RunKestrin(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.err.startsWith(QStringLiteral("kestrin: ") + message), qPrintable(run.err));
        // Arguments are judged before FILE is touched, so a bad command must not leave even an
        // empty file behind.
        QVERIFY(!QFile::exists(OutFile()));
    }

    // What the check finds keeps FILE as it was, and names the field.
    void failuresKeepTheFile_data() {
        QTest::addColumn<QByteArray>("tourokuno");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("named");
        QTest::newRow("no buyer address") << QByteArray("T7123456789012") << QStringList()
                                          << "--buyer SCHEME:ID で指定して下さい";
        QTest::newRow("no seller address")
            << QByteArray() << QStringList{"--buyer", kBuyer} << "売り手の電子アドレス: ";
    }

    void failuresKeepTheFile() {
        QFETCH(QByteArray, tourokuno);
        QFETCH(QStringList, options);
        QFETCH(QString, named);
        pinthome::WriteSettings(tourokuno);
        // FILE exists beforehand with known bytes. A command that opened it for writing before the
        // check would truncate it, and the last comparison would find it empty.
        QFile old(OutFile());
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        const Outcome run = RunKestrin(QStringList{"--pint", "001", "seikyu", "out.xml"} + options);
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("kestrin: 電子インボイスを書き出せません。")),
                 qPrintable(run.err));
        QVERIFY2(run.err.contains(named), qPrintable(run.err));
        QCOMPARE(ReadAll(OutFile()), QByteArray("old"));
    }

    // A 内税 tax JP PINT cannot state: exit 1, the ways out named, no file.
    void anUnstatableTaxIncludedTotalIsRefused() {
        // Only the document is taken from the case, not its options, so the rounding that makes
        // ¥109 hold ¥9 must come from the settings init() wrote.
        pinthome::WriteSlot("003", UnstatableUchizeiCase().document);
        const Outcome run = RunKestrin({"--pint", "003", "seikyu", "out.xml", "--buyer", kBuyer});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(
            run.err.contains(QStringLiteral("\n10%対象の消費税額: 内税の合計 ¥109 に含まれる")),
            qPrintable(run.err));
        QVERIFY2(run.err.contains(QString::fromUtf8(kUchizeiWayOut)), qPrintable(run.err));
        QVERIFY(!QFile::exists(OutFile()));
    }

    void aDocumentWithoutDateIsRefused() {
        TDocument doc = pinthome::MixedDocument();
        // Month 13 gives no valid date. The period is derived from the same date, so one wrong
        // field has to bring two findings, each on a line of its own.
        doc.Doc.Head.Date_mm = "13";
        pinthome::WriteSlot("002", doc);
        const Outcome run = RunKestrin({"--pint", "002", "seikyu", "out.xml", "--buyer", kBuyer});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("\n日付: ")), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("\n請求期間: ")), qPrintable(run.err));
        QVERIFY(!QFile::exists(OutFile()));
    }

    void aFileThatCannotBeWrittenIsNamed() {
        // The document and the buyer are good, so the command gets as far as writing and fails on
        // the missing folder.
        const Outcome run =
            RunKestrin({"--pint", "001", "seikyu", "no-such-folder/out.xml", "--buyer", kBuyer});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("kestrin: ファイル ")), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("no-such-folder/out.xml に書き込めません。")),
                 qPrintable(run.err));
    }

    void noSettingsNoInvoice() {
        QFile::remove(SettingsFile());
        const Outcome run = RunKestrin({"--pint", "001", "seikyu", "out.xml", "--buyer", kBuyer});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("がありません。")), qPrintable(run.err));
        QVERIFY(!QFile::exists(OutFile()));
    }

    // Like --pdf, the command loads neither widgets nor the print system.
    void loadsNoPrintSystemAndNoWidgets() {
#ifdef KESTRIN_SANITIZED
        QSKIP("a sanitizer build links what its checks name; the plain build is checked");
#endif
        QProcessEnvironment env;
        // With LD_DEBUG=files the glibc loader reports the libraries it loads on standard error,
        // which is therefore not expected to be empty here.
        env.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("files"));
        QProcess process;
        StartKestrin(process, {"--pint", "001", "seikyu", "out.xml", "--buyer", kBuyer}, env);
        QVERIFY(process.waitForFinished(30000));
        // The run must succeed, because a library loaded late would be missed if the command
        // stopped early.
        QCOMPARE(process.exitCode(), 0);
        const QString loaded = QString::fromUtf8(process.readAllStandardError());
        // Finding Qt Core first proves that the trace was written; without it the absence of the
        // other libraries would prove nothing.
        QVERIFY2(loaded.contains(QStringLiteral("libQt6Core.so")), qPrintable(loaded.left(2000)));
        for (const char* library : {"libcups.so", "libQt6PrintSupport.so", "libQt6Widgets.so"})
            QVERIFY2(!loaded.contains(QLatin1String(library)), library);
    }

    void helpNamesTheCommand() {
        const Outcome run = RunKestrin({"--help"});
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains(QStringLiteral(
            "kestrin --pint SLOT KIND FILE [--buyer SCHEME:ID] [--seller SCHEME:ID]")));
    }
};

// The class has Q_OBJECT and lives in a .cpp file, so its moc output has to be included below it.
KESTRIN_WIDGET_TEST_MAIN(PintCommandTest)
#include "PintCommandTest.moc"

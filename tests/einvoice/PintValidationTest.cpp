// Every electronic invoice the program writes against the official rules,
// offline: the UBL 2.1 schema and the JP PINT 1.1.3 Schematron (shared PINT
// and Japanese rules) of the Standard Invoice or the Non-tax one, through
// validate-jp-pint in the validation folder (KESTRIN_VALIDATION_DIR).
#include "KestrinProcess.h"
#include "PintDocuments.h"
#include "PintHome.h"

#include "ui/einvoice/PintXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>

using namespace kestrintest;

namespace {

QString Validator() {
    return QStringLiteral(KESTRIN_VALIDATION_DIR "/validate-jp-pint");
}

// Why the rules cannot run here; empty when they can.
QString MissingPart() {
    if (!QFileInfo(Validator()).isExecutable())
        return QStringLiteral("no validation folder at " KESTRIN_VALIDATION_DIR);
    for (const char* program : {"java", "xmllint", "python3"})
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            return QStringLiteral("%1 is not installed").arg(QLatin1String(program));
    if (!QFile::exists(QStringLiteral("/usr/share/java/Saxon-HE.jar")))
        return QStringLiteral("Saxon-HE (libsaxonhe-java) is not installed");
    return {};
}

// "PASS", or the rules the file breaks.
QString Validate(const QString& file, bool billing) {
    QProcess process;
    process.start(Validator(),
                  {file, billing ? QStringLiteral("billing") : QStringLiteral("nontax")});
    if (!process.waitForFinished(120000))
        return QStringLiteral("validate-jp-pint did not finish");
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError())
        .trimmed();
}

QString WriteFile(const QString& name, const QByteArray& xml) {
    const QString path = HomeDir() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
        return {};
    return path;
}

} // namespace

class PintValidationTest final : public QObject {
    Q_OBJECT

  private slots:
    void tableOfDocumentsPasses_data() {
        QTest::addColumn<int>("index");
        const std::vector<PintCase> cases = PintCases();
        for (std::size_t i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name.c_str()) << static_cast<int>(i);
    }

    void tableOfDocumentsPasses() {
        QFETCH(int, index);
        const PintCase c = PintCases().at(static_cast<std::size_t>(index));
        const TPintInvoice invoice = BuildPintInvoice(c.Job(), c.Addresses());
        const QString file = WriteFile(QStringLiteral("case%1.xml").arg(index), PintXml(invoice));
        QVERIFY(!file.isEmpty());
        QCOMPARE(Validate(file, invoice.Profile == TPintProfile::Billing), QStringLiteral("PASS"));
    }

    // A sample of the generated documents the core test checks by the
    // thousand: those the program writes (the check refuses a 内税 tax that
    // JP PINT cannot state).
    void generatedDocumentsPass_data() {
        QTest::addColumn<unsigned>("seed");
        int rows = 0;
        for (unsigned seed = 0; rows < 16; ++seed) {
            const PintCase c = GeneratedCase(seed);
            if (!StatableInPint(c))
                continue;
            QTest::addRow("seed %u%s", seed, c.document.Doc.Head.Uchizei ? ", 内税" : "") << seed;
            ++rows;
        }
    }

    void generatedDocumentsPass() {
        QFETCH(unsigned, seed);
        const PintCase c = GeneratedCase(seed);
        const TPintInvoice invoice = BuildPintInvoice(c.Job(), c.Addresses());
        const QString file =
            WriteFile(QStringLiteral("generated%1.xml").arg(seed), PintXml(invoice));
        QVERIFY(!file.isEmpty());
        QCOMPARE(Validate(file, invoice.Profile == TPintProfile::Billing), QStringLiteral("PASS"));
    }

    // The command's own files, of each kind and profile.
    void commandOutputPasses_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("tourokuno");
        QTest::newRow("detail slip") << "seikyu" << QByteArray("T7123456789012");
        QTest::newRow("total invoice") << "goukei" << QByteArray("T7123456789012");
        QTest::newRow("detail slip, non-tax") << "seikyu" << QByteArray();
        QTest::newRow("total invoice, non-tax") << "goukei" << QByteArray();
    }

    void commandOutputPasses() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, tourokuno);
        ResetHome();
        pinthome::WriteSettings(tourokuno);
        pinthome::WriteSlot("001", pinthome::MixedDocument());
        const Outcome run = RunKestrin({"--pint", "001", kind, "out.xml", "--buyer",
                                        "0188:3210987654321", "--seller", "0188:1234567890123"});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(Validate(HomeDir() + QStringLiteral("/out.xml"), !tourokuno.isEmpty()),
                 QStringLiteral("PASS"));
    }

    // The buyer from the customer list, no --buyer given: its name, postal
    // code, both address lines and electronic address.
    void buyerFromTheCustomerListPasses_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("detail slip") << "seikyu";
        QTest::newRow("total invoice") << "goukei";
    }

    void buyerFromTheCustomerListPasses() {
        QFETCH(QString, kind);
        ResetHome();
        QDir(pinthome::DataDir()).removeRecursively();
        pinthome::WriteSettings("T7123456789012");
        pinthome::ListCustomer(MasterBuyer());
        const Outcome run = RunKestrin({"--pint", "003", kind, "out.xml"});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.exitCode, 0);
        const QString out = HomeDir() + QStringLiteral("/out.xml");
        QFile written(out);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains(QByteArray("<cbc:EndpointID schemeID=\"0188\">") +
                                           kMasterBuyerId + '<'));
        QCOMPARE(Validate(out, true), QStringLiteral("PASS"));
    }

    // The rules do catch what is wrong: a tax off by one yen fails them.
    void aWrongTaxFailsTheRules() {
        PintCase c = PintCases().front();
        TPintInvoice invoice = BuildPintInvoice(c.Job(), c.Addresses());
        invoice.Subtotals.front().TaxAmount += 1;
        invoice.TaxTotal += 1;
        invoice.TaxInclusive += 1;
        invoice.Payable += 1;
        const QString file = WriteFile(QStringLiteral("wrong.xml"), PintXml(invoice));
        QVERIFY(Validate(file, true).contains(QStringLiteral("aligned-ibrp-051-jp")));
    }
};

int main(int argc, char** argv) {
    if (const QString missing = MissingPart(); !missing.isEmpty()) {
        std::printf("SKIPPED: %s\n", qPrintable(missing));
        return 77;
    }
    return RunWidgetTest(argc, argv, [] {
        static PintValidationTest test;
        return static_cast<QObject*>(&test);
    });
}

#include "PintValidationTest.moc"

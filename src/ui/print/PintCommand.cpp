/*
 * Writes one stored invoice as an electronic invoice in XML and has a copy of it kept. Run parses
 * the arguments into a Request; WriteInvoice then loads the settings, the document and the
 * customer record, and gathers them in a TPrintJob. CheckInvoice builds the invoice from that job
 * and lists its problems, and only an invoice without problems goes on to WriteInvoiceFile and
 * KeepEInvoice. Failures are thrown and told by TellingFailures.
 */
#include "ui/print/PintCommand.h"

#include "core/einvoice/PintCheck.h"
#include "core/einvoice/PintInvoice.h"
#include "core/masters/DbMasterStore.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/IniFile.h"
#include "core/print/PrintJob.h"
#include "core/print/PrintKind.h"
#include "core/settings/SettingsFile.h"
#include "core/settings/StoredSettings.h"
#include "core/store/AccountDatabase.h"
#include "core/store/DocumentId.h"
#include "core/store/IssueStore.h"
#include "core/store/ServerMode.h"
#include "core/usecases/InvoiceBuyer.h"
#include "core/usecases/KeepEInvoice.h"
#include "ui/einvoice/PintXml.h"
#include "ui/print/CommandSupport.h"

#include <QDir>

#include <optional>

namespace {

using commandsupport::Failure;
using commandsupport::Utf8;

constexpr int kWritten = 0;
constexpr int kBadArguments = 2;
constexpr int kWrittenNotKept = 3;

// The invoices among the print kinds: the detail slip and the total invoice.
std::optional<PrintKind> InvoiceKindOf(const QString& name) {
    // An unknown word gives an empty optional, which equals neither kind, so it ends in nullopt
    // just like a kind that is no invoice.
    const std::optional<PrintKind> kind = PrintKindOfWord(name.toStdString());
    if (kind == PrintKind::Seikyu || kind == PrintKind::Goukei)
        return kind;
    return std::nullopt;
}

struct Request {
    QString slot;
    PrintKind prnKind = PrintKind::Seikyu;
    QString file;
    TPintAddresses addresses;
    commandsupport::ChoiceArguments choices;
};

// The text of a bad argument; empty when `arguments` make a request.
std::string ParseRequest(const QStringList& arguments, Request& request) {
    // The count is even because options come as name and value: 4 without options, 6 with --buyer
    // and its address. This keeps arguments[i + 1] in the loop below within the list.
    if (arguments.size() < 4 || arguments.size() % 2 != 0 ||
        arguments[0] != QLatin1String("--pint"))
        return "--pint SLOT KIND FILE [--buyer SCHEME:ID] [--seller SCHEME:ID] "
               "[--tax incl|excl] [--company 1|2] の形で指定して下さい。";
    request.slot = arguments[1];
    if (DocumentId::Parse(request.slot.toStdString()).IsNone())
        return "SLOT は 001 から 100 までの3桁の番号で指定して下さい: " +
               request.slot.toStdString();
    const std::optional<PrintKind> prnKind = InvoiceKindOf(arguments[2]);
    if (!prnKind)
        return "KIND は seikyu (請求明細書) か goukei (合計請求書) で指定して下さい: " +
               arguments[2].toStdString();
    request.prnKind = *prnKind;
    request.file = arguments[3];
    if (request.file.isEmpty())
        return "FILE (書き込む XML ファイル) を指定して下さい。";
    for (qsizetype i = 4; i < arguments.size(); i += 2) {
        const std::string option = arguments[i].toStdString();
        const std::optional<std::string> bad = commandsupport::TakeChoiceOption(
            option, arguments[i + 1].toStdString(), request.choices);
        // A text that is not empty is a bad value of a shared option, and no value means the
        // option was taken. What remains, the empty text, is a name TakeChoiceOption does not
        // know, which may still be one of the two address options.
        if (bad && !bad->empty())
            return *bad;
        if (!bad)
            continue;
        const std::optional<TPintAddress> address =
            ParsePintAddress(arguments[i + 1].toStdString());
        // The name is judged before the address, so an unknown option is reported as such and not
        // as a badly formed address.
        if (option != "--buyer" && option != "--seller")
            return "使えない引数です: " + option;
        if (!address)
            return option + " は SCHEME:ID (SCHEME は4桁の数字) の形で指定して下さい: " +
                   arguments[i + 1].toStdString();
        (option == "--buyer" ? request.addresses.Buyer : request.addresses.Seller) = *address;
    }
    return {};
}

// The problems of the program's own check, with the options that mend the
// missing electronic addresses.
std::string ProblemsMessage(const TPintInvoice& invoice, const std::vector<std::string>& problems) {
    // The list of problems is converted to UTF-8 before the hints are added, since those are UTF-8
    // already. Each hint appears only while that party's endpoint is empty.
    std::string message = Utf8(PintProblemsMessage(problems));
    if (invoice.Buyer.Endpoint.Empty())
        message += "\n買い手の電子アドレスは --buyer SCHEME:ID で指定して下さい。";
    if (invoice.Seller.Endpoint.Empty())
        message += "\n売り手の電子アドレスは --seller SCHEME:ID で指定して下さい。";
    return message;
}

// The customer record of the document: the server's in the server mode, else
// that of the data directory's database where it has one (none is made for
// it here).
std::optional<TCustomer> CustomerOf(const TServerMode& server, const std::string& dataPath,
                                    const TDocument& doc) {
    // A database error becomes a Failure with its own words in front, so the user learns that it
    // was the customer list that could not be read. A data directory without a database is no
    // error: the result is empty and the invoice is built without a listed buyer.
    try {
        if (server.On()) {
            TDbCustomerStore customers(*server.Connection());
            return DocumentCustomer(customers, doc);
        }
        if (!AccountBookExists(dataPath))
            return std::nullopt;
        TAccountBook book(dataPath);
        TDbCustomerStore customers(book.Connection());
        return DocumentCustomer(customers, doc);
    } catch (const db::SqlError& error) {
        throw Failure{std::string("得意先の一覧を読めません: ") + error.what()};
    }
}

int WriteInvoice(const Request& request, std::ostream& err) {
    const TIniFile ini(SettingsFilePath());
    commandsupport::CheckSettingsRead(ini);
    const TStoredSettings settings = ReadStoredSettings(
        ini, [&err](const std::string& message) { err << "kestrin: " << Utf8(message) << '\n'; });
    commandsupport::CheckTourokunoForm(settings);
    const TServerMode server(settings.Database);
    commandsupport::CheckServer(server);
    const TDocument doc =
        commandsupport::LoadDocument(settings, server, request.slot.toStdString());

    // The job only points at the document and the settings, so both have to stay alive and in
    // place while it is used.
    TPrintJob job;
    job.Document = &doc;
    job.Options = &settings.Options;
    job.Run = &settings.Run;
    job.PrnKind = request.prnKind;
    const TStoredChoices choices =
        commandsupport::ChoicesFor(request.choices, ini, request.prnKind, settings.Options);
    job.TaxChoice = choices.TaxChoice;
    job.CompanyChoice = choices.CompanyChoice;
    const std::optional<TPintParty> listed =
        PintBuyerOf(CustomerOf(server, settings.DataPath, doc));
    // The pointer leads into the optional above and is null when no buyer was found, which
    // CheckInvoice accepts.
    const pintcommand::CheckedInvoice checked =
        pintcommand::CheckInvoice(job, request.addresses, listed ? &*listed : nullptr);
    // This comes before the writing, so an invoice with problems leaves FILE as it was.
    if (!checked.problems.empty())
        throw Failure{ProblemsMessage(checked.invoice, checked.problems)};
    // The returned text is the very one written to FILE, and it is what KeepEInvoice is given, so
    // the XML is not built a second time.
    const std::string xml = pintcommand::WriteInvoiceFile(
        checked.invoice, QDir::current().absoluteFilePath(request.file).toStdString());
    const auto store = IssueStoreOf(server, settings.DataPath);
    const TKeptCopy kept =
        KeepEInvoice({&doc,
                      &settings.Options,
                      &settings.Run,
                      DocumentId::Parse(request.slot.toStdString()),
                      {request.prnKind, choices.TaxChoice, choices.CompanyChoice}},
                     checked.invoice, xml, *store);
    if (!kept.message.empty())
        err << "kestrin: " << Utf8(kept.message) << '\n';
    // FILE stands in both cases; 3 only tells that the record or the copy is lacking.
    return kept.OnRecord() ? kWritten : kWrittenNotKept;
}

} // namespace

namespace pintcommand {

CheckedInvoice CheckInvoice(const TPrintJob& job, const TPintAddresses& addresses,
                            const TPintParty* listed) {
    // The invoice is built first and then checked as a whole. It is returned even with problems,
    // because ProblemsMessage reads its endpoints to choose the hints.
    CheckedInvoice checked{BuildPintInvoice(job, addresses, listed), {}};
    checked.problems = CheckPintInvoice(checked.invoice);
    return checked;
}

std::string WriteInvoiceFile(const TPintInvoice& invoice, const std::string& path) {
    const std::string xml = PintXml(invoice).toStdString();
    // An empty reason means success. Any other is raised with the path, and the caller then never
    // reaches the keeping of the copy.
    if (const std::string reason = atomicfile::Replace(path, xml); !reason.empty())
        ThrowWriteError(path, reason);
    return xml;
}

int Run(const QStringList& arguments, std::ostream& err) {
    Request request;
    // Bad arguments end here with 2, before the settings or a database are opened.
    if (const std::string bad = ParseRequest(arguments, request); !bad.empty()) {
        err << "kestrin: " << bad << '\n';
        return kBadArguments;
    }
    return commandsupport::TellingFailures(err, [&] { return WriteInvoice(request, err); });
}

} // namespace pintcommand

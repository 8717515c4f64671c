/*
 * Turns the document in the window into a checked invoice file, ending at the first step that is
 * cancelled or fails. The stored choices and the window's state make one request and one job,
 * which the checks, the file and the kept copy all rest on. A first check that needs no address
 * comes before the questions, so nobody types addresses for a document that is refused anyway. The
 * full check follows the answers, and the file is asked for only when it finds nothing.
 */
#include "ui/print/PintWindow.h"

#include "core/einvoice/PintCheck.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/Format.h"
#include "core/platform/IniFile.h"
#include "core/platform/Paths.h"
#include "core/print/LayoutText.h"
#include "core/session/MainState.h"
#include "core/usecases/IssueDocument.h"
#include "core/usecases/KeepEInvoice.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/QtText.h"
#include "ui/print/CommandSupport.h"
#include "ui/print/PintCommand.h"

#include <QFile>

#include <optional>

namespace {

constexpr char kCaption[] = "電子インボイス(JP PINT)";
constexpr int kNothingDrawn = 0; // the resolution of a job only written as XML

// Asks for an electronic address until one of the form SCHEME:ID is typed;
// nothing on Cancel. `whose` is 買い手 or 売り手.
std::optional<TPintAddress> AskAddress(const char* whose, QWidget* parent) {
    const std::string prompt =
        Format(Sj("%sの電子アドレス (SCHEME:ID、例 0188:1234567890123)"), {Sj(whose)});
    std::string typed;
    for (;;) {
        const std::optional<std::string> answer = InputQuery(Sj(kCaption), prompt, typed, parent);
        if (!answer)
            return std::nullopt;
        if (const std::optional<TPintAddress> address = ParsePintAddress(*answer))
            return address;
        ShowMessage(Format(Sj("%sの電子アドレスは SCHEME:ID (SCHEME は4桁の数字) の形で入力して"
                              "下さい。"),
                           {Sj(whose)}),
                    MsgIcon::Warning, MsgButtons::OK, parent);
        // The refused text goes into the next InputQuery call, so a slip can be corrected from
        // what was typed.
        typed = *answer;
    }
}

// The buyer's address when the customer list has none for the document, the
// seller's when the set printed with has no registration number to stand
// for it.
std::optional<TPintAddresses> AskAddresses(const TPrintJob& job, const TPintParty* listed,
                                           QWidget* parent) {
    // An address that is not asked for stays as constructed; CheckInvoice is given the listed
    // party beside these.
    TPintAddresses addresses;
    if (!listed || listed->Endpoint.Empty()) {
        const std::optional<TPintAddress> buyer = AskAddress("買い手", parent);
        if (!buyer)
            return std::nullopt;
        addresses.Buyer = *buyer;
    }
    if (ChosenCompany(job).Tourokuno.empty()) {
        const std::optional<TPintAddress> seller = AskAddress("売り手", parent);
        // Cancel here drops the buyer's answer as well: the caller gets both questions settled or
        // nothing.
        if (!seller)
            return std::nullopt;
        addresses.Seller = *seller;
    }
    return addresses;
}

// The documents folder and the kind with the document number, as a PDF's.
QString StartPath(const TMainState& state, PrintKind kind) {
    QString number = ToQt(state.Document.Doc.Head.Seiri).trimmed();
    // A slash would be read as a folder in the path, so a number 12/3 gives a name ending in
    // _12_3.xml. A blank number leaves the kind alone as the name.
    number.replace(QLatin1Char('/'), QLatin1Char('_'));
    QString name = QString::fromUtf8(PrintKindName(kind));
    if (!number.isEmpty())
        name += QLatin1Char('_') + number;
    return QFile::decodeName(paths::DocumentsDir().c_str()) + QLatin1Char('/') + name +
           QStringLiteral(".xml");
}

} // namespace

// Cancel at any question returns without a message; a failed check or write is shown first.
// KeepEInvoice is reached only once the file is written.
void WritePintFromWindow(const TMainState& state, PrintKind kind, const TPintParty* listed,
                         IIssueStore& issues, QWidget* parent) {
    const TStoredChoices stored =
        commandsupport::ChoicesFor({}, TIniFile(SettingsFilePath()), kind, state.Options);
    const TIssueRequest request =
        IssueRequestOf(state, {kind, stored.TaxChoice, stored.CompanyChoice});
    const TPrintJob job = PrintJobOf(request, kNothingDrawn);
    // This invoice is built with empty addresses and thrown away; only its taxes are looked at.
    if (const std::vector<std::string> refused = UnstatableUchizeiTaxes(BuildPintInvoice(job, {}));
        !refused.empty()) {
        ShowMessage(PintProblemsMessage(refused), MsgIcon::Warning, MsgButtons::OK, parent);
        return;
    }
    const std::optional<TPintAddresses> addresses = AskAddresses(job, listed, parent);
    if (!addresses)
        return;
    const pintcommand::CheckedInvoice checked = pintcommand::CheckInvoice(job, *addresses, listed);
    if (!checked.problems.empty()) {
        ShowMessage(PintProblemsMessage(checked.problems), MsgIcon::Warning, MsgButtons::OK,
                    parent);
        return;
    }
    const std::optional<QString> file = ChooseSaveFile(
        QString::fromUtf8(kCaption), StartPath(state, kind), QStringLiteral("XML (*.xml)"), parent);
    if (!file)
        return;
    // Declared outside the try because the kept copy takes the same text that went into the file.
    // Exceptions other than EWriteError pass on to the caller.
    std::string xml;
    try {
        xml =
            pintcommand::WriteInvoiceFile(checked.invoice, QFile::encodeName(*file).toStdString());
    } catch (const EWriteError& error) {
        ShowMessage(error.what(), MsgIcon::Warning, MsgButtons::OK, parent);
        return;
    }
    // A copy not kept is told instead: its message says the file was written.
    if (const TKeptCopy kept = KeepEInvoice(request, checked.invoice, xml, issues);
        !kept.message.empty())
        ShowMessage(kept.message, MsgIcon::Warning, MsgButtons::OK, parent);
    else
        ShowMessage(Sj("電子インボイスを書き出しました。\r") +
                        FromQt(*file).value_or(std::string()),
                    MsgIcon::Information, MsgButtons::OK, parent);
}

#include "app/commands/PintWindowCommand.h"

#include "app/commands/MasterCommandHost.h"
#include "app/commands/PrintCommandHost.h"
#include "core/masters/DbMasterStore.h"
#include "core/platform/Cp932.h"
#include "core/platform/PlainText.h"
#include "core/session/MainState.h"
#include "core/store/IssueStore.h"
#include "core/usecases/InvoiceBuyer.h"
#include "ui/platform/MessageBox.h"
#include "ui/print/CommandSupport.h"
#include "ui/print/PintWindow.h"

#include <optional>

namespace {

// The record of the document's customer; nothing, after telling why, when
// the list cannot be read: the addresses are then asked for. A document
// without a customer code does not open the list.
std::optional<TCustomer> CustomerOf(MasterCommandHost& masters, const TDocument& doc) {
    if (TrimBlanks(doc.Doc.Head.K_code.str()).empty())
        return std::nullopt;
    std::string problem;
    try {
        TDbCustomerStore customers(masters.Database());
        return DocumentCustomer(customers, doc);
    } catch (const db::SqlError& error) {
        problem = error.what();
    } catch (const commandsupport::Failure& failure) {
        problem = failure.message;
    }
    ShowMessage(Sj("得意先の一覧を読めません。\r") + cp932::FromUtf8(problem).value_or(""),
                MsgIcon::Warning, MsgButtons::OK, masters.DialogParent());
    return std::nullopt;
}

} // namespace

void RunPintWindowCommand(PrintCommandHost& host, MasterCommandHost& masters, PrintKind kind) {
    if (!host.CheckOptionsForPrint())
        return;
    host.CommitPages();
    const std::optional<TPintParty> listed =
        PintBuyerOf(CustomerOf(masters, host.Session().Document));
    const std::unique_ptr<IIssueStore> issues = host.Issues();
    WritePintFromWindow(host.Session(), kind, listed ? &*listed : nullptr, *issues,
                        host.DialogParent());
}

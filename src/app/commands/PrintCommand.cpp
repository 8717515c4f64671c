#include "app/commands/PrintCommand.h"

#include "app/commands/PrintCommandHost.h"
#include "core/session/MainState.h"
#include "core/store/IssueStore.h"
#include "ui/print/Inji.h"

void RunPrintCommand(PrintCommandHost& host, PrintKind kind) {
    if (!host.CheckOptionsForPrint())
        return;
    host.CommitPages();
    host.Session().PrnKind = kind;
    const auto issues = host.Issues();
    TfmInji dialog(host.Session(), *issues, host.DialogParent());
    host.PlaceOver(&dialog);
    dialog.exec();
}

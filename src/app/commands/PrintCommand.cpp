#include "app/commands/PrintCommand.h"

#include "app/PrintCommandHost.h"
#include "core/session/MainState.h"
#include "ui/print/Inji.h"

void RunPrintCommand(IPrintCommandHost& host, PrintKind kind) {
    if (!host.CheckOptionsForPrint())
        return;
    host.CommitPages();
    host.State().PrnKind = kind;
    TfmInji dialog(host.State(), host.DialogParent());
    host.PlaceOver(&dialog);
    dialog.exec();
}

#include "app/commands/PrintCommand.h"

#include "app/PrintCommandHost.h"
#include "core/session/MainState.h"
#include "ui/print/Inji.h"

void RunPrintCommand(PrintCommandHost& host, PrintKind kind) {
    if (!host.CheckOptionsForPrint())
        return;
    host.CommitPages();
    host.Session().PrnKind = kind;
    TfmInji dialog(host.Session(), host.DialogParent());
    host.PlaceOver(&dialog);
    dialog.exec();
}

#include "app/commands/PintWindowCommand.h"

#include "app/commands/PrintCommandHost.h"
#include "ui/print/PintWindow.h"

void RunPintWindowCommand(PrintCommandHost& host, PrintKind kind) {
    if (!host.CheckOptionsForPrint())
        return;
    host.CommitPages();
    WritePintFromWindow(host.Session(), kind, host.DialogParent());
}

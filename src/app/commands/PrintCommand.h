// The print commands (印字 menu): everything typed is committed, then the
// print dialog issues the document of the kind chosen.
#pragma once

#include "core/print/PrintKind.h"

class PrintCommandHost;

void RunPrintCommand(PrintCommandHost& host, PrintKind kind);

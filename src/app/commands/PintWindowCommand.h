// The e-invoice commands (印字 menu, 電子インボイス(JP PINT)): everything typed
// is committed as for printing, then the invoice of the kind chosen is
// written as a JP PINT e-invoice.
#pragma once

#include "core/print/PrintKind.h"

class PrintCommandHost;

void RunPintWindowCommand(PrintCommandHost& host, PrintKind kind);

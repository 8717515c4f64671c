// The e-invoice commands (印字 menu, 電子インボイス(JP PINT)): everything typed
// is committed as for printing, then the invoice of the kind chosen is
// written as a JP PINT e-invoice, its buyer from the customer list where it
// has the document's customer, its copy kept with the issued documents.
#pragma once

#include "core/print/PrintKind.h"

class MasterCommandHost;
class PrintCommandHost;

void RunPintWindowCommand(PrintCommandHost& host, MasterCommandHost& masters, PrintKind kind);

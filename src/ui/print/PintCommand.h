// kestrin --pint SLOT KIND FILE [--buyer SCHEME:ID] [--seller SCHEME:ID]
// [--tax incl|excl] [--company 1|2]: the invoice of one document of the
// data directory written as a JP PINT electronic invoice (UBL 2.1 XML)
// without a window, with the stored settings, after the program's own check
// of it; its copy kept with the issued documents as a print's is.
#pragma once

#include "core/einvoice/PintInvoice.h"

#include <QStringList>

#include <ostream>
#include <string>
#include <vector>

struct TPrintJob;

namespace pintcommand {

// The invoice of `job` (its buyer `listed`, as the customer list has it,
// where there is one) with what the program's own check finds in it (code
// page 932); it may be written only when that is nothing.
struct CheckedInvoice {
    TPintInvoice invoice;
    std::vector<std::string> problems;
};
CheckedInvoice CheckInvoice(const TPrintJob& job, const TPintAddresses& addresses,
                            const TPintParty* listed = nullptr);

// Writes a checked invoice as XML into `path`, whole or not at all (an old
// file stays as it was), and returns the XML written; raises EWriteError
// naming the file.
std::string WriteInvoiceFile(const TPintInvoice& invoice, const std::string& path);

// Runs the command; `arguments` are those after the program name, "--pint"
// first; messages go to `err` in UTF-8. FILE written, its copy is kept with
// the issued documents. Returns the exit code: 0 when FILE was written and
// kept, 3 when it was written but its copy or log row was not kept, 2 for
// bad arguments, 1 for any other failure (nothing written).
int Run(const QStringList& arguments, std::ostream& err);

} // namespace pintcommand

// kestrin --pint SLOT KIND FILE [--buyer SCHEME:ID] [--seller SCHEME:ID]:
// the invoice of one document of the data directory written as a JP PINT
// electronic invoice (UBL 2.1 XML) without a window, with the stored
// settings, after the program's own check of it.
#pragma once

#include <QStringList>

#include <ostream>

namespace pintcommand {

// Runs the command; `arguments` are those after the program name, "--pint"
// first; messages go to `err` in UTF-8. Returns the exit code: 0 when FILE
// was written, 2 for bad arguments, 1 for any other failure (nothing written).
int Run(const QStringList& arguments, std::ostream& err);

} // namespace pintcommand

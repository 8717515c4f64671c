// kestrin --pdf SLOT KIND FILE [--tax incl|excl] [--company 1|2]
// [--original YYYY-MM-DD[..YYYY-MM-DD]] (a credit note's original sale): one
// document of the data directory printed into a PDF file without a window,
// with the stored settings, print set-up and the dialog's last choices,
// issued through the same use case as the print dialog.
#pragma once

#include <QStringList>

#include <ostream>
#include <string>

namespace pdfcommand {

// The usage text for --help (UTF-8).
std::string Usage();

// Runs the command inside an application object; `arguments` are those after
// the program name, "--pdf" first; messages go to `err` in UTF-8. Returns the
// exit code: 0 when FILE was written and its copy kept, 3 when FILE was
// written but its copy or log row was not, 2 for bad arguments, 1 for any
// other failure (nothing written).
int Run(const QStringList& arguments, std::ostream& err);

} // namespace pdfcommand

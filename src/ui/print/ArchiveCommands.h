// The commands over the archive of issued documents, for scripts and for a
// request of the tax office:
//
//   kestrin --verify [FROM TO]
//   kestrin --export-issued FROM TO DIR
//
// FROM and TO are days of issue, YYYY-MM-DD. --verify checks every record,
// copy and row of the archive (or those issued in the period): exit 0 when
// everything agrees, 1 with each finding on standard error. --export-issued
// writes the period's rows, copies and the check's report into the new
// folder DIR: exit 0 when written, 1 when not. Both exit 2 for bad arguments.
#pragma once

#include <QStringList>

#include <ostream>
#include <string>

namespace archivecommands {

// The usage lines of the two commands.
std::string Usage();
// Whether `argument` names one of them.
bool IsCommand(const char* argument);
int Run(const QStringList& arguments, std::ostream& err);

} // namespace archivecommands

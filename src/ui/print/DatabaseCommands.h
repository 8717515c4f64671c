// The commands that move a shop's data between a data directory and the
// server database, and write the history of saved documents for scripts:
//
//   kestrin --import-data-directory DIR
//   kestrin --export-data-directory DIR
//   kestrin --export-history FILE
//
// Exit statuses: 0 done, 1 failed (the message on standard error), 2 bad
// arguments.
#pragma once

#include <QStringList>

#include <ostream>
#include <string>

namespace databasecommands {

// The usage lines of the three commands.
std::string Usage();
// Whether `argument` names one of them.
bool IsCommand(const char* argument);
int Run(const QStringList& arguments, std::ostream& err);

} // namespace databasecommands

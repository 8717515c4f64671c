// kestrin --import-customers FILE, --import-items FILE, --export-customers
// FILE, --export-items FILE: the customer or item list read from a CSV file
// (all rows or none) or written to one, without a window.
#pragma once

#include <QStringList>

#include <ostream>
#include <string>

namespace mastercommand {

// The options this command takes, for the program's argument check.
bool IsMasterOption(const QString& argument);

// Runs the command; `arguments` are those after the program name, the option
// first; messages go to `err` in UTF-8. Returns 0 when done, 1 when a row is
// bad (each named; nothing imported) or the file or the database cannot be
// used, 2 for bad arguments.
int Run(const QStringList& arguments, std::ostream& err);

} // namespace mastercommand

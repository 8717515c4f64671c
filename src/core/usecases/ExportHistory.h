// Writing out the history of saved documents for scripts: every version as
// one row of a CSV file in UTF-8 with a byte order mark, its header in the
// issued log's language.
#pragma once

#include "core/store/DocumentHistory.h"

#include <string>

// The CSV text of every version `history` holds, newest first. Raises
// db::SqlError when the history cannot be read.
std::string HistoryCsv(IDocumentHistory& history);

// Writes HistoryCsv as the file `path`, replacing an earlier export there
// but no other file (a data file named by mistake). Returns an empty text on
// success, else the reason (code page 932).
std::string ExportHistory(IDocumentHistory& history, const std::string& path);

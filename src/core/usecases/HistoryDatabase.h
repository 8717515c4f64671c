// The history database of a data directory (Kestrin.db beside the slot
// files), opened for reading by the commands that take it elsewhere.
#pragma once

#include "core/db/SqlConnection.h"

#include <memory>
#include <string>

// The path of the history database in `dataPath`.
std::string HistoryDatabasePath(const std::string& dataPath);

// A read-only connection to it; null when the directory has none. Raises
// db::SqlError when it is there but cannot be opened.
std::unique_ptr<db::ISqlConnection> OpenHistoryDatabase(const std::string& dataPath);

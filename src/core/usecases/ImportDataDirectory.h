// Moving a data directory onto an empty server database: the filled slots
// with their index rows, the issued log with its kept copies and the history
// of saved versions kept beside the files. What the server holds afterwards
// writes back (ExportDataDirectory) as the same files byte for byte; when it
// would not, nothing is taken in.
#pragma once

#include "core/db/SqlConnection.h"

#include <string>
#include <vector>

struct TOptionRec;

// Takes the data directory `dir` into `server` (migrated to the schema here)
// in one transaction; `localHistory` is the directory's history database, or
// null when it has none. A slot whose image no version holds gets one, with
// the era name and tax rate of `options`. Returns an empty text on success,
// else the reason (code page 932); a server that holds anything is refused.
std::string ImportDataDirectory(db::ISqlConnection& server, const std::string& dir,
                                db::ISqlConnection* localHistory, const TOptionRec& options);

// The regular files below `dir` that ImportDataDirectory leaves where they
// are (a copy the log does not name, a backup of the index...), by path, for
// the user to be told; empty when the directory cannot be read.
std::vector<std::string> FilesNotTaken(const std::string& dir);

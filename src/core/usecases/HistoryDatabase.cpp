/*
 * Locates the history database of a data directory and opens it through SQLite for reading only.
 */
#include "core/usecases/HistoryDatabase.h"

#include "core/db/SqliteConnection.h"
#include "core/platform/Paths.h"

#include <sys/stat.h>

std::string HistoryDatabasePath(const std::string& dataPath) {
    return paths::DataFile(dataPath, "Kestrin.db");
}

std::unique_ptr<db::ISqlConnection> OpenHistoryDatabase(const std::string& dataPath) {
    const std::string path = HistoryDatabasePath(dataPath);
    // Without a file there is nothing to open, so null is returned before SQLite is involved.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return nullptr;
    db::SqliteOptions options;
    options.readOnly = true;
    return std::make_unique<db::TSqliteConnection>(path, options);
}

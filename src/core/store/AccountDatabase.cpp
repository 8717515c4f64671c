/*
 * Opens the local account database, or wraps a connection somebody else owns, and puts the account
 * store on top of it. A local file is migrated before the store sees it.
 */
#include "core/store/AccountDatabase.h"

#include "core/db/Schema.h"
#include "core/db/SqliteConnection.h"
#include "core/platform/Cp932.h"
#include "core/platform/Paths.h"

#include <filesystem>
#include <system_error>

namespace {

std::string DatabasePath(const std::string& dataPath) {
    return dataPath + "/Kestrin.db";
}

std::unique_ptr<db::ISqlConnection> Migrated(const std::string& path) {
    auto connection = std::make_unique<db::TSqliteConnection>(path);
    db::Migrate(*connection);
    return connection;
}

} // namespace

// Members are initialised in the order of their declaration: the reference needs m_owned, and the
// store needs the reference and the name. Reordering them in the class would break this.
TAccountBook::TAccountBook(const std::string& dataPath)
    : m_name(paths::ForMessage(DatabasePath(dataPath))), m_owned(Migrated(DatabasePath(dataPath))),
      m_connection(*m_owned), m_store(m_connection, m_name) {}

TAccountBook::TAccountBook(db::ISqlConnection& connection, std::string name)
    : m_name(std::move(name)), m_connection(connection), m_store(m_connection, m_name) {}

// With the error code overload, a path that cannot be examined gives false instead of an
// exception.
bool AccountBookExists(const std::string& dataPath) {
    std::error_code ignored;
    return std::filesystem::is_regular_file(DatabasePath(dataPath), ignored);
}

std::string AccountBookProblem(const std::string& name, const std::string& why) {
    return Sj("売掛金の台帳 ") + name + Sj(" を開けません。\r") + why;
}

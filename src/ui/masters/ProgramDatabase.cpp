/*
 * Picks an SQLite file or a PostgreSQL connection from the settings and returns it migrated, owned
 * by the caller.
 */
#include "ui/masters/ProgramDatabase.h"

#include "core/db/PgConnection.h"
#include "core/db/Schema.h"
#include "core/db/SqliteConnection.h"
#include "core/settings/StoredSettings.h"
#include "ui/print/CommandSupport.h"

std::unique_ptr<db::ISqlConnection> OpenProgramDatabase(const TStoredSettings& settings) {
    // Tested before the choice below, so that a refused setting never ends in opening the local
    // file instead.
    if (!settings.Database.Refused.empty())
        throw commandsupport::Failure{commandsupport::Utf8(settings.Database.Refused)};
    std::unique_ptr<db::ISqlConnection> connection;
    if (settings.Database.Connection.empty())
        connection = std::make_unique<db::TSqliteConnection>(settings.DataPath + "/Kestrin.db");
    else
        connection = std::make_unique<db::PgConnection>(settings.Database.Connection);
    db::Migrate(*connection);
    return connection;
}

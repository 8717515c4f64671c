// The program's database: the office server when the settings name one, else
// Kestrin.db in the data directory; brought to the program's schema.
#pragma once

#include "core/db/SqlConnection.h"

#include <memory>

struct TStoredSettings;

// Raises commandsupport::Failure when the setting was refused (it held a
// password), db::SqlError when the database cannot be opened.
std::unique_ptr<db::ISqlConnection> OpenProgramDatabase(const TStoredSettings& settings);

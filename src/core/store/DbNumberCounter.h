// The counters document numbers are taken from, in the database's
// number_counters table: one per scope (a pattern with its year put in), so
// that two PCs never take the same number.
#pragma once

#include "core/db/SqlConnection.h"

#include <cstdint>
#include <string>

// The next number of `scope` (UTF-8), 1 for a scope never counted before,
// counted up in one transaction. Raises db::SqlError.
std::int64_t TakeNumber(db::ISqlConnection& connection, const std::string& scope);

#include "core/store/DbNumberCounter.h"

#include <chrono>
#include <thread>

namespace {

// A server transaction that met another PC's is tried again, each time a
// little later, so that two PCs taking numbers at once both get theirs.
constexpr int kTries = 20;

void WaitBeforeTry(int attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(attempt));
}

} // namespace

std::int64_t TakeNumber(db::ISqlConnection& connection, const std::string& scope) {
    const db::Value key{scope};
    for (int attempt = 1;; ++attempt) {
        try {
            return db::InTransaction(connection, [&] {
                return connection
                    .Query("INSERT INTO number_counters (scope, last_number) VALUES (?, 1)"
                           " ON CONFLICT (scope) DO UPDATE"
                           " SET last_number = number_counters.last_number + 1"
                           " RETURNING last_number",
                           {&key, 1})
                    .at(0)
                    .Int(0);
            });
        } catch (const db::SqlError& error) {
            if (error.Kind() != db::ErrorKind::Conflict || attempt == kTries)
                throw;
            WaitBeforeTry(attempt);
        }
    }
}

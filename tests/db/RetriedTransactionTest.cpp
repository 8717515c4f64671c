// A transaction run again while it is refused as a conflict: each refused run
// rolled back, the one that passes committed once, a conflict that does not
// end given up after the bound, and every other error passed on at once.
#include "TestFiles.h"

#include "core/db/SqliteConnection.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace {

using db::ErrorKind;
using db::SqlError;

struct RetryCase {
    const char* name;
    ErrorKind refusal;
    int refusals;                    // runs refused before one passes
    int runs;                        // how often the work runs
    std::optional<ErrorKind> raised; // what passes on, nothing when committed
};

void PrintTo(const RetryCase& c, std::ostream* out) {
    *out << c.name;
}

constexpr int kAll = db::kTransactionAttempts;

const RetryCase kCases[] = {
    {"AConflictRunsAgainAndCommitsOnce", ErrorKind::Conflict, 2, 3, std::nullopt},
    {"ConflictsToTheBoundAreGivenUp", ErrorKind::Conflict, kAll, kAll, ErrorKind::Conflict},
    {"ABusyDatabaseIsNotRunAgain", ErrorKind::Busy, 1, 1, ErrorKind::Busy},
    {"AFullDiskIsNotRunAgain", ErrorKind::Full, 1, 1, ErrorKind::Full},
};

class RetriedTransaction : public testing::TestWithParam<RetryCase> {};

TEST_P(RetriedTransaction, RunsAgainOnlyWhileRefusedAsAConflict) {
    const RetryCase& c = GetParam();
    const TempDir dir;
    db::TSqliteConnection connection(dir.File("Kestrin.db"));
    connection.Execute("CREATE TABLE t (run BIGINT)");
    int runs = 0;
    std::optional<ErrorKind> raised;
    try {
        db::InRetriedTransaction(connection, [&] {
            const db::Value run{std::int64_t{++runs}};
            connection.Execute("INSERT INTO t VALUES (?)", {&run, 1});
            if (runs <= c.refusals)
                throw SqlError(c.refusal, "refused");
        });
    } catch (const SqlError& error) {
        raised = error.Kind();
    }
    EXPECT_EQ(runs, c.runs);
    EXPECT_EQ(raised, c.raised);
    const std::vector<db::Row> kept = connection.Query("SELECT run FROM t");
    if (c.raised) {
        EXPECT_TRUE(kept.empty());
    } else {
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept.front().Int(0), c.runs);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RetriedTransaction, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RetryCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

// The check of an archive of years of documents: 50,000 rows in the log,
// each with its copy and its record in Kestrin.db, checked whole, against
// the bare work beneath it (reading every copy and taking its SHA-256).
#include "core/db/Schema.h"
#include "core/db/SqliteConnection.h"
#include "core/files/IssueChain.h"
#include "core/files/IssuedCopies.h"
#include "core/platform/Sha256.h"
#include "core/store/DbIssueStore.h"
#include "core/usecases/VerifyArchive.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kRows = 50000;

// One folder per process: two runs at once must not remove each other's.
std::string DataDir() {
    static const std::string dir = std::filesystem::temp_directory_path().string() +
                                   "/kestrin_verify_bench." + std::to_string(::getpid());
    return dir;
}

std::string CopyOf(int i) {
    return "%PDF-1.4\n" + std::string(static_cast<std::size_t>(3000 + i % 500), 'a' + i % 26) +
           "\n%%EOF\n";
}

// The log, the copies and their records, chained as the stores chain them.
void WriteArchive(db::ISqlConnection& connection) {
    std::filesystem::create_directories(IssuedDir(DataDir()) + "/2026");
    std::ofstream log(IssueLogPath(DataDir()), std::ios::binary | std::ios::trunc);
    log << IssueLogHeader();
    TDbIssueStore records(connection, "Kestrin.db");
    std::string previous(kChainStart);
    db::InTransaction(connection, [&] {
        for (int i = 0; i < kRows; ++i) {
            TIssueRow row;
            row.IssuedAt =
                "2026-" + std::to_string(10 + i % 3) + "-1" + std::to_string(i % 10) + " 10:00:00";
            row.Kind = "請求明細書";
            row.Seiri = "A-" + std::to_string(10000 + i);
            row.K_code = "K" + std::to_string(100 + i % 400);
            row.Simei = "株式会社北星商事";
            row.TaxIncluded = std::to_string(1100 + 37 * i);
            row.TaxExcluded = std::to_string(1000 + 34 * i);
            row.CopyFile = "2026/" + row.Seiri + ".pdf";
            const std::string copy = CopyOf(i);
            std::ofstream(IssuedDir(DataDir()) + "/" + row.CopyFile, std::ios::binary) << copy;
            row.RecordHash = RecordHashOf(ViewOf(row), Sha256Hex(copy), previous);
            records.Insert(row, copy, previous);
            log << IssueLogLine(row);
            previous = row.RecordHash;
        }
    });
}

db::TSqliteConnection& Database() {
    static db::TSqliteConnection connection(DataDir() + "/Kestrin.db");
    return connection;
}

void VerifyTheArchive(benchmark::State& state) {
    TDbIssueStore records(Database(), "Kestrin.db");
    for (auto _ : state) {
        const TVerifyReport report = VerifyIssuedFolder(DataDir(), &records, {}, {});
        if (!report.Clean())
            state.SkipWithError("the archive does not check clean");
        benchmark::DoNotOptimize(report.checked);
    }
}

// The least a check does: every copy read and hashed.
void HashEveryCopy(benchmark::State& state) {
    for (auto _ : state) {
        std::size_t hashed = 0;
        for (const auto& entry :
             std::filesystem::directory_iterator(IssuedDir(DataDir()) + "/2026")) {
            std::ifstream file(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(file)), {});
            hashed += Sha256Hex(bytes).size();
        }
        benchmark::DoNotOptimize(hashed);
    }
}

BENCHMARK(VerifyTheArchive)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(HashEveryCopy)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    std::filesystem::create_directories(DataDir());
    db::Migrate(Database());
    WriteArchive(Database());
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(DataDir());
    return 0;
}

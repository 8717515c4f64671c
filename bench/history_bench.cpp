// The history of saved documents with 50,000 versions in SQLite: the first
// page of the list (newest first) for each kind of search, alone and
// combined, and a page deep down the list as the user scrolls to it.
#include "core/db/Schema.h"
#include "core/db/SqliteConnection.h"
#include "core/store/DbDocumentHistory.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr int kVersions = 50000;
constexpr int kPage = 50;

const char* const kNames[] = {"株式会社北星商事", "有限会社　南風", "北星運輸", "山田工務店",
                              "ケストリン電機株式会社"};
const char* const kItems[] = {"コピー用紙 A4", "ボールペン 黒", "トナーカートリッジ", "封筒 長3",
                              "クリアファイル"};

std::string DatabasePath() {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("kestrin_history_bench." + std::to_string(getpid())))
                                        .string();
    return path;
}

// Seven years of saves, about twenty a working day, each a 2,400-byte image.
TDocumentVersion VersionNumber(int i) {
    TDocumentVersion version;
    const int day = i / 20;
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2019 + day / 336, 1 + day / 28 % 12,
                  1 + day % 28);
    version.slot = DocumentId::Slot(1 + i % 100);
    version.comment = "comment " + std::to_string(i);
    version.savedAt = std::string(date) + " 10:00:00";
    version.image = std::string(2400, static_cast<char>('A' + i % 26));
    version.figures.K_code = "K" + std::to_string(100 + i % 400);
    version.figures.Atena1 = "大阪府大阪市北区梅田" + std::to_string(1 + i % 9) + "-1-1";
    version.figures.Simei = kNames[i % 5];
    version.figures.DocDateIso = date;
    version.figures.TaxIncluded = std::to_string(1100 + 37 * (i % 5000));
    version.figures.TaxExcluded = std::to_string(1000 + 34 * (i % 5000));
    version.figures.HyojunRate = "10";
    version.figures.HyojunUriage = version.figures.TaxExcluded;
    version.figures.HyojunSyohi = "100";
    version.itemNames = std::string(kItems[i % 5]) + "\n" + kItems[(i / 5) % 5];
    return version;
}

db::TSqliteConnection& Database() {
    static std::unique_ptr<db::TSqliteConnection> connection = [] {
        std::filesystem::remove(DatabasePath());
        auto made = std::make_unique<db::TSqliteConnection>(DatabasePath());
        db::Migrate(*made);
        TDbDocumentHistory history(*made);
        db::InTransaction(*made, [&] {
            for (int i = 0; i < kVersions; ++i)
                history.Insert(VersionNumber(i));
        });
        return made;
    }();
    return *connection;
}

void Search(benchmark::State& state, const THistorySearch& search, std::int64_t before) {
    TDbDocumentHistory history(Database());
    for (auto _ : state)
        benchmark::DoNotOptimize(history.Search(search, before, kPage));
}

THistorySearch Customer(const char* text) {
    THistorySearch search;
    search.customer = text;
    return search;
}

void BM_Newest(benchmark::State& state) {
    Search(state, {}, 0);
}
void BM_ScrolledDown(benchmark::State& state) {
    Search(state, {}, kVersions / 2);
}
void BM_CustomerCode(benchmark::State& state) {
    Search(state, Customer("K123"), 0);
}
void BM_PartOfAName(benchmark::State& state) {
    Search(state, Customer("南風"), 0);
}
void BM_RareName(benchmark::State& state) {
    Search(state, Customer("見つからない名前"), 0);
}
void BM_DateRange(benchmark::State& state) {
    THistorySearch search;
    search.dateFrom = "2020-03-01";
    search.dateTo = "2020-03-31";
    Search(state, search, 0);
}
void BM_AmountRange(benchmark::State& state) {
    THistorySearch search;
    search.amountFrom = 100000;
    search.amountTo = 101000;
    Search(state, search, 0);
}
void BM_ItemName(benchmark::State& state) {
    THistorySearch search;
    search.itemText = "トナー";
    Search(state, search, 0);
}
void BM_Combined(benchmark::State& state) {
    THistorySearch search = Customer("北星");
    search.dateFrom = "2021-01-01";
    search.dateTo = "2022-12-31";
    search.amountFrom = 50000;
    search.itemText = "封筒";
    Search(state, search, 0);
}

} // namespace

BENCHMARK(BM_Newest)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScrolledDown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CustomerCode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PartOfAName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RareName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DateRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AmountRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ItemName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Combined)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::filesystem::remove(DatabasePath());
    std::filesystem::remove(DatabasePath() + "-wal");
    std::filesystem::remove(DatabasePath() + "-shm");
    return 0;
}

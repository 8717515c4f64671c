// The 発行済み書類 list with years of entries: 50,000 rows in the log, read
// from the file and shown in the dialog (laid out and painted once), and the
// steps on their own: reading the log, and one search over it.
#include "core/files/IssuedCopies.h"
#include "core/store/IssuedFolderStore.h"
#include "core/usecases/SearchIssued.h"
#include "ui/files/Hikae.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTableView>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kRows = 50000;

const char* const kNames[] = {"株式会社北星商事", "有限会社　南風", "北星運輸", "山田工務店",
                              "ケストリン電機株式会社"};

// One folder per process: two runs at once must not remove each other's log.
std::string DataDir() {
    static const std::string dir = QDir::tempPath().toStdString() + "/kestrin_issued_bench." +
                                   std::to_string(QCoreApplication::applicationPid());
    return dir;
}

// Seven years of documents, about twenty a working day.
void WriteLog() {
    std::filesystem::create_directories(IssuedDir(DataDir()));
    std::ofstream log(IssueLogPath(DataDir()), std::ios::binary | std::ios::trunc);
    log << IssueLogHeader();
    for (int i = 0; i < kRows; ++i) {
        TIssueRow row;
        const int day = i / 20;
        char issuedAt[32];
        std::snprintf(issuedAt, sizeof issuedAt, "%04d-%02d-%02d %02d:%02d:00", 2019 + day / 336,
                      1 + day / 28 % 12, 1 + day % 28, 9 + i % 8, i % 60);
        row.IssuedAt = issuedAt;
        row.Kind = i % 4 == 3 ? "合計請求書" : "請求明細書";
        row.Form = i % 4 == 3 ? "HISAGO GB1147" : "調整欄無：A4";
        row.TaxShown = i % 3 ? kTaxShownIncluded : kTaxShownExcluded;
        row.Seiri = "A-" + std::to_string(10000 + i);
        row.DocDate = "令和" + std::to_string(1 + day / 336) + "年" +
                      std::to_string(1 + day / 28 % 12) + "月" + std::to_string(1 + day % 28) +
                      "日";
        row.DocDateIso = row.IssuedAt.substr(0, 10);
        row.K_code = "K" + std::to_string(100 + i % 400);
        row.Atena1 = "大阪府大阪市北区梅田" + std::to_string(1 + i % 9) + "-1-1";
        row.Atena2 = i % 2 ? "梅田ビル5階" : "";
        row.Simei = kNames[i % 5];
        row.TaxIncluded = std::to_string(1100 + 37 * i);
        row.TaxExcluded = std::to_string(1000 + 34 * i);
        row.HyojunRate = "10";
        row.HyojunUriage = row.TaxExcluded;
        row.HyojunSyohi = std::to_string(100 + 3 * i);
        row.Slot = std::to_string(1 + i % 100);
        row.CopyFile = row.IssuedAt.substr(0, 4) + "/" + row.Seiri + ".pdf";
        log << IssueLogLine(row);
    }
}

// What the File menu does, up to the list on screen.
void ReadAndShowTheList(benchmark::State& state) {
    for (auto _ : state) {
        TIssuedFolderStore store(DataDir());
        TLoadedIssueLog loaded = store.Query();
        TfmHikae dialog(store, std::move(loaded.log));
        dialog.show();
        dialog.grab(); // lays out and paints the list once
        QApplication::processEvents();
        benchmark::DoNotOptimize(dialog.findChild<QTableView*>("Grid")->model()->rowCount());
    }
}

void ReadTheLog(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadIssueLog(DataDir()).log.rows.size());
}

void SearchByCustomerAndAmount(benchmark::State& state) {
    const TLoadedIssueLog loaded = LoadIssueLog(DataDir());
    TIssueFilter filter;
    filter.Customer = "北星";
    filter.AmountMin = 100000;
    for (auto _ : state)
        benchmark::DoNotOptimize(SearchIssued(loaded.log.rows, filter).size());
}

BENCHMARK(ReadAndShowTheList)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(ReadTheLog)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(SearchByCustomerAndAmount)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    WriteLog();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(DataDir());
    return 0;
}

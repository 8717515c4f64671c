// The 発行済み書類 list with years of entries: 500,000 records, once in the
// log Issued/issued.csv (the list of the files, which reads the whole log)
// and once in Kestrin.db (the list of the database, which reads the page on
// screen). Each list is opened as the File menu opens it, up to the dialog
// laid out and painted once, in a process of its own, so that its memory is
// its own: the time to open, and the growth of the resident memory over the
// same list opened on no records. Then the first page of each kind of search
// on the database. Medians over rounds in which the cases alternate.
//
//     build/bench/issued_list_bench [rounds]
#include "Median.h"
#include "RunProcess.h"

#include "core/db/Schema.h"
#include "core/db/SqliteConnection.h"
#include "core/files/IssuedCopies.h"
#include "core/store/DbIssueStore.h"
#include "core/store/IssuedFolderStore.h"
#include "ui/files/Hikae.h"

#include <QApplication>
#include <QDir>
#include <QTableView>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kRows = 500000;

const char* const kNames[] = {"株式会社北星商事", "有限会社　南風", "北星運輸", "山田工務店",
                              "ケストリン電機株式会社"};

// One folder per process: two runs at once must not remove each other's files.
std::string BenchDir() {
    static const std::string dir = QDir::tempPath().toStdString() + "/kestrin_issued_bench." +
                                   std::to_string(QCoreApplication::applicationPid());
    return dir;
}

// Twenty-five years of documents, about eighty a working day.
TIssueRow RowNumber(int i) {
    TIssueRow row;
    const int day = i / 80;
    char issuedAt[32];
    std::snprintf(issuedAt, sizeof issuedAt, "%04d-%02d-%02d %02d:%02d:00", 2000 + day / 336,
                  1 + day / 28 % 12, 1 + day % 28, 9 + i % 8, i % 60);
    row.IssuedAt = issuedAt;
    row.Kind = i % 4 == 3 ? "合計請求書" : "請求明細書";
    row.Form = i % 4 == 3 ? "HISAGO GB1147" : "調整欄無：A4";
    row.TaxShown = i % 3 ? kTaxShownIncluded : kTaxShownExcluded;
    row.Seiri = "A-" + std::to_string(100000 + i);
    row.DocDate = "令和" + std::to_string(1 + day / 336) + "年" +
                  std::to_string(1 + day / 28 % 12) + "月" + std::to_string(1 + day % 28) + "日";
    row.DocDateIso = row.IssuedAt.substr(0, 10);
    row.K_code = "K" + std::to_string(100 + i % 400);
    row.Atena1 = "大阪府大阪市北区梅田" + std::to_string(1 + i % 9) + "-1-1";
    row.Atena2 = i % 2 ? "梅田ビル5階" : "";
    row.Simei = kNames[i % 5];
    row.TaxIncluded = std::to_string(1100 + 37 * (i % 50000));
    row.TaxExcluded = std::to_string(1000 + 34 * (i % 50000));
    row.HyojunRate = "10";
    row.HyojunUriage = row.TaxExcluded;
    row.HyojunSyohi = std::to_string(100 + 3 * (i % 50000));
    row.Slot = std::to_string(1 + i % 100);
    row.CopyFile = row.IssuedAt.substr(0, 4) + "/" + row.Seiri + ".pdf";
    return row;
}

// The log and the database of a data directory with `rows` records.
void WriteDataDirectory(const std::string& dir, int rows) {
    std::filesystem::create_directories(IssuedDir(dir));
    std::ofstream log(IssueLogPath(dir), std::ios::binary | std::ios::trunc);
    log << IssueLogHeader();
    db::TSqliteConnection connection(dir + "/Kestrin.db");
    db::Migrate(connection);
    TDbIssueStore records(connection, "Kestrin.db");
    db::InTransaction(connection, [&] {
        for (int i = 0; i < rows; ++i) {
            const TIssueRow row = RowNumber(i);
            log << IssueLogLine(row);
            records.Insert(row, std::nullopt);
        }
    });
}

long ResidentKb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

double Milliseconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The child: opens the list of `kind` (db, files) on `dir` and prints the
// time it took (ms) and the resident memory with the list open (KB).
int OpenTheList(const std::string& kind, const std::string& dir) {
    std::unique_ptr<db::TSqliteConnection> connection;
    std::unique_ptr<IIssueStore> store;
    std::unique_ptr<TfmHikae> dialog;
    const double ms = Milliseconds([&] {
        if (kind == "db") {
            connection = std::make_unique<db::TSqliteConnection>(dir + "/Kestrin.db");
            store = std::make_unique<TDbIssueStore>(*connection, "Kestrin.db");
        } else {
            store = std::make_unique<TIssuedFolderStore>(dir);
        }
        dialog = std::make_unique<TfmHikae>(*store);
        dialog->show();
        dialog->grab(); // lays out and paints the list once
        QApplication::processEvents();
    });
    std::printf("%f %ld %d\n", ms, ResidentKb(),
                dialog->findChild<QTableView*>("Grid")->model()->rowCount());
    return 0;
}

struct Opened {
    double ms = 0;
    double residentKb = 0;
    double peakKb = 0;
};

Opened RunChild(const char* self, const std::string& kind, const std::string& dir) {
    const std::string out = BenchDir() + "/child.txt";
    const std::string command = std::string(self) + " --open " + kind + " " + dir + " > " + out;
    const std::optional<Sample> sample = RunProcess({"/bin/sh", "-c", command});
    if (!sample) {
        std::fprintf(stderr, "the list of %s on %s did not open\n", kind.c_str(), dir.c_str());
        std::exit(1);
    }
    Opened opened;
    int shown = 0;
    std::ifstream(out) >> opened.ms >> opened.residentKb >> shown;
    if (shown == 0 && dir.ends_with("/full")) {
        std::fprintf(stderr, "the list of %s showed no rows\n", kind.c_str());
        std::exit(1);
    }
    opened.peakKb = sample->maxRssKb;
    return opened;
}

struct Case {
    const char* name;
    std::function<void()> run;
};

TIssueFilter Customer(const char* text) {
    TIssueFilter filter;
    filter.Customer = text;
    return filter;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc == 4 && std::strcmp(argv[1], "--open") == 0)
        return OpenTheList(argv[2], argv[3]);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    const std::string full = BenchDir() + "/full";
    const std::string empty = BenchDir() + "/empty";
    WriteDataDirectory(full, kRows);
    WriteDataDirectory(empty, 0);

    std::vector<Opened> opened[4];
    const char* const kinds[] = {"db", "files"};
    for (int round = 0; round < rounds; ++round)
        for (int k = 0; k < 2; ++k) {
            opened[k * 2].push_back(RunChild(argv[0], kinds[k], empty));
            opened[k * 2 + 1].push_back(RunChild(argv[0], kinds[k], full));
        }
    const auto median = [&](int c, double Opened::*field) {
        std::vector<double> values;
        for (const Opened& o : opened[c])
            values.push_back(o.*field);
        return Median(values);
    };
    std::printf("%d records, median of %d rounds:\n", kRows, rounds);
    std::printf("  %-28s %10s %16s %16s\n", "list", "open ms", "resident +MB", "peak +MB");
    for (int k = 0; k < 2; ++k) {
        const int base = k * 2;
        const int rows = base + 1;
        std::printf("  %-28s %10.2f %16.1f %16.1f\n",
                    k == 0 ? "database (Kestrin.db)" : "files (issued.csv, old)",
                    median(rows, &Opened::ms),
                    (median(rows, &Opened::residentKb) - median(base, &Opened::residentKb)) / 1024,
                    (median(rows, &Opened::peakKb) - median(base, &Opened::peakKb)) / 1024);
    }

    db::TSqliteConnection connection(full + "/Kestrin.db");
    TDbIssueStore records(connection, "Kestrin.db");
    std::size_t found = 0;
    const auto page = [&](TIssueFilter filter) {
        return [&records, &found, filter] {
            found = records.Search(filter, 0, IssueTableModel::kPageSize).rows.size();
        };
    };
    TIssueFilter days;
    days.IssuedFrom = "2010-03-01";
    days.IssuedTo = "2010-03-31";
    TIssueFilter amounts;
    amounts.AmountMin = 500000;
    amounts.AmountMax = 600000;
    TIssueFilter together = Customer("北星");
    together.DocFrom = "2015-01-01";
    together.DocTo = "2015-12-31";
    together.AmountMin = 1000000;
    const std::vector<Case> cases{
        {"first page, no search", page({})},
        {"customer code K123", page(Customer("K123"))},
        {"part of a name 北星", page(Customer("北星"))},
        {"name found nowhere", page(Customer("存在しない"))},
        {"issue days, one month", page(days)},
        {"amounts, a range", page(amounts)},
        {"all together", page(together)},
    };
    std::vector<std::vector<double>> times(cases.size());
    for (int round = 0; round < rounds; ++round)
        for (std::size_t c = 0; c < cases.size(); ++c)
            times[c].push_back(Milliseconds(cases[c].run));
    std::printf("first page of a search on the database (ms):\n");
    for (std::size_t c = 0; c < cases.size(); ++c)
        std::printf("  %8.2f  %s\n", Median(times[c]), cases[c].name);
    std::filesystem::remove_all(BenchDir());
    return found == static_cast<std::size_t>(-1);
}

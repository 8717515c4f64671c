// The 書類の履歴 list with years of saves: 50,000 versions in Kestrin.db. Times
// the list as the File menu shows it (the database opened, the first page
// read, the dialog laid out and painted once) and the first page of each
// kind of search, common and rare; medians over rounds in which the cases
// alternate, so that a slow moment of the machine falls on all of them.
//
//     build/bench/history_bench [rounds]
#include "Median.h"
#include "SavedVersions.h"

#include "core/db/Schema.h"
#include "core/db/SqliteConnection.h"
#include "core/store/DbDocumentHistory.h"
#include "ui/files/History.h"

#include <QApplication>
#include <QDir>
#include <QTableView>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kVersions = 50000;
constexpr int kImageSize = 2400;

const char* const kNames[] = {"株式会社北星商事", "有限会社　南風", "北星運輸", "山田工務店",
                              "ケストリン電機株式会社"};
const char* const kItems[] = {"ボールペン", "コピー用紙 A4", "封筒 長3",   "トナー カートリッジ",
                              "ファイル",   "付箋",          "ホッチキス", "電卓"};

// One folder per process: two runs at once must not remove each other's file.
std::string DatabasePath() {
    static const std::string dir = QDir::tempPath().toStdString() + "/kestrin_history_bench." +
                                   std::to_string(QCoreApplication::applicationPid());
    std::filesystem::create_directories(dir);
    return dir + "/Kestrin.db";
}

// Seven years of saves, about twenty a working day, 400 customers.
TDocumentVersion VersionNumber(int i) {
    const int day = i / 20;
    char date[16];
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", 2019 + day / 336, 1 + day / 28 % 12,
                  1 + day % 28);
    TDocumentVersion version;
    version.slot = DocumentId::Slot(1 + i % 100);
    version.comment = "comment";
    version.savedAt = std::string(date) + " 10:00:00";
    version.image = std::string(kImageSize, static_cast<char>('0' + i % 10));
    TIssueRow& f = version.figures;
    f.K_code = "K" + std::to_string(100 + i % 400);
    f.Atena1 = "大阪府大阪市北区梅田" + std::to_string(1 + i % 9) + "-1-1";
    f.Atena2 = i % 2 ? "梅田ビル5階" : "";
    f.Simei = kNames[i % 5];
    f.DocDate = date;
    f.DocDateIso = date;
    f.TaxIncluded = std::to_string(1100 + 37 * i);
    f.TaxExcluded = std::to_string(1000 + 34 * i);
    f.HyojunRate = "10";
    f.HyojunUriage = f.TaxExcluded;
    f.HyojunSyohi = std::to_string(100 + 3 * i);
    for (int line = 0; line < 1 + i % 5; ++line)
        version.itemNames += std::string(kItems[(i + line) % 8]) + "\n";
    return version;
}

void WriteHistory() {
    std::filesystem::remove(DatabasePath());
    db::TSqliteConnection connection(DatabasePath());
    db::Migrate(connection);
    TDbDocumentHistory history(connection);
    db::InTransaction(connection, [&] {
        for (int i = 0; i < kVersions; ++i)
            history.Insert(VersionNumber(i));
    });
}

// What the File menu does, up to the list on screen.
void OpenAndShowTheList() {
    db::TSqliteConnection connection(DatabasePath());
    db::Migrate(connection);
    TDbDocumentHistory history(connection);
    TfmHistory dialog(history, [](const TDocumentVersion&, QWidget&) { return false; });
    dialog.show();
    dialog.grab(); // lays out and paints the list once
    QApplication::processEvents();
    if (dialog.findChild<QTableView*>("Grid")->model()->rowCount() == 0)
        std::abort();
}

struct Case {
    const char* name;
    std::function<void()> run;
};

THistorySearch Combined() {
    THistorySearch search = Customer("北星");
    search.dateFrom = "2022-01-01";
    search.dateTo = "2022-12-31";
    search.amountFrom = 500000;
    search.itemText = "封筒";
    return search;
}

double Milliseconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
    WriteHistory();

    db::TSqliteConnection connection(DatabasePath());
    TDbDocumentHistory history(connection);
    std::size_t found = 0;
    const auto page = [&](THistorySearch search) {
        return [&history, &found, search] {
            found = history.Search(search, 0, HistoryTableModel::kPageSize).size();
        };
    };
    const std::vector<Case> cases{
        {"list shown (open, first page, painted)", OpenAndShowTheList},
        {"first page, no search", page({})},
        {"customer code K123", page(Customer("K123"))},
        {"part of a name 北星", page(Customer("北星"))},
        {"name found nowhere", page(Customer("存在しない"))},
        {"document dates, one month", page(Dates("2022-03-01", "2022-03-31"))},
        {"document dates, none", page(Dates("2030-01-01", "2030-12-31"))},
        {"amounts, a range", page(Amounts(500000, 600000))},
        {"amounts, none", page(Amounts(9000000, 9900000))},
        {"item name 封筒", page(Items("封筒"))},
        {"item name found nowhere", page(Items("存在しない"))},
        {"all together", page(Combined())},
    };
    std::vector<std::vector<double>> times(cases.size());
    for (int round = 0; round < rounds; ++round)
        for (std::size_t c = 0; c < cases.size(); ++c)
            times[c].push_back(Milliseconds(cases[c].run));

    std::printf("%d versions, median of %d rounds (ms):\n", kVersions, rounds);
    for (std::size_t c = 0; c < cases.size(); ++c)
        std::printf("  %8.2f  %s\n", Median(times[c]), cases[c].name);
    std::filesystem::remove_all(std::filesystem::path(DatabasePath()).parent_path());
    return found == static_cast<std::size_t>(-1);
}

// The customer and item lists at the size of years of use: type-ahead with
// 10,000 customers and 50,000 items (95th percentile of the store's search
// against a bare query of the same rows by their codes), and importing a CSV
// file of 10,000 customers (read, checked and stored) against bare inserts of
// the same rows; the item list under a 品名 field as the contents page asks it,
// keystroke by keystroke. Local SQLite, then PostgreSQL: the server given by
// KESTRIN_BENCH_DATABASE (a libpq connection string, into an empty
// database), else a private server started by the PostgreSQL test tier's
// run-postgres.sh; "SKIPPED" when none can run here.
#include "Median.h"

#include "core/db/PgConnection.h"
#include "core/db/Schema.h"
#include "core/db/SqliteConnection.h"
#include "core/masters/DbMasterStore.h"
#include "core/masters/MasterCsv.h"
#include "core/platform/Cp932.h"
#include "core/usecases/ItemEntry.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <spawn.h>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kCustomers = 10'000;
constexpr int kItems = 50'000;
// Each typed text is searched this many times, so eight texts give 1,600 timings for the
// percentile.
constexpr int kRounds = 200;
constexpr std::size_t kShown = 20; // the rows a type-ahead list shows

// Paired with kNames by position: both are indexed with i % 8, so a reading and its name must stay
// in the same place and both lists must keep eight entries.
const char* const kKana[] = {"ｱｵｿﾞﾗ", "ﾎｸｾｲ", "ﾐﾅﾐｶｾﾞ", "ﾔﾏﾀﾞ", "ｹｽﾄﾘﾝ", "ﾐﾄﾞﾘ", "ｻｸﾗ", "ﾌｼﾞ"};
const char* const kNames[] = {"青空", "北星", "南風", "山田", "ケストリン", "緑", "桜", "富士"};
const char* const kKinds[] = {"商事", "工務店", "電機", "運輸", "商店"};

double Milliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Sorts its own copy and takes the value at 95% of the count: of 1,600 timings, index 1520. The
// integer division keeps the index below the size, but `values` must hold at least one entry.
double Percentile95(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() * 95 / 100];
}

// The rows depend on `i` alone, so every run and both engines get the same data. Codes run from
// K10000 to K19999; the number at the end keeps names distinct, since the name and kind lists
// repeat together after 40 rows.
std::vector<TCustomer> Customers() {
    std::vector<TCustomer> customers;
    for (int i = 0; i < kCustomers; ++i) {
        TCustomer c;
        c.Code = "K" + std::to_string(10000 + i);
        c.Furigana = Sj(kKana[i % 8]) + std::to_string(i);
        c.Simei = Sj(std::string(kNames[i % 8]) + kKinds[i % 5]) + std::to_string(i);
        c.Atena1 = Sj("大阪府大阪市北区梅田") + std::to_string(1 + i % 9) + "-1-1";
        c.Yubin = "530-0001";
        // The remainder keeps the last group at four digits, 1000 to 9999; numbers repeat from i =
        // 9000.
        c.Tel = "06-1234-" + std::to_string(1000 + i % 9000);
        c.ClosingDay = 1 + i % 31;
        customers.push_back(c);
    }
    return customers;
}

std::vector<TItem> Items() {
    std::vector<TItem> items;
    for (int i = 0; i < kItems; ++i) {
        TItem item;
        // Six digits throughout, A100000 to A149999, so that a typed "A12345" begins exactly ten
        // codes.
        item.Code = "A" + std::to_string(100000 + i);
        item.Furigana = Sj(kKana[i % 8]) + std::to_string(i);
        item.Name = Sj(std::string(kNames[i % 8]) + "ボールペン") + std::to_string(i);
        item.Tanka = 100 + i % 900;
        item.Keigen = i % 7 == 0;
        items.push_back(item);
    }
    return items;
}

// The same rows as `found`, read by their codes with no pattern.
template <typename Record>
void BareRead(db::ISqlConnection& connection, const char* table, const std::vector<Record>& found) {
    // The table name is joined into the text because a placeholder cannot stand for it; the codes
    // are bound. Three records give "IN (?, ?, ?)". `found` must not be empty, as "IN ()" is not
    // valid in PostgreSQL.
    std::string sql = std::string("SELECT * FROM ") + table + " WHERE code IN (";
    std::vector<db::Value> codes;
    for (const Record& record : found) {
        sql += codes.empty() ? "?" : ", ?";
        codes.emplace_back(cp932::ToUtf8(record.Code));
    }
    connection.Query(sql + ")", codes);
}

// Lets TypeAhead time different ways of asking the same store: ListSearch by default, ItemChoices
// for the item field.
template <typename Record>
using SearchFn = std::function<std::vector<Record>(IMasterStore<Record>&, const std::string&)>;

template <typename Record>
std::vector<Record> ListSearch(IMasterStore<Record>& store, const std::string& text) {
    return store.Search(text, kShown);
}

// Times `find` for every text in every round, then reads the rows it found again by code as the
// floor. The ratio divides the two 95th percentiles. At least one text must find a row, or there
// is no bare timing to take a percentile of.
template <typename Record>
void TypeAhead(db::ISqlConnection& connection, const char* table, const char* what,
               const std::vector<std::string>& typed,
               const SearchFn<Record>& find = ListSearch<Record>) {
    TDbMasterStore<Record> store(connection);
    std::vector<double> search, bare;
    for (int round = 0; round < kRounds; ++round)
        for (const std::string& text : typed) {
            // Declared outside the timed call so that the rows outlive it for BareRead and freeing
            // them is not counted.
            std::vector<Record> found;
            search.push_back(Milliseconds([&] { found = find(store, text); }));
            if (found.empty())
                continue;
            bare.push_back(Milliseconds([&] { BareRead(connection, table, found); }));
        }
    const double p95 = Percentile95(search), bareP95 = Percentile95(bare);
    std::printf("  type-ahead %-14s p95 %7.2f ms (median %6.2f)  bare %6.2f ms  ratio %5.1f\n",
                what, p95, Median(search), bareP95, p95 / bareP95);
}

// The CSV text is built before the clock starts, so the import time covers parsing, checking and
// storing only. The customers stay in the store afterwards, and Run's type-ahead searches them.
void ImportBench(db::ISqlConnection& connection, const std::vector<TCustomer>& customers) {
    const std::string csv = CustomerCsv(customers);
    TDbCustomerStore store(connection);
    const double import = Milliseconds([&] {
        const TCsvRead<TCustomer> read = ReadCustomerCsv(csv);
        // A file that did not read well ends the program, as a time for part of the rows would
        // mean nothing beside the bare inserts.
        if (!read.Good())
            std::abort();
        store.Import(read.Records());
    });
    connection.Execute("CREATE TABLE bare_customers (code TEXT, simei TEXT, furigana TEXT,"
                       " atena1 TEXT)");
    const double bare = Milliseconds([&] {
        // One transaction around all rows, so the floor does not pay for a commit on each insert.
        db::InTransaction(connection, [&] {
            for (const TCustomer& c : customers) {
                const std::vector<db::Value> values{cp932::ToUtf8(c.Code), cp932::ToUtf8(c.Simei),
                                                    cp932::ToUtf8(c.Furigana),
                                                    cp932::ToUtf8(c.Atena1)};
                connection.Execute("INSERT INTO bare_customers VALUES (?, ?, ?, ?)", values);
            }
        });
    });
    connection.Execute("DROP TABLE bare_customers");
    std::printf("  import %d customers (%zu bytes of CSV): %7.1f ms  bare inserts %7.1f ms"
                "  ratio %4.1f\n",
                kCustomers, csv.size(), import, bare, import / bare);
}

// The order matters: the schema first, then both imports, since the type-ahead runs search the
// rows these leave behind. The item import is not timed.
void Run(const char* engine, db::ISqlConnection& connection) {
    std::printf("%s\n", engine);
    db::Migrate(connection);
    const std::vector<TCustomer> customers = Customers();
    ImportBench(connection, customers);
    TDbItemStore(connection).Import(Items());
    const std::vector<std::string> typed{"K1",       "K1234",          Sj("ﾎｸ"), Sj("ﾐﾅﾐ"),
                                         Sj("商事"), Sj("ケストリン"), "12",     Sj("梅田")};
    TypeAhead<TCustomer>(connection, "customers", "customers", typed);
    const std::vector<std::string> itemTyped{
        "A1", "A12345", Sj("ﾎﾞ"), Sj("ﾐﾄﾞﾘ"), Sj("ボールペン"), Sj("桜"), "99", Sj("富士ボ")};
    TypeAhead<TItem>(connection, "items", "items", itemTyped);
    // What a 品名 field asks after each keystroke of these words.
    std::vector<std::string> keystrokes;
    // Cuts each word after every whole character while it is still UTF-8: a cut is allowed at the
    // end or where the next byte is not a continuation byte (10xxxxxx). "富士ボ" has nine bytes and
    // is cut at 3, 6 and 9, giving 富, 富士 and 富士ボ. Sj is applied only to the finished prefix.
    for (const std::string word : {"A12345", "ﾐﾄﾞﾘ", "ボールペン", "富士ボ"})
        for (std::size_t end = 1; end <= word.size(); ++end)
            if (end == word.size() || (static_cast<unsigned char>(word[end]) & 0xC0) != 0x80)
                keystrokes.push_back(Sj(word.substr(0, end)));
    TypeAhead<TItem>(
        connection, "items", "item field", keystrokes,
        [](IItemStore& store, const std::string& text) { return ItemChoices(store, text); });
}

// Runs this benchmark again under the PostgreSQL tier's private server; its
// exit status, 77 when the server cannot run here.
int RunUnderPrivateServer() {
    // The link gives the full path of the running program, whatever argv[0] or the working folder
    // is.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::vector<std::string> command{"/bin/sh", KESTRIN_RUN_POSTGRES, self, "--server-only"};
    std::vector<char*> args;
    // These pointers reach into the strings of `command`, which must stay unchanged until the
    // spawn.
    for (std::string& arg : command)
        args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    // A shell that cannot be started counts as a server that cannot run, so main reports a skip.
    if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return 77;
    int status = 0;
    // A child ended by a signal has no exit status to pass on; it counts as a failure, not a skip.
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return 1;
    return WEXITSTATUS(status);
}

} // namespace

// Without a named server the program runs twice: this process does SQLite and starts the script,
// which is given the program again with --server-only; that second run leaves SQLite out and takes
// its server from the environment.
int main(int argc, char** argv) {
    const bool serverOnly = argc > 1 && std::string_view(argv[1]) == "--server-only";
    if (!serverOnly) {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                          ("kestrin_master_bench." + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        {
            // The inner block closes the connection before the folder with its database is
            // removed.
            db::TSqliteConnection sqlite((dir / "Kestrin.db").string());
            Run("SQLite", sqlite);
        }
        std::filesystem::remove_all(dir);
    }
    const char* server = std::getenv("KESTRIN_BENCH_DATABASE");
    // An empty variable counts as unset, here and in the test below.
    if (!server || !*server)
        server = std::getenv("KESTRIN_TEST_DATABASE"); // set by run-postgres.sh
    if (server && *server) {
        db::PgConnection pg(server);
        Run("PostgreSQL", pg);
        return 0;
    }
    // Stops the second run here; going on would start the script again from inside itself.
    if (serverOnly) {
        std::printf("PostgreSQL\n  SKIPPED: no server named\n");
        return 77;
    }
    // The child writes to the same output. Without the flush, SQLite lines still buffered for a
    // pipe or file would appear after the child's.
    std::fflush(stdout);
    const int status = RunUnderPrivateServer();
    if (status == 77)
        std::printf(
            "PostgreSQL\n  SKIPPED: the private server cannot run here (the reason above)\n");
    // A skip is a success for the caller; any other status of the child is passed on.
    return status == 77 ? 0 : status;
}

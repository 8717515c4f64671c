// The server mode against a local PostgreSQL server: a slot save (the slot's
// image and index row with its version, in one transaction) and the file
// dialog's listing of the 100 slots, read by the store and shown in the
// dialog; beside them the same on the local files. The bench runs itself
// under tests/postgres/run-postgres.sh, which starts a private server and
// says SKIPPED when it cannot; the server's fsync, off for the tests, is
// turned on, as an office server runs. Medians over rounds in which the
// cases alternate.
//
//     build/bench/server_bench [rounds]
#include "Median.h"
#include "SampleDocument.h"

#include "core/db/PgConnection.h"
#include "core/db/Schema.h"
#include "core/settings/OptionRec.h"
#include "core/store/DbDocumentStore.h"
#include "core/store/SlotDocumentStore.h"
#include "ui/files/FSel.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

double Milliseconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Runs this program again under the script that starts the private server;
// returns only when it cannot.
void RunUnderPrivateServer(int argc, char** argv) {
    std::vector<char*> args{const_cast<char*>("sh"), const_cast<char*>(KESTRIN_RUN_POSTGRES)};
    for (int i = 0; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    execv("/bin/sh", args.data());
    std::perror("SKIPPED: /bin/sh");
}

// The script's server has fsync off; its administrator (the script's
// kestrin_admin, trusted on the private socket) turns it on.
void MakeTheServerDurable(const std::string& server, db::ISqlConnection& connection) {
    db::PgConnection admin(server + " user=kestrin_admin");
    admin.Execute("ALTER SYSTEM SET fsync = on");
    admin.Query("SELECT pg_reload_conf()");
    for (int wait = 0; wait < 100; ++wait) {
        if (connection.Query("SHOW fsync").at(0).Text(0) == "on")
            return;
        usleep(20000);
    }
    std::fprintf(stderr, "the server's fsync stays off\n");
    std::exit(1);
}

struct Case {
    const char* name;
    std::function<void()> run;
};

// The store's list, and the dialog shown with it: the list read, laid out
// and painted once.
void ShowTheDialog(IDocumentStore& store, const std::string& dataPath) {
    TfmFSel dialog(store, SelMode::Open, {dataPath, DocumentId{}, ""});
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    QApplication::processEvents();
    dialog.grab();
    if (dialog.findChild<QListWidget*>("ListBox")->count() == 0)
        std::abort();
}

} // namespace

int main(int argc, char** argv) {
    const char* server = std::getenv("KESTRIN_TEST_DATABASE");
    if (!server || !*server) {
        RunUnderPrivateServer(argc, argv);
        return 77;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 41;

    db::PgConnection connection(server);
    db::Migrate(connection);
    MakeTheServerDurable(server, connection);
    const TOptionRec options;
    TDbDocumentStore onServer(connection, options);
    const std::string folder =
        QDir::tempPath().toStdString() + "/kestrin_server_bench." + std::to_string(::getpid());
    std::filesystem::create_directories(folder);
    TSlotDocumentStore inFiles(folder);

    const TDocument doc = SampleDocument(12);
    for (int slot = DocumentId::kFirstSlot; slot <= DocumentId::kLastSlot; ++slot) {
        onServer.Save(doc, DocumentId::Slot(slot), "filled", kAnyChange);
        inFiles.Save(doc, DocumentId::Slot(slot), "filled", kAnyChange);
    }
    int next = 0;
    const auto save = [&](IDocumentStore& store) {
        return [&store, &doc, &next] {
            const DocumentId slot = DocumentId::Slot(1 + next++ % DocumentId::kLastSlot);
            if (!store.Save(doc, slot, "bench", kAnyChange).stored)
                std::abort();
        };
    };
    const auto list = [](IDocumentStore& store) {
        return [&store] {
            if (store.List(DocumentId{}).unreadable)
                std::abort();
        };
    };
    const std::vector<Case> cases{
        {"slot save, server (with its version)", save(onServer)},
        {"slot save, local files", save(inFiles)},
        {"file dialog list, server", list(onServer)},
        {"file dialog list, local files", list(inFiles)},
        {"file dialog shown, server", [&] { ShowTheDialog(onServer, folder); }},
        {"file dialog shown, local files", [&] { ShowTheDialog(inFiles, folder); }},
    };
    std::vector<std::vector<double>> times(cases.size());
    for (int round = 0; round < rounds; ++round)
        for (std::size_t c = 0; c < cases.size(); ++c)
            times[c].push_back(Milliseconds(cases[c].run));

    std::printf("PostgreSQL on a local socket, fsync on, median of %d rounds (ms):\n", rounds);
    for (std::size_t c = 0; c < cases.size(); ++c)
        std::printf("  %8.2f  %s\n", Median(times[c]), cases[c].name);
    std::filesystem::remove_all(folder);
    return 0;
}

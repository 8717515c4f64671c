// Several programs saving and issuing against one server at the same time:
// 5 processes, each 200 saves (into 20 shared slots) and 200 issues through
// the database stores. Afterwards every version and every issued record is
// there once, each copy under a name of its own, and each slot holds whole
// one of the images saved into it.
// The time taken and the transactions the server rolled back (conflicts the
// stores tried again) are printed for the benchmark notes, not checked.
#include "FilesFixture.h"
#include "IssuedRow.h"
#include "TestDatabases.h"

#include "core/files/DataFile.h"
#include "core/platform/Cp932.h"
#include "core/settings/OptionRec.h"
#include "core/store/DbDocumentStore.h"
#include "core/store/DbIssueStore.h"
#include "core/usecases/VerifyArchive.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <iostream>
#include <map>
#include <set>

namespace {

constexpr int kProcesses = 5;
constexpr int kRounds = 200;
constexpr int kSlots = 20;

std::string Mark(int process, int round) {
    return "P" + std::to_string(process) + "-" + std::to_string(round);
}

int SlotOf(int round) {
    return round % kSlots + 1;
}

TDocument DocumentOf(int process, int round) {
    TDocument doc = ReadFilledFixture();
    doc.Doc.Head.Atena1 = Sj(Mark(process, round));
    return doc;
}

// The processes issue the same document numbers at the same time, so that
// they compete for the same copy names; the process is in the customer code.
TIssueRow IssuedRowOf(int process, int round) {
    TIssueRow row = SampleIssuedRow("R" + std::to_string(round));
    row.K_code = Mark(process, round);
    return row;
}

std::string PdfOf(int process, int round) {
    return "%PDF-1.4 " + Mark(process, round);
}

// One process's work; its exit status counts what failed.
int Work(const TTestDatabase& database, int process) {
    const std::unique_ptr<db::ISqlConnection> connection = database.open();
    TOptionRec options;
    TDbDocumentStore documents(*connection, options);
    TDbIssueStore issued(*connection, "server");
    int failed = 0;
    for (int round = 0; round < kRounds; ++round) {
        const TSaveResult saved =
            documents.Save(DocumentOf(process, round), DocumentId::Slot(SlotOf(round)),
                           Mark(process, round), kAnyChange);
        if (!saved.stored) {
            std::cerr << Mark(process, round) << " save: " << cp932::ToUtf8(saved.message) << '\n';
            ++failed;
        }
        const TKeptCopy kept = issued.Append(IssuedRowOf(process, round), PdfOf(process, round));
        if (!kept.OnRecord()) {
            std::cerr << Mark(process, round) << " issue: " << cp932::ToUtf8(kept.message) << '\n';
            ++failed;
        }
    }
    return failed > 0 ? 1 : 0;
}

std::int64_t RolledBack(db::ISqlConnection& connection) {
    return connection
        .Query("SELECT xact_rollback FROM pg_stat_database WHERE datname = current_database()")
        .at(0)
        .Int(0);
}

TEST(StoreLoad, EveryProcessesSavesAndIssuesArePresentOnceAndNoSlotIsTorn) {
    TOpenTestDatabase server(kTestDatabases[1]); // the PostgreSQL row
    if (!server.connection)
        GTEST_SKIP() << server.skipped;
    const std::int64_t rolledBackBefore = RolledBack(*server.connection);
    const auto start = std::chrono::steady_clock::now();
    std::vector<pid_t> children;
    for (int process = 0; process < kProcesses; ++process) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(Work(server.database, process));
        children.push_back(child);
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a process failed";
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::cout << "load: " << kProcesses << " processes x " << kRounds << " saves and issues in "
              << seconds << " s; transactions rolled back: "
              << RolledBack(*server.connection) - rolledBackBefore << '\n';

    db::ISqlConnection& db = *server.connection;
    std::map<std::string, int> versions;
    for (const db::Row& row :
         db.Query("SELECT atena1, image FROM versions JOIN version_images ON version_id = id")) {
        ++versions[row.Text(0)];
        const std::string mark = row.Text(0);
        const int process = mark[1] - '0';
        const int round = std::stoi(mark.substr(3));
        EXPECT_EQ(row.Bytes(1), datafile::BuildImage(DocumentOf(process, round)).bytes) << mark;
    }
    std::map<std::string, int> records;
    for (const db::Row& row : db.Query("SELECT i.customer_code, c.bytes FROM issued i"
                                       " LEFT JOIN issued_copies c ON c.issued_id = i.id")) {
        ++records[row.Text(0)];
        const std::string mark = row.Text(0);
        EXPECT_EQ(row.Bytes(1), PdfOf(mark[1] - '0', std::stoi(mark.substr(3)))) << mark;
    }
    for (int process = 0; process < kProcesses; ++process)
        for (int round = 0; round < kRounds; ++round) {
            EXPECT_EQ(versions[Mark(process, round)], 1) << Mark(process, round);
            EXPECT_EQ(records[Mark(process, round)], 1) << Mark(process, round);
        }
    EXPECT_EQ(versions.size(), std::size_t{kProcesses * kRounds});
    EXPECT_EQ(records.size(), std::size_t{kProcesses * kRounds});
    EXPECT_EQ(db.Query("SELECT count(DISTINCT copy_file) FROM issued").at(0).Int(0),
              kProcesses * kRounds)
        << "two records share a copy's name";
    // One unbroken chain: no two records follow the same one, and each follows
    // the one kept before it.
    EXPECT_EQ(db.Query("SELECT count(DISTINCT previous_hash) FROM issued").at(0).Int(0),
              kProcesses * kRounds)
        << "the chain forked";
    TDbIssueStore issued(db, "server");
    const TVerifyReport chain = VerifyIssueRecords(issued, {}, {});
    EXPECT_EQ(chain.problems, std::vector<std::string>{});
    EXPECT_EQ(chain.checked, std::size_t{kProcesses * kRounds});

    // Each slot's image is the image of the version it names, saved into it.
    const std::vector<db::Row> slots =
        db.Query("SELECT s.slot, s.image, i.image, v.slot FROM slots s"
                 " JOIN versions v ON v.id = s.version_id"
                 " JOIN version_images i ON i.version_id = v.id ORDER BY s.slot");
    EXPECT_EQ(slots.size(), std::size_t{kSlots});
    for (const db::Row& slot : slots) {
        EXPECT_EQ(slot.Bytes(1), slot.Bytes(2)) << "slot " << slot.Int(0);
        EXPECT_EQ(slot.Int(3), slot.Int(0));
    }
}

} // namespace

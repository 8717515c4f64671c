// Two sessions saving the same slot of a database: the one whose slot was
// saved by the other since it read or wrote it stores nothing and is told
// when that save was made, whatever the engine; the server's SERIALIZABLE
// transactions keep two saves at the same moment from both passing.
#include "StoreBackends.h"
#include "TestDatabases.h"

#include "core/doc/Document.h"
#include "core/platform/Cp932.h"
#include "core/store/DbDocumentStore.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace {

const TDatabaseKind kKinds[] = {
    {"Sqlite", SqliteTestDatabase},
    {"Postgres", PostgresTestDatabase},
};

TDocument DocumentWith(const char* seiri) {
    TDocument doc;
    doc.ClearDocument();
    doc.Doc.Head.Seiri = seiri;
    return doc;
}

// One PC: its own connection to the database and its store.
struct Session {
    explicit Session(const TTestDatabase& database)
        : connection(database.open()), store(*connection, options) {}

    std::unique_ptr<db::ISqlConnection> connection;
    TOptionRec options;
    TDbDocumentStore store;

    std::string Seiri(int slot) {
        TDocument doc;
        EXPECT_EQ(store.Load(DocumentId::Slot(slot), doc).status, LoadStatus::Ok);
        return doc.Doc.Head.Seiri.str();
    }
};

class SlotChange : public testing::TestWithParam<TDatabaseKind> {
  protected:
    void SetUp() override {
        if (!m_database.skipped.empty())
            GTEST_SKIP() << m_database.skipped;
        m_first = std::make_unique<Session>(m_database.database);
        m_second = std::make_unique<Session>(m_database.database);
    }

    TOpenTestDatabase m_database{GetParam()};
    std::unique_ptr<Session> m_first;
    std::unique_ptr<Session> m_second;
};

TEST_P(SlotChange, ASaveOverAnotherSessionsLaterSaveIsRefusedWithItsTime) {
    const DocumentId slot = DocumentId::Slot(3);
    const TSaveResult made = m_first->store.Save(DocumentWith("A1"), slot, "a", kAnyChange);
    ASSERT_TRUE(made.stored);
    TDocument read;
    const TLoadResult opened = m_second->store.Load(slot, read);
    EXPECT_EQ(opened.change, made.change);

    const TSaveResult again = m_first->store.Save(DocumentWith("A2"), slot, "a", made.change);
    ASSERT_TRUE(again.stored) << again.message;
    EXPECT_NE(again.change, made.change);

    const TSaveResult refused = m_second->store.Save(DocumentWith("B1"), slot, "b", opened.change);
    EXPECT_FALSE(refused.stored);
    EXPECT_EQ(refused.message, "");
    EXPECT_TRUE(
        std::regex_match(refused.savedElsewhereAt, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")))
        << refused.savedElsewhereAt;
    EXPECT_EQ(refused.change, again.change);
    EXPECT_EQ(m_second->Seiri(3), "A2"); // the other's save stands

    // Asked and answered Yes: saved over the save the refusal named.
    const TSaveResult over = m_second->store.Save(DocumentWith("B1"), slot, "b", refused.change);
    EXPECT_TRUE(over.stored) << over.message;
    EXPECT_EQ(m_first->Seiri(3), "B1");
}

TEST_P(SlotChange, AFirstSaveIntoASlotAnotherFilledMeanwhileIsRefused) {
    ASSERT_TRUE(m_first->store.Save(DocumentWith("A1"), DocumentId::Slot(9), "a", 0).stored);
    const TSaveResult refused =
        m_second->store.Save(DocumentWith("B1"), DocumentId::Slot(9), "b", 0);
    EXPECT_FALSE(refused.stored);
    EXPECT_NE(refused.savedElsewhereAt, "");
    EXPECT_EQ(m_second->Seiri(9), "A1");
}

// Both read the slot at the same change and save at once, many times over:
// each time exactly one of them stores.
TEST_P(SlotChange, OfTwoSavesAtTheSameMomentExactlyOneStores) {
    const DocumentId slot = DocumentId::Slot(50);
    TSaveResult last = m_first->store.Save(DocumentWith("0"), slot, "", kAnyChange);
    ASSERT_TRUE(last.stored);
    for (int round = 0; round < 20; ++round) {
        TSaveResult first, second;
        std::thread other(
            [&] { first = m_first->store.Save(DocumentWith("A"), slot, "", last.change); });
        second = m_second->store.Save(DocumentWith("B"), slot, "", last.change);
        other.join();
        ASSERT_NE(first.stored, second.stored) << first.message << second.message;
        const TSaveResult& refused = first.stored ? second : first;
        EXPECT_NE(refused.savedElsewhereAt, "") << refused.message;
        last = first.stored ? first : second;
        EXPECT_EQ(m_first->Seiri(50), first.stored ? "A" : "B");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, SlotChange, testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Runs the tier's server command ("stop" or "start").
void Server(const char* action) {
    const char* command = std::getenv("KESTRIN_TEST_DATABASE_SERVER");
    ASSERT_NE(command, nullptr) << "KESTRIN_TEST_DATABASE_SERVER is not set";
    ASSERT_EQ(std::system((std::string(command) + " " + action).c_str()), 0) << action;
}

// The server stopped under a session: its save is refused with a message
// naming the lost server, the slot keeps the save before, and once the server
// is back the next save goes through on a new connection of its own.
TEST(SlotChangeOnTheServer, ASaveWhileTheServerIsStoppedKeepsTheLastAndTheNextSaveWorks) {
    TOpenTestDatabase database(kKinds[1]);
    if (!database.skipped.empty())
        GTEST_SKIP() << database.skipped;
    Session session(database.database);
    const DocumentId slot = DocumentId::Slot(7);
    const TSaveResult first = session.store.Save(DocumentWith("A1"), slot, "a", kAnyChange);
    ASSERT_TRUE(first.stored);

    Server("stop");
    const TSaveResult lost = session.store.Save(DocumentWith("A2"), slot, "a", first.change);
    Server("start");
    EXPECT_FALSE(lost.stored);
    EXPECT_NE(lost.message.find(Sj("接続が切れた")), std::string::npos) << lost.message;
    EXPECT_EQ(lost.savedElsewhereAt, "");

    const TSaveResult next = session.store.Save(DocumentWith("A2"), slot, "a", first.change);
    EXPECT_TRUE(next.stored) << next.message;
    EXPECT_EQ(session.Seiri(7), "A2");
}

} // namespace

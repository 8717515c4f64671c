// The history of saved documents: what a version keeps of its document, the
// searches by customer, date, amount and item names alone and together,
// newest first and page by page, and a version loaded back.
#include "FilesFixture.h"
#include "SavedVersions.h"
#include "TestDatabases.h"

#include "core/files/DataFile.h"
#include "core/platform/Cp932.h"
#include "core/print/IssueRecord.h"
#include "core/settings/OptionRec.h"
#include "core/store/DbDocumentHistory.h"
#include "core/store/DbDocumentStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace {

// Versions 1..5, oldest first.
const Saved kSaved[] = {
    {"K001", "山田商店", "2026-01-10", 11000, "ボールペン\n消しゴム"},
    {"K002", "株式会社北星商事", "2026-02-05", 55000, "コピー用紙"},
    {"K001", "山田商店　本店", "", 3300, "ボールペン"},
    {"K003", "100%_商事", "2026-03-01", 110000, "封筒"},
    {"", "北山工務店", "2026-02-28", 60000, "用紙ケース"},
};

struct SearchCase {
    const char* name;
    THistorySearch search;
    // The ids hold because SetUp records kSaved in order into a database with no versions yet: the
    // first entry becomes version 1, the last version 5.
    std::vector<std::int64_t> found; // version ids, newest first
};

void PrintTo(const SearchCase& search, std::ostream* out) {
    *out << search.name;
}

// K001 and the item name both match versions 1 and 3. The upper amount then drops version 1 at
// 11000 and keeps version 3 at 3300, so each condition has to narrow the others and none may widen
// them.
THistorySearch Combined() {
    THistorySearch search = Customer("K001");
    search.itemText = "ボールペン";
    search.amountTo = 5000;
    return search;
}

// Version n was saved into slot n at 2026-12-20 10:00:00.
THistorySearch SlotUntil(int slot, const char* savedUntil) {
    THistorySearch search;
    // A slot of 0 gives the none id, which leaves the search open to every slot. An empty
    // savedUntil likewise sets no limit.
    search.slot = slot == 0 ? DocumentId{} : DocumentId::Slot(slot);
    search.savedUntil = savedUntil;
    return search;
}

// The expected ids rest on a few rules. Both ends of a range count: 11000 to 60000 finds 11000,
// 55000 and 60000. Version 3 has no document date, so a search with a date limit leaves it out.
// "%" and "_" are plain characters, so they find only the name 100%_商事 and do not match
// everything. Customer text matches inside a name, as "北" does in 株式会社北星商事 and 北山工務店.
const SearchCase kSearches[] = {
    {"Everything", {}, {5, 4, 3, 2, 1}},
    {"CustomerCode", Customer("K001"), {3, 1}},
    {"PartOfAName", Customer("北"), {5, 2}},
    {"WildcardsAreTakenAsThemselves", Customer("%_"), {4}},
    {"UnderscoreAlone", Customer("_"), {4}},
    {"NothingMatches", Customer("K9"), {}},
    {"DateFrom", Dates("2026-02-01", ""), {5, 4, 2}},
    {"DateRangeIncludesBothEnds", Dates("2026-01-10", "2026-02-28"), {5, 2, 1}},
    {"AmountRange", Amounts(11000, 60000), {5, 2, 1}},
    {"AmountFrom", Amounts(100000, std::nullopt), {4}},
    {"ItemName", Items("ボールペン"), {3, 1}},
    {"PartOfAnItemName", Items("用紙"), {5, 2}},
    {"AllTogether", Combined(), {3}},
    {"Slot", SlotUntil(3, ""), {3}},
    {"SavedUntilIncludesItsEnd", SlotUntil(0, "2026-12-20 10:00:00"), {5, 4, 3, 2, 1}},
    {"SavedUntilBeforeTheSaves", SlotUntil(2, "2026-12-20 09:59:59"), {}},
};

// Every search against every database engine.
class HistorySearch : public testing::TestWithParam<std::tuple<const TDatabaseKind*, SearchCase>> {
  protected:
    // GTEST_SKIP returns from SetUp and the test body is then not run, so no test reaches
    // m_history while it is still null.
    void SetUp() override {
        if (!m_database.connection)
            GTEST_SKIP() << m_database.skipped;
        m_history = std::make_unique<TDbDocumentHistory>(*m_database.connection);
        int slot = 1;
        // The order of recording decides the ids, and the slot counts along with it, so version n
        // sits in slot n. The Slot case, which looks for slot 3 and expects version 3, depends on
        // this.
        for (const Saved& saved : kSaved)
            m_history->Record(VersionOfSaved(saved, slot++));
    }

    const SearchCase& Case() const { return std::get<1>(GetParam()); }

    // Declared before m_history so that it is destroyed after it: the history is built on this
    // connection and must go first.
    TOpenTestDatabase m_database{*std::get<0>(GetParam())};
    std::unique_ptr<TDbDocumentHistory> m_history;
};

std::vector<std::int64_t> Ids(const std::vector<TDocumentVersion>& versions) {
    std::vector<std::int64_t> ids;
    for (const TDocumentVersion& version : versions)
        ids.push_back(version.id);
    return ids;
}

// The limit of 100 is far above the five versions, so one call gives the whole result. A start of
// 0 means from the newest.
TEST_P(HistorySearch, FindsTheVersionsThatMatchNewestFirst) {
    EXPECT_EQ(Ids(m_history->Search(Case().search, 0, 100)), Case().found);
}

// A list shows rows as it is scrolled to: each page starts before the last
// row of the one before.
TEST_P(HistorySearch, PageByPageGivesTheSameRows) {
    std::vector<std::int64_t> ids;
    // Each search goes on below this id, which is itself left out. For the search that finds
    // everything the pages are 5 4, then 3 2 from before 4, then 1 from before 2, then an empty
    // page from before 1. Only the empty page ends the loop, so a short page is followed by one
    // more search.
    std::int64_t before = 0;
    for (;;) {
        const std::vector<TDocumentVersion> page = m_history->Search(Case().search, before, 2);
        ASSERT_LE(page.size(), 2u);
        if (page.empty())
            break;
        for (const TDocumentVersion& version : page)
            ids.push_back(version.id);
        // Taken from the last row, the oldest on the page. Any newer id would bring rows back a
        // second time.
        before = page.back().id;
    }
    EXPECT_EQ(ids, Case().found);
}

std::vector<const TDatabaseKind*> DatabaseKinds() {
    std::vector<const TDatabaseKind*> kinds;
    // The loop variable must be a reference: the pointers kept are to the entries of
    // kTestDatabases, and the address of a copy would be dead after each turn.
    for (const TDatabaseKind& kind : kTestDatabases)
        kinds.push_back(&kind);
    return kinds;
}

std::string KindName(const testing::TestParamInfo<const TDatabaseKind*>& info) {
    return info.param->name;
}

INSTANTIATE_TEST_SUITE_P(Searches, HistorySearch,
                         testing::Combine(testing::ValuesIn(DatabaseKinds()),
                                          testing::ValuesIn(kSearches)),
                         [](const testing::TestParamInfo<HistorySearch::ParamType>& info) {
                             // GoogleTest wants names that are unique within the suite, and each
                             // search runs once per database, so the database's name goes in front
                             // of the search's.
                             return std::string(std::get<0>(info.param)->name) + "_" +
                                    std::get<1>(info.param).name;
                         });

TDocument FilledWithAccount(const TOptionRec& options) {
    TDocument doc = ReadFilledFixture();
    WorkOutAccount(doc, options);
    return doc;
}

TOptionRec Reiwa() {
    TOptionRec options;
    options.Gengo = Sj("令和");
    options.Syohi = 10;
    return options;
}

// A version's figures are the issued log's, taken from the same document.
TEST(DocumentVersion, KeepsTheFiguresTheIssuedLogTakesFromTheDocument) {
    // The same document, options and time go to both VersionOf and IssueRowOf, so a difference in
    // any compared field comes from how the two take their figures.
    const TOptionRec options = Reiwa();
    const TDocument doc = FilledWithAccount(options);
    const TDocumentVersion version =
        VersionOf(doc, options, "image", DocumentId::Slot(7), Sj("見積"), 1767225600);
    const TIssueRow issued =
        IssueRowOf(TPrintJob{&doc, &options, nullptr, PrintKind::Nouhin}, "007", 1767225600);
    EXPECT_EQ(version.savedAt, issued.IssuedAt);
    EXPECT_EQ(version.slot, DocumentId::Slot(7));
    EXPECT_EQ(version.comment, Sj("見積"));
    // Pointers to members let one loop compare the same field on both sides. A figure added to the
    // version needs its entry here to be compared.
    for (const auto field :
         {&TIssueRow::K_code, &TIssueRow::Atena1, &TIssueRow::Atena2, &TIssueRow::Simei,
          &TIssueRow::DocDate, &TIssueRow::DocDateIso, &TIssueRow::TaxIncluded,
          &TIssueRow::TaxExcluded, &TIssueRow::HyojunRate, &TIssueRow::HyojunUriage,
          &TIssueRow::HyojunSyohi, &TIssueRow::KeigenRate, &TIssueRow::KeigenUriage,
          &TIssueRow::KeigenSyohi})
        EXPECT_EQ(version.figures.*field, issued.*field);
    // Two empty strings would also be equal in the loop above, so the date is checked to be really
    // there.
    EXPECT_NE(version.figures.DocDateIso, "");
    EXPECT_NE(version.itemNames, "");
    EXPECT_EQ(version.itemNames.find(' '), std::string::npos) << version.itemNames;
}

class SavedVersions : public testing::TestWithParam<const TDatabaseKind*> {};

TEST_P(SavedVersions, EverySaveOfASlotIsAVersionThatLoadsBackAsSaved) {
    TOpenTestDatabase database(*GetParam());
    if (!database.connection)
        GTEST_SKIP() << database.skipped;
    const TOptionRec options = Reiwa();
    TDbDocumentStore store(*database.connection, options);
    TDbDocumentHistory history(*database.connection);
    TDocument first = FilledWithAccount(options);
    // Copied before the name is changed, so the two saves differ in Atena1 alone and the versions
    // can be told apart by it.
    TDocument second = first;
    second.Doc.Head.Atena1 = Sj("二度目の宛名");
    ASSERT_TRUE(store.Save(first, DocumentId::Slot(3), "a", kAnyChange).stored);
    ASSERT_TRUE(store.Save(second, DocumentId::Slot(3), "b", kAnyChange).stored);

    const std::vector<TDocumentVersion> versions = history.Search({}, 0, 10);
    // Nothing is recorded in the history directly here: both versions come from the two saves
    // through the store, and the second save of slot 3 adds a version and keeps the first.
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0].comment, "b");
    // The document was given this name through Sj, yet the figures are compared with the plain
    // literal: a version's figures are not in the document's own encoding.
    EXPECT_EQ(versions[0].figures.Atena1, "二度目の宛名");
    EXPECT_EQ(versions[1].comment, "a");
    EXPECT_EQ(history.Image(versions[1].id), datafile::BuildImage(first).bytes);
    TDocument loaded;
    loaded.ClearDocument();
    EXPECT_EQ(history.Load(versions[1].id, loaded).status, LoadStatus::Ok);
    EXPECT_EQ(loaded.Doc, first.Doc);
    // One above the newest id belongs to no version. Such a load reports Missing and must leave
    // the document passed in as it was, which the last check compares with the version loaded
    // before.
    EXPECT_EQ(history.Load(versions[0].id + 1, loaded).status, LoadStatus::Missing);
    EXPECT_EQ(loaded.Doc, first.Doc);
}

INSTANTIATE_TEST_SUITE_P(Databases, SavedVersions, testing::ValuesIn(DatabaseKinds()), KindName);

} // namespace

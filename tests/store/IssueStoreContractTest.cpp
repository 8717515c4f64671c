// What every issue store does, whatever keeps its records: run against each
// backend of the table at the end. Whether a copy is kept at all (the Hikae
// setting) is the caller's choice; a store keeps every copy it is given.
#include "IssuedRow.h"
#include "TestDatabases.h"
#include "TestFiles.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/store/DbIssueStore.h"
#include "core/store/IssuedFolderStore.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <tuple>

namespace {

// A backend under test: its store, the store opened again on what it keeps,
// and the faults every store must live through.
class IssueBackend {
  public:
    // Tests hold a backend through a pointer to this base, so the destructor has to be virtual for
    // a derived backend to undo its faults when it goes.
    virtual ~IssueBackend() = default;

    virtual IIssueStore& Store() = 0;
    // The store as the next run of the program opens it.
    virtual std::unique_ptr<IIssueStore> Reopen() = 0;
    // From now on no copy can be kept (a full disk); records still can.
    virtual void FailCopies() = 0;
    // Spoils a record after those on record, as a crash or another program
    // may leave one.
    virtual void SpoilARecord() = 0;
    // Why the backend cannot run here, empty when it can.
    virtual std::string Skipped() const { return {}; }
};

// The Issued folder of a data directory of its own.
class IssuedFolderBackend final : public IssueBackend {
  public:
    // The hook is set for the whole process and would outlast this backend, so it is taken off
    // here. Otherwise the copies of later tests would fail to be renamed too.
    ~IssuedFolderBackend() override { atomicfile::SetFaultHook(nullptr); }

    IIssueStore& Store() override { return m_store; }
    std::unique_ptr<IIssueStore> Reopen() override {
        return std::make_unique<TIssuedFolderStore>(m_data.Path());
    }
    // strcmp gives 0 only for an equal step, so "rename" yields ENOSPC and every other step yields
    // 0, which is no fault. Log rows are therefore still written.
    void FailCopies() override {
        // A copy is renamed into place; a log row is appended.
        atomicfile::SetFaultHook(
            [](const char* step) { return std::strcmp(step, "rename") ? 0 : ENOSPC; });
    }
    // The third field opens a quote that is never closed before the line ends. The reader has to
    // give up on this line alone: if it went on looking for the closing quote, it would swallow
    // the records appended after it.
    void SpoilARecord() override {
        std::ofstream(IssueLogPath(m_data.Path()), std::ios::binary | std::ios::app)
            << "2026-12-20 11:00:00,請求明細書,\"A-\r\n";
    }

  private:
    // Declared before m_store, whose initializer asks it for the path.
    TempDir m_data;
    TIssuedFolderStore m_store{m_data.Path()};
};

// The issued table of a database. Copies fail while their table is out of
// reach; a spoiled record holds no number where one belongs.
class DbIssueBackend final : public IssueBackend {
  public:
    // Without a connection m_store stays null, so a caller has to ask Skipped before it calls
    // Store, as both fixtures do in SetUp.
    explicit DbIssueBackend(const TDatabaseKind& kind) : m_database(kind) {
        if (m_database.connection)
            m_store = std::make_unique<TDbIssueStore>(*m_database.connection, "Kestrin.db");
    }

    IIssueStore& Store() override { return *m_store; }
    // The store only gets a reference to the new connection, so m_reopened keeps the connection
    // for as long as the backend lives. Holding it by pointer means a further Reopen can grow the
    // vector without moving connections already in use.
    std::unique_ptr<IIssueStore> Reopen() override {
        db::ISqlConnection& again = *m_reopened.emplace_back(m_database.database.open());
        return std::make_unique<TDbIssueStore>(again, "Kestrin.db");
    }
    // With the table renamed, a write to issued_copies fails while the issued table still takes
    // records. The name is not put back, so a test does this after its other work with copies.
    void FailCopies() override {
        m_database.connection->Execute("ALTER TABLE issued_copies RENAME TO issued_copies_away");
    }
    // Record is called directly with no copy, since the aim is one row in the issued table that
    // cannot be read back: TaxIncluded gets text that is no number.
    void SpoilARecord() override {
        TIssueRow row = SampleIssuedRow("A-");
        row.TaxIncluded = "\"A-";
        m_store->Record(row, std::nullopt);
    }
    std::string Skipped() const override { return m_database.skipped; }

  private:
    // The members are destroyed from the last to the first, so m_store goes before the connection
    // it was built on.
    TOpenTestDatabase m_database;
    std::vector<std::unique_ptr<db::ISqlConnection>> m_reopened;
    std::unique_ptr<TDbIssueStore> m_store;
};

struct Backend {
    std::string name;
    // A factory and not a finished backend, because GoogleTest copies the parameters and each test
    // needs a store of its own that starts out empty.
    std::function<std::unique_ptr<IssueBackend>()> make;
};

void PrintTo(const Backend& backend, std::ostream* out) {
    *out << backend.name;
}

// A row with every kind of field filled.
TIssueRow Issued(const std::string& seiri) {
    TIssueRow row = SampleIssuedRow(seiri);
    row.Form = "HISAGO GB1147";
    row.DocDate = "令和 8年12月20日";
    row.DocDateIso = "2026-12-20";
    row.K_code = "K001";
    row.Simei = "株式会社北星商事";
    row.Slot = "012";
    return row;
}

std::vector<std::string> Seiris(const TIssueLogRead& log) {
    std::vector<std::string> seiris;
    // Copies the text out of the row views, so the result does not depend on the log it was read
    // from.
    for (const TIssueRowView& row : log.rows)
        seiris.emplace_back(row.Seiri);
    return seiris;
}

class IssueStoreContract : public testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        if (const std::string skipped = m_backend->Skipped(); !skipped.empty())
            GTEST_SKIP() << skipped;
    }
    IIssueStore& Store() { return m_backend->Store(); }

    std::unique_ptr<IssueBackend> m_backend = GetParam().make();
    // The length is given because a string made from the literal alone would end at the zero byte,
    // after 9 bytes. The text has 25 bytes and the literal's own closing zero makes 26. The zero
    // bytes and the 0xFF show whether a store treats a copy as text.
    const std::string m_pdf = std::string("%PDF-1.4\n\0\xFF binary\n%%EOF\n", 26);
};

TEST_P(IssueStoreContract, AnEmptyStoreHasNoRecordsAndNothingToSay) {
    const TLoadedIssueLog loaded = Store().Query();
    EXPECT_TRUE(loaded.log.rows.empty());
    EXPECT_TRUE(loaded.log.damagedLines.empty());
    EXPECT_EQ(loaded.message, "");
}

TEST_P(IssueStoreContract, AnAppendedRecordIsReadBackWithItsCopyNamed) {
    const TKeptCopy kept = Store().Append(Issued("A-17"), m_pdf);
    EXPECT_TRUE(kept.OnRecord());
    EXPECT_EQ(kept.message, "");
    const TLoadedIssueLog loaded = Store().Query();
    EXPECT_EQ(loaded.message, "");
    ASSERT_EQ(loaded.log.rows.size(), 1u);
    // The store chooses the copy's name, so it is only checked to be there and then cleared. Every
    // other field has to come back exactly as given.
    TIssueRow read = RowOf(loaded.log.rows[0]);
    EXPECT_NE(read.CopyFile, "");
    read.CopyFile.clear();
    EXPECT_EQ(read, Issued("A-17"));
}

TEST_P(IssueStoreContract, TheCopyReadsBackByteForByte) {
    ASSERT_TRUE(Store().Append(Issued("A-17"), m_pdf).OnRecord());
    const TLoadedIssueLog loaded = Store().Query();
    ASSERT_EQ(loaded.log.rows.size(), 1u);
    EXPECT_EQ(Store().ReadCopy(loaded.log.rows[0]), m_pdf);
}

TEST_P(IssueStoreContract, RecordsAreReadOldestFirstAndOutliveTheStore) {
    for (const char* seiri : {"A-15", "A-16", "A-17"})
        ASSERT_TRUE(Store().Append(Issued(seiri), "%PDF-" + std::string(seiri)).OnRecord());
    // The second store is opened on the same data while the first is still open, so the records
    // have to be kept outside the store object by the time Append returns.
    const std::unique_ptr<IIssueStore> again = m_backend->Reopen();
    const TLoadedIssueLog loaded = again->Query();
    EXPECT_EQ(Seiris(loaded.log), (std::vector<std::string>{"A-15", "A-16", "A-17"}));
    ASSERT_EQ(loaded.log.rows.size(), 3u);
    // The middle record is asked for, so a store that always gives the first or the last copy
    // would fail.
    EXPECT_EQ(again->ReadCopy(loaded.log.rows[1]), "%PDF-A-16");
}

TEST_P(IssueStoreContract, TheSameDocumentIssuedAgainKeepsBothCopies) {
    ASSERT_TRUE(Store().Append(Issued("A-17"), m_pdf).OnRecord());
    // The row is the same in every field, time of issue included, so the store itself has to find
    // a second name and must not write over the first copy.
    ASSERT_TRUE(Store().Append(Issued("A-17"), "second").OnRecord());
    const TLoadedIssueLog loaded = Store().Query();
    ASSERT_EQ(loaded.log.rows.size(), 2u);
    EXPECT_NE(loaded.log.rows[0].CopyFile, loaded.log.rows[1].CopyFile);
    EXPECT_EQ(Store().ReadCopy(loaded.log.rows[0]), m_pdf);
    EXPECT_EQ(Store().ReadCopy(loaded.log.rows[1]), "second");
}

TEST_P(IssueStoreContract, ARecordIsKeptAlsoWhenItsCopyCannotBe) {
    m_backend->FailCopies();
    const TKeptCopy kept = Store().Append(Issued("A-17"), m_pdf);
    EXPECT_FALSE(kept.copyKept);
    EXPECT_EQ(kept.logRow, atomicfile::AppendStatus::Written);
    // OnRecord asks for both the copy and the log row. Here the row is written and the copy is
    // not, so it is false although the record can be read below.
    EXPECT_FALSE(kept.OnRecord());
    EXPECT_NE(kept.message, "");
    const TLoadedIssueLog loaded = Store().Query();
    ASSERT_EQ(loaded.log.rows.size(), 1u);
    EXPECT_EQ(loaded.log.rows[0].Seiri, "A-17");
    // The record must not name a copy that was not kept, or a reader would later look for a file
    // that is not there.
    EXPECT_EQ(loaded.log.rows[0].CopyFile, "");
    EXPECT_EQ(Store().ReadCopy(loaded.log.rows[0]), std::nullopt);
    EXPECT_EQ(Store().CopyPath(loaded.log.rows[0]), "");
}

TEST_P(IssueStoreContract, ASpoiledRecordIsToldAndSkippedAndTheOthersRead) {
    ASSERT_TRUE(Store().Append(Issued("A-16"), m_pdf).OnRecord());
    m_backend->SpoilARecord();
    // Appended after the spoiled record on purpose: reading has to go on past the damage, not just
    // stop in front of it.
    ASSERT_TRUE(Store().Append(Issued("A-17"), m_pdf).OnRecord());
    const TLoadedIssueLog loaded = Store().Query();
    EXPECT_EQ(Seiris(loaded.log), (std::vector<std::string>{"A-16", "A-17"}));
    EXPECT_EQ(loaded.log.damagedLines.size(), 1u);
    EXPECT_NE(loaded.message, "");
}

TEST_P(IssueStoreContract, ARowWithoutACopyHasNothingToReadOrOpen) {
    const TIssueRow row = Issued("A-17");
    // This row was never given to the store and its CopyFile is empty. Both calls answer with
    // nothing, an empty optional and an empty path, and do not fail.
    EXPECT_EQ(Store().ReadCopy(ViewOf(row)), std::nullopt);
    EXPECT_EQ(Store().CopyPath(ViewOf(row)), "");
}

// A viewer opens the copy at CopyPath, and nothing else may be written there.
TEST_P(IssueStoreContract, TheCopysFileHoldsItsBytesAndBelongsToTheStore) {
    ASSERT_TRUE(Store().Append(Issued("A-17"), m_pdf).OnRecord());
    const TLoadedIssueLog loaded = Store().Query();
    ASSERT_EQ(loaded.log.rows.size(), 1u);
    const std::string path = Store().CopyPath(loaded.log.rows[0]);
    // This holds for a database too, where the copy lies in a table: CopyPath has to give a real
    // file with the same bytes.
    EXPECT_EQ(ReadBytes(path), m_pdf);
    EXPECT_TRUE(Store().Holds(path));
    const TempDir elsewhere;
    EXPECT_FALSE(Store().Holds(elsewhere.File("一覧.csv")));
}

// Five issued documents, oldest first, each named by its document number.
std::vector<TIssueRow> SearchedRows() {
    // Each row carries a trap for the searches. S3 has no document day and a name in half-width
    // kana, S4 has a full-width code and no amounts, and S5 has "%" and "_" in its name. S4 is
    // issued in the last second of its day and S5 in the first second of the next.
    const auto row = [](const char* seiri, const char* issuedAt, const char* docDay,
                        const char* code, const char* simei, const char* taxShown,
                        const char* included, const char* excluded) {
        TIssueRow issued = SampleIssuedRow(seiri);
        issued.IssuedAt = issuedAt;
        issued.DocDateIso = docDay;
        issued.K_code = code;
        issued.Simei = simei;
        // This decides which amount is the printed one that a search compares. S2 shows its price
        // without tax and is found by 50000, while S1 is found by 110000.
        issued.TaxShown = taxShown;
        issued.TaxIncluded = included;
        issued.TaxExcluded = excluded;
        return issued;
    };
    return {
        row("S1", "2026-03-31 18:00:00", "2026-03-31", "K001", "株式会社北星商事",
            kTaxShownIncluded, "110000", "100000"),
        row("S2", "2026-04-01 09:00:00", "2026-04-01", "K002", "有限会社　南風", kTaxShownExcluded,
            "55000", "50000"),
        row("S3", "2026-04-02 09:00:00", "", "K10", "ﾎｸｾｲ運輸", kTaxShownIncluded, "9999", "9090"),
        row("S4", "2026-04-03 23:59:59", "2026-04-03", "Ｋ１００", "Abc商店", kTaxShownIncluded, "",
            ""),
        row("S5", "2026-04-04 00:00:00", "2026-04-04", "K100%", "北星_運輸%", kTaxShownIncluded,
            "120000", "110000"),
    };
}

struct SearchCase {
    const char* name;
    TIssueFilter filter;
    std::vector<std::string> found; // newest first
};

void PrintTo(const SearchCase& search, std::ostream* out) {
    *out << search.name;
}

TIssueFilter Customer(const char* text) {
    TIssueFilter filter;
    filter.Customer = text;
    return filter;
}

// An end without a value leaves that side open. The days are given without a time, and the last
// day counts in full.
TIssueFilter IssuedDays(std::optional<std::string> from, std::optional<std::string> to) {
    TIssueFilter filter;
    filter.IssuedFrom = std::move(from);
    filter.IssuedTo = std::move(to);
    return filter;
}

TIssueFilter DocDays(std::optional<std::string> from, std::optional<std::string> to) {
    TIssueFilter filter;
    filter.DocFrom = std::move(from);
    filter.DocTo = std::move(to);
    return filter;
}

TIssueFilter Amounts(std::optional<std::int64_t> min, std::optional<std::int64_t> max) {
    TIssueFilter filter;
    filter.AmountMin = min;
    filter.AmountMax = max;
    return filter;
}

// The name finds S1 and S5, and both are dated on or after the first day. The amount then decides:
// 110000 lies within 100000 to 115000 and 120000 does not, so S1 is left.
TIssueFilter Together() {
    TIssueFilter filter = Customer("北星");
    filter.DocFrom = "2026-03-31";
    filter.AmountMin = 100000;
    filter.AmountMax = 115000;
    return filter;
}

// A code matches only as a whole and a name also in part: "K10" finds S3 but neither Ｋ１００ nor
// K100%. Full-width and half-width forms count as equal, while letter case does not, so "abc"
// misses Abc商店. An empty document day or amount is never inside a range: S3 is left out by a last
// day alone, and S4 by a highest amount alone.
const SearchCase kSearches[] = {
    {"Everything", {}, {"S5", "S4", "S3", "S2", "S1"}},
    {"CustomerCodeWhole", Customer("K10"), {"S3"}},
    {"CustomerCodeTypedFullWidth", Customer("Ｋ００１"), {"S1"}},
    {"CodeStoredFullWidth", Customer("K100"), {"S4"}},
    {"PartOfAName", Customer("北星"), {"S5", "S1"}},
    {"HalfWidthKanaFindsFullWidth", Customer("ホクセイ"), {"S3"}},
    {"LetterCaseCounts", Customer("abc"), {}},
    {"WildcardsAreThemselves", Customer("星_"), {"S5"}},
    {"PercentIsItself", Customer("%"), {"S5"}},
    {"IssuedDaysIncludeBothEnds", IssuedDays("2026-04-01", "2026-04-03"), {"S4", "S3", "S2"}},
    {"IssuedFromOnly", IssuedDays("2026-04-04", std::nullopt), {"S5"}},
    {"DocDaysLeaveOutAnUnknownDay", DocDays(std::nullopt, "2026-04-02"), {"S2", "S1"}},
    {"PrintedAmountWithOrWithoutTax", Amounts(50000, 50000), {"S2"}},
    {"AmountsLeaveOutARecordWithout", Amounts(std::nullopt, 100000), {"S3", "S2"}},
    {"AllTogether", Together(), {"S1"}},
    {"NothingMatches", Customer("存在しない"), {}},
};

// Every search against every backend: the search's rows, then the backend.
class IssueSearchContract : public testing::TestWithParam<std::tuple<Backend, SearchCase>> {
  protected:
    void SetUp() override {
        if (const std::string skipped = m_backend->Skipped(); !skipped.empty())
            GTEST_SKIP() << skipped;
        // Appended oldest first, since the searches are expected to give the newest record first.
        for (const TIssueRow& row : SearchedRows())
            ASSERT_TRUE(m_backend->Store().Append(row, "%PDF-" + row.Seiri).OnRecord());
    }

    std::unique_ptr<IssueBackend> m_backend = std::get<0>(GetParam()).make();
};

std::vector<std::string> Seiris(const std::vector<TIssueRow>& rows) {
    std::vector<std::string> seiris;
    for (const TIssueRow& row : rows)
        seiris.push_back(row.Seiri);
    return seiris;
}

TEST_P(IssueSearchContract, FindsExactlyTheMatchingRecordsNewestFirst) {
    const SearchCase& search = std::get<1>(GetParam());
    const TIssuePage page = m_backend->Store().Search(search.filter, 0, 100);
    EXPECT_EQ(Seiris(page.rows), search.found);
    EXPECT_FALSE(page.more);
    // The total counts all records in the store and not the matches, so it is 5 even for the
    // search that finds nothing.
    EXPECT_EQ(page.total, 5);
    EXPECT_EQ(page.message, "");
}

// Pages of two follow each other without a gap or a record twice, and each
// record reads back whole with its copy.
TEST_P(IssueSearchContract, PageByPageGivesTheSameRecords) {
    const SearchCase& search = std::get<1>(GetParam());
    IIssueStore& store = m_backend->Store();
    std::vector<TIssueRow> rows;
    TIssuePage page;
    // The search that finds everything needs three pages: S5 S4, S3 S2 and S1. The limit of five
    // turns only keeps a store that always promises more from looping for ever, and the check of
    // page.more after the loop shows that the pages ended by themselves.
    for (int pages = 0; pages < 5; ++pages) {
        // Each page hands on the place where the next one starts. A caller passes it back as it is
        // and does not work it out from the rows.
        page = store.Search(search.filter, page.next, 2);
        ASSERT_FALSE(page.failed);
        rows.insert(rows.end(), page.rows.begin(), page.rows.end());
        if (!page.more)
            break;
    }
    EXPECT_FALSE(page.more);
    EXPECT_EQ(Seiris(rows), search.found);
    const std::vector<TIssueRow> kept = SearchedRows();
    for (const TIssueRow& row : rows) {
        EXPECT_EQ(store.ReadCopy(ViewOf(row)), "%PDF-" + row.Seiri);
        TIssueRow expected = *std::find_if(
            kept.begin(), kept.end(), [&](const TIssueRow& k) { return k.Seiri == row.Seiri; });
        // The copy's name is the store's own choice and is not in SearchedRows, so it is taken
        // over before the whole rows are compared.
        expected.CopyFile = row.CopyFile;
        EXPECT_EQ(row, expected);
    }
}

// Declared ahead because the suite below needs the table, while its definition stands near the end
// of the file.
std::vector<Backend> IssueBackends();

INSTANTIATE_TEST_SUITE_P(Searches, IssueSearchContract,
                         testing::Combine(testing::ValuesIn(IssueBackends()),
                                          testing::ValuesIn(kSearches)),
                         [](const testing::TestParamInfo<std::tuple<Backend, SearchCase>>& info) {
                             return std::get<0>(info.param).name + "_" +
                                    std::get<1>(info.param).name;
                         });

// A database whose records were kept before the search columns were there:
// the first search works them out.
class OlderRecords : public testing::TestWithParam<TDatabaseKind> {};

// The store is opened before the columns are emptied, so opening it cannot be what fills them: the
// search has to notice the missing values itself.
TEST_P(OlderRecords, AreFoundByTheirFoldedNamesAndPrintedAmounts) {
    TOpenTestDatabase database(GetParam());
    if (!database.connection)
        GTEST_SKIP() << database.skipped;
    TDbIssueStore store(*database.connection, "Kestrin.db");
    for (const TIssueRow& row : SearchedRows())
        ASSERT_TRUE(store.Append(row, "%PDF-" + row.Seiri).OnRecord());
    // Makes the records look like older ones by emptying just the three columns derived from the
    // others. The fields they are worked out from stay as they were appended.
    database.connection->Execute(
        "UPDATE issued SET printed_amount = NULL, folded_code = NULL, folded_names = NULL");
    // This first search needs the folded name, since the stored one is in half-width kana. The two
    // after it need the folded code and the printed amount, which must have been worked out as
    // well.
    EXPECT_EQ(Seiris(store.Search(Customer("ホクセイ"), 0, 100).rows),
              std::vector<std::string>{"S3"});
    EXPECT_EQ(Seiris(store.Search(Customer("Ｋ１００"), 0, 100).rows),
              std::vector<std::string>{"S4"});
    EXPECT_EQ(Seiris(store.Search(Amounts(50000, 50000), 0, 100).rows),
              std::vector<std::string>{"S2"});
}

INSTANTIATE_TEST_SUITE_P(Databases, OlderRecords, testing::ValuesIn(kTestDatabases),
                         [](const testing::TestParamInfo<TDatabaseKind>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(IssueStoreContract, AnEmptyStoreSearchesToNothing) {
    const TIssuePage page = Store().Search({}, 0, 100);
    EXPECT_TRUE(page.rows.empty());
    EXPECT_FALSE(page.more);
    EXPECT_FALSE(page.failed);
    EXPECT_EQ(page.total, 0);
    EXPECT_EQ(page.message, "");
}

TEST_P(IssueStoreContract, ASearchSkipsASpoiledRecordAndSaysSo) {
    ASSERT_TRUE(Store().Append(Issued("A-16"), m_pdf).OnRecord());
    m_backend->SpoilARecord();
    ASSERT_TRUE(Store().Append(Issued("A-17"), m_pdf).OnRecord());
    const TIssuePage page = Store().Search({}, 0, 100);
    EXPECT_EQ(Seiris(page.rows), (std::vector<std::string>{"A-17", "A-16"}));
    // A skipped record is told in the message but is not a failure: failed stays false and the
    // readable rows are still given.
    EXPECT_FALSE(page.failed);
    EXPECT_NE(page.message, "");
}

// An e-invoice's copy is its XML: named so, read back and opened as it was
// given, beside a print's PDF of the same document; a copy that cannot be
// kept is told as the e-invoice's.
TEST_P(IssueStoreContract, AnEInvoiceCopyIsKeptAsXmlBesideThePdf) {
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Invoice>請求</Invoice>\n";
    TIssueRow pint = Issued("A-17");
    // The two rows are alike except for the form, and they share the time of issue and the
    // document number. Their copies therefore have the same name up to the extension, and neither
    // may take the other's place.
    pint.Form = "JP PINT";
    ASSERT_TRUE(Store().Append(Issued("A-17"), m_pdf).OnRecord());
    const TKeptCopy kept = Store().Append(pint, xml);
    ASSERT_TRUE(kept.OnRecord());
    EXPECT_EQ(kept.copyFile, "2026/20261220-102924_請求明細書_A-17.xml");
    // Read through a reopened store, so the names come from what was kept and not from what Append
    // still remembers.
    const TLoadedIssueLog loaded = m_backend->Reopen()->Query();
    ASSERT_EQ(loaded.log.rows.size(), 2u);
    EXPECT_EQ(loaded.log.rows[0].CopyFile, "2026/20261220-102924_請求明細書_A-17.pdf");
    EXPECT_EQ(loaded.log.rows[1].CopyFile, kept.copyFile);
    EXPECT_EQ(loaded.log.rows[1].Form, "JP PINT");
    EXPECT_EQ(Store().ReadCopy(loaded.log.rows[1]), xml);
    const std::string path = Store().CopyPath(loaded.log.rows[1]);
    EXPECT_TRUE(path.ends_with(".xml")) << path;
    EXPECT_EQ(ReadBytes(path), xml);

    // The fault comes last because it is not taken back within the test, and the copies above had
    // to be read first.
    m_backend->FailCopies();
    const std::string message = cp932::ToUtf8(Store().Append(pint, xml).message);
    // The message is turned from CP932 into UTF-8 to compare it with the literal. Position 0 means
    // it starts with this sentence, and more text may follow, such as the cause.
    EXPECT_EQ(message.find("電子インボイスは書き出しましたが、控えの XML を保存できませんでした。"),
              0u)
        << message;
}

std::vector<Backend> IssueBackends() {
    std::vector<Backend> rows{
        {"IssuedFolder", [] { return std::make_unique<IssuedFolderBackend>(); }}};
    // kind is a reference to an entry of kTestDatabases, so the lambda's capture still refers to
    // that entry when a test calls it after the loop. With a loop variable that is a copy, the
    // capture would dangle.
    for (const TDatabaseKind& kind : kTestDatabases)
        rows.push_back({kind.name, [&kind] { return std::make_unique<DbIssueBackend>(kind); }});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Backends, IssueStoreContract, testing::ValuesIn(IssueBackends()),
                         [](const testing::TestParamInfo<Backend>& info) {
                             return info.param.name;
                         });

} // namespace

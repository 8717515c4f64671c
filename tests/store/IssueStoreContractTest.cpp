// What every issue store does, whatever keeps its records: run against each
// backend of the table at the end. Whether a copy is kept at all (the Hikae
// setting) is the caller's choice; a store keeps every copy it is given.
#include "IssuedRow.h"
#include "TestDatabases.h"
#include "TestFiles.h"

#include "core/platform/AtomicFile.h"
#include "core/store/DbIssueStore.h"
#include "core/store/IssuedFolderStore.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A backend under test: its store, the store opened again on what it keeps,
// and the faults every store must live through.
class IssueBackend {
  public:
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
    ~IssuedFolderBackend() override { atomicfile::SetFaultHook(nullptr); }

    IIssueStore& Store() override { return m_store; }
    std::unique_ptr<IIssueStore> Reopen() override {
        return std::make_unique<TIssuedFolderStore>(m_data.Path());
    }
    void FailCopies() override {
        // A copy is renamed into place; a log row is appended.
        atomicfile::SetFaultHook(
            [](const char* step) { return std::strcmp(step, "rename") ? 0 : ENOSPC; });
    }
    void SpoilARecord() override {
        std::ofstream(IssueLogPath(m_data.Path()), std::ios::binary | std::ios::app)
            << "2026-12-20 11:00:00,請求明細書,\"A-\r\n";
    }

  private:
    TempDir m_data;
    TIssuedFolderStore m_store{m_data.Path()};
};

// The issued table of a database. Copies fail while their table is out of
// reach; a spoiled record holds no number where one belongs.
class DbIssueBackend final : public IssueBackend {
  public:
    explicit DbIssueBackend(const TDatabaseKind& kind) : m_database(kind) {
        if (m_database.connection)
            m_store = std::make_unique<TDbIssueStore>(*m_database.connection, "Kestrin.db");
    }

    IIssueStore& Store() override { return *m_store; }
    std::unique_ptr<IIssueStore> Reopen() override {
        db::ISqlConnection& again = *m_reopened.emplace_back(m_database.database.open());
        return std::make_unique<TDbIssueStore>(again, "Kestrin.db");
    }
    void FailCopies() override {
        m_database.connection->Execute("ALTER TABLE issued_copies RENAME TO issued_copies_away");
    }
    void SpoilARecord() override {
        TIssueRow row = SampleIssuedRow("A-");
        row.TaxIncluded = "\"A-";
        m_store->Record(row, std::nullopt, {});
    }
    std::string Skipped() const override { return m_database.skipped; }

  private:
    TOpenTestDatabase m_database;
    std::vector<std::unique_ptr<db::ISqlConnection>> m_reopened;
    std::unique_ptr<TDbIssueStore> m_store;
};

struct Backend {
    std::string name;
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
    TIssueRow read = RowOf(loaded.log.rows[0]);
    EXPECT_NE(read.CopyFile, "");
    EXPECT_EQ(read.RecordHash, kept.recordHash);
    read.CopyFile.clear();
    read.RecordHash.clear();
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
    const std::unique_ptr<IIssueStore> again = m_backend->Reopen();
    const TLoadedIssueLog loaded = again->Query();
    EXPECT_EQ(Seiris(loaded.log), (std::vector<std::string>{"A-15", "A-16", "A-17"}));
    ASSERT_EQ(loaded.log.rows.size(), 3u);
    EXPECT_EQ(again->ReadCopy(loaded.log.rows[1]), "%PDF-A-16");
}

TEST_P(IssueStoreContract, TheSameDocumentIssuedAgainKeepsBothCopies) {
    ASSERT_TRUE(Store().Append(Issued("A-17"), m_pdf).OnRecord());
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
    EXPECT_FALSE(kept.OnRecord());
    EXPECT_NE(kept.message, "");
    const TLoadedIssueLog loaded = Store().Query();
    ASSERT_EQ(loaded.log.rows.size(), 1u);
    EXPECT_EQ(loaded.log.rows[0].Seiri, "A-17");
    EXPECT_EQ(loaded.log.rows[0].CopyFile, "");
    EXPECT_EQ(Store().ReadCopy(loaded.log.rows[0]), std::nullopt);
    EXPECT_EQ(Store().CopyPath(loaded.log.rows[0]), "");
}

TEST_P(IssueStoreContract, ASpoiledRecordIsToldAndSkippedAndTheOthersRead) {
    ASSERT_TRUE(Store().Append(Issued("A-16"), m_pdf).OnRecord());
    m_backend->SpoilARecord();
    ASSERT_TRUE(Store().Append(Issued("A-17"), m_pdf).OnRecord());
    const TLoadedIssueLog loaded = Store().Query();
    EXPECT_EQ(Seiris(loaded.log), (std::vector<std::string>{"A-16", "A-17"}));
    EXPECT_EQ(loaded.log.damagedLines.size(), 1u);
    EXPECT_NE(loaded.message, "");
}

TEST_P(IssueStoreContract, ARowWithoutACopyHasNothingToReadOrOpen) {
    const TIssueRow row = Issued("A-17");
    EXPECT_EQ(Store().ReadCopy(ViewOf(row)), std::nullopt);
    EXPECT_EQ(Store().CopyPath(ViewOf(row)), "");
}

// A viewer opens the copy at CopyPath, and nothing else may be written there.
TEST_P(IssueStoreContract, TheCopysFileHoldsItsBytesAndBelongsToTheStore) {
    ASSERT_TRUE(Store().Append(Issued("A-17"), m_pdf).OnRecord());
    const TLoadedIssueLog loaded = Store().Query();
    ASSERT_EQ(loaded.log.rows.size(), 1u);
    const std::string path = Store().CopyPath(loaded.log.rows[0]);
    EXPECT_EQ(ReadBytes(path), m_pdf);
    EXPECT_TRUE(Store().Holds(path));
    const TempDir elsewhere;
    EXPECT_FALSE(Store().Holds(elsewhere.File("一覧.csv")));
}

std::vector<Backend> IssueBackends() {
    std::vector<Backend> rows{
        {"IssuedFolder", [] { return std::make_unique<IssuedFolderBackend>(); }}};
    for (const TDatabaseKind& kind : kTestDatabases)
        rows.push_back({kind.name, [&kind] { return std::make_unique<DbIssueBackend>(kind); }});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Backends, IssueStoreContract, testing::ValuesIn(IssueBackends()),
                         [](const testing::TestParamInfo<Backend>& info) {
                             return info.param.name;
                         });

} // namespace

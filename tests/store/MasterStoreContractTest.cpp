// What the customer and item stores do, on every database of kTestDatabases:
// type-ahead, codes kept apart, a change made on a record another changed
// since it was read told apart, customers with issued documents hidden.
#include "IssuedRow.h"
#include "SampleMasters.h"
#include "TestDatabases.h"

#include "core/masters/DbMasterStore.h"
#include "core/platform/Cp932.h"
#include "core/store/DbIssueStore.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Holds the database-backed customer and item stores to one set of rules, run once for each
// database kind. The fixture opens a test database, or skips with the reason when there is none,
// and fills it with three customers through the store under test. OtherPc() adds a second
// connection to the same database, which shows that data really reached it and lets two users
// collide on one record. Such collisions are settled by the ChangeCount a record carries from when
// it was read: a change made with an outdated count is refused.
TItem Item(const char* code, const char* furigana, const char* name, std::int32_t tanka) {
    return SampleItem(code, furigana, name, tanka, true);
}

// Takes any list of records with a Code field, so customers and items share it. The order is kept,
// which lets the tests check sorting too.
std::vector<std::string> Codes(const auto& records) {
    std::vector<std::string> codes;
    for (const auto& record : records)
        codes.push_back(record.Code);
    return codes;
}

class MasterStoreContract : public testing::TestWithParam<TDatabaseKind> {
  protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so the tests may use m_store
        // without checking it.
        if (!m_database.connection)
            GTEST_SKIP() << m_database.skipped;
        m_store.emplace(*m_database.connection);
        // Sorted by reading these come out as K001, A100, K002, which differs from both the order
        // of adding and the order of codes, so a wrong sort shows up.
        for (TCustomer c : {SampleCustomer("K001", "ﾎｸｾｲｼｮｳｼﾞ", "株式会社北星商事"),
                            SampleCustomer("K002", "ﾔﾏﾀﾞｺｳﾑﾃﾝ", "山田工務店"),
                            SampleCustomer("A100", "ﾐﾅﾐｶｾﾞ", "有限会社　南風")})
            ASSERT_EQ(m_store->Add(c), MasterSave::Saved);
    }

    // The store as another PC opens it on the same database.
    TDbCustomerStore& OtherPc() {
        // Each call opens a new connection and replaces the store, so a reference from an earlier
        // call is no longer valid. Tests that go on with the same session use m_otherStore.
        m_other = m_database.database.open();
        m_otherStore = std::make_unique<TDbCustomerStore>(*m_other);
        return *m_otherStore;
    }

    // From now on the database refuses to add a customer of `code`.
    void RefuseCode(const std::string& code) {
        db::ISqlConnection& connection = *m_database.connection;
        // The engines need different SQL: SQLite takes the condition and the error in the trigger
        // itself, PostgreSQL needs a function created first for the trigger to call. The code is
        // pasted in as a literal because a trigger definition takes no bound parameters.
        switch (connection.Dialect()) {
        case db::Engine::Sqlite:
            connection.Execute(
                "CREATE TRIGGER refuse BEFORE INSERT ON customers WHEN new.code = '" + code +
                "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
            return;
        case db::Engine::Postgres:
            connection.Execute("CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$"
                               " BEGIN IF NEW.code = '" +
                               code +
                               "' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$");
            connection.Execute("CREATE TRIGGER refuse BEFORE INSERT ON customers"
                               " FOR EACH ROW EXECUTE FUNCTION refuse()");
            return;
        }
    }

    TOpenTestDatabase m_database{GetParam()};
    std::optional<TDbCustomerStore> m_store; // made once the database is there
    // Declared before m_otherStore, so the store is destroyed first and its connection outlives
    // it.
    std::unique_ptr<db::ISqlConnection> m_other;
    std::unique_ptr<TDbCustomerStore> m_otherStore;
};

TEST_P(MasterStoreContract, TypeAheadFindsCodePrefixReadingAndName) {
    using Codes_ = std::vector<std::string>;
    // The lower-case k matches upper-case codes, so the code prefix is compared without regard to
    // case.
    EXPECT_EQ(Codes(m_store->Search("k00", 10)), (Codes_{"K001", "K002"}));
    // The reading is matched in its middle, unlike the code, which must match from the start.
    EXPECT_EQ(Codes(m_store->Search(Sj("ｺｳﾑ"), 10)), Codes_{"K002"});
    EXPECT_EQ(Codes(m_store->Search(Sj("北星"), 10)), Codes_{"K001"});
    // This word is in none of the names or readings added in SetUp, so the match comes from
    // another field that the three records have in common.
    EXPECT_EQ(Codes(m_store->Search(Sj("梅田"), 10)), (Codes_{"K001", "A100", "K002"}));
    // A code is found by its start only; % and _ are no wild cards.
    EXPECT_TRUE(m_store->Search("001", 10).empty());
    // As a wild card this would find K001 and K002; taken literally it finds nothing.
    EXPECT_TRUE(m_store->Search("K%", 10).empty());
    // Everything, sorted by reading, and as many as asked for.
    EXPECT_EQ(Codes(m_store->Search("", 10)), (Codes_{"K001", "A100", "K002"}));
    EXPECT_EQ(m_store->Search("", 2).size(), 2u);
}

TEST_P(MasterStoreContract, KeepsEveryFieldAndRefusesACodeTwice) {
    TCustomer full = SampleCustomer("K010", "ﾃｽﾄ", "テスト商店");
    full.Yubin = "530-0001";
    full.Atena2 = Sj("梅田ビル5階");
    full.Keisyo = Sj("御中");
    full.Tel = "06-1234-5678";
    full.Mail = "a@example.jp";
    full.EAddress = "0188:1234567890123";
    full.Memo = Sj("月末締め");
    ASSERT_EQ(m_store->Add(full), MasterSave::Saved);
    // Read over a second connection, so the record must have been committed and not just be
    // visible to the session that added it.
    EXPECT_EQ(OtherPc().Get("K010"), full);
    TCustomer again = SampleCustomer("K010", "ﾍﾞﾂ", "別の店");
    EXPECT_EQ(m_store->Add(again), MasterSave::CodeTaken);
    EXPECT_EQ(m_store->Get("K010"), full);
}

TEST_P(MasterStoreContract, ASecondPcsChangeOfTheSameRecordIsToldApart) {
    // Both sessions read the record at the same count. The other one's change moves the count on,
    // so the change made from here no longer matches and is refused.
    TCustomer here = *m_store->Get("K001");
    TCustomer there = *OtherPc().Get("K001");
    there.Tel = "06-0000-0000";
    ASSERT_EQ(m_otherStore->Change(there), MasterSave::Saved);
    here.Tel = "06-1111-1111";
    EXPECT_EQ(m_store->Change(here), MasterSave::ChangedByAnother);
    EXPECT_EQ(m_store->Get("K001")->Tel, "06-0000-0000");
    // Asked and told to store it anyway: with the count read again.
    here.ChangeCount = m_store->Get("K001")->ChangeCount;
    EXPECT_EQ(m_store->Change(here), MasterSave::Saved);
    EXPECT_EQ(m_otherStore->Get("K001"), here);
    TCustomer gone = SampleCustomer("K999", "", "");
    // A code that does not exist is reported as Missing and is not confused with a record changed
    // by another.
    EXPECT_EQ(m_store->Change(gone), MasterSave::Missing);
}

TEST_P(MasterStoreContract, ACustomerWithIssuedDocumentsIsHiddenNotDeleted) {
    TDbIssueStore issued(*m_database.connection, "Kestrin.db");
    TIssueRow row = SampleIssuedRow("A-1");
    // This code ties the issued row to the customer, which is what turns the delete below from
    // Deleted into Hidden.
    row.K_code = "K001";
    issued.Append(row, "%PDF-1.4");
    EXPECT_EQ(m_store->Delete("K001"), MasterDelete::Hidden);
    EXPECT_EQ(m_store->Delete("K002"), MasterDelete::Deleted);
    EXPECT_EQ(m_store->Delete("K002"), MasterDelete::Missing);
    EXPECT_FALSE(m_store->Get("K001"));
    EXPECT_EQ(Codes(m_store->Search("", 10)), std::vector<std::string>{"A100"});
    // The store shows a hidden customer as gone, so only a direct query can prove that the row is
    // still there.
    EXPECT_EQ(m_database.connection->Query("SELECT count(*) FROM customers WHERE code = 'K001'")
                  .at(0)
                  .Int(0),
              1);
    // Its code may be given to a new customer.
    TCustomer next = SampleCustomer("K001", "ﾂｷﾞ", "次の店");
    // The hidden row keeps its code, so the check for a taken code must pass over hidden
    // customers.
    EXPECT_EQ(m_store->Add(next), MasterSave::Saved);
    EXPECT_EQ(m_store->Get("K001"), next);
}

TEST_P(MasterStoreContract, ImportAddsAndReplacesAllOrNothing) {
    // Made afresh and not read from the store, so it carries no count from the database: an import
    // replaces the record without the check that Change makes.
    TCustomer changed = SampleCustomer("K001", "ﾎｸｾｲ", "北星");
    std::vector<TCustomer> rows{changed, SampleCustomer("K003", "ｱｵｿﾞﾗ", "青空商会")};
    m_store->Import(rows);
    EXPECT_EQ(m_store->Get("K001")->Simei, Sj("北星"));
    EXPECT_EQ(m_store->Get("K003")->Simei, Sj("青空商会"));
    // A row the database refuses leaves every row as it was.
    RefuseCode("K005");
    // K004 comes first, so it is already inserted when K005 is refused; it can be missing
    // afterwards only if the whole import was rolled back.
    rows = {SampleCustomer("K004", "", "四"), SampleCustomer("K005", "", "五")};
    EXPECT_THROW(m_store->Import(rows), db::SqlError);
    EXPECT_FALSE(m_store->Get("K004"));
}

TEST_P(MasterStoreContract, ItemsTypeAheadChangeAndDelete) {
    TDbItemStore items(*m_database.connection);
    for (TItem item :
         {Item("A-1", "ﾎﾞｰﾙﾍﾟﾝ", "ボールペン黒", 120), Item("A-2", "ﾎﾞｰﾙﾍﾟﾝ", "ボールペン赤", 120),
          Item("B-1", "ﾉｰﾄ", "ノートA4", 300)})
        ASSERT_EQ(items.Add(item), MasterSave::Saved);
    EXPECT_EQ(Codes(items.Search("a-", 10)), (std::vector<std::string>{"A-1", "A-2"}));
    EXPECT_EQ(Codes(items.Search(Sj("ノート"), 10)), std::vector<std::string>{"B-1"});
    // Both pens share this reading, so the limit of 1 decides, and the lower code is the one
    // returned.
    EXPECT_EQ(Codes(items.Search(Sj("ﾍﾟﾝ"), 1)), std::vector<std::string>{"A-1"});
    TItem pen = *items.Get("A-1");
    EXPECT_EQ(pen.Name, Sj("ボールペン黒"));
    EXPECT_EQ(pen.Tanka, 120);
    EXPECT_TRUE(pen.Keigen);
    // Copied before the change, so it keeps the old count and stands for a second user's outdated
    // record.
    TItem stale = pen;
    pen.Tanka = 130;
    ASSERT_EQ(items.Change(pen), MasterSave::Saved);
    stale.Tanka = 110;
    EXPECT_EQ(items.Change(stale), MasterSave::ChangedByAnother);
    EXPECT_EQ(items.Get("A-1")->Tanka, 130);
    EXPECT_EQ(items.Delete("A-1"), MasterDelete::Deleted);
    EXPECT_FALSE(items.Get("A-1"));
}

INSTANTIATE_TEST_SUITE_P(Databases, MasterStoreContract, testing::ValuesIn(kTestDatabases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

// What the account store and the number counters do in every database of
// TestDatabases.h: payments kept, changed and deleted, invoices and payments
// from several connections all counted once, in the order recorded.
#include "TestDatabases.h"

#include "core/store/DbAccountStore.h"
#include "core/store/DbNumberCounter.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <thread>

namespace {

// GoogleTest builds a new fixture for each test and each database kind, so the members below are
// set up afresh every time.
class AccountStoreContract : public testing::TestWithParam<TDatabaseKind> {
  protected:
    // A kind without a connection is skipped with its reason. Skipping in SetUp also keeps the
    // test body from running, so the tests can use m_store without checking that it is filled.
    void SetUp() override {
        if (!m_database.connection)
            GTEST_SKIP() << m_database.skipped;
        m_store.emplace(*m_database.connection, "Kestrin.db");
    }

    // The store as another PC opens it.
    TDbAccountStore Other() {
        // m_others owns the new connection. It holds pointers, so when a further call makes the
        // vector grow, the connections given to earlier stores stay where they are.
        return TDbAccountStore(*m_others.emplace_back(m_database.database.open()), "Kestrin.db");
    }

    // Members are destroyed from the last to the first: the store goes before the connections, and
    // those before the database they were opened from.
    TOpenTestDatabase m_database{GetParam()};
    std::vector<std::unique_ptr<db::ISqlConnection>> m_others;
    std::optional<TDbAccountStore> m_store;
};

// The Id of 0 is only a placeholder. AddPayment returns the real one, which a test must put in
// before it compares whole payments.
TPayment Payment(const std::string& date, const std::string& customer, std::int64_t amount,
                 PaymentKind kind = PaymentKind::Furikomi, const std::string& memo = "") {
    return {0, date, customer, amount, kind, memo};
}

// Reading through a second connection shows that the payment reached the database and is not just
// remembered by the store that added it.
TEST_P(AccountStoreContract, APaymentIsReadBackWithEveryField) {
    TPayment payment = Payment("2026-12-20", "K001", 55000, PaymentKind::Tegata, "手形 90日");
    payment.Id = m_store->AddPayment(payment);
    EXPECT_EQ(Other().Payments(), std::vector<TPayment>{payment});
}

// The latest date is recorded first, and on the shared date K002 comes before K001, so neither the
// order of recording alone nor an order by customer would pass.
TEST_P(AccountStoreContract, PaymentsComeByDateThenByTheOrderRecorded) {
    const std::int64_t late = m_store->AddPayment(Payment("2026-12-21", "K001", 1));
    const std::int64_t first = m_store->AddPayment(Payment("2026-12-20", "K002", 2));
    const std::int64_t second = m_store->AddPayment(Payment("2026-12-20", "K001", 3));
    std::vector<std::int64_t> ids;
    for (const TPayment& payment : m_store->Payments())
        ids.push_back(payment.Id);
    EXPECT_EQ(ids, (std::vector<std::int64_t>{first, second, late}));
}

// The payment is found by its Id. Comparing the whole list also shows that the change added no
// second payment.
TEST_P(AccountStoreContract, AChangedPaymentReplacesTheOldOne) {
    TPayment payment = Payment("2026-12-20", "K001", 55000);
    payment.Id = m_store->AddPayment(payment);
    payment.Amount = 50000;
    payment.Kind = PaymentKind::Sousai;
    payment.Memo = "値引き分を相殺";
    EXPECT_TRUE(m_store->ChangePayment(payment));
    EXPECT_EQ(m_store->Payments(), std::vector<TPayment>{payment});
}

// Once the payment is gone, its old Id serves as the unknown one: deleting or changing it returns
// false.
TEST_P(AccountStoreContract, ADeletedPaymentIsGoneAndAnUnknownOneIsNotFound) {
    const std::int64_t id = m_store->AddPayment(Payment("2026-12-20", "K001", 55000));
    EXPECT_TRUE(m_store->DeletePayment(id));
    EXPECT_TRUE(m_store->Payments().empty());
    EXPECT_FALSE(m_store->DeletePayment(id));
    TPayment gone = Payment("2026-12-20", "K001", 1);
    gone.Id = id;
    EXPECT_FALSE(m_store->ChangePayment(gone));
}

// An invoice is no payment: it can be neither changed nor deleted as one.
TEST_P(AccountStoreContract, InvoicesAreNoPayments) {
    // RecordInvoice returns an empty string on success and a message on failure.
    EXPECT_EQ(m_store->RecordInvoice({"K001", "2026-11-30", 88000, "請求明細書", "A-17"}), "");
    EXPECT_TRUE(m_store->Payments().empty());
    const std::vector<TAccountEntry> entries = m_store->Entries(std::nullopt);
    ASSERT_EQ(entries.size(), 1u);
    // The Id comes from an entry that does exist, so the refusal depends on its type and not on a
    // missing row.
    EXPECT_FALSE(m_store->DeletePayment(entries[0].Id));
    EXPECT_EQ(m_store->Entries("K001").size(), 1u);
}

// A credit note is kept as such, its amount as stated, and is no payment.
TEST_P(AccountStoreContract, CreditNotesComeBackAsCreditsAndAreNoPayments) {
    EXPECT_EQ(m_store->RecordInvoice({"K001", "2026-11-30", 88000, "請求明細書", "A-17"}), "");
    // The last field, true, makes this a credit note. The amount stays positive, so a reader of
    // the entries has to tell the direction from the type.
    EXPECT_EQ(m_store->RecordInvoice({"K001", "2026-12-03", 5500, "返還請求書", "H-2", true}), "");
    using Type = TAccountEntry::Type;
    std::vector<std::tuple<Type, std::string, std::int64_t>> seen;
    for (const TAccountEntry& entry : m_store->Entries("K001"))
        seen.emplace_back(entry.What, entry.Date, entry.Amount);
    EXPECT_EQ(seen, (std::vector<std::tuple<Type, std::string, std::int64_t>>{
                        {Type::Invoice, "2026-11-30", 88000}, {Type::Credit, "2026-12-03", 5500}}));
    EXPECT_TRUE(m_store->Payments().empty());
    EXPECT_FALSE(m_store->DeletePayment(m_store->Entries("K001").back().Id));
}

// Two stores on separate connections write in turn. The payment of 2026-12-10 stays ahead of that
// of 2026-12-05 because it was recorded first, whereas Payments sorts by date.
TEST_P(AccountStoreContract, EntriesOfEveryPcComeOnceInTheOrderRecorded) {
    TDbAccountStore other = Other();
    m_store->RecordInvoice({"K001", "2026-11-30", 88000, "請求明細書", "A-17"});
    other.AddPayment(Payment("2026-12-10", "K001", 50000));
    other.RecordInvoice({"K002", "2026-11-30", 1000, "合計請求書", ""});
    m_store->AddPayment(Payment("2026-12-05", "K001", 38000));
    using Type = TAccountEntry::Type;
    std::vector<std::tuple<Type, std::string, std::int64_t>> seen;
    for (const TAccountEntry& entry : m_store->Entries("K001"))
        seen.emplace_back(entry.What, entry.Date, entry.Amount);
    EXPECT_EQ(seen, (std::vector<std::tuple<Type, std::string, std::int64_t>>{
                        {Type::Invoice, "2026-11-30", 88000},
                        {Type::Payment, "2026-12-10", 50000},
                        {Type::Payment, "2026-12-05", 38000}}));
    // Without a customer the K002 invoice counts too: 3 + 1 = 4.
    EXPECT_EQ(other.Entries(std::nullopt).size(), 4u);
}

TEST_P(AccountStoreContract, ALedgerThatCannotWriteSaysSo) {
    // SetUp has already built the store, so moving its table away makes the write itself fail. The
    // failure has to come back as a message holding the name the store was given.
    m_database.connection->Execute("ALTER TABLE account_entries RENAME TO account_entries_away");
    const std::string message = m_store->RecordInvoice({"K001", "2026-11-30", 1, "請求明細書", ""});
    EXPECT_NE(message.find("Kestrin.db"), std::string::npos) << message;
}

// The text passed to TakeNumber is the scope. Two connections take five numbers each in turn, and
// as a set drops duplicates, a number given twice would leave fewer than ten. A new scope starts
// again at 1.
TEST_P(AccountStoreContract, EachScopeCountsFromOneAndNeverGivesANumberTwice) {
    std::unique_ptr<db::ISqlConnection> other = m_database.database.open();
    std::set<std::int64_t> taken;
    for (int i = 0; i < 5; ++i) {
        taken.insert(TakeNumber(*m_database.connection, "2026-{nnnn}"));
        taken.insert(TakeNumber(*other, "2026-{nnnn}"));
    }
    EXPECT_EQ(taken, (std::set<std::int64_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(TakeNumber(*other, "2027-{nnnn}"), 1);
}

// Two PCs taking numbers at the same time: every number once.
TEST_P(AccountStoreContract, NumbersTakenAtOnceByTwoConnectionsAreAllDifferent) {
    constexpr int kEach = 40;
    std::vector<std::int64_t> first, second;
    std::string firstError, secondError;
    // Each thread opens a connection of its own, inside the try block, so that a failed opening is
    // reported as well. An exception leaving a thread's function would end the whole program, so
    // an SqlError is handed back as text.
    const auto take = [this](std::vector<std::int64_t>& taken, std::string& error) {
        try {
            const std::unique_ptr<db::ISqlConnection> connection = m_database.database.open();
            for (int i = 0; i < kEach; ++i)
                taken.push_back(TakeNumber(*connection, "{nnnn}"));
        } catch (const db::SqlError& failure) {
            error = failure.what();
        }
    };
    // std::thread copies its arguments, so std::ref is needed for the results to land in second
    // and secondError. They may be read only after join.
    std::thread other(take, std::ref(second), std::ref(secondError));
    take(first, firstError);
    other.join();
    EXPECT_EQ(firstError, "");
    EXPECT_EQ(secondError, "");
    std::set<std::int64_t> all(first.begin(), first.end());
    all.insert(second.begin(), second.end());
    // 80 different numbers show that none was given twice. Counting from 1, a highest number of 80
    // also shows that none was left out.
    EXPECT_EQ(all.size(), std::size_t{2 * kEach});
    EXPECT_EQ(*all.rbegin(), 2 * kEach);
}

// The kind's name becomes part of the test name, so it must be unique and made up of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Databases, AccountStoreContract, testing::ValuesIn(kTestDatabases),
                         [](const testing::TestParamInfo<TDatabaseKind>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

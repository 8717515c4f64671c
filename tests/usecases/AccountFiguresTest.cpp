// The running accounts' figures: what a new document is proposed, worked out
// by hand for each order of invoices and payments; the balance list, its CSV
// and the monthly totals of the chart.
#include "core/usecases/AccountFigures.h"

#include <gtest/gtest.h>

#include <cctype>

namespace {

using Type = TAccountEntry::Type;

// An entry as the table writes it; ids follow the order of the table.
struct E {
    Type what;
    const char* customer;
    const char* date;
    std::int64_t amount;
};

std::vector<TAccountEntry> Entries(const std::vector<E>& table) {
    std::vector<TAccountEntry> entries;
    for (const E& e : table)
        entries.push_back(
            {static_cast<std::int64_t>(entries.size() + 1), e.what, e.customer, e.date, e.amount});
    return entries;
}

constexpr Type I = Type::Invoice;
constexpr Type P = Type::Payment;
constexpr Type C = Type::Credit;

struct ProposalCase {
    const char* name;
    std::vector<E> entries;                   // in the order recorded
    std::optional<TProposedAccount> proposed; // for K1
};

void PrintTo(const ProposalCase& c, std::ostream* os) {
    *os << c.name;
}

class Proposals : public testing::TestWithParam<ProposalCase> {};

TEST_P(Proposals, AreTheLastInvoiceAndThePaymentsAfterIt) {
    EXPECT_EQ(ProposeAccount(Entries(GetParam().entries), "K1"), GetParam().proposed);
}

INSTANTIATE_TEST_SUITE_P(
    AccountFigures, Proposals,
    testing::Values(
        // The payment came before the invoice, which took it into account.
        ProposalCase{"payment before invoice",
                     {{P, "K1", "2026-11-10", 20000}, {I, "K1", "2026-11-30", 50000}},
                     TProposedAccount{50000, 0}},
        // The second invoice carried the first over: it is the one owed.
        ProposalCase{"two invoices without payment",
                     {{I, "K1", "2026-10-31", 30000}, {I, "K1", "2026-11-30", 45000}},
                     TProposedAccount{45000, 0}},
        // Paid more than owed: the carry-over becomes 30000 - 50000 = -20000.
        ProposalCase{"payment larger than the balance",
                     {{I, "K1", "2026-11-30", 30000}, {P, "K1", "2026-12-05", 50000}},
                     TProposedAccount{30000, 50000}},
        // 30000 + 20000 after the invoice; the 5000 recorded late is dated before it.
        ProposalCase{"payments after the invoice add up",
                     {{I, "K1", "2026-11-30", 80000},
                      {P, "K1", "2026-12-05", 30000},
                      {P, "K1", "2026-12-15", 20000},
                      {P, "K1", "2026-11-25", 5000}},
                     TProposedAccount{80000, 50000}},
        // On the invoice's own day only the payment recorded after it counts.
        ProposalCase{"payments on the invoice's day",
                     {{P, "K1", "2026-11-30", 10000},
                      {I, "K1", "2026-11-30", 60000},
                      {P, "K1", "2026-11-30", 7000}},
                     TProposedAccount{60000, 7000}},
        // An invoice recorded late for an earlier day is not the last one.
        ProposalCase{"an invoice recorded late for an earlier day",
                     {{I, "K1", "2026-12-31", 70000},
                      {P, "K1", "2026-12-20", 1000},
                      {I, "K1", "2026-11-30", 40000}},
                     TProposedAccount{70000, 0}},
        ProposalCase{
            "paid but never invoiced", {{P, "K1", "2026-12-01", 5000}}, TProposedAccount{0, 5000}},
        // Another customer's entries are not K1's; K1 has none.
        ProposalCase{"only another customer's entries",
                     {{I, "K2", "2026-11-30", 9000}, {P, "K2", "2026-12-01", 9000}},
                     std::nullopt},
        ProposalCase{"another customer's payment does not count",
                     {{I, "K1", "2026-11-30", 9000}, {P, "K2", "2026-12-01", 9000}},
                     TProposedAccount{9000, 0}},
        // A credit note after the invoice is owed no more, as if paid: the
        // carry-over is 50000 - (20000 + 3300) = 26700.
        ProposalCase{"a credit note after the invoice",
                     {{I, "K1", "2026-11-30", 50000},
                      {P, "K1", "2026-12-05", 20000},
                      {C, "K1", "2026-12-08", 3300}},
                     TProposedAccount{50000, 23300}},
        // The invoice after a credit note took it into account.
        ProposalCase{"a credit note before the invoice",
                     {{C, "K1", "2026-11-20", 3300}, {I, "K1", "2026-11-30", 46700}},
                     TProposedAccount{46700, 0}},
        // A credit note under 10,000 yen counts like any other.
        ProposalCase{"a small credit note without an invoice",
                     {{C, "K1", "2026-12-01", 550}},
                     TProposedAccount{0, 550}},
        ProposalCase{"another customer's credit note does not count",
                     {{I, "K1", "2026-11-30", 9000}, {C, "K2", "2026-12-01", 1100}},
                     TProposedAccount{9000, 0}}),
    [](const testing::TestParamInfo<ProposalCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return name;
    });

const std::vector<E> kLedger{
    {I, "K2", "2026-11-30", 45000}, {P, "K1", "2026-12-01", 3000},  {I, "K1", "2026-11-30", 30000},
    {P, "K1", "2026-12-10", 50000}, {P, "K3", "2026-12-05", 12000}, {I, "K2", "2025-12-31", 8000},
};

TEST(BalanceList, GivesEachCustomerTheLastInvoicePaymentsSinceBalanceAndDays) {
    // K1: 30000 - (3000 + 50000); K2: its November invoice, nothing paid;
    // K3: paid 12000 without an invoice.
    EXPECT_EQ(BalanceList(Entries(kLedger), "2026-12-31"),
              (std::vector<TBalanceRow>{{"K1", "2026-11-30", 30000, 53000, -23000, 31},
                                        {"K2", "2026-11-30", 45000, 0, 45000, 31},
                                        {"K3", "", 0, 12000, -12000, std::nullopt}}));
}

struct CreditCase {
    const char* name;
    std::vector<E> entries;
    TBalanceRow balance;  // of K1 on 2026-12-31
    TMonthTotal december; // of K1
};

void PrintTo(const CreditCase& c, std::ostream* os) {
    *os << c.name;
}

class CreditNotes : public testing::TestWithParam<CreditCase> {};

TEST_P(CreditNotes, LowerTheBalanceAndTheMonthsInvoicedAmount) {
    const CreditCase& c = GetParam();
    const std::vector<TAccountEntry> entries = Entries(c.entries);
    EXPECT_EQ(BalanceList(entries, "2026-12-31"), std::vector<TBalanceRow>{c.balance});
    EXPECT_EQ(MonthlyTotals(entries, "K1", "2026-12-31", 1), std::vector<TMonthTotal>{c.december});
}

INSTANTIATE_TEST_SUITE_P(
    BalanceList, CreditNotes,
    testing::Values(
        // 110000 - 30000 paid - 2200 credited.
        CreditCase{"AfterTheInvoice",
                   {{I, "K1", "2026-12-10", 110000},
                    {P, "K1", "2026-12-20", 30000},
                    {C, "K1", "2026-12-22", 2200}},
                   {"K1", "2026-12-10", 110000, 30000, 77800, 21, 2200},
                   {"2026-12", 107800, 30000}},
        // The invoice of the 20th already carried the credit of the 15th.
        CreditCase{"BeforeTheLastInvoice",
                   {{I, "K1", "2026-12-10", 110000},
                    {C, "K1", "2026-12-15", 2200},
                    {I, "K1", "2026-12-20", 107800}},
                   {"K1", "2026-12-20", 107800, 0, 107800, 11, 0},
                   {"2026-12", 215600, 0}},
        // Two credit notes, one under 10,000 yen, and nothing invoiced.
        CreditCase{"WithoutAnInvoice",
                   {{C, "K1", "2026-12-01", 8800}, {C, "K1", "2026-12-02", 33000}},
                   {"K1", "", 0, 0, -41800, std::nullopt, 41800},
                   {"2026-12", -41800, 0}}),
    [](const testing::TestParamInfo<CreditCase>& info) { return std::string(info.param.name); });

TEST(BalanceList, IsWrittenAsCsvWithABom) {
    const std::vector<TBalanceRow> rows{{"K,1", "2026-11-30", 30000, 53000, -23000, 31},
                                        {"K3", "", 0, 12000, -12000, std::nullopt}};
    EXPECT_EQ(BalanceCsv(rows),
              "\xEF\xBB\xBF得意先コード,最終請求日,最終請求額,入金額,残高,経過日数\r\n"
              "\"K,1\",2026-11-30,30000,53000,-23000,31\r\n"
              "K3,,,12000,-12000,\r\n");
}

TEST(MonthlyTotals, SumEachMonthUpToTodaysOfOneCustomerOrAll) {
    EXPECT_EQ(MonthlyTotals(Entries(kLedger), std::nullopt, "2026-12-31", 2),
              (std::vector<TMonthTotal>{{"2026-11", 75000, 0}, {"2026-12", 0, 65000}}));
    EXPECT_EQ(MonthlyTotals(Entries(kLedger), "K2", "2026-12-31", 13),
              (std::vector<TMonthTotal>{{"2025-12", 8000, 0},
                                        {"2026-01", 0, 0},
                                        {"2026-02", 0, 0},
                                        {"2026-03", 0, 0},
                                        {"2026-04", 0, 0},
                                        {"2026-05", 0, 0},
                                        {"2026-06", 0, 0},
                                        {"2026-07", 0, 0},
                                        {"2026-08", 0, 0},
                                        {"2026-09", 0, 0},
                                        {"2026-10", 0, 0},
                                        {"2026-11", 45000, 0},
                                        {"2026-12", 0, 0}}));
}

TEST(DaysBetween, CountsCalendarDaysAndRefusesWhatIsNoDate) {
    EXPECT_EQ(DaysBetween("2024-02-28", "2024-03-01"), 2);
    EXPECT_EQ(DaysBetween("2026-12-31", "2027-01-01"), 1);
    EXPECT_EQ(DaysBetween("2026-02-30", "2026-03-01"), std::nullopt);
    EXPECT_EQ(DaysBetween("", "2026-03-01"), std::nullopt);
}

} // namespace

// What the running accounts say: the figures proposed for a customer's new
// document, the balance list with its CSV form, and the monthly totals the
// chart shows. A credit note lowers what the customer owes as a payment
// does: those after the last invoice count with the payments since it. Dates are "2026-12-20"; an
// entry counts after another when its date is later, or the same and it was recorded later.
#pragma once

#include "core/store/AccountStore.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// 前回御請求額 and 御入金額 for a new document.
struct TProposedAccount {
    std::int64_t Zenkai = 0; // the last invoice's 今回御請求額
    std::int64_t Nyukin = 0; // the payments and credit notes after it

    friend bool operator==(const TProposedAccount&, const TProposedAccount&) = default;
};

// The proposal for `customer`; nothing for a customer with no entries. A
// customer who has paid but was never invoiced is proposed 0 and the payments.
std::optional<TProposedAccount> ProposeAccount(std::span<const TAccountEntry> entries,
                                               std::string_view customer);

struct TBalanceRow {
    std::string Customer;
    std::string InvoiceDate;   // the last invoice's, empty when there is none
    std::int64_t Invoiced = 0; // the last invoice's amount
    std::int64_t PaidSince = 0;
    std::int64_t Balance = 0;       // invoiced - paid since - credited since
    std::optional<int> DaysSince;   // from the last invoice to `today`
    std::int64_t CreditedSince = 0; // the credit notes' amounts since it

    friend bool operator==(const TBalanceRow&, const TBalanceRow&) = default;
};

// A row per customer with entries, by customer code.
std::vector<TBalanceRow> BalanceList(std::span<const TAccountEntry> entries,
                                     std::string_view today);

// The rows as a CSV file: UTF-8 with a BOM, CRLF lines, a header row.
std::string BalanceCsv(std::span<const TBalanceRow> rows);

struct TMonthTotal {
    std::string Month; // "2026-12"
    std::int64_t Invoiced = 0;
    std::int64_t Paid = 0;

    friend bool operator==(const TMonthTotal&, const TMonthTotal&) = default;
};

// The invoiced amounts (less the credit notes) and payments of each of the `months` months up to
// and including that of `today`, oldest first; of `customer` only when one
// is given.
std::vector<TMonthTotal> MonthlyTotals(std::span<const TAccountEntry> entries,
                                       const std::optional<std::string>& customer,
                                       std::string_view today, int months = 24);

// The days from `from` to `to`; nothing when either is no date.
std::optional<int> DaysBetween(std::string_view from, std::string_view to);

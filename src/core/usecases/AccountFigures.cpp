/*
 * Works out customer balances and monthly totals from a flat list of account entries. AccountOf is
 * the core for the proposal and the balance list: it finds a customer's last invoice and adds up
 * what came after it. The monthly totals do not use it; they sort entries into calendar months by
 * the date text. Nothing is kept between calls, and the entries may come in any order.
 */
#include "core/usecases/AccountFigures.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <map>
#include <tuple>

namespace {

using Type = TAccountEntry::Type;

// Dates written year first with fixed widths sort as text in calendar order. On the same date the
// Id decides: of two entries of 2026-12-20, the one with Id 7 is after the one with Id 5.
bool After(const TAccountEntry& entry, const TAccountEntry& other) {
    return std::tie(entry.Date, entry.Id) > std::tie(other.Date, other.Id);
}

// The figures of one customer's entries.
struct TCustomerAccount {
    // Points into the caller's entries, which must stay in place while this is used; null when the
    // customer has no invoice.
    const TAccountEntry* lastInvoice = nullptr;
    std::int64_t paidSince = 0;
    std::int64_t creditedSince = 0;
    bool any = false;
};

// Two passes, because the last invoice must be known before it is clear which payments count. With
// a payment of 300 on 2026-11-30, an invoice of 1000 on 2026-12-01 and a payment of 400 on
// 2026-12-05, paidSince is 400. Without an invoice every payment and credit note counts.
TCustomerAccount AccountOf(std::span<const TAccountEntry> entries, std::string_view customer) {
    TCustomerAccount account;
    for (const TAccountEntry& entry : entries) {
        if (entry.Customer != customer)
            continue;
        account.any = true;
        if (entry.What == Type::Invoice &&
            (!account.lastInvoice || After(entry, *account.lastInvoice)))
            account.lastInvoice = &entry;
    }
    for (const TAccountEntry& entry : entries) {
        if (entry.Customer != customer || entry.What == Type::Invoice ||
            (account.lastInvoice && !After(entry, *account.lastInvoice)))
            continue;
        (entry.What == Type::Credit ? account.creditedSince : account.paidSince) += entry.Amount;
    }
    return account;
}

std::optional<std::chrono::sys_days> DayOf(std::string_view date) {
    int y = 0;
    unsigned m = 0, d = 0;
    // from_chars stops at the first character it cannot use, so comparing the end pointers rejects
    // a part like "1x". The length is tested first, as the fixed positions are read after it.
    if (date.size() != 10 || date[4] != '-' || date[7] != '-' ||
        std::from_chars(date.data(), date.data() + 4, y).ptr != date.data() + 4 ||
        std::from_chars(date.data() + 5, date.data() + 7, m).ptr != date.data() + 7 ||
        std::from_chars(date.data() + 8, date.data() + 10, d).ptr != date.data() + 10)
        return std::nullopt;
    const std::chrono::year_month_day day{std::chrono::year{y}, std::chrono::month{m},
                                          std::chrono::day{d}};
    // The right form is not yet a date: 2026-02-30 gets this far and is turned down here.
    if (!day.ok())
        return std::nullopt;
    return std::chrono::sys_days{day};
}

std::string MonthText(std::chrono::year_month month) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02u", static_cast<int>(month.year()),
                  static_cast<unsigned>(month.month()));
    return text;
}

} // namespace

std::optional<int> DaysBetween(std::string_view from, std::string_view to) {
    const auto first = DayOf(from), last = DayOf(to);
    if (!first || !last)
        return std::nullopt;
    // Negative when `to` is the earlier date; 2026-12-20 to 2027-01-05 gives 16.
    return static_cast<int>((*last - *first).count());
}

std::optional<TProposedAccount> ProposeAccount(std::span<const TAccountEntry> entries,
                                               std::string_view customer) {
    const TCustomerAccount account = AccountOf(entries, customer);
    if (!account.any)
        return std::nullopt;
    return TProposedAccount{account.lastInvoice ? account.lastInvoice->Amount : 0,
                            account.paidSince + account.creditedSince};
}

std::vector<TBalanceRow> BalanceList(std::span<const TAccountEntry> entries,
                                     std::string_view today) {
    std::vector<std::string> customers;
    for (const TAccountEntry& entry : entries)
        customers.push_back(entry.Customer);
    // std::unique drops only neighbouring duplicates, so the sort must come first; it also gives
    // the rows their order by customer code.
    std::sort(customers.begin(), customers.end());
    customers.erase(std::unique(customers.begin(), customers.end()), customers.end());
    std::vector<TBalanceRow> rows;
    for (const std::string& customer : customers) {
        const TCustomerAccount account = AccountOf(entries, customer);
        // The values follow the field order of TBalanceRow, so a field moved there must be moved
        // here. The balance starts without the invoice: with 3000 paid and 500 credited it is
        // -3500, and an invoice of 10000 brings it to 6500 below. A customer never invoiced keeps
        // the negative figure.
        TBalanceRow row{customer,
                        {},
                        0,
                        account.paidSince,
                        -account.paidSince - account.creditedSince,
                        std::nullopt,
                        account.creditedSince};
        if (const TAccountEntry* invoice = account.lastInvoice) {
            row.InvoiceDate = invoice->Date;
            row.Invoiced = invoice->Amount;
            row.Balance += invoice->Amount;
            row.DaysSince = DaysBetween(invoice->Date, today);
        }
        rows.push_back(row);
    }
    return rows;
}

namespace {

// A field as CSV writes it: quoted when it holds a quote, a comma or a line end.
std::string CsvField(const std::string& text) {
    if (text.find_first_of("\",\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    // A quote inside the field is doubled: a"b becomes "a""b" with the outer quotes.
    for (const char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

} // namespace

std::string BalanceCsv(std::span<const TBalanceRow> rows) {
    std::string csv = "\xEF\xBB\xBF得意先コード,最終請求日,最終請求額,入金額,残高,経過日数\r\n";
    for (const TBalanceRow& row : rows) {
        // Without an invoice the date, amount and days stay empty, so that "never invoiced"
        // differs from an invoice of 0. Credit notes have no column, but the balance already has
        // them taken off.
        const bool invoiced = !row.InvoiceDate.empty();
        csv += CsvField(row.Customer) + "," + row.InvoiceDate + "," +
               (invoiced ? std::to_string(row.Invoiced) : std::string()) + "," +
               std::to_string(row.PaidSince) + "," + std::to_string(row.Balance) + "," +
               (row.DaysSince ? std::to_string(*row.DaysSince) : std::string()) + "\r\n";
    }
    return csv;
}

std::vector<TMonthTotal> MonthlyTotals(std::span<const TAccountEntry> entries,
                                       const std::optional<std::string>& customer,
                                       std::string_view today, int months) {
    const std::optional<std::chrono::sys_days> day = DayOf(today);
    if (!day || months <= 0)
        return {};
    const std::chrono::year_month_day now{*day};
    const std::chrono::year_month last{now.year(), now.month()};
    std::vector<TMonthTotal> totals;
    std::map<std::string, std::size_t> index;
    // Every month gets its row before any entry is read, so months without entries show 0. For
    // today 2026-02-10 and 3 months the rows are 2025-12, 2026-01 and 2026-02.
    for (int back = months - 1; back >= 0; --back) {
        const std::string month = MonthText(last - std::chrono::months{back});
        // The position is kept, not a pointer, since the vector may move its rows as it grows.
        index[month] = totals.size();
        totals.push_back({month, 0, 0});
    }
    for (const TAccountEntry& entry : entries) {
        if (customer && entry.Customer != *customer)
            continue;
        // The first seven characters match the text MonthText made. Entries before or after the
        // window find no row and are left out; a later day within today's month still counts.
        const auto found = index.find(entry.Date.substr(0, 7));
        if (found == index.end())
            continue;
        TMonthTotal& total = totals[found->second];
        switch (entry.What) {
        case Type::Invoice:
            total.Invoiced += entry.Amount;
            break;
        case Type::Credit:
            // A month with more credited than invoiced goes below zero.
            total.Invoiced -= entry.Amount;
            break;
        case Type::Payment:
            total.Paid += entry.Amount;
            break;
        }
    }
    return totals;
}

/*
 * Keeps invoices, credit notes and payments as rows of one table, told apart by the text in the
 * entry column. Payment methods name that text in their SQL, so they leave the other rows alone,
 * while Entries reads all three kinds in id order. Database errors pass to the caller, except in
 * RecordInvoice, which turns them into a message.
 */
#include "core/store/DbAccountStore.h"

#include "core/platform/Cp932.h"

#include <array>

namespace {

using db::Value;

constexpr std::string_view kInvoice = "invoice";
constexpr std::string_view kPayment = "payment";
constexpr std::string_view kCredit = "credit";

// A text that is neither "invoice" nor "credit" is read as a payment.
TAccountEntry::Type TypeOf(const std::string& entry) {
    if (entry == kInvoice)
        return TAccountEntry::Type::Invoice;
    return entry == kCredit ? TAccountEntry::Type::Credit : TAccountEntry::Type::Payment;
}

// Columns are read by position, so this must match the SELECT in Payments(). A kind name that is
// not known becomes Sonota, and saving that payment again would then store その他.
TPayment PaymentOf(const db::Row& row) {
    TPayment payment;
    payment.Id = row.Int(0);
    payment.Date = row.Text(1);
    payment.Customer = row.Text(2);
    payment.Amount = row.Int(3);
    payment.Kind = PaymentKindOfName(row.Text(4)).value_or(PaymentKind::Sonota);
    payment.Memo = row.Text(5);
    return payment;
}

// Follows the column order of the SELECT in Entries().
TAccountEntry EntryOf(const db::Row& row) {
    return {row.Int(0), TypeOf(row.Text(1)), row.Text(2), row.Text(3), row.Int(4)};
}

} // namespace

TDbAccountStore::TDbAccountStore(db::ISqlConnection& connection, std::string name)
    : m_connection(connection), m_name(std::move(name)) {}

// The amount is stored as given, without a minus sign for a credit note; the entry text alone
// carries the difference. Only db::SqlError becomes a message, which tells the user that the
// printing itself is done.
std::string TDbAccountStore::RecordInvoice(const TInvoiceEntry& invoice) {
    const std::array<Value, 6> values{
        invoice.Customer, invoice.Date,
        invoice.Amount,   std::string(invoice.CreditNote ? kCredit : kInvoice),
        invoice.Kind,     invoice.Seiri};
    try {
        m_connection.Execute("INSERT INTO account_entries"
                             " (customer_code, entry_date, amount, entry, kind, seiri, memo)"
                             " VALUES (?, ?, ?, ?, ?, ?, '')",
                             values);
        return {};
    } catch (const db::SqlError& error) {
        return Sj("印字は済みましたが、売掛金の台帳 ") + m_name +
               Sj(" に記録できませんでした。\r") + error.what();
    }
}

std::vector<TPayment> TDbAccountStore::Payments() {
    // Dates of the form "2026-12-20" sort correctly as text, and the id settles the order within
    // one day.
    const Value entry{std::string(kPayment)};
    std::vector<TPayment> payments;
    for (const db::Row& row :
         m_connection.Query("SELECT id, entry_date, customer_code, amount, kind, memo"
                            " FROM account_entries WHERE entry = ? ORDER BY entry_date, id",
                            {&entry, 1}))
        payments.push_back(PaymentOf(row));
    return payments;
}

// `payment.Id` is ignored; RETURNING hands back the id the database gave the new row, in the same
// statement as the insert.
std::int64_t TDbAccountStore::AddPayment(const TPayment& payment) {
    const std::array<Value, 6> values{payment.Customer,
                                      payment.Date,
                                      payment.Amount,
                                      std::string(kPayment),
                                      std::string(PaymentKindName(payment.Kind)),
                                      payment.Memo};
    return m_connection
        .Query("INSERT INTO account_entries"
               " (customer_code, entry_date, amount, entry, kind, seiri, memo)"
               " VALUES (?, ?, ?, ?, ?, '', ?) RETURNING id",
               values)
        .at(0)
        .Int(0);
}

// The values follow the question marks, so the id and the entry text come last. Because the entry
// must match too, the id of an invoice changes nothing and gives false.
bool TDbAccountStore::ChangePayment(const TPayment& payment) {
    const std::array<Value, 7> values{
        payment.Customer,     payment.Date,
        payment.Amount,       std::string(PaymentKindName(payment.Kind)),
        payment.Memo,         payment.Id,
        std::string(kPayment)};
    return m_connection.Execute("UPDATE account_entries SET customer_code = ?, entry_date = ?,"
                                " amount = ?, kind = ?, memo = ? WHERE id = ? AND entry = ?",
                                values) > 0;
}

bool TDbAccountStore::DeletePayment(std::int64_t id) {
    // The entry text keeps the id of an invoice or credit note from deleting that row.
    const std::array<Value, 2> values{id, std::string(kPayment)};
    return m_connection.Execute("DELETE FROM account_entries WHERE id = ? AND entry = ?", values) >
           0;
}

std::vector<TAccountEntry> TDbAccountStore::Entries(const std::optional<std::string>& customer) {
    constexpr std::string_view columns =
        "SELECT id, entry, customer_code, entry_date, amount FROM account_entries";
    std::vector<db::Row> rows;
    // An empty customer text is still a filter, for rows whose code is empty; only a missing value
    // selects all customers.
    if (customer) {
        const Value code{*customer};
        rows = m_connection.Query(std::string(columns) + " WHERE customer_code = ? ORDER BY id",
                                  {&code, 1});
    } else {
        rows = m_connection.Query(std::string(columns) + " ORDER BY id");
    }
    std::vector<TAccountEntry> entries;
    for (const db::Row& row : rows)
        entries.push_back(EntryOf(row));
    return entries;
}

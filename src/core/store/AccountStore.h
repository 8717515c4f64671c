// The running accounts of the customers: each issued invoice's amount, each
// credit note's amount returned and each payment received, against the
// customer's code. Figures are whole yen; a credit note's is as it printed it
// (tax included), not negated: its type says it lowers the balance.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How a payment came in.
enum class PaymentKind { Furikomi, Genkin, Tegata, Sousai, Sonota };

inline constexpr PaymentKind kPaymentKinds[] = {PaymentKind::Furikomi, PaymentKind::Genkin,
                                                PaymentKind::Tegata, PaymentKind::Sousai,
                                                PaymentKind::Sonota};

// 振込, 現金, 手形, 相殺 or その他 (UTF-8).
const char* PaymentKindName(PaymentKind kind);
std::optional<PaymentKind> PaymentKindOfName(std::string_view name);

// Texts are UTF-8; dates are "2026-12-20".
struct TInvoiceEntry {
    std::string Customer;    // the document's customer code, trimmed
    std::string Date;        // the document's date, else the day it was issued
    std::int64_t Amount = 0; // 今回御請求額 as printed; a credit note's 返還金額
    std::string Kind;        // 請求明細書, 合計請求書 or 返還請求書
    std::string Seiri;       // the document number
    bool CreditNote = false; // a credit note, which lowers the balance

    friend bool operator==(const TInvoiceEntry&, const TInvoiceEntry&) = default;
};

struct TPayment {
    std::int64_t Id = 0; // the store's; 0 for one not yet stored
    std::string Date;
    std::string Customer;
    std::int64_t Amount = 0;
    PaymentKind Kind = PaymentKind::Furikomi;
    std::string Memo;

    friend bool operator==(const TPayment&, const TPayment&) = default;
};

// One line of a customer's account, in the order it was recorded (Id).
struct TAccountEntry {
    enum class Type { Invoice, Payment, Credit };
    std::int64_t Id = 0;
    Type What = Type::Invoice;
    std::string Customer;
    std::string Date;
    std::int64_t Amount = 0;

    friend bool operator==(const TAccountEntry&, const TAccountEntry&) = default;
};

// Where the issue of an invoice or a credit note is recorded.
class IAccountLedger {
  public:
    virtual ~IAccountLedger() = default;

    // Records the issued invoice or credit note; the message (code page 932) says why it
    // could not be, empty when it was.
    virtual std::string RecordInvoice(const TInvoiceEntry& invoice) = 0;
};

// The accounts with their payments. Raises db::SqlError where a database
// cannot be read or written.
class IAccountStore : public IAccountLedger {
  public:
    // Every payment, by date, those of one date in the order recorded.
    virtual std::vector<TPayment> Payments() = 0;
    // Stores a new payment and returns its id.
    virtual std::int64_t AddPayment(const TPayment& payment) = 0;
    // Changes the stored payment of `payment.Id`; false when there is none.
    virtual bool ChangePayment(const TPayment& payment) = 0;
    virtual bool DeletePayment(std::int64_t id) = 0;
    // The invoices, credit notes and payments of `customer` (of all customers when
    // nothing), in the order recorded.
    virtual std::vector<TAccountEntry> Entries(const std::optional<std::string>& customer) = 0;
};

// The running accounts in the database's account_entries table: invoices and
// payments in one table, so the order they were recorded in is one sequence
// for every PC that records them.
#pragma once

#include "core/db/SqlConnection.h"
#include "core/store/AccountStore.h"

class TDbAccountStore final : public IAccountStore {
  public:
    // Over a database that has the schema; `name` names it in messages (code
    // page 932).
    TDbAccountStore(db::ISqlConnection& connection, std::string name);

    std::string RecordInvoice(const TInvoiceEntry& invoice) override;
    std::vector<TPayment> Payments() override;
    std::int64_t AddPayment(const TPayment& payment) override;
    bool ChangePayment(const TPayment& payment) override;
    bool DeletePayment(std::int64_t id) override;
    std::vector<TAccountEntry> Entries(const std::optional<std::string>& customer) override;

  private:
    db::ISqlConnection& m_connection;
    std::string m_name;
};

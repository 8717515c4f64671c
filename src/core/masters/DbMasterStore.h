// The customer and item lists in the tables customers and items of the
// program's database (local SQLite or the office server). A customer that
// issued documents name is hidden instead of deleted.
#pragma once

#include "core/db/SqlConnection.h"
#include "core/masters/MasterStore.h"

template <typename Record> class TDbMasterStore final : public IMasterStore<Record> {
  public:
    explicit TDbMasterStore(db::ISqlConnection& connection) : m_connection(connection) {}

    std::vector<Record> Search(std::string_view typed, std::size_t limit) override;
    std::optional<Record> Get(std::string_view code) override;
    MasterSave Add(Record& record) override;
    MasterSave Change(Record& record) override;
    MasterDelete Delete(std::string_view code) override;
    void Import(const std::vector<Record>& records) override;

  private:
    bool HasIssuedDocuments(std::string_view code);

    db::ISqlConnection& m_connection;
};

extern template class TDbMasterStore<TCustomer>;
extern template class TDbMasterStore<TItem>;

using TDbCustomerStore = TDbMasterStore<TCustomer>;
using TDbItemStore = TDbMasterStore<TItem>;

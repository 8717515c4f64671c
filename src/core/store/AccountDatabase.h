// The database the running accounts and the document number counters are
// kept in: Kestrin.db in the data directory, with the program's schema.
#pragma once

#include "core/db/SqlConnection.h"
#include "core/store/DbAccountStore.h"

#include <memory>
#include <string>

// The open database with its account store.
class TAccountBook final {
  public:
    // Opens (creating it when missing) Kestrin.db in `dataPath` and brings it
    // to the program's schema. Raises db::SqlError.
    explicit TAccountBook(const std::string& dataPath);

    // The database's name in messages (code page 932).
    const std::string& Name() const { return m_name; }
    db::ISqlConnection& Connection() { return *m_connection; }
    IAccountStore& Store() { return m_store; }

  private:
    std::string m_name;
    std::unique_ptr<db::ISqlConnection> m_connection;
    TDbAccountStore m_store;
};

// True when `dataPath` holds Kestrin.db: a book to read without making one.
bool AccountBookExists(const std::string& dataPath);

// The book of `dataPath`; nothing when it cannot be opened, and `problem`
// then says why (code page 932).
std::unique_ptr<TAccountBook> OpenAccountBook(const std::string& dataPath, std::string& problem);

// The database the running accounts and the document number counters are
// kept in: the program's database of the mode (the server's, or Kestrin.db
// in the data directory), with the program's schema.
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
    // Over `connection`, which has the schema and outlives the book; `name`
    // names it in messages (code page 932).
    TAccountBook(db::ISqlConnection& connection, std::string name);

    // The database's name in messages (code page 932).
    const std::string& Name() const { return m_name; }
    db::ISqlConnection& Connection() { return m_connection; }
    IAccountStore& Store() { return m_store; }

  private:
    std::string m_name;
    std::unique_ptr<db::ISqlConnection> m_owned; // the book's own, when it opened one
    db::ISqlConnection& m_connection;
    TDbAccountStore m_store;
};

// True when `dataPath` holds Kestrin.db: a book to read without making one.
bool AccountBookExists(const std::string& dataPath);

// The message that the book `name` cannot be opened (code page 932).
std::string AccountBookProblem(const std::string& name, const std::string& why);

// The server mode: when the settings name a database server (`[Database]
// Connection`, KESTRIN_DATABASE), the documents and the issued records are
// the server's. The server is connected and brought to the program's schema
// once at start; a refused setting or a server out of reach leaves the
// program without stores, never on the local files unasked.
#pragma once

#include "core/db/PgConnection.h"
#include "core/store/DocumentStore.h"
#include "core/store/IssueStore.h"

#include <memory>
#include <string>

struct TDatabaseSetting;
struct TOptionRec;

class TServerMode final {
  public:
    // Connects to the server the setting names, if any.
    explicit TServerMode(const TDatabaseSetting& setting);

    // The settings name a server (or a value that was refused).
    bool On() const { return m_on; }
    // The server's connection; null outside the server mode, or when the
    // server cannot be used.
    db::PgConnection* Connection() const { return m_connection.get(); }
    // The server as the caption shows it (UTF-8), empty outside the mode.
    const std::string& Name() const { return m_name; }
    // What to tell at start (code page 932): why the server cannot be used,
    // or that it is open read-only; empty when all is well.
    const std::string& Message() const { return m_message; }

  private:
    void Connect(const std::string& setting);

    bool m_on = false;
    std::string m_name;
    std::string m_message;
    std::unique_ptr<db::PgConnection> m_connection;
};

// The stores of the mode: the server's; ones that refuse every command with
// the server's message while it cannot be used; else the data directory's
// files. `options` outlive the store.
std::unique_ptr<IDocumentStore>
DocumentStoreOf(const TServerMode& server, const std::string& dataPath, const TOptionRec& options);
std::unique_ptr<IIssueStore> IssueStoreOf(const TServerMode& server, const std::string& dataPath);

// The mode's database as messages name it (code page 932): the server, or
// Kestrin.db in the data directory.
std::string DatabaseName(const TServerMode& server, const std::string& dataPath);

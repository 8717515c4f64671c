/*
 * Decides where documents and issued records live, from the database setting. The constructor
 * connects and migrates once; afterwards the factory functions look only at On() and Connection().
 * Not on gives the local file stores, on with a connection gives the database stores, and on
 * without one gives stores that answer each command with the server's message. That third case
 * keeps a failed server from silently turning into work on local files.
 */
#include "core/store/ServerMode.h"

#include "core/db/Schema.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"
#include "core/settings/SettingsFile.h"
#include "core/store/DbDocumentStore.h"
#include "core/store/DbIssueStore.h"
#include "core/store/IssuedFolderStore.h"
#include "core/store/LocalHistory.h"
#include "core/store/SlotDocumentStore.h"

namespace {

// The server's name and libpq's messages are UTF-8, mostly ASCII.
std::string Shown(const std::string& utf8) {
    // Text that cannot be converted is shown as it came, so a message is never lost to its
    // encoding.
    return cp932::FromUtf8(utf8).value_or(utf8);
}

std::string NotSetUp(const std::string& why) {
    return why + Sj("\rサーバーが使えるようになるまで、書類を開くことも保存することもできません。");
}

// The stores while the server cannot be used: every command is told why
// and does nothing.
class TUnavailableDocumentStore final : public IDocumentStore {
  public:
    explicit TUnavailableDocumentStore(std::string message) : m_message(std::move(message)) {}

    TDocumentList List(DocumentId) override {
        TDocumentList list = indexfile::EmptyList();
        // Marked unreadable as well as empty, so that the list is not taken for a folder without
        // documents.
        list.unreadable = true;
        list.error = m_message;
        return list;
    }
    std::string RepairQuestion() const override { return {}; }
    std::string Repair(const TDocumentList&) override { return m_message; }
    bool Exists(DocumentId) override { return false; }
    TLoadResult Load(DocumentId, TDocument&) override {
        return {LoadStatus::Unreadable, m_message};
    }
    TSaveResult Save(const TDocument&, DocumentId, const std::string&, SlotChange) override {
        return {false, m_message};
    }

  private:
    std::string m_message;
};

class TUnavailableIssueStore final : public IIssueStore {
  public:
    explicit TUnavailableIssueStore(std::string message) : m_message(std::move(message)) {}

    TKeptCopy Append(TIssueRow, const std::string&) override {
        // The status is Failed, not Written, so a caller that records only logged rows records
        // nothing.
        return {m_message, false, atomicfile::AppendStatus::Failed};
    }
    TLoadedIssueLog Query() override { return {{}, m_message}; }
    TIssuePage Search(const TIssueFilter&, std::int64_t, int) override {
        TIssuePage page;
        page.message = m_message;
        page.failed = true;
        return page;
    }
    std::optional<std::string> ReadCopy(const TIssueRowView&) override { return std::nullopt; }
    std::string CopyPath(const TIssueRowView&) const override { return {}; }
    bool Holds(const std::string&) const override { return false; }

  private:
    std::string m_message;
};

} // namespace

// A refused setting also turns the mode on: otherwise the factories below would choose the local
// files. It is looked at first, so no connection is tried even when a connection text is there
// too.
TServerMode::TServerMode(const TDatabaseSetting& setting)
    : m_on(!setting.Connection.empty() || !setting.Refused.empty()) {
    if (!setting.Refused.empty())
        m_message = NotSetUp(setting.Refused);
    else if (m_on)
        Connect(setting.Connection);
}

void TServerMode::Connect(const std::string& setting) {
    // Set before connecting, because both messages below name the server, also when the connection
    // fails.
    m_name = db::ServerName(setting);
    try {
        m_connection = std::make_unique<db::PgConnection>(setting);
        try {
            db::Migrate(*m_connection);
        } catch (const db::SqlError& error) {
            // Only a schema newer than the program is handled here, by keeping the connection for
            // reading. Any other migration error goes on to the outer handler, which gives the
            // connection up.
            if (error.Kind() != db::ErrorKind::TooNew)
                throw;
            m_connection->KeepReadOnly();
            m_message =
                Format(Sj("サーバー %s のデータベースは、このプログラムより新しい版で作られて"
                          "います。\r書類は読むだけで、保存はできません。"),
                       {Shown(m_name)});
        }
    } catch (const db::SqlError& error) {
        // A connection that was made but could not be migrated must go too: the factories take a
        // non-null connection as usable. m_on stays true, which leads them to the unavailable
        // stores.
        m_connection.reset();
        m_message = NotSetUp(Format(Sj("データベースサーバー %s を使えません。\r%s"),
                                    {Shown(m_name), Shown(error.what())}));
    }
}

std::unique_ptr<IDocumentStore>
DocumentStoreOf(const TServerMode& server, const std::string& dataPath, const TOptionRec& options) {
    if (!server.On())
        return std::make_unique<TSlotDocumentStore>(dataPath);
    if (db::PgConnection* connection = server.Connection())
        return std::make_unique<TDbDocumentStore>(*connection, options);
    return std::make_unique<TUnavailableDocumentStore>(server.Message());
}

std::unique_ptr<IIssueStore> IssueStoreOf(const TServerMode& server, const std::string& dataPath) {
    if (!server.On())
        return std::make_unique<TIssuedFolderStore>(dataPath);
    if (db::PgConnection* connection = server.Connection())
        return std::make_unique<TDbIssueStore>(*connection, DatabaseName(server, dataPath));
    return std::make_unique<TUnavailableIssueStore>(server.Message());
}

std::string DatabaseName(const TServerMode& server, const std::string& dataPath) {
    if (server.On())
        return Sj("サーバー ") + Shown(server.Name());
    return paths::ForMessage(TLocalHistory::DatabasePath(dataPath));
}

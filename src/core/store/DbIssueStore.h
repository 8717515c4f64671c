// The issue store in the database: each issued document's record in the
// issued table, its kept copy's bytes with their SHA-256 beside it. A viewer
// is given the copy as a file of its own, written when asked for.
#pragma once

#include "core/db/SqlConnection.h"
#include "core/store/IssueStore.h"

#include <cstdint>
#include <string>

class TDbIssueStore final : public IIssueStore {
  public:
    // Over a database that has the schema; `name` names it in messages (code
    // page 932). The files for viewers go into a temporary folder of the
    // store's own, removed with the store.
    TDbIssueStore(db::ISqlConnection& connection, std::string name);
    ~TDbIssueStore() override;
    TDbIssueStore(const TDbIssueStore&) = delete;
    TDbIssueStore& operator=(const TDbIssueStore&) = delete;

    TKeptCopy Append(TIssueRow row, const std::string& copy) override;
    TLoadedIssueLog Query() override;
    TIssuePage Search(const TIssueFilter& filter, std::int64_t before, int limit) override;
    std::optional<std::string> ReadCopy(const TIssueRowView& row) override;
    std::string CopyPath(const TIssueRowView& row) const override;
    bool Holds(const std::string& path) const override;

    // Keeps the record `row` as it stands, its CopyFile as given, with the
    // copy's bytes when there are any, in one transaction. Raises db::SqlError
    // (Conflict when another record names the same copy).
    void Record(const TIssueRow& row, const std::optional<std::string>& copy);
    // The same within the caller's transaction.
    void Insert(const TIssueRow& row, const std::optional<std::string>& copy);

    // Whether a record names `copyFile` as its copy.
    bool CopyNameTaken(const std::string& copyFile);

  private:
    // The copy's name the files backend would give, with a counter that no
    // other record's copy has.
    std::string FreeCopyName(const TIssueRow& row, CopyType type);
    std::optional<std::string> CopyOf(std::string_view copyFile) const;
    void KeyOlderRecords();

    db::ISqlConnection& m_connection;
    std::string m_name;
    mutable std::string m_viewerDir; // made when a viewer first needs it
};

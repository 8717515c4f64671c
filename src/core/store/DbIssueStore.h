// The issue store in the database: each issued document's record in the
// issued table, its kept copy's bytes with their SHA-256 beside it. A viewer
// is given the copy as a file of its own, written when asked for.
#pragma once

#include "core/db/SqlConnection.h"
#include "core/files/IssueChain.h"
#include "core/store/IssueStore.h"

#include <cstdint>
#include <functional>
#include <optional>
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
    TIssueArchive Archive() override { return {{}, this}; }

    // Keeps the record `row` as it stands, its CopyFile and RecordHash as
    // given (a record of another store's chain, following `previousHash`),
    // with the copy's bytes when there are any, in one transaction. Raises
    // db::SqlError (Conflict when another record names the same copy).
    void Record(const TIssueRow& row, const std::optional<std::string>& copy,
                const std::string& previousHash);
    // The same within the caller's transaction.
    void Insert(const TIssueRow& row, const std::optional<std::string>& copy,
                const std::string& previousHash);
    // Gives records kept without a hash theirs (in local mode, the hash their
    // row has in the log's chain), within the caller's transaction.
    void Seal(std::int64_t id, const TChainLink& link);

    // One record as kept, for a check of the chain: its row, the hash it
    // follows, the copy's SHA-256 kept beside it and the SHA-256 of the copy's
    // bytes as they are now (both nothing when it has no copy).
    struct TKeptRecord {
        std::int64_t id = 0;
        TIssueRow row;
        std::string previousHash;
        std::optional<std::string> copySha;
        std::optional<std::string> bytesSha;
    };
    // Every record in the order kept, a page at a time, to `each`; stops when
    // it returns false. Raises db::SqlError.
    void ForEachRecord(const std::function<bool(const TKeptRecord&)>& each);
    std::size_t RecordCount();
    // The chain's last hash as the store keeps it apart from the records:
    // empty before the first append.
    std::string ChainHead();

    // Whether a record names `copyFile` as its copy.
    bool CopyNameTaken(const std::string& copyFile);

  private:
    // The copy's name the files backend would give, with a counter that no
    // other record's copy has.
    std::string FreeCopyName(const TIssueRow& row, CopyType type);
    TKeptCopy AppendAlone(TIssueRow row, std::optional<CopyType> copy, std::string copyLost);
    std::optional<std::string> CopyOf(std::string_view copyFile) const;
    void KeyOlderRecords();
    // Appends `row` at the chain's end within the caller's transaction,
    // filling its RecordHash.
    void AppendChained(TIssueRow& row, const std::optional<std::string>& copy);
    // The records kept before there was a chain, chained in the order kept
    // after the head; returns the new head.
    std::string SealUnchained(std::string head);

    db::ISqlConnection& m_connection;
    std::string m_name;
    mutable std::string m_viewerDir; // made when a viewer first needs it
};

// The local mode's issue store: the Issued folder (its log and copies stay
// as they are), and each record with its copy's bytes in the database after
// the log row is written. A record the database misses is told and taken in
// at the next start. Searches read the database while it holds every row of
// the log, else the log.
#pragma once

#include "core/store/IssueStore.h"

#include <memory>

class TLocalHistory;

class TRecordedIssueStore final : public IIssueStore {
  public:
    // `history` outlives the store.
    TRecordedIssueStore(std::unique_ptr<IIssueStore> files, TLocalHistory& history)
        : m_files(std::move(files)), m_history(history) {}

    TKeptCopy Append(TIssueRow row, const std::string& copy) override;
    TLoadedIssueLog Query() override { return m_files->Query(); }
    TIssuePage Search(const TIssueFilter& filter, std::int64_t before, int limit) override;
    std::optional<std::string> ReadCopy(const TIssueRowView& row) override {
        return m_files->ReadCopy(row);
    }
    std::string CopyPath(const TIssueRowView& row) const override { return m_files->CopyPath(row); }
    bool Holds(const std::string& path) const override { return m_files->Holds(path); }

  private:
    std::unique_ptr<IIssueStore> m_files;
    TLocalHistory& m_history;
    // Where this store's searches read, chosen at the first page of the
    // first search: the positions of one are nothing to the other.
    IIssueStore* m_searched = nullptr;
};

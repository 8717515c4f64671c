// The issue store of a data directory: the log Issued/issued.csv and the
// copies in Issued/<year>/.
#pragma once

#include "core/store/IssueStore.h"

#include <string>
#include <utility>
#include <vector>

class TIssuedFolderStore final : public IIssueStore {
  public:
    explicit TIssuedFolderStore(std::string dataPath) : m_dataPath(std::move(dataPath)) {}

    TKeptCopy Append(TIssueRow row, const std::string& copy) override;
    TLoadedIssueLog Query() override;
    // Reads and searches the log afresh for the first page; the pages after
    // it are read from the same search. Positions count the records found
    // that were read.
    TIssuePage Search(const TIssueFilter& filter, std::int64_t before, int limit) override;
    std::optional<std::string> ReadCopy(const TIssueRowView& row) override;
    std::string CopyPath(const TIssueRowView& row) const override;
    bool Holds(const std::string& path) const override;

  private:
    std::string m_dataPath;
    TLoadedIssueLog m_read;                    // the log as the last first page read it
    std::vector<const TIssueRowView*> m_found; // into m_read, newest first
};

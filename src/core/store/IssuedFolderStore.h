// The issue store of a data directory: the log Issued/issued.csv and the
// copies in Issued/<year>/.
#pragma once

#include "core/store/IssueStore.h"

#include <string>
#include <utility>

class TIssuedFolderStore final : public IIssueStore {
  public:
    explicit TIssuedFolderStore(std::string dataPath) : m_dataPath(std::move(dataPath)) {}

    TKeptCopy Append(TIssueRow row, const std::string& pdf) override;
    TLoadedIssueLog Query() override;
    std::optional<std::string> ReadCopy(const TIssueRowView& row) override;
    std::string CopyPath(const TIssueRowView& row) const override;
    bool Holds(const std::string& path) const override;
    TIssueArchive Archive() override { return {m_dataPath, nullptr}; }

  private:
    std::string m_dataPath;
};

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

    // Where the copy of `row` is on disk (for a viewer); empty when it has none.
    std::string CopyPath(const TIssueRowView& row) const;

  private:
    std::string m_dataPath;
};

// The local mode's issue store: the Issued folder (its log and copies stay
// as they are), and each record with its copy's bytes in the database after
// the log row is written. A record the database misses is told and taken in
// at the next start.
#pragma once

#include "core/store/DbIssueStore.h"
#include "core/store/IssueStore.h"

#include <memory>

class TRecordedIssueStore final : public IIssueStore {
  public:
    // `records` is nothing when the history is off or read-only.
    TRecordedIssueStore(std::unique_ptr<IIssueStore> files, TDbIssueStore* records)
        : m_files(std::move(files)), m_records(records) {}

    TKeptCopy Append(TIssueRow row, const std::string& pdf) override;
    TLoadedIssueLog Query() override { return m_files->Query(); }
    std::optional<std::string> ReadCopy(const TIssueRowView& row) override {
        return m_files->ReadCopy(row);
    }
    std::string CopyPath(const TIssueRowView& row) const override { return m_files->CopyPath(row); }
    bool Holds(const std::string& path) const override { return m_files->Holds(path); }
    TIssueArchive Archive() override { return {m_files->Archive().dataPath, m_records}; }

  private:
    std::unique_ptr<IIssueStore> m_files;
    TDbIssueStore* m_records;
};

// Checking the archive of issued documents: every record against its own
// hash and the record before it (the chain, see IssueChain.h), every copy
// against the SHA-256 kept for it, and in the local mode every row of
// Issued/issued.csv against the record in Kestrin.db that its 記録ハッシュ
// names. What was changed, taken out, added or moved is told one finding at
// a time.
#pragma once

#include "core/store/DbIssueStore.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The days of issue checked, "YYYY-MM-DD" each; both empty for every record.
// The chain is followed from its start all the same.
struct TVerifyPeriod {
    std::string from;
    std::string to;

    bool Holds(std::string_view issuedAt) const;
};

struct TVerifyReport {
    std::vector<std::string> problems; // UTF-8, one finding each
    std::size_t checked = 0;           // the records (rows) of the period looked at
    bool cancelled = false;

    bool Clean() const { return problems.empty() && !cancelled; }
};

// The report as a text (UTF-8, lines ending in LF): what was checked, then
// each finding, or that everything agrees.
std::string ReportText(const TVerifyReport& report, const TVerifyPeriod& period);

// Told how many records of `total` are done; returning false stops the check.
using TVerifyProgress = std::function<bool(std::size_t done, std::size_t total)>;

// The data directory's archive: the log's rows and their copies; with
// `records` (the local mode's Kestrin.db, may be null) each row and copy
// against its record, and the records themselves.
//
// A row written before the log had 記録ハッシュ has none in the file: it
// counts with the hash it gets from its content, its copy as it is now and
// the row before it (ChainOfRows), which is the hash its record got when it
// was taken into the database. Without a record such a row cannot show a
// change of its own; it is still in the chain, so it cannot be moved or
// taken out unseen when rows with a hash follow it.
TVerifyReport VerifyIssuedFolder(const std::string& dataPath, TDbIssueStore* records,
                                 const TVerifyPeriod& period, const TVerifyProgress& progress);

// The server's archive: the records in the order kept, each copy's bytes
// against its SHA-256, and the chain's head against the last record.
TVerifyReport VerifyIssueRecords(TDbIssueStore& records, const TVerifyPeriod& period,
                                 const TVerifyProgress& progress);

// The check of what `store` keeps: its Issued folder with its records, or
// its records alone. A store without an archive of its own (the server out
// of reach) gives its message as the finding.
TVerifyReport VerifyIssueStore(IIssueStore& store, const TVerifyPeriod& period,
                               const TVerifyProgress& progress);

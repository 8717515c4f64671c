// Writing out issued documents: the rows a list shows as a CSV file of the
// log's own form, for a spreadsheet program.
#pragma once

#include "core/files/IssueLog.h"
#include "core/store/IssueStore.h"

#include <span>
#include <string>
#include <string_view>

// Writes `rows`, in their order, as a whole CSV file at `path`, replacing an
// earlier export there. Raises EWriteError when `path` lies among what
// `store` keeps (the log itself is never rewritten, whatever rows are shown),
// when a file other than an export is there (a data file named by mistake),
// or when the file cannot be written.
void ExportIssued(const IIssueStore& store, std::span<const TIssueRowView* const> rows,
                  const std::string& path);
// Writes every record of `store` that `filter` lets through, newest first, as
// ExportIssued does; raises EWriteError also when they cannot be read.
void ExportFound(IIssueStore& store, const TIssueFilter& filter, const std::string& path);

// What a period's export holds besides the copies: the log's rows of the
// period and the check's report.
inline constexpr const char* kPeriodLogName = "issued.csv";
inline constexpr const char* kPeriodReportName = "検証結果.txt";

// Writes the issued documents of `period` ("YYYY-MM-DD" days of issue, both
// ends included) into the new folder `dir`, for a request of the tax office
// in one step: their rows as issued.csv (the log's form: UTF-8 with a byte
// order mark, the same header), each one's copy under Issued/ by the name
// the row gives, and `report` (the check of the archive, UTF-8) as
// 検証結果.txt. A folder that is there and not empty is refused. Everything
// is written into a work folder first (beside a new `dir`, inside an empty
// one), which becomes `dir` or moves into it at the end: a failure leaves
// nothing behind. Empty when done, else the message
// (code page 932).
std::string ExportIssuedPeriod(IIssueStore& store, std::string_view from, std::string_view to,
                               const std::string& report, const std::string& dir);

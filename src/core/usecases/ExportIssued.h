// Writing out issued documents: the rows a list shows as a CSV file of the
// log's own form, for a spreadsheet program.
#pragma once

#include "core/files/IssueLog.h"
#include "core/store/IssueStore.h"

#include <span>
#include <string>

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

// The record of a printed document: its row in the log of issued documents,
// kept with its PDF copy once the print itself has succeeded.
#pragma once

#include "core/files/IssueLog.h"
#include "core/print/PrintJob.h"

#include <ctime>
#include <string>

// Local time as the log writes it, "2026-12-20 10:29:24".
std::string LocalTimeText(std::time_t time);

// The log row of a job printed at `issuedAt` (local time) from slot `slot`
// ("001".."100", empty when the document was never saved); CopyFile is left
// empty for the keeper to fill.
TIssueRow IssueRowOf(const TPrintJob& job, const std::string& slot, std::time_t issuedAt);

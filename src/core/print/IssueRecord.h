// What is kept of a printed document: its row in the log of issued documents
// and its PDF copy. The print dialog and the command line both come here
// after the print itself has succeeded.
#pragma once

#include "core/files/IssueLog.h"
#include "core/files/IssuedCopies.h"
#include "core/print/PrintJob.h"

#include <ctime>
#include <string>

// The name of a print kind (UTF-8): 見積明細書, 納品明細書, 請求明細書 or 合計請求書.
const char* PrintKindName(int prnKind);

// The log row of a job printed at `issuedAt` (local time) from slot `slot`
// ("001".."100", empty when the document was never saved); CopyFile is left
// empty for the keeper to fill.
TIssueRow IssueRowOf(const TPrintJob& job, const std::string& slot, std::time_t issuedAt);

// Keeps `pdf`, the PDF of exactly what was printed, and its log row in the
// data directory, unless the settings keep no copies (Hikae 0). The message
// is empty when all was kept, else it tells the user (code page 932) that the
// print happened but its copy or log row was not kept.
TKeptCopy KeepPrintedCopy(const TPrintJob& job, const std::string& dataPath,
                          const std::string& slot, const std::string& pdf, std::time_t issuedAt);

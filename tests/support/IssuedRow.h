// A row of the log of issued documents for the store tests: an invoice of
// 1,100 yen with its tax, issued 2026-12-20 10:29:24 under document number
// `seiri`.
#pragma once

#include "core/files/IssueLog.h"

#include <string>

inline TIssueRow SampleIssuedRow(const std::string& seiri) {
    TIssueRow row;
    row.IssuedAt = "2026-12-20 10:29:24";
    row.Kind = "請求明細書";
    row.TaxShown = kTaxShownIncluded;
    row.Seiri = seiri;
    row.TaxIncluded = "1100";
    row.TaxExcluded = "1000";
    return row;
}

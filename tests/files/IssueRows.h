// A row of the log of issued documents as the files tests write and search it.
#pragma once

#include "core/files/IssueRow.h"

#include <string>

// Builds a log row from the values a search test varies and gives the other fields fixed ones, so
// rows differ just in what the caller passes. HyojunUriage repeats the excluded amount, and Atena1
// is the same in each row, so a search for 梅田 finds them all.
inline TIssueRow IssueRow(const std::string& issuedAt, const std::string& docDay,
                          const std::string& code, const std::string& simei,
                          const std::string& included, const std::string& excluded,
                          const char* taxShown = kTaxShownIncluded) {
    TIssueRow row;
    row.IssuedAt = issuedAt;
    row.Kind = "請求明細書";
    row.Form = "調整欄無：B5";
    row.TaxShown = taxShown;
    row.Seiri = "A-1";
    row.DocDate = "令和8年4月1日";
    row.DocDateIso = docDay;
    row.K_code = code;
    row.Atena1 = "大阪市北区梅田1-1";
    row.Simei = simei;
    row.TaxIncluded = included;
    row.TaxExcluded = excluded;
    row.HyojunRate = "10";
    row.HyojunUriage = excluded;
    row.HyojunSyohi = "0";
    row.Slot = "001";
    row.CopyFile = "2026/x.pdf";
    return row;
}

// The log of issued documents: one CSV row per document printed, in UTF-8
// with a header row, appended and never rewritten. Quoting follows RFC 4180;
// no field ever holds a line break, so every line of the file is one row and
// a row cut short by a crash spoils only its own line.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One issued document. Texts are UTF-8; amounts are plain integer texts, empty
// where the document has no such figure (a rate without lines).
struct TIssueRow {
    std::string IssuedAt;   // local time of issue, "2026-12-20 10:29:24"
    std::string Kind;       // 見積明細書, 納品明細書, 請求明細書, 合計請求書
    std::string Form;       // the form type, e.g. "HISAGO GB1147"
    std::string TaxShown;   // the print dialog's choice: 税込み or 税別
    std::string Seiri;      // document number
    std::string DocDate;    // as printed: era, year, month, day
    std::string DocDateIso; // the same day as "2026-12-20", empty for an unknown era
    std::string K_code;     // customer code
    std::string Atena1;     // addressee lines and name
    std::string Atena2;
    std::string Simei;
    std::string TaxIncluded; // the amount invoiced with its tax
    std::string TaxExcluded; // and without it
    std::string HyojunRate;  // standard rate: percent, sales, tax
    std::string HyojunUriage;
    std::string HyojunSyohi;
    std::string KeigenRate; // reduced rate: percent, sales, tax
    std::string KeigenUriage;
    std::string KeigenSyohi;
    std::string Slot;     // "001".."100", empty for a document never saved
    std::string CopyFile; // the kept PDF, relative to the Issued folder

    friend bool operator==(const TIssueRow&, const TIssueRow&) = default;
};

struct TIssueColumn {
    const char* name; // the header text, UTF-8
    std::string TIssueRow::*field;
    bool number;
};

// Every column in file order.
std::span<const TIssueColumn> IssueColumns();

// "税込み" and "税別", as the print dialog names them.
extern const char* const kTaxShownIncluded;
extern const char* const kTaxShownExcluded;

// The header line (with a UTF-8 byte order mark, so spreadsheet programs read
// the file as UTF-8) and one row, each ending in CR LF.
std::string IssueLogHeader();
std::string IssueLogLine(const TIssueRow& row);
// A whole CSV file of rows: the header and the rows in the given order.
std::string IssueLogCsv(std::span<const TIssueRow* const> rows);

struct TIssueLogRead {
    std::vector<TIssueRow> rows; // in file order, oldest first
    std::vector<int> damagedLines; // line numbers (from 1) that were skipped
};

// Reads a log. A line with an unclosed quote, the wrong number of fields or a
// number column that holds no number is skipped and listed, and so is a last
// line without its line end (a row whose write was cut short).
TIssueLogRead ReadIssueLog(std::string_view text);

// The message about skipped lines of the log file `path` (both code page 932).
std::string DamagedLinesMessage(const std::string& path, const std::vector<int>& lines);

// The amount invoiced as printed: with the tax when the tax was shown.
std::optional<std::int64_t> PrintedAmount(const TIssueRow& row);

// A search over the log; every key that is set must match.
struct TIssueFilter {
    std::optional<std::string> IssuedFrom; // days as "2026-12-20", both ends included
    std::optional<std::string> IssuedTo;
    std::optional<std::string> DocFrom;
    std::optional<std::string> DocTo;
    std::optional<std::int64_t> AmountMin; // on PrintedAmount, both ends included
    std::optional<std::int64_t> AmountMax;
    std::string Customer; // UTF-8: the customer code, or part of an addressee line or name
};

bool Matches(const TIssueFilter& filter, const TIssueRow& row);

// A day typed by the user (UTF-8, half-width digits): 2026/12/20, 2026-12-20,
// 20261220, or in an era: 令和8年12月20日, R8/12/20. Nothing for no valid day.
std::optional<std::string> ParseDay(std::string_view text);
// The Gregorian day of an era date ("令和", "8", "12", "20"); nothing for an
// unknown era or no valid day.
std::optional<std::string> EraDayIso(std::string_view era, std::string_view year,
                                     std::string_view month, std::string_view day);
// An amount typed by the user: digits with optional commas, a minus sign and
// a yen sign before them. Nothing for anything else.
std::optional<std::int64_t> ParseAmount(std::string_view text);

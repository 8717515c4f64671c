// The log of issued documents: one CSV row per document printed, in UTF-8
// with a header row, appended and never rewritten. Quoting follows RFC 4180;
// no field ever holds a line break, so every line of the file is one row, and
// a last row a crash cut short (no CR LF after it) is moved whole out of the
// log by the next append (atomicfile::AppendRecord), so the log stays UTF-8.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// One issued document. Texts are UTF-8; amounts are plain integer texts, empty
// where the document has no such figure (a rate without lines).
template <typename Text> struct TIssueFields {
    Text IssuedAt;   // local time of issue, "2026-12-20 10:29:24"
    Text Kind;       // 見積明細書, 納品明細書, 請求明細書, 合計請求書
    Text Form;       // the form type, e.g. "HISAGO GB1147"
    Text TaxShown;   // the print dialog's choice: 税込み or 税別
    Text Seiri;      // document number
    Text DocDate;    // as printed: era, year, month, day
    Text DocDateIso; // the same day as "2026-12-20", empty for an unknown era
    Text K_code;     // customer code
    Text Atena1;     // addressee lines and name
    Text Atena2;
    Text Simei;
    Text TaxIncluded; // the amount invoiced with its tax
    Text TaxExcluded; // and without it
    Text HyojunRate;  // standard rate: percent, sales, tax
    Text HyojunUriage;
    Text HyojunSyohi;
    Text KeigenRate; // reduced rate: percent, sales, tax
    Text KeigenUriage;
    Text KeigenSyohi;
    Text Slot;     // "001".."100", empty for a document never saved
    Text CopyFile; // the kept PDF, relative to the Issued folder

    friend bool operator==(const TIssueFields&, const TIssueFields&) = default;
};

// A row to write, and a row as read: views of the text of its log.
using TIssueRow = TIssueFields<std::string>;
using TIssueRowView = TIssueFields<std::string_view>;

constexpr std::size_t kIssueColumnCount = 21;

// The fields in file order.
template <typename Text>
constexpr std::array<Text TIssueFields<Text>::*, kIssueColumnCount> IssueFields() {
    using F = TIssueFields<Text>;
    return {&F::IssuedAt,    &F::Kind,        &F::Form,         &F::TaxShown,    &F::Seiri,
            &F::DocDate,     &F::DocDateIso,  &F::K_code,       &F::Atena1,      &F::Atena2,
            &F::Simei,       &F::TaxIncluded, &F::TaxExcluded,  &F::HyojunRate,  &F::HyojunUriage,
            &F::HyojunSyohi, &F::KeigenRate,  &F::KeigenUriage, &F::KeigenSyohi, &F::Slot,
            &F::CopyFile};
}

TIssueRowView ViewOf(const TIssueRow& row);
TIssueRow RowOf(const TIssueRowView& view);

// "税込み" and "税別", as the print dialog names them.
extern const char* const kTaxShownIncluded;
extern const char* const kTaxShownExcluded;

// The header line (with a UTF-8 byte order mark, so spreadsheet programs read
// the file as UTF-8) and one row, each ending in CR LF.
std::string IssueLogHeader();
std::string IssueLogLine(const TIssueRowView& row);
std::string IssueLogLine(const TIssueRow& row);
// A whole CSV file of rows: the header and the rows in the given order.
std::string IssueLogCsv(std::span<const TIssueRowView* const> rows);

struct TIssueLogRead {
    std::vector<TIssueRowView> rows; // in file order, oldest first
    std::vector<int> damagedLines;   // line numbers (from 1) that were skipped

    // What the rows view: the log's text, and quoted fields without their quotes.
    struct Text {
        std::string log;
        std::deque<std::string> unquoted;
    };
    std::shared_ptr<const Text> text;
};

// Reads a log. A line with an unclosed quote, the wrong number of fields or a
// number column that holds no number is skipped and listed, and so is a last
// line without its line end (a row whose write was cut short) and, in a file
// of CR LF lines, a line ended by a line feed alone (such a row, ended by the
// next append). The rows view `text`, which the result keeps.
TIssueLogRead ReadIssueLog(std::string text);

// The message about skipped lines of the log file `path` (both code page 932).
std::string DamagedLinesMessage(const std::string& path, const std::vector<int>& lines);

// The amount invoiced as printed: with the tax when the tax was shown.
std::optional<std::int64_t> PrintedAmount(const TIssueRowView& row);

// A search over the log; every key that is set must match.
struct TIssueFilter {
    std::optional<std::string> IssuedFrom; // days as "2026-12-20", both ends included
    std::optional<std::string> IssuedTo;
    std::optional<std::string> DocFrom;
    std::optional<std::string> DocTo;
    std::optional<std::int64_t> AmountMin; // on PrintedAmount, both ends included
    std::optional<std::int64_t> AmountMax;
    std::string Customer; // UTF-8: the customer code, or part of an addressee line or name;
                          // half-width and full-width forms of a character match
};

bool Matches(const TIssueFilter& filter, const TIssueRowView& row);

// A day typed by the user (UTF-8, half-width digits): 2026/12/20, 2026-12-20,
// 20261220, or in an era: 令和8年12月20日, R8/12/20. Nothing for no valid day.
std::optional<std::string> ParseDay(std::string_view text);
// An amount typed by the user: digits with optional commas, a minus sign and
// a yen sign before them. Nothing for anything else.
std::optional<std::int64_t> ParseAmount(std::string_view text);

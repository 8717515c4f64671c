// The log of issued documents: one CSV row per document printed, in UTF-8
// with a header row, appended and never rewritten. Quoting follows RFC 4180;
// no field ever holds a line break, so every line of the file is one row, and
// a last row a crash cut short (no CR LF after it) is moved whole out of the
// log by the next append (atomicfile::AppendRecord), so the log stays UTF-8.
#pragma once

#include "core/files/IssueRow.h"

// Included for the readers of the log, who search it with the days and
// amounts a user types.
#include "core/doc/TypedInput.h"
#include "core/files/IssueSearch.h"

#include <deque>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Appends one CSV field to `line` as the log writes it (RFC 4180, quoted
// when it needs to be; a line break becomes a blank).
void AppendCsvField(std::string& line, std::string_view field);

// The header text of the column `column` (in the order of IssueFields).
std::string_view IssueColumnName(std::size_t column);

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

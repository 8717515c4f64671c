// Document numbers (整理番号) proposed from a pattern of the options: the
// fields {yyyy}, {yy}, {mm} and {dd} of the day the document is made, and one
// counter {n...} whose n's give its digits (zero-padded; a larger number is
// written in full). The counter counts per scope: the pattern with its date
// fields put in, so that {yyyy} starts it again each year. Patterns and
// numbers are code page 932.
#pragma once

#include "core/files/IssueLog.h"
#include "core/print/PrintKind.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The bytes a document number holds: its field in the data file and on the
// address page.
constexpr std::size_t kSeiriWidth = 8;

struct TNumberDay {
    int Year = 0;
    int Month = 0;
    int Day = 0;
};

// What is wrong with `pattern`, as a message for the options page (code page
// 932); empty for a good pattern and for none.
std::string NumberPatternProblem(std::string_view pattern);

// The counter's scope of `pattern` on `day`: the date fields put in, the
// counter left as written.
std::string NumberScope(std::string_view pattern, const TNumberDay& day);

// The number of `counter` on `day`; nothing when it would not fit kSeiriWidth.
std::optional<std::string> ExpandNumber(std::string_view pattern, const TNumberDay& day,
                                        std::int64_t counter);

// Takes the next counter of a scope (UTF-8).
using NumberCounter = std::function<std::int64_t(const std::string& scope)>;

// The proposed number of a new document made on `day`: nothing for no
// pattern or a bad one; a counter that has outgrown its field is told in
// `problem` (code page 932).
std::optional<std::string> ProposeNumber(std::string_view pattern, const TNumberDay& day,
                                         const NumberCounter& take, std::string& problem);

struct TMainState;

// Gives the session's new document the number proposed on `day` and takes
// the snapshot again, so that a document with nothing but its number asks
// no change question. False when no number was proposed.
bool ProposeDocumentNumber(TMainState& session, const TNumberDay& day, const NumberCounter& take,
                           std::string& problem);

// The first issued record of `kind` with the number `seiri` (code page 932,
// compared without its blanks); nothing when the number is unused or empty.
std::optional<TIssueRowView> IssuedWithNumber(const TIssueLogRead& log, PrintKind kind,
                                              std::string_view seiri);

// The question asked before printing a number that `issued` already has.
std::string NumberUsedQuestion(const TIssueRowView& issued);

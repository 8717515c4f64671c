// Document numbers from the options' pattern: the fields put in, the counter
// per scope starting again each year, the width of the number field in code
// page 932, and the issued records that already have a number.
#include "core/usecases/DocumentNumber.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// number is nullopt where ExpandNumber is expected to give no number for this counter, which
// differs from an empty string.
struct ExpandCase {
    const char* pattern; // UTF-8
    TNumberDay day;
    std::int64_t counter;
    std::optional<std::string> number; // UTF-8
};

class Expansion : public testing::TestWithParam<ExpandCase> {};

TEST_P(Expansion, PutsInTheDayAndTheCounter) {
    const ExpandCase& c = GetParam();
    // The pattern goes in as code page 932, because the number is measured in that code page's
    // bytes, and the result comes back in it too. It is turned to UTF-8 before the comparison with
    // the expected literal; a nullopt is left as it is.
    std::optional<std::string> number = ExpandNumber(Sj(c.pattern), c.day, c.counter);
    if (number)
        number = cp932::ToUtf8(*number);
    EXPECT_EQ(number, c.number);
}

// The field holds 8 bytes, and the two cases with counter 10000 stand on either side of that
// limit. "26-10000" is 2 + 1 + 5 = 8 bytes and is written in full, while "202610000" is 4 + 5 = 9
// bytes and gives nullopt. The digits of a counter are not cut to make it fit.
INSTANTIATE_TEST_SUITE_P(
    DocumentNumber, Expansion,
    testing::Values(ExpandCase{"{yyyy}{nnnn}", {2026, 12, 20}, 7, "20260007"},
                    ExpandCase{"{yy}-{nnnn}", {2027, 1, 2}, 42, "27-0042"},
                    ExpandCase{"{yy}{mm}{nn}", {2026, 3, 5}, 3, "260303"},
                    ExpandCase{"{mm}{dd}-{n}", {2026, 3, 5}, 12, "0305-12"},
                    ExpandCase{"請{yy}{nnnn}", {2026, 1, 1}, 1, "請260001"},
                    // A counter past its digits is written in full while it fits.
                    ExpandCase{"{yy}-{nnnn}", {2026, 1, 1}, 10000, "26-10000"},
                    ExpandCase{"{yyyy}{nnnn}", {2026, 1, 1}, 10000, std::nullopt},
                    // A brace without its end is text.
                    ExpandCase{"A{nnn}{", {2026, 1, 1}, 5, "A005{"}));

struct PatternCase {
    const char* pattern; // UTF-8
    bool good;
};

class Patterns : public testing::TestWithParam<PatternCase> {};

// An empty problem text means that the pattern is accepted, so the test compares emptiness with
// good and prints the text in UTF-8 when the two differ.
TEST_P(Patterns, AreRefusedWhenTheirNumbersCannotFitOrCount) {
    const std::string problem = NumberPatternProblem(Sj(GetParam().pattern));
    EXPECT_EQ(problem.empty(), GetParam().good) << cp932::ToUtf8(problem);
}

// Width is not the sole reason for a refusal. "{yy}-{mm}{n}{n}" needs 2 + 1 + 2 + 1 + 1 = 7 bytes
// and would fit, but it has two counter fields; "{yyyy}" fits as well but has no counter.
// "{yy}-{nnnn}X" fills the field exactly with 2 + 1 + 4 + 1 = 8 bytes. The empty pattern counts as
// good.
INSTANTIATE_TEST_SUITE_P(
    DocumentNumber, Patterns,
    testing::Values(PatternCase{"", true}, PatternCase{"{yyyy}{nnnn}", true},
                    PatternCase{"{yy}-{nnnn}", true},
                    // 4 + 1 + 4 bytes: one more than the field holds.
                    PatternCase{"{yyyy}-{nnnn}", false},
                    // 全角 counts two bytes: 2 + 2 + 4 and 4 + 2 + 4.
                    PatternCase{"請{yy}{nnnn}", true}, PatternCase{"請求{yy}{nnnn}", false},
                    PatternCase{"{yy}-{nnnn}X", true}, PatternCase{"{yy}-{mm}{n}{n}", false},
                    PatternCase{"{yyyy}", false}, PatternCase{"{year}{nnn}", false}));

TEST(ProposeNumber, StartsTheCounterAgainEachYear) {
    std::map<std::string, std::int64_t> counters;
    // operator[] starts an unseen scope at 0, so the first number taken in each scope is 1.
    const NumberCounter take = [&counters](const std::string& scope) { return ++counters[scope]; };
    std::string problem;
    const std::string pattern = "{yy}-{nnnn}";
    EXPECT_EQ(ProposeNumber(pattern, {2026, 12, 30}, take, problem), "26-0001");
    EXPECT_EQ(ProposeNumber(pattern, {2026, 12, 31}, take, problem), "26-0002");
    EXPECT_EQ(ProposeNumber(pattern, {2027, 1, 1}, take, problem), "27-0001");
    // Going back to 2026 after a number of 2027 continues at 3: each year's count is kept under
    // its own scope and is not reset when another year begins.
    EXPECT_EQ(ProposeNumber(pattern, {2026, 12, 31}, take, problem), "26-0003");
    // The scope is the pattern with the day's fields filled in and the counter field left as
    // written. Patterns whose text differs therefore count apart.
    EXPECT_EQ(counters, (std::map<std::string, std::int64_t>{{"26-{nnnn}", 3}, {"27-{nnnn}", 1}}));
    EXPECT_EQ(problem, "");
}

TEST(ProposeNumber, TakesNoNumberWithoutAGoodPatternAndTellsAnOutgrownCounter) {
    int taken = 0;
    // The first call gives 10000, a counter that has already outgrown {nnnn}.
    const NumberCounter take = [&taken](const std::string&) { return ++taken * 10000; };
    std::string problem;
    EXPECT_EQ(ProposeNumber("", {2026, 1, 1}, take, problem), std::nullopt);
    EXPECT_EQ(ProposeNumber("{yyyy}-{nnnn}", {2026, 1, 1}, take, problem), std::nullopt);
    // Neither the empty pattern nor the one that is too wide may reach the counter, or a number
    // would be used up without a document. Both also leave problem empty; the text is for a
    // counter that no longer fits.
    EXPECT_EQ(taken, 0);
    EXPECT_EQ(problem, "");
    // "202610000" is 9 bytes in a field of 8. The counter is asked this time, and the text names
    // the value that did not fit.
    EXPECT_EQ(ProposeNumber("{yyyy}{nnnn}", {2026, 1, 1}, take, problem), std::nullopt);
    EXPECT_NE(cp932::ToUtf8(problem).find("10000"), std::string::npos);
}

TEST(IssuedWithNumber, FindsTheNumberAmongIssuedDocumentsOfTheSameKind) {
    TIssueRowView estimate, invoice;
    estimate.Kind = "見積明細書";
    estimate.Seiri = "26-0001";
    invoice.Kind = "請求明細書";
    invoice.Seiri = "26-0002";
    invoice.IssuedAt = "2026-12-20 10:29:24";
    invoice.Simei = "北星商事";
    TIssueLogRead log;
    log.rows = {estimate, invoice};
    // The number is in the log, but on an estimate, so a search among invoices finds nothing. The
    // later call with Mitsumori finds the same number.
    EXPECT_EQ(IssuedWithNumber(log, PrintKind::Seikyu, "26-0001 "), std::nullopt);
    ASSERT_TRUE(IssuedWithNumber(log, PrintKind::Seikyu, " 26-0002"));
    EXPECT_EQ(IssuedWithNumber(log, PrintKind::Seikyu, "26-0002")->Simei, "北星商事");
    EXPECT_TRUE(IssuedWithNumber(log, PrintKind::Mitsumori, "26-0001"));
    // A number of blanks alone is no number and matches no row. In the calls above, blanks before
    // or after the number do not matter.
    EXPECT_EQ(IssuedWithNumber(log, PrintKind::Seikyu, "  "), std::nullopt);
    // The question takes the date part alone from IssuedAt, without the time, and parts its two
    // lines with a carriage return.
    EXPECT_EQ(cp932::ToUtf8(NumberUsedQuestion(invoice)),
              "整理番号 26-0002 は 2026-12-20 に発行した請求明細書 (北星商事) で使われています。\r"
              "このまま印字しますか?");
}

} // namespace

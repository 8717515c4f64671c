/*
 * Checks the small text helpers of the print layouts: amounts with a yen sign, full-width digits,
 * the postal line and the choice of company. Amounts and company are read from a print job, so
 * those tests set up a TestJob; the others pass their input directly.
 */
#include "core/print/LayoutText.h"

#include "DrawQuery.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

namespace {

struct YenCase {
    int style;
    std::int32_t seikyu;
    std::int32_t syohi;
    int taxChoice;
    const char* expected; // 0x5C is the yen sign
};

void PrintTo(const YenCase& c, std::ostream* os) {
    *os << "style " << c.style << ", invoice " << c.seikyu << ", tax " << c.syohi << ", choice "
        << c.taxChoice;
}

class YenTextCases : public testing::TestWithParam<YenCase> {};

// Style 1 pads to 9 bytes without commas, style 2 to 11 with them. Tax choice 0 subtracts the tax
// first: 15450 - 450 gives "\15,000", 7 bytes behind 4 blanks. A longer number is not cut.
TEST_P(YenTextCases, PutsTheYenSignBeforeTheNumber) {
    const YenCase& c = GetParam();
    TestJob t(4);
    t.document.AccSeikyu = c.seikyu;
    t.document.AccSyohi = c.syohi;
    t.job.TaxChoice = c.taxChoice;
    EXPECT_EQ(YenText(t.job, c.style), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Amounts, YenTextCases,
    testing::Values(YenCase{1, 12345678, 0, 1, "\\12345678"},     // fills the field
                    YenCase{1, 5000, 0, 1, "    \\5000"},         // four blanks
                    YenCase{2, 0, 0, 1, "         \\0"},          // zero still shows
                    YenCase{2, 15450, 450, 0, "    \\15,000"},    // tax taken off
                    YenCase{2, 15450, 450, 1, "    \\15,450"},    // tax kept
                    YenCase{2, 12345678, 0, 1, "\\12,345,678"},   // fills the wider field
                    YenCase{1, -500, 0, 1, "    \\-500"},         // the sign after the mark
                    YenCase{1, 123456789, 0, 1, "\\123456789"})); // longer than the field

struct ZenkakuCase {
    const char* input;
    const char* expectedUtf8;
};

// Leading blanks are dropped and the minus sign is widened too, while commas stay half-width.
TEST(ToZenkaku, MakesDigitsAndYenSignFullWidth) {
    for (const ZenkakuCase& c :
         {ZenkakuCase{"  \\12,345", "￥１２,３４５"}, ZenkakuCase{" \\10,000", "￥１０,０００"},
          ZenkakuCase{"0123456789", "０１２３４５６７８９"}, ZenkakuCase{"   ", ""},
          ZenkakuCase{" -\\1,500", "－￥１,５００"}}) {
        EXPECT_EQ(ToZenkaku(c.input), Sj(c.expectedUtf8)) << c.input;
    }
}

// The postal mark takes two bytes in CP932, leaving ten for the number, so "123-45678901" loses
// its last two digits.
TEST(LayoutText, PostalLineIsCutAtTwelveBytes) {
    THeadRec head;
    head.Yubin = "123-4567";
    EXPECT_EQ(PostalLine(head), Sj("〒123-4567"));
    head.Yubin = "123-45678901";
    EXPECT_EQ(PostalLine(head), Sj("〒123-456789"));
}

TEST(LayoutText, ChosenCompanyFollowsTheDialog) {
    TestJob t(4);
    t.options.Company1.Meisyo = "one";
    t.options.Company2.Meisyo = "two";
    EXPECT_EQ(ChosenCompany(t.job).Meisyo.str(), "one");
    t.job.CompanyChoice = 1;
    EXPECT_EQ(ChosenCompany(t.job).Meisyo.str(), "two");
}

} // namespace

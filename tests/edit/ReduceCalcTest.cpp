/*
 * Checks the arithmetic behind a dialog that enters a discount or an adjustment for a document.
 * ReduceBaseOf gives the starting totals and the amount now in force, RateAmountText turns a
 * percentage into an amount, ReduceAfter previews the totals with a new amount, and ApplyReduce
 * writes it into a document line or into the adjustment. The tests tie these steps together:
 * applying must give the previewed totals, and opening again must give the same base. A discount
 * counts before the tax, an adjustment is added after it, and the discount line is recognized by
 * its name.
 */
#include "core/edit/ReduceCalc.h"

#include "core/doc/Account.h"

#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// The discount line is found by comparing names, so the full-width spaces belong to the name.
const std::string kReduce = Sj("値　引　き");

// One rate, cut toward zero (the reduced rate is not used without reduced lines).
TTaxRule Cut(std::int32_t rate) {
    // The third value is the rounding, where 0 cuts. The flag for tax within the prices is left
    // out, so the tax comes on top.
    return {rate, 8, 0};
}

// Fills the lines from the top and leaves quantity, price and rate at their defaults. The list
// must not have more than kLineCount entries.
TDocRec DocWithAmounts(const std::vector<std::pair<std::string, std::int32_t>>& lines) {
    TDocRec doc;
    for (std::size_t n = 0; n < lines.size(); ++n) {
        doc.Lines[n].Hinmei = lines[n].first;
        doc.Lines[n].Kingaku = lines[n].second;
    }
    return doc;
}

// Standard 10,000 and reduced 5,000 at 10 % and 8 %.
TDocRec TwoRateDoc() {
    TDocRec doc = DocWithAmounts({{"A", 10000}, {"B", 5000}});
    doc.Lines[1].Keigen = true;
    return doc;
}

// One discount of -1005 on the two-rate document, with the rounding code for the tax and the
// totals expected afterwards.
struct RateDiscountCase {
    bool keigen; // the rate the discount is for
    std::int32_t hasu;
    ReduceTotals after;
};

void PrintTo(const RateDiscountCase& c, std::ostream* os) {
    *os << (c.keigen ? "reduced" : "standard") << " rate, rounding " << c.hasu;
}

class ReduceDialogRates : public testing::TestWithParam<RateDiscountCase> {};

// Follows one discount all the way: base, preview, writing, the account computed from the written
// lines, and opening the dialog again.
TEST_P(ReduceDialogRates, DiscountLowersTheTaxOfItsRateAndTheContentsPageAgrees) {
    const RateDiscountCase& c = GetParam();
    const TTaxRule rule{10, 8, c.hasu};
    TDocRec doc = TwoRateDoc();
    const ReduceBase base = ReduceBaseOf(doc, 0, rule, kReduce, ReduceMode::Discount);
    // The tax is worked out for each rate and then added: 10,000 x 10 % + 5,000 x 8 % = 1,000 +
    // 400.
    EXPECT_EQ(base.Totals, (ReduceTotals{15000, 1400, 16400}));
    EXPECT_EQ(DiscountRate(base), std::nullopt); // both rates: the user chooses
    EXPECT_EQ(RateSubtotal(base, false), 10000);
    EXPECT_EQ(RateSubtotal(base, true), 5000);

    // The amount leaves a fraction in the tax of either rate, so the rounding codes can differ. At
    // the standard rate the tax is 899 + 400 = 1,299 when cut and 1,300 otherwise; at the reduced
    // rate it is 1,000 + 319 = 1,319 or 1,320.
    const ReduceTotals after = ReduceAfter(base, rule, ReduceMode::Discount, -1005, c.keigen);
    EXPECT_EQ(after, c.after);

    std::int32_t adjust = 0;
    ASSERT_EQ(ApplyReduce(doc, adjust, kReduce, ReduceMode::Discount, -1005, c.keigen),
              ApplyResult::Applied);
    // Two lines are in use, so the discount goes to index 2, the first empty line after them. It
    // carries the rate it was given for, as the account needs that to lower the right tax.
    EXPECT_EQ(doc.Lines[2].Hinmei.str(), kReduce);
    EXPECT_EQ(doc.Lines[2].Keigen, c.keigen);
    // The account sees the discount as an ordinary line with a negative amount and must reach the
    // previewed subtotal and tax by itself.
    const TAccount account = ComputeAccount(0, 0, doc.Lines, rule, 0);
    EXPECT_EQ(account.Uriage, after.Subtotal);
    EXPECT_EQ(account.Syohi, after.Tax);

    // Opened again: the discount line is left out and keeps its rate.
    const ReduceBase again = ReduceBaseOf(doc, 0, rule, kReduce, ReduceMode::Discount);
    EXPECT_EQ(again.Totals, base.Totals);
    EXPECT_EQ(again.Current, -1005);
    EXPECT_EQ(again.CurrentKeigen, c.keigen);
}

// 8,995 x 10 % = 899.5 and 3,995 x 8 % = 319.6
INSTANTIATE_TEST_SUITE_P(Cases, ReduceDialogRates,
                         testing::Values(RateDiscountCase{false, 0, {13995, 1299, 15294}},
                                         RateDiscountCase{false, 1, {13995, 1300, 15295}},
                                         RateDiscountCase{false, 2, {13995, 1300, 15295}},
                                         RateDiscountCase{true, 0, {13995, 1319, 15314}},
                                         RateDiscountCase{true, 1, {13995, 1320, 15315}},
                                         RateDiscountCase{true, 2, {13995, 1320, 15315}}));

// 内税: the lines' sum is the total with the tax within it; the tax of each
// rate is taken out of its sum and the subtotal without tax is what remains.
TEST(ReduceDialog, WithUchizeiTheTaxIsWithinTheSubtotal) {
    // The fourth value says that the amounts already contain the tax.
    const TTaxRule rule{10, 8, 0, true};
    TDocRec doc = DocWithAmounts({{"A", 11000}, {"B", 5400}});
    doc.Lines[1].Keigen = true;
    const ReduceBase base = ReduceBaseOf(doc, 0, rule, kReduce, ReduceMode::Discount);
    // 11,000 holds 1,000 of tax at 10 % and 5,400 holds 400 at 8 %, so 16,400 - 1,400 = 15,000
    // remains as the subtotal.
    EXPECT_EQ(base.Totals, (ReduceTotals{15000, 1400, 16400}));
    EXPECT_EQ(RateSubtotal(base, false), 11000); // a discount's percentage is of these
    EXPECT_EQ(RateSubtotal(base, true), 5400);
    // 9,900 holds 900 of tax; the reduced rate's 400 stays.
    const ReduceTotals after = ReduceAfter(base, rule, ReduceMode::Discount, -1100, false);
    // The total falls by the whole discount, 16,400 - 1,100 = 15,300; without the tax of 900 + 400
    // the subtotal is 14,000.
    EXPECT_EQ(after, (ReduceTotals{14000, 1300, 15300}));
    std::int32_t adjust = 0;
    ASSERT_EQ(ApplyReduce(doc, adjust, kReduce, ReduceMode::Discount, -1100, false),
              ApplyResult::Applied);
    const TAccount account = ComputeAccount(0, 0, doc.Lines, rule, 0);
    EXPECT_EQ(account.Uriage, after.Subtotal);
    EXPECT_EQ(account.Syohi, after.Tax);
    // In adjustment mode the discount just written is part of the base, so the 50 is added to
    // 15,300.
    const ReduceBase adjusted = ReduceBaseOf(doc, 0, rule, kReduce, ReduceMode::Adjustment);
    EXPECT_EQ(ReduceAfter(adjusted, rule, ReduceMode::Adjustment, 50).Total, 15350);
}

// DiscountRate gives true for the reduced rate, false for the standard rate and nothing when the
// lines have both. An empty document counts as standard, so there is no choice to make.
TEST(ReduceDialog, ADiscountTakesTheOnlyRateOfTheLines) {
    TDocRec doc = TwoRateDoc();
    doc.Lines[0] = TLineRec{};
    EXPECT_EQ(DiscountRate(ReduceBaseOf(doc, 0, Cut(10), kReduce, ReduceMode::Discount)), true);
    doc = TwoRateDoc();
    doc.Lines[1].Keigen = false;
    EXPECT_EQ(DiscountRate(ReduceBaseOf(doc, 0, Cut(10), kReduce, ReduceMode::Discount)), false);
    EXPECT_EQ(DiscountRate(ReduceBaseOf(TDocRec{}, 0, Cut(10), kReduce, ReduceMode::Discount)),
              false);
    // An amount of 0 empties the discount line, its rate with it.
    doc = TwoRateDoc();
    std::int32_t adjust = 0;
    ApplyReduce(doc, adjust, kReduce, ReduceMode::Discount, -100, true);
    ApplyReduce(doc, adjust, kReduce, ReduceMode::Discount, 0, true);
    EXPECT_EQ(doc.Lines[2], TLineRec{});
}

// No line is at the reduced rate here. Leaving out the rate argument puts the discount at the
// standard rate: 12,000 - 1,200 = 10,800, with 5 % tax of 540.
TEST(ReduceDialog, DiscountOfTwelveHundredGoesIntoLineThree) {
    TDocRec doc = DocWithAmounts({{"A", 10000}, {"B", 2000}});
    const ReduceBase base = ReduceBaseOf(doc, 0, Cut(5), kReduce, ReduceMode::Discount);
    EXPECT_EQ(base.Totals, (ReduceTotals{12000, 600, 12600}));
    EXPECT_EQ(base.Current, 0);
    EXPECT_EQ(ReduceAfter(base, Cut(5), ReduceMode::Discount, -1200),
              (ReduceTotals{10800, 540, 11340}));

    std::int32_t adjust = 0;
    ASSERT_EQ(ApplyReduce(doc, adjust, kReduce, ReduceMode::Discount, -1200), ApplyResult::Applied);
    EXPECT_EQ(doc.Lines[2].Hinmei.str(), kReduce);
    // The discount line has an amount only; quantity and price stay 0 and are not made up to match
    // it.
    EXPECT_EQ(doc.Lines[2].Suryo, 0);
    EXPECT_EQ(doc.Lines[2].Tanka, 0);
    EXPECT_EQ(doc.Lines[2].Kingaku, -1200);
    // A discount must leave the adjustment alone.
    EXPECT_EQ(adjust, 0);
}

// The base leaves the discount out, so its subtotal is 12,000 and not 10,800; otherwise a new
// amount would be taken off on top of the old one. An amount of 0 clears the whole line, name
// included.
TEST(ReduceDialog, ReopeningShowsTheDiscountAndZeroEmptiesItsLine) {
    TDocRec doc = DocWithAmounts({{"A", 10000}, {"B", 2000}, {kReduce, -1200}});
    const ReduceBase base = ReduceBaseOf(doc, 0, Cut(5), kReduce, ReduceMode::Discount);
    EXPECT_EQ(base.Current, -1200);
    EXPECT_EQ(base.Totals, (ReduceTotals{12000, 600, 12600}));

    std::int32_t adjust = 0;
    ASSERT_EQ(ApplyReduce(doc, adjust, kReduce, ReduceMode::Discount, 0), ApplyResult::Applied);
    EXPECT_EQ(doc.Lines[2], TLineRec{});
}

// Only the last line with the discount name is left out of the base. The earlier one counts like
// any other line: 5,000 - 100 = 4,900.
TEST(ReduceDialog, TheLastDiscountLineIsTheCurrentOne) {
    const TDocRec doc = DocWithAmounts({{kReduce, -100}, {"A", 5000}, {kReduce, -300}});
    EXPECT_EQ(CurrentDiscount(doc, kReduce), -300);
    const ReduceBase base = ReduceBaseOf(doc, 0, Cut(10), kReduce, ReduceMode::Discount);
    EXPECT_EQ(base.Totals.Subtotal, 4900);
}

// Here the discount line counts: 10,000 + 2,000 - 1,200 = 10,800. The old adjustment of 700 is
// reported as the current amount but is not in the totals, so the new one replaces it: 11,340 +
// 500 = 11,840. Subtotal and tax do not move.
TEST(ReduceDialog, AdjustmentModeStartsFromTheAdjustmentAndAddsAfterTheTax) {
    const TDocRec doc = DocWithAmounts({{"A", 10000}, {"B", 2000}, {kReduce, -1200}});
    const ReduceBase base = ReduceBaseOf(doc, 700, Cut(5), kReduce, ReduceMode::Adjustment);
    EXPECT_EQ(base.Current, 700);
    EXPECT_EQ(base.Totals, (ReduceTotals{10800, 540, 11340}));
    EXPECT_EQ(ReduceAfter(base, Cut(5), ReduceMode::Adjustment, 500),
              (ReduceTotals{10800, 540, 11840}));
}

// Code 0 gives the adjustment just as 2 does; it is not refused.
TEST(ReduceDialog, ModeCodes) {
    EXPECT_EQ(ReduceModeFromCode(1), ReduceMode::Discount);
    EXPECT_EQ(ReduceModeFromCode(2), ReduceMode::Adjustment);
    EXPECT_EQ(ReduceModeFromCode(0), ReduceMode::Adjustment);
}

// 5 % of -1,999 is -99.95. Cutting toward zero gives -99, where rounding down would give -100.
TEST(ReduceDialog, TaxCutsTowardZero) {
    EXPECT_EQ(ReduceAfter(ReduceBase{}, Cut(5), ReduceMode::Discount, -1999),
              (ReduceTotals{-1999, -99, -2098}));
}

// The tax of the dialog is the contents page's: exact also where the product
// of subtotal and rate leaves the 32-bit range.
TEST(ReduceDialog, TaxOfALargeSubtotalIsExact) {
    // The subtotal times 10 is 2,999,999,970, above the 32-bit limit of 2,147,483,647, although
    // the tax itself fits.
    const TDocRec doc = DocWithAmounts({{"A", 99999999}, {"B", 99999999}, {"C", 99999999}});
    const ReduceBase base = ReduceBaseOf(doc, 0, Cut(10), kReduce, ReduceMode::Adjustment);
    EXPECT_EQ(base.Totals, (ReduceTotals{299999997, 29999999, 329999996}));
    // The tax of 289,999,998 is 28,999,999.8 and is cut, not rounded up.
    EXPECT_EQ(ReduceAfter(base, Cut(10), ReduceMode::Discount, -9999999),
              (ReduceTotals{289999998, 28999999, 318999997}));
    // The percentage amount is rounded, unlike the tax: 32,999,999.6 becomes 33,000,000. A text
    // longer than the usual seven characters is given in full.
    EXPECT_EQ(RateAmountText("10", base.Totals, ReduceMode::Adjustment), "-33000000");
}

// An expected value of nothing means that the percentage is a number but is refused.
struct RateCase {
    const char* rate;
    ReduceMode mode;
    ReduceTotals base;
    std::optional<std::string> expected;
};

// A discount is a percentage of the subtotal, an adjustment one of the total with tax: 10 % of
// 12,600 is 1,260. The result is negative and right-aligned in seven characters. Blanks around the
// number and an exponent are accepted; for a discount, 99.5 still passes and 100 does not.
TEST(ReduceRate, AmountFromAPercentage) {
    const ReduceTotals base12345{12345, 617, 12962};
    const ReduceTotals base12000{12000, 600, 12600};
    const std::vector<RateCase> cases = {
        {"10", ReduceMode::Discount, base12345, "  -1235"},   // 1234.5, half away from zero
        {"10", ReduceMode::Adjustment, base12000, "  -1260"}, // of the total with tax
        {"5", ReduceMode::Discount, base12000, "   -600"},
        {" 2.5 ", ReduceMode::Discount, base12000, "   -300"},
        {"99.5", ReduceMode::Discount, base12000, " -11940"},
        {"1e1", ReduceMode::Discount, base12000, "  -1200"},
        {"100", ReduceMode::Discount, base12000, std::nullopt},
        {"-5", ReduceMode::Discount, base12000, std::nullopt},
        {"250", ReduceMode::Adjustment, base12000, std::nullopt},
    };
    for (const RateCase& c : cases)
        EXPECT_EQ(RateAmountText(c.rate, c.base, c.mode), c.expected) << c.rate;
}

// Zero lies inside the accepted range. The text is compared by its value, which leaves its exact
// form open.
TEST(ReduceRate, ZeroPercentIsAccepted) {
    const auto text = RateAmountText("0", {12000, 600, 12600}, ReduceMode::Discount);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(StrToInt(*text), 0);
}

// Text that cannot be read throws, while a number out of range gives no text, so callers have to
// deal with both. A blank between digits is an error even though blanks around the number are not.
TEST(ReduceRate, TextThatIsNoNumberRaisesTheConversionError) {
    for (const char* text : {"", "abc", "5%", "1-2", ".", "+", "1e", "1 0"})
        EXPECT_THROW(RateAmountText(text, {12000, 600, 12600}, ReduceMode::Discount), EConvertError)
            << "[" << text << "]";
}

// The target is an index counted from 0, so 3 means the fourth line.
struct PlacementCase {
    const char* what;
    std::vector<std::pair<std::string, std::int32_t>> lines;
    std::optional<int> target; // line index, nothing for no room
};

// A line that already has the discount name is taken first, wherever it stands, and the last one
// if there are several. Otherwise it is the first empty line after the last positive amount. A
// line is empty only if its name is blank and its amount is 0, so notes and amounts without text
// are passed over.
TEST(ReducePlacement, WhereTheDiscountGoes) {
    const std::string note = Sj("お届けは来週");
    std::vector<std::pair<std::string, std::int32_t>> fourteenThenNote;
    // Fills all lines but one with positive amounts; the note then takes the last line, and though
    // it has no amount it is not free.
    for (int n = 1; n < kLineCount; ++n)
        fourteenThenNote.emplace_back("L" + std::to_string(n), 100);
    fourteenThenNote.emplace_back(note, 0);
    const std::vector<PlacementCase> cases = {
        {"after the last positive line", {{"A", 1000}, {"B", 0}, {"C", 500}}, 3},
        {"a note after the last positive line stays", {{"A", 1000}, {note, 0}}, 2},
        {"a negative line after the last positive line stays", {{"A", 1000}, {"D", -20}}, 2},
        {"an amount without text stays", {{"A", 1000}, {"", -20}}, 2},
        {"empty lines above the last positive line are not taken",
         {{"A", 1000}, {"", 0}, {"C", 500}},
         3},
        {"a name of blanks is an empty line", {{"A", 1000}, {"   ", 0}}, 1},
        {"the discount line is the last positive line", {{"A", 1000}, {kReduce, 300}}, 1},
        {"the discount line above later lines is changed",
         {{"A", 1000}, {kReduce, -100}, {"C", 500}},
         1},
        {"of two discount lines the last is changed",
         {{kReduce, -100}, {"A", 1000}, {kReduce, -300}},
         2},
        {"no positive line: the first empty line", {{"X", -50}, {"Y", 0}}, 2},
        {"an empty document: line 1", {}, 0},
        {"no empty line after the last positive line", fourteenThenNote, std::nullopt},
    };
    for (const PlacementCase& c : cases)
        EXPECT_EQ(DiscountTarget(DocWithAmounts(c.lines), kReduce), c.target) << c.what;
}

// What OK writes is what the dialog showed: the subtotal after applying is the
// subtotal of its after column, and only the target line changes.
TEST(ReducePlacement, TheResultIsThePreview) {
    const std::string note = Sj("お届けは来週");
    const std::vector<std::vector<std::pair<std::string, std::int32_t>>> docs = {
        {{"A", 10000}, {"B", 2000}},
        {{"A", 10000}, {note, 0}, {"B", 2000}, {note, 0}},
        {{"A", 1000}, {kReduce, -100}, {"C", 500}},
        {{kReduce, -100}, {"A", 1000}, {kReduce, -300}},
        {{"X", -50}, {"Y", 0}},
    };
    for (const auto& lines : docs) {
        // The amounts cover an ordinary discount, the removal of one, and a positive value.
        for (const std::int32_t amount : {-1200, 0, 250}) {
            TDocRec doc = DocWithAmounts(lines);
            // This copy is what the lines are compared with after ApplyReduce has changed the
            // document.
            const TDocRec before = doc;
            const ReduceBase base = ReduceBaseOf(doc, 0, Cut(10), kReduce, ReduceMode::Discount);
            const ReduceTotals preview = ReduceAfter(base, Cut(10), ReduceMode::Discount, amount);
            std::int32_t adjust = 0;
            ASSERT_EQ(ApplyReduce(doc, adjust, kReduce, ReduceMode::Discount, amount),
                      ApplyResult::Applied);
            // Adjustment mode counts the written discount like any other line, so for the first
            // document it gives 10,000 + 2,000 - 1,200 = 10,800, the same subtotal as the preview.
            EXPECT_EQ(ReduceBaseOf(doc, 0, Cut(10), "", ReduceMode::Adjustment).Totals, preview)
                << lines.size() << " lines, amount " << amount;
            int changed = 0;
            for (int n = 0; n < kLineCount; ++n)
                if (!(doc.Lines[n] == before.Lines[n])) {
                    ++changed;
                    // The one line that changes must have been empty or a discount line before;
                    // nothing else the user typed may be overwritten.
                    EXPECT_TRUE(IsEmptyLine(before.Lines[n]) ||
                                before.Lines[n].Hinmei.str() == kReduce)
                        << "line " << n + 1 << " held " << before.Lines[n].Hinmei.str();
                }
            // At most one, not exactly one: an amount of 0 changes nothing in a document without a
            // discount line.
            EXPECT_LE(changed, 1);
        }
    }
}

// The discount is changed in place at index 1, although index 3 is the first empty line after the
// last positive amount.
TEST(ReducePlacement, ASecondDiscountChangesTheFirst) {
    TDocRec doc = DocWithAmounts({{"A", 1000}, {kReduce, -100}, {"C", 500}});
    std::int32_t adjust = 0;
    ASSERT_EQ(ApplyReduce(doc, adjust, kReduce, ReduceMode::Discount, -50), ApplyResult::Applied);
    EXPECT_EQ(doc.Lines[1].Hinmei.str(), kReduce);
    EXPECT_EQ(doc.Lines[1].Kingaku, -50);
    EXPECT_EQ(doc.Lines[3], TLineRec{});
}

// The old values fit together, 2 x -25 = -50. Left beside the new amount of -10 they would
// contradict it, so writing the discount resets both.
TEST(ReducePlacement, ADiscountLineWithQuantityAndPriceIsCleared) {
    TDocRec doc = DocWithAmounts({{"A", 1000}, {kReduce, -50}});
    doc.Lines[1].Suryo = 2;
    doc.Lines[1].Tanka = -25;
    std::int32_t adjust = 0;
    ASSERT_EQ(ApplyReduce(doc, adjust, kReduce, ReduceMode::Discount, -10), ApplyResult::Applied);
    EXPECT_EQ(doc.Lines[1].Suryo, 0);
    EXPECT_EQ(doc.Lines[1].Tanka, 0);
    EXPECT_EQ(doc.Lines[1].Kingaku, -10);
}

// Fourteen positive lines and a note fill the document. A refused discount must leave it exactly
// as it was, so the whole document is compared.
TEST(ReducePlacement, NoRoomAfterTheLastPositiveLineKeepsTheNote) {
    TDocRec doc;
    for (int n = 0; n < kLineCount - 1; ++n) {
        doc.Lines[n].Hinmei = "L" + std::to_string(n + 1);
        doc.Lines[n].Kingaku = 100;
    }
    doc.Lines[kLineCount - 1].Hinmei = Sj("お届けは来週");
    const TDocRec before = doc;
    std::int32_t adjust = 0;
    EXPECT_EQ(ApplyReduce(doc, adjust, kReduce, ReduceMode::Discount, -500), ApplyResult::NoRoom);
    EXPECT_EQ(doc, before);
}

// Without a discount line, 0 is no discount: nothing to write, nor to refuse.
TEST(ReducePlacement, ZeroWithoutADiscountLineChangesNothing) {
    TDocRec doc;
    for (int n = 0; n < kLineCount; ++n) {
        doc.Lines[n].Hinmei = "L" + std::to_string(n + 1);
        // The line at index 3 has no amount but does have a name, so it is not empty, and a real
        // discount would find no room.
        doc.Lines[n].Kingaku = n == 3 ? 0 : 100;
    }
    const TDocRec before = doc;
    std::int32_t adjust = 0;
    EXPECT_EQ(ApplyReduce(doc, adjust, kReduce, ReduceMode::Discount, 0), ApplyResult::Applied);
    EXPECT_EQ(doc, before);
}

// Here the last positive amount is in the last line, so nothing can follow it.
TEST(ReducePlacement, FifteenPositiveLinesLeaveNoRoom) {
    TDocRec doc;
    for (int n = 0; n < kLineCount; ++n) {
        doc.Lines[n].Hinmei = "L" + std::to_string(n + 1);
        doc.Lines[n].Kingaku = 100 + n;
    }
    const TDocRec before = doc;
    std::int32_t adjust = 0;
    EXPECT_EQ(ApplyReduce(doc, adjust, kReduce, ReduceMode::Discount, -500), ApplyResult::NoRoom);
    EXPECT_EQ(doc, before);
}

// An adjustment takes no line; it is stored in the separate value, which the caller has to keep.
TEST(ReducePlacement, AdjustmentChangesOnlyTheAdjustment) {
    TDocRec doc = DocWithAmounts({{"A", 1000}});
    const TDocRec before = doc;
    std::int32_t adjust = 0;
    EXPECT_EQ(ApplyReduce(doc, adjust, kReduce, ReduceMode::Adjustment, 500), ApplyResult::Applied);
    EXPECT_EQ(adjust, 500);
    EXPECT_EQ(doc, before);
}

// A line stores 42 bytes of its name, so the 44 given here come back shorter. The search must
// allow for that cut: comparing the full name would miss the line, and the current discount would
// read as 0.
TEST(ReducePlacement, ALongDiscountNameIsFoundAgainAsStored) {
    const std::string longName = std::string(44, 'R');
    TDocRec doc = DocWithAmounts({{"A", 1000}});
    std::int32_t adjust = 0;
    ASSERT_EQ(ApplyReduce(doc, adjust, longName, ReduceMode::Discount, -100), ApplyResult::Applied);
    EXPECT_EQ(doc.Lines[1].Hinmei.str(), std::string(42, 'R'));
    EXPECT_EQ(ReduceBaseOf(doc, 0, Cut(0), longName, ReduceMode::Discount).Current, -100);
}

// A leading blank, a sign, and digits missing on one side of the point are accepted. The decimal
// sign is the point, and "nan" is refused although the C library's strtod would take it.
TEST(StrToFloat, RunTimeConversion) {
    EXPECT_DOUBLE_EQ(StrToFloat("10"), 10.0);
    EXPECT_DOUBLE_EQ(StrToFloat(" +2.5"), 2.5);
    EXPECT_DOUBLE_EQ(StrToFloat("-.5"), -0.5);
    EXPECT_DOUBLE_EQ(StrToFloat("3."), 3.0);
    EXPECT_DOUBLE_EQ(StrToFloat("1.5E2"), 150.0);
    EXPECT_THROW(StrToFloat("1,5"), EConvertError);
    EXPECT_THROW(StrToFloat("nan"), EConvertError);
}

} // namespace

/*
 * Checks how a typed registration number is cleaned up, judged and answered when its field is
 * left. Three tables of cases follow the stages: normalising the text, classing the result as
 * empty, valid, of a bad form or with a bad check digit, and the final step of accepting, refusing
 * or asking. The last table exercises the first two stages together, as its input is raw text and
 * its outcome depends on form and check digit. A separate test pins the check digit arithmetic
 * that the other tables rely on. Text with Japanese characters is written as UTF-8 and goes
 * through Sj before it is passed on or compared.
 */
#include "core/settings/Tourokuno.h"

#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

namespace {

struct NormaliseCase {
    const char* typed; // UTF-8
    const char* normalised;
};

// GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside the
// struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const NormaliseCase& c, std::ostream* os) {
    *os << "typed '" << c.typed << "'";
}

class NormaliseTourokunoTest : public testing::TestWithParam<NormaliseCase> {};

TEST_P(NormaliseTourokunoTest, MakesDigitsAndTheLetterHalfWidthUpperCase) {
    EXPECT_EQ(NormaliseTourokuno(Sj(GetParam().typed)), Sj(GetParam().normalised));
}

// Spaces and several dash-like characters, the long vowel mark ー among them, are dropped wherever
// they stand, so a lone full-width space becomes empty. The underscore and 登録 stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormaliseTourokunoTest,
    testing::Values(NormaliseCase{"T7123456789012", "T7123456789012"},
                    NormaliseCase{"t7123456789012", "T7123456789012"},
                    NormaliseCase{"Ｔ７１２３４５６７８９０１２", "T7123456789012"},
                    NormaliseCase{"ｔ7123456789012", "T7123456789012"},
                    NormaliseCase{"  T7123456789012　", "T7123456789012"}, NormaliseCase{"　", ""},
                    // other characters are kept, so the check can refuse them
                    NormaliseCase{"T7-1234-5678-9012", "T7123456789012"},
                    NormaliseCase{"T7 1234 5678 9012", "T7123456789012"},
                    NormaliseCase{"Ｔ７－１２３４‐５６７８ー９０１２", "T7123456789012"},
                    NormaliseCase{"T7123―456789012", "T7123456789012"},
                    NormaliseCase{"T7123_456789012", "T7123_456789012"},
                    NormaliseCase{"登録T7123456789012", "登録T7123456789012"}));

// The numbers are plain ASCII, so they are passed on without Sj.
struct CheckCase {
    const char* number;
    TourokunoCheck expected;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << "number '" << c.number << "'";
}

class CheckTourokunoTest : public testing::TestWithParam<CheckCase> {};

TEST_P(CheckTourokunoTest, AcceptsTAnd13DigitsWithTheirCheckDigit) {
    EXPECT_EQ(CheckTourokuno(GetParam().number), GetParam().expected);
}

// The digit after T is the check digit for the 12 that follow. For 123456789012 the digits
// weighted 1 add up to 22 and those weighted 2 to 26, so 22 + 2 * 26 = 74, 74 mod 9 = 2 and 9 - 2
// = 7. With the last two swapped the sum is 75 and the digit 6, so the 7 no longer fits. The
// result lies between 1 and 9, which is why a leading 0 cannot match.
INSTANTIATE_TEST_SUITE_P(Cases, CheckTourokunoTest,
                         testing::Values(CheckCase{"", TourokunoCheck::Empty},
                                         CheckCase{"T7123456789012", TourokunoCheck::Valid},
                                         CheckCase{"T6123456789012", TourokunoCheck::BadCheckDigit},
                                         CheckCase{"T8123456789012", TourokunoCheck::BadCheckDigit},
                                         // a digit sum divisible by 9 gives the check digit 9
                                         CheckCase{"T9000000000000", TourokunoCheck::Valid},
                                         CheckCase{"T0000000000000", TourokunoCheck::BadCheckDigit},
                                         // two digits swapped: the weights tell them apart
                                         CheckCase{"T7123456789021", TourokunoCheck::BadCheckDigit},
                                         CheckCase{"T712345678901", TourokunoCheck::BadForm},
                                         CheckCase{"T71234567890123", TourokunoCheck::BadForm},
                                         CheckCase{"7123456789012", TourokunoCheck::BadForm},
                                         CheckCase{"X7123456789012", TourokunoCheck::BadForm},
                                         CheckCase{"T712345678901A", TourokunoCheck::BadForm},
                                         CheckCase{"T", TourokunoCheck::BadForm}));

// The argument is the 12 digits without T and check digit. The remainder of the weighted sum by 9
// is taken from 9, so a sum of 9 leaves 0 and gives 9, not 0.
TEST(TourokunoCheckDigitTest, WeighsDigitsFromTheRightOneAndTwo) {
    EXPECT_EQ(TourokunoCheckDigit("123456789012"), 7);
    EXPECT_EQ(TourokunoCheckDigit("000000000001"), 8); // 9 - 1
    EXPECT_EQ(TourokunoCheckDigit("000000000010"), 7); // 9 - 2
    EXPECT_EQ(TourokunoCheckDigit("000000000009"), 9); // 9 - 0
}

// kept matters only for a number of the right form whose check digit is wrong: it decides between
// Ask and Accept.
struct LeaveCase {
    const char* typed; // UTF-8
    const char* kept;  // the number kept before
    const char* shown;
    TourokunoStep step;
    const char* message; // UTF-8, empty for none
};

void PrintTo(const LeaveCase& c, std::ostream* os) {
    *os << "typed '" << c.typed << "', kept '" << c.kept << "'";
}

class LeaveTourokunoTest : public testing::TestWithParam<LeaveCase> {};

TEST_P(LeaveTourokunoTest, ShowsTheNumberNormalisedRefusesItsFormOrAsksAboutItsDigit) {
    const LeaveCase& c = GetParam();
    const TTourokunoLeave leave = LeaveTourokuno(Sj(c.typed), Sj(c.kept));
    EXPECT_EQ(leave.shown, Sj(c.shown));
    EXPECT_EQ(leave.step, c.step);
    EXPECT_EQ(leave.message, Sj(c.message));
}

// The message quotes the normalised number, so both Ask rows can share it. Its lines are parted by
// \r alone.
constexpr const char* kAskT6 =
    "登録番号[T6123456789012]のチェックデジットが一致しません。\r"
    "法人番号のない個人事業者の番号は、このチェックデジットに従わないことがあります。\r"
    "このまま使いますか？";

// The form is judged before the kept number is looked at, and the kept number before the question
// is asked. Keeping T8123456789012 does not spare T6123456789012 the question, since only the same
// number after normalising counts. An empty field is accepted without a message.
INSTANTIATE_TEST_SUITE_P(
    Cases, LeaveTourokunoTest,
    testing::Values(
        LeaveCase{"T7123456789012", "", "T7123456789012", TourokunoStep::Accept, ""},
        LeaveCase{"ｔ７１２３４５６７８９０１２", "", "T7123456789012", TourokunoStep::Accept, ""},
        LeaveCase{" T7-1234-5678-9012　", "", "T7123456789012", TourokunoStep::Accept, ""},
        LeaveCase{"　", "", "", TourokunoStep::Accept, ""},
        LeaveCase{"T712345678901", "", "T712345678901", TourokunoStep::Refuse,
                  "登録番号[T712345678901]は「T」と13桁の数字で入力して下さい。"},
        LeaveCase{"７１２３４５６７８９０１２", "", "7123456789012", TourokunoStep::Refuse,
                  "登録番号[7123456789012]は「T」と13桁の数字で入力して下さい。"},
        // a number of the wrong form is refused even when it was the one kept
        LeaveCase{"T712345678901", "T712345678901", "T712345678901", TourokunoStep::Refuse,
                  "登録番号[T712345678901]は「T」と13桁の数字で入力して下さい。"},
        LeaveCase{"T6123456789012", "", "T6123456789012", TourokunoStep::Ask, kAskT6},
        LeaveCase{"T6123456789012", "T8123456789012", "T6123456789012", TourokunoStep::Ask, kAskT6},
        // the number kept is not asked about again, however it is typed
        LeaveCase{"T6123456789012", "T6123456789012", "T6123456789012", TourokunoStep::Accept, ""},
        LeaveCase{"ｔ６１２３－４５６７８９０１２", "T6123456789012", "T6123456789012",
                  TourokunoStep::Accept, ""}));

} // namespace

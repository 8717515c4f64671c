// The registration number of a qualified-invoice issuer (登録番号): "T" and
// 13 half-width digits, the first of them a check digit over the other 12.
#pragma once

#include <string>
#include <string_view>

// The typed text (code page 932) without its blanks and the dashes that
// group its digits ("T1-2345-6789-0123", "T 1234 5678 9012 3"), and
// full-width digits, a full-width "Ｔ" and a lower-case "t" or "ｔ" made
// half-width upper case. Other characters stay as they are.
std::string NormaliseTourokuno(std::string_view text);

enum class TourokunoCheck {
    Empty,         // no number: nothing is printed
    Valid,         // "T", 13 digits, check digit agrees
    BadForm,       // not "T" followed by 13 digits
    BadCheckDigit, // the form is right, the check digit does not agree
};

// Checks a normalised number.
TourokunoCheck CheckTourokuno(std::string_view normalised);

// What the options page's field takes: "T" and 13 digits, typed full-width
// if need be (two bytes each).
inline constexpr int kTourokunoFieldBytes = 28;

// The check digit of the 12 digits after it: 9 - (sum of Pn x Qn mod 9), Pn
// the n-th digit from the right, Qn 1 for odd n and 2 for even n.
int TourokunoCheckDigit(std::string_view twelveDigits);

// The number as it is stored for printing: the normalised text when its form
// is right (a disagreeing check digit included, which the user chose to
// keep), else empty.
std::string UsableTourokuno(std::string_view text);

// The message for a number of the wrong form, and the question whether to
// keep a number whose check digit does not agree (code page 932).
std::string TourokunoFormMessage(std::string_view normalised);
std::string TourokunoCheckDigitQuestion(std::string_view normalised);

// What leaving the field does with a typed number.
enum class TourokunoStep {
    Accept, // empty, or right in form and check digit, or kept before
    Refuse, // of the wrong form: the message says so
    Ask,    // the check digit does not agree: the message asks whether to keep it
};

struct TTourokunoLeave {
    std::string shown; // the normalised number, as the field shows it
    TourokunoStep step;
    std::string message; // code page 932; empty for Accept
};

// `kept` is the number the user already chose to keep although its check
// digit does not agree: leaving it again asks nothing.
TTourokunoLeave LeaveTourokuno(std::string_view typed, std::string_view kept);

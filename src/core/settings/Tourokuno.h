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

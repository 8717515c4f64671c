/*
 * Cleans up, checks and judges a typed registration number. Input is first normalised one code
 * page 932 character at a time, then classified by form and check digit, and the callers act on
 * that class. UsableTourokuno reduces it to a number to print or nothing, while LeaveTourokuno
 * turns it into accept, refuse or ask. The checks expect normalised text, so full-width input must
 * pass through NormaliseTourokuno first.
 */
#include "core/settings/Tourokuno.h"

#include "core/platform/Cp932.h"
#include "core/platform/Format.h"

#include <algorithm>

namespace {

constexpr std::size_t kDigits = 13;

// Code page 932 double-byte forms: "０".."９" 0x824F..0x8258, "Ｔ" 0x8273,
// "ｔ" 0x8294, the full-width space 0x8140, and the dashes a number is
// grouped with: "ー" 0x815B, "―" 0x815C, "‐" 0x815D, "－" 0x817C.
constexpr unsigned char kWideLead = 0x82;
constexpr unsigned char kWideZero = 0x4F;
constexpr unsigned char kWideNine = 0x58;
constexpr unsigned char kWideUpperT = 0x73;
constexpr unsigned char kWideLowerT = 0x94;
constexpr unsigned char kWideSpaceLead = 0x81;
constexpr unsigned char kWideSpaceTrail = 0x40;
constexpr unsigned char kWideDashLead = 0x81;
constexpr std::string_view kWideDashTrails = "\x5B\x5C\x5D\x7C";

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The half-width form of the character at `at` when it has one that matters
// here, nothing for a blank or a dash that groups the digits, else the
// character itself; `width` is set to the bytes it takes.
std::string_view HalfWidth(std::string_view text, std::size_t at, std::size_t& width) {
    // Static, because the returned view still points into it after the call ends.
    static const std::string digits = "0123456789";
    const auto lead = static_cast<unsigned char>(text[at]);
    // A lead byte that ends the text has no partner and counts as one byte. Pairs must be taken
    // whole: the second byte of "５" (0x82 0x54) is also the code of "T".
    width = cp932::IsLeadByte(lead) && at + 1 < text.size() ? 2 : 1;
    if (width == 1) {
        if (text[at] == ' ' || text[at] == '-')
            return {};
        return text[at] == 't' ? "T" : text.substr(at, 1);
    }
    const auto trail = static_cast<unsigned char>(text[at + 1]);
    if ((lead == kWideSpaceLead && trail == kWideSpaceTrail) ||
        (lead == kWideDashLead &&
         kWideDashTrails.find(static_cast<char>(trail)) != std::string_view::npos))
        return {};
    // For "５" the trail byte gives 0x54 - 0x4F = 5, the position of "5" in the digits.
    if (lead == kWideLead && trail >= kWideZero && trail <= kWideNine)
        return std::string_view(digits).substr(trail - kWideZero, 1);
    if (lead == kWideLead && (trail == kWideUpperT || trail == kWideLowerT))
        return "T";
    return text.substr(at, 2);
}

} // namespace

std::string NormaliseTourokuno(std::string_view text) {
    std::string out;
    for (std::size_t at = 0, width = 1; at < text.size(); at += width)
        out += HalfWidth(text, at, width);
    return out;
}

// Expects digits only, which CheckTourokuno makes sure of before the call. For "234567890123" the
// weighted sum from the right is 72, the remainder 0 and the result 9, so T9234567890123 is valid
// and T1234567890123 is not. The result lies in 1..9, so a number starting with 0 does not pass.
int TourokunoCheckDigit(std::string_view twelveDigits) {
    int sum = 0;
    int n = 1;
    for (auto it = twelveDigits.rbegin(); it != twelveDigits.rend(); ++it, ++n)
        sum += (*it - '0') * (n % 2 == 1 ? 1 : 2);
    return 9 - sum % 9;
}

TourokunoCheck CheckTourokuno(std::string_view normalised) {
    // Must come first: substr(1) throws on an empty text.
    if (normalised.empty())
        return TourokunoCheck::Empty;
    const std::string_view digits = normalised.substr(1);
    if (normalised.front() != 'T' || digits.size() != kDigits ||
        !std::all_of(digits.begin(), digits.end(), IsDigit))
        return TourokunoCheck::BadForm;
    return digits.front() - '0' == TourokunoCheckDigit(digits.substr(1))
               ? TourokunoCheck::Valid
               : TourokunoCheck::BadCheckDigit;
}

std::string UsableTourokuno(std::string_view text) {
    std::string number = NormaliseTourokuno(text);
    switch (CheckTourokuno(number)) {
    case TourokunoCheck::Valid:
    case TourokunoCheck::BadCheckDigit:
        return number;
    case TourokunoCheck::Empty:
    case TourokunoCheck::BadForm:
        break;
    }
    return {};
}

std::string TourokunoFormMessage(std::string_view normalised) {
    return Format(Sj("登録番号[%s]は「T」と13桁の数字で入力して下さい。"),
                  {std::string(normalised)});
}

std::string TourokunoCheckDigitQuestion(std::string_view normalised) {
    return Format(
        Sj("登録番号[%s]のチェックデジットが一致しません。\r"
           "法人番号のない個人事業者の番号は、このチェックデジットに従わないことがあります。\r"
           "このまま使いますか？"),
        {std::string(normalised)});
}

// `kept` is compared with the normalised text, so it has to be in that form to match. When it
// matches, the step stays Accept with an empty message; a different number with a wrong check
// digit is asked about again.
TTourokunoLeave LeaveTourokuno(std::string_view typed, std::string_view kept) {
    TTourokunoLeave leave{NormaliseTourokuno(typed), TourokunoStep::Accept, {}};
    switch (CheckTourokuno(leave.shown)) {
    case TourokunoCheck::Empty:
    case TourokunoCheck::Valid:
        break;
    case TourokunoCheck::BadForm:
        leave.step = TourokunoStep::Refuse;
        leave.message = TourokunoFormMessage(leave.shown);
        break;
    case TourokunoCheck::BadCheckDigit:
        if (leave.shown != kept) {
            leave.step = TourokunoStep::Ask;
            leave.message = TourokunoCheckDigitQuestion(leave.shown);
        }
        break;
    }
    return leave;
}

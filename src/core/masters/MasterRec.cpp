/*
 * Normalises customer and item records and lists what is wrong with them, as code page 932
 * messages. A record goes through NormalisedCustomer or NormalisedItem first, since the checks
 * take its texts as they stand: a code of blanks alone would pass as filled in. CustomerProblems
 * and ItemProblems then gather every problem instead of stopping at the first. The check digit's
 * message is also given by itself, so that a caller can tell it from the other problems and ask
 * about it.
 */
#include "core/masters/MasterRec.h"

#include "core/doc/HeaderRules.h"
#include "core/einvoice/PintInvoice.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/platform/PlainText.h"
#include "core/settings/Tourokuno.h"

namespace {

using namespace masterfield;

// The largest and smallest unit price the contents page's 8-byte field takes.
constexpr std::int32_t kMaxTanka = 99'999'999;
// One of the eight bytes goes to the minus sign, which leaves seven digits.
constexpr std::int32_t kMinTanka = -9'999'999;

std::string Trimmed(std::string_view text) {
    return std::string(TrimBlanks(text));
}

// Counts bytes, not characters, and a text that just fills its field passes: the 28 bytes of
// kSimei hold 14 full-width characters, and a 15th makes 30 and is refused.
void CheckWidth(std::vector<std::string>& problems, const TMasterField& field,
                std::string_view text) {
    if (text.size() > field.bytes)
        problems.push_back(TooLongMessage(field, text));
}

void CheckCode(std::vector<std::string>& problems, const TMasterField& field,
               std::string_view code) {
    if (code.empty())
        problems.push_back(Format(Sj("%sを入力して下さい。"), {Sj(field.name)}));
    CheckWidth(problems, field, code);
}

// CustomerProblems and CheckDigitProblem must give the very same text, because TMasterEditor
// removes this problem from a row by comparing strings.
std::string CheckDigitMessage(std::string_view number) {
    return Format(Sj("登録番号[%s]のチェックデジットが一致しません。"), {std::string(number)});
}

bool CheckDigitDisagrees(const TCustomer& customer) {
    return CheckTourokuno(customer.Tourokuno) == TourokunoCheck::BadCheckDigit;
}

// The number is optional, so an empty one is no problem.
void CheckTourokunoOf(std::vector<std::string>& problems, std::string_view number) {
    switch (CheckTourokuno(number)) {
    case TourokunoCheck::Empty:
    case TourokunoCheck::Valid:
        return;
    case TourokunoCheck::BadForm:
        problems.push_back(TourokunoFormMessage(number));
        return;
    case TourokunoCheck::BadCheckDigit:
        problems.push_back(CheckDigitMessage(number));
        return;
    }
}

} // namespace

// A day out of range is written as its number, so 40 becomes "40", which ParseClosingDay then
// refuses.
std::string ClosingDayText(int day) {
    if (day == kClosingMonthEnd)
        return Sj("末");
    return day == kNoClosingDay ? std::string() : std::to_string(day);
}

// On false, `day` keeps the value it had.
bool ParseClosingDay(std::string_view text, int& day) {
    text = TrimBlanks(text);
    if (text.empty() || text == Sj("末")) {
        day = text.empty() ? kNoClosingDay : kClosingMonthEnd;
        return true;
    }
    // A typed 0 or 32 is refused here, although both are valid as stored values: they stand for no
    // day and the month's end, which are entered as an empty text and 末.
    const std::optional<int> number = WholeNumber<int>(text);
    if (!number || *number < 1 || *number > 31)
        return false;
    day = *number;
    return true;
}

// ClosingDay and ChangeCount pass through unchanged.
TCustomer NormalisedCustomer(TCustomer customer) {
    for (std::string* text :
         {&customer.Code, &customer.Atena1, &customer.Atena2, &customer.Simei, &customer.Furigana,
          &customer.Keisyo, &customer.Tel, &customer.Mail, &customer.EAddress, &customer.Memo})
        *text = Trimmed(*text);
    customer.Yubin = NormalizeYubin(customer.Yubin);
    customer.Tourokuno = NormaliseTourokuno(customer.Tourokuno);
    return customer;
}

TItem NormalisedItem(TItem item) {
    for (std::string* text : {&item.Code, &item.Name, &item.Furigana, &item.Memo})
        *text = Trimmed(*text);
    return item;
}

std::vector<std::string> CustomerProblems(const TCustomer& customer) {
    std::vector<std::string> problems;
    CheckCode(problems, kCustomerCode, customer.Code);
    CheckWidth(problems, kYubin, customer.Yubin);
    CheckWidth(problems, kAtena1, customer.Atena1);
    CheckWidth(problems, kAtena2, customer.Atena2);
    CheckWidth(problems, kSimei, customer.Simei);
    CheckWidth(problems, kCustomerFurigana, customer.Furigana);
    CheckWidth(problems, kKeisyo, customer.Keisyo);
    CheckWidth(problems, kTel, customer.Tel);
    CheckWidth(problems, kMail, customer.Mail);
    CheckTourokunoOf(problems, customer.Tourokuno);
    CheckWidth(problems, kEAddress, customer.EAddress);
    if (!customer.EAddress.empty() && !ParsePintAddress(customer.EAddress))
        problems.push_back(
            Format(Sj("電子インボイス宛先[%s]は「スキーム:ID」の形 (例 0188:1234567890123)"
                      "で入力して下さい。"),
                   {customer.EAddress}));
    // One range covers the days and both markers, as 0 and 32 lie just outside 1 to 31.
    if (customer.ClosingDay < kNoClosingDay || customer.ClosingDay > kClosingMonthEnd)
        problems.push_back(Sj("締日は1から31までの日か「末」で入力して下さい。"));
    CheckWidth(problems, kCustomerMemo, customer.Memo);
    return problems;
}

std::vector<std::string> ItemProblems(const TItem& item) {
    std::vector<std::string> problems;
    CheckCode(problems, kItemCode, item.Code);
    CheckWidth(problems, kHinmei, item.Name);
    CheckWidth(problems, kItemFurigana, item.Furigana);
    if (item.Tanka < kMinTanka || item.Tanka > kMaxTanka)
        problems.push_back(Sj("単価は-9999999から99999999までの整数で入力して下さい。"));
    CheckWidth(problems, kItemMemo, item.Memo);
    return problems;
}

std::string CheckDigitProblem(const TCustomer& customer) {
    return CheckDigitDisagrees(customer) ? CheckDigitMessage(customer.Tourokuno) : std::string();
}

std::string CheckDigitQuestion(const TCustomer& customer) {
    return CheckDigitDisagrees(customer) ? TourokunoCheckDigitQuestion(customer.Tourokuno)
                                         : std::string();
}

// The field's name is UTF-8 and needs converting, while `text` is already code page 932 and goes
// in as it is.
std::string TooLongMessage(const TMasterField& field, std::string_view text) {
    return Format(Sj("%sが長すぎます (%dバイトまで、全角は1文字2バイト): %s"),
                  {Sj(field.name), static_cast<int>(field.bytes), std::string(text)});
}

// The customer list (得意先) and the item list (商品): their records, the byte
// widths of their fields in code page 932 and the checks of a record before
// it is stored. Texts are code page 932, as the document holds them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// 締日: a day of the month, or the month's last day (末); 0 for none.
inline constexpr int kNoClosingDay = 0;
inline constexpr int kClosingMonthEnd = 32;

struct TCustomer {
    std::string Code;   // the document's K_code
    std::string Yubin;  // postal code, as the document holds it
    std::string Atena1; // addressee lines
    std::string Atena2;
    std::string Simei;    // addressee's name
    std::string Furigana; // reading, for search and sort
    std::string Keisyo;   // honorific; empty: the setting's
    std::string Tel;
    std::string Mail;
    std::string Tourokuno; // registration number, normalised
    std::string EAddress;  // electronic invoice address "scheme:id"
    int ClosingDay = kNoClosingDay;
    std::string Memo;
    // Counted up by every change in the store: a change made on what was
    // read before another's change is told apart.
    std::int64_t ChangeCount = 0;

    friend bool operator==(const TCustomer&, const TCustomer&) = default;
};

struct TItem {
    std::string Code;
    std::string Name; // the line's Hinmei
    std::string Furigana;
    std::int32_t Tanka = 0; // unit price, yen
    bool Keigen = false;    // taxed at the reduced rate
    std::string Memo;
    std::int64_t ChangeCount = 0;

    friend bool operator==(const TItem&, const TItem&) = default;
};

// A text field of a record: its name as the user sees it (UTF-8, as the CSV
// header writes it) and its width in bytes.
struct TMasterField {
    const char* name;
    std::size_t bytes;
};

// The widths of the entry fields the texts go into.
namespace masterfield {
inline constexpr TMasterField kCustomerCode{"得意先コード", 8};
inline constexpr TMasterField kYubin{"郵便番号", 8};
inline constexpr TMasterField kAtena1{"宛名1", 32};
inline constexpr TMasterField kAtena2{"宛名2", 32};
inline constexpr TMasterField kSimei{"氏名", 28};
inline constexpr TMasterField kCustomerFurigana{"フリガナ", 40};
inline constexpr TMasterField kKeisyo{"敬称", 8};
inline constexpr TMasterField kTel{"電話番号", 20};
inline constexpr TMasterField kMail{"メール", 64};
inline constexpr TMasterField kTourokuno{"登録番号", 28};
inline constexpr TMasterField kEAddress{"電子インボイス宛先", 64};
inline constexpr TMasterField kClosingDay{"締日", 4};
inline constexpr TMasterField kCustomerMemo{"メモ", 200};
inline constexpr TMasterField kItemCode{"商品コード", 16};
inline constexpr TMasterField kHinmei{"品名", 40};
inline constexpr TMasterField kItemFurigana{"フリガナ", 40};
inline constexpr TMasterField kTanka{"単価", 8};
inline constexpr TMasterField kKeigen{"軽減税率", 1};
inline constexpr TMasterField kItemMemo{"メモ", 200};
} // namespace masterfield

// 締日 as written: "" for none, "末" (code page 932) for the month's end, else
// the day; and read back, nothing for a text that is none of them.
std::string ClosingDayText(int day);
bool ParseClosingDay(std::string_view text, int& day);

// The record as it is stored: codes and texts without the blanks around
// them, the registration number normalised, the postal code as the address
// page writes it.
TCustomer NormalisedCustomer(TCustomer customer);
TItem NormalisedItem(TItem item);

// What is wrong with a normalised record, one message a problem (code page
// 932), each naming its field; empty when it may be stored.
std::vector<std::string> CustomerProblems(const TCustomer& customer);
std::vector<std::string> ItemProblems(const TItem& item);

// The problem a registration number whose check digit disagrees makes, and
// the question whether to keep it all the same, as the options page asks
// (code page 932); both empty for any other number, and for an item.
std::string CheckDigitProblem(const TCustomer& customer);
std::string CheckDigitQuestion(const TCustomer& customer);
inline std::string CheckDigitProblem(const TItem&) {
    return {};
}
inline std::string CheckDigitQuestion(const TItem&) {
    return {};
}

// The message for a text longer than its field (code page 932).
std::string TooLongMessage(const TMasterField& field, std::string_view text);

// The checks of a customer or item before it is stored: each problem named
// with its field, widths in code page 932 bytes.
#include "core/masters/MasterRec.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

namespace {

// Valid in each field that is set, so a test that spoils one field can expect exactly one problem.
TCustomer GoodCustomer() {
    TCustomer c;
    c.Code = "K001";
    c.Atena1 = Sj("大阪府大阪市北区梅田1-1-1");
    c.Simei = Sj("株式会社北星商事");
    c.Furigana = Sj("ﾎｸｾｲｼｮｳｼﾞ");
    // The 9 after the T is the check digit. The other twelve digits, weighted 1 and 2 in turn from
    // the right, add up to 72; 72 leaves 0 when divided by 9, and 9 - 0 is 9. With a 1 there, as
    // in a case below, the number is refused.
    c.Tourokuno = "T9234567890123";
    c.EAddress = "0188:1234567890123";
    c.ClosingDay = 20;
    return c;
}

bool Names(const std::vector<std::string>& problems, const char* utf8) {
    for (const std::string& problem : problems)
        if (problem.find(Sj(utf8)) != std::string::npos)
            return true;
    return false;
}

TEST(CustomerProblems, AGoodCustomerHasNone) {
    EXPECT_TRUE(CustomerProblems(NormalisedCustomer(GoodCustomer())).empty());
}

// One way to spoil the good customer. The change is a plain function pointer, so its lambda may
// capture nothing.
struct TBadCustomer {
    // Also the last part of the test's name, so it must be unique and hold only letters, digits
    // and underscores.
    const char* what;
    void (*spoil)(TCustomer&);
    const char* named; // the field the message names
};

class BadCustomer : public testing::TestWithParam<TBadCustomer> {};

TEST_P(BadCustomer, IsRefusedNamingItsField) {
    TCustomer c = GoodCustomer();
    GetParam().spoil(c);
    const std::vector<std::string> problems = CustomerProblems(NormalisedCustomer(c));
    // Exactly one, so a fault must not be reported twice or under a second field. The assertion
    // also guards front() below.
    ASSERT_EQ(problems.size(), 1u) << GetParam().what;
    EXPECT_TRUE(Names(problems, GetParam().named)) << cp932::ToUtf8(problems.front());
}

// The sizes are one step over the limit. The code has 9 bytes where 8 fit; the name is 14
// full-width characters and an x, 29 bytes where 28 fit. The two blanks of NoCode become empty
// when normalised.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadCustomer,
    testing::Values(
        TBadCustomer{"NoCode", [](TCustomer& c) { c.Code = "  "; }, "得意先コード"},
        TBadCustomer{"CodeOf9Bytes", [](TCustomer& c) { c.Code = "K12345678"; }, "得意先コード"},
        // 17 full-width characters: 34 bytes, 2 over the field's 32.
        TBadCustomer{"AddressLineOf34Bytes",
                     [](TCustomer& c) { c.Atena1 = Sj("あいうえおかきくけこさしすせそたち"); },
                     "宛名1"},
        TBadCustomer{"NameOf29Bytes",
                     [](TCustomer& c) { c.Simei = Sj("株式会社北星商事株式会社北星") + "x"; },
                     "氏名"},
        TBadCustomer{"RegistrationNumberOfTheWrongForm", [](TCustomer& c) { c.Tourokuno = "T123"; },
                     "登録番号"},
        TBadCustomer{"RegistrationNumberWithABadCheckDigit",
                     [](TCustomer& c) { c.Tourokuno = "T1234567890123"; }, "登録番号"},
        TBadCustomer{"ElectronicAddressWithoutScheme",
                     [](TCustomer& c) { c.EAddress = "1234567890123"; }, "電子インボイス宛先"},
        TBadCustomer{"ClosingDayOutOfTheMonth", [](TCustomer& c) { c.ClosingDay = 40; }, "締日"}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(CustomerProblems, WidthsCountCodePage932Bytes) {
    TCustomer c = GoodCustomer();
    c.Atena1 = Sj("あいうえおかきくけこさしすせそた"); // 16 characters, 32 bytes: fits
    // 28 single-byte characters just fit, so the limit is in bytes and not in characters.
    c.Simei = std::string(28, 'x');
    EXPECT_TRUE(CustomerProblems(NormalisedCustomer(c)).empty());
}

TEST(NormalisedCustomer, TrimsBlanksAndNormalisesTheNumbers) {
    TCustomer c = GoodCustomer();
    c.Code = " K001 ";
    // Full-width letters, digits and hyphens become ASCII and the hyphens go. The postal code
    // below gains one instead, after its third digit.
    c.Tourokuno = Sj("Ｔ９２３４－５６７８－９０１２３");
    c.Yubin = "5300001";
    const TCustomer normalised = NormalisedCustomer(c);
    EXPECT_EQ(normalised.Code, "K001");
    EXPECT_EQ(normalised.Tourokuno, "T9234567890123");
    EXPECT_EQ(normalised.Yubin, "530-0001");
}

TEST(ClosingDay, ReadsDaysAndTheMonthsEnd) {
    // Starts at a value none of the results below should have, so a parse that succeeds without
    // setting it is noticed.
    int day = -1;
    // Empty text is valid and means that no closing day is set.
    EXPECT_TRUE(ParseClosingDay("", day));
    EXPECT_EQ(day, kNoClosingDay);
    EXPECT_TRUE(ParseClosingDay("31", day));
    EXPECT_EQ(day, 31);
    EXPECT_TRUE(ParseClosingDay(Sj("末"), day));
    EXPECT_EQ(day, kClosingMonthEnd);
    EXPECT_EQ(ClosingDayText(kClosingMonthEnd), Sj("末"));
    // 0 and 32 lie just outside the days 1 to 31.
    for (const char* bad : {"0", "32", "x", "-1"})
        EXPECT_FALSE(ParseClosingDay(bad, day)) << bad;
}

TEST(ItemProblems, NameTheField) {
    TItem item;
    item.Code = "A-1";
    item.Name = Sj("ボールペン黒");
    EXPECT_TRUE(ItemProblems(item).empty());
    // Both fields are wrong at once, 41 bytes of name and a nine-digit price, and both must be
    // reported: the check does not stop at the first problem.
    item.Name = std::string(41, 'x');
    item.Tanka = 100'000'000;
    const std::vector<std::string> problems = ItemProblems(item);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_TRUE(Names(problems, "品名"));
    EXPECT_TRUE(Names(problems, "単価"));
}

} // namespace

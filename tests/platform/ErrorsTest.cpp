#include "platform/Errors.h"

#include "platform/Cp932.h"

#include <gtest/gtest.h>

namespace {

struct IntCase {
    const char* text;
    int value;
};

void PrintTo(const IntCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class StrToIntValid : public testing::TestWithParam<IntCase> {};

TEST_P(StrToIntValid, Reads) {
    EXPECT_EQ(StrToInt(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Integers, StrToIntValid,
                         testing::Values(IntCase{"0", 0}, IntCase{"1234", 1234},
                                         IntCase{"-500", -500}, IntCase{"  -500", -500},
                                         IntCase{"+7", 7}, IntCase{"007", 7},
                                         IntCase{"2147483647", 2147483647},
                                         IntCase{"-2147483648", -2147483647 - 1}));

class StrToIntInvalid : public testing::TestWithParam<const char*> {};

TEST_P(StrToIntInvalid, RaisesConvertError) {
    EXPECT_THROW(StrToInt(GetParam()), EConvertError);
}

INSTANTIATE_TEST_SUITE_P(NotIntegers, StrToIntInvalid,
                         testing::Values("", " ", "-", "1-2", "--1", "5-", "12 ", "1.5", "1a",
                                         "2147483648", "-2147483649", "99999999999999999999"));

TEST(Errors, NotIntegerMessageQuotesTheText) {
    try {
        StrToInt("1-2");
        FAIL() << "no error";
    } catch (const EConvertError& e) {
        EXPECT_EQ(std::string(e.what()), Sj("'1-2' は有効な整数値ではありません。"));
    }
}

TEST(Errors, WriteErrorNamesTheFile) {
    try {
        ThrowWriteError("/tmp/設定/Kestrin.INI", Sj("理由"));
        FAIL() << "no error";
    } catch (const EWriteError& e) {
        EXPECT_EQ(std::string(e.what()),
                  Sj("ファイル /tmp/設定/Kestrin.INI に書き込めません。\n理由"));
    }
}

} // namespace

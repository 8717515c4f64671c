/*
 * Checks StrToInt and the error texts shown to the user. StrToInt reads a whole text as one int or
 * raises EConvertError; ThrowWriteError raises EWriteError from a UTF-8 path and a reason already
 * in code page 932. Messages are code page 932 bytes, so either the expected text goes through Sj
 * or the message through ToUtf8 before the two are compared.
 */
#include "core/platform/Errors.h"

#include "core/platform/Cp932.h"

#include <cerrno>
#include <cstring>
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

// Blanks may lead but not trail: "  -500" is read, while "12 " is refused below. The lowest int is
// written as a subtraction because 2147483648 by itself does not fit an int.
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
        // Reached only if nothing was thrown; without it a plain return would pass, since the
        // check sits in the handler.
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

// The reasons shown to the user are Japanese, never the system's English
// texts ("Is a directory"), and an errno without a text of its own is named
// by its number.
TEST(Errors, ErrnoTextsAreJapanese) {
    for (int error = 1; error < 134; ++error) {
        const std::string text = cp932::ToUtf8(ErrnoText(error));
        EXPECT_EQ(text.find(std::strerror(error)), std::string::npos) << error << " " << text;
        for (const char c : text)
            EXPECT_FALSE(c >= 'a' && c <= 'z') << error << " " << text;
    }
    EXPECT_EQ(cp932::ToUtf8(ErrnoText(EISDIR)),
              "同じ名前のディレクトリがあるため、ファイルとして使えません。");
    EXPECT_EQ(cp932::ToUtf8(ErrnoText(EPROTO)), "不明なエラーが発生しました（エラー番号 71）。");
}

TEST(Errors, WriteErrorShowsANameWithoutACodePage932FormReadably) {
    try {
        // "\xC3\xBC" is "ü", which the code page lacks. Its two bytes become one "〓", and the
        // write error is still raised, not the invalid_argument that Sj throws for such a text.
        ThrowWriteError("/home/m\xC3\xBCller/Kestrin.INI", Sj("理由"));
        FAIL() << "no error";
    } catch (const EWriteError& e) {
        EXPECT_EQ(cp932::ToUtf8(e.what()),
                  "ファイル /home/m〓ller/Kestrin.INI に書き込めません。\n理由");
    }
}

} // namespace

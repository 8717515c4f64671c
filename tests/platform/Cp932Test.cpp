/*
 * Checks the conversion between UTF-8 and code page 932 and the cutting of texts to a size in
 * bytes. FromUtf8 gives an empty optional for a text that has no form in the code page, while Sj
 * throws for it, so the other cases can build their expected bytes with Sj. ToUtf8 puts U+FFFD
 * where bytes form no character. The byte 0x5C recurs because it is both the yen sign and the
 * second byte of characters such as "ソ".
 */
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp932, YenSignAndBackslashBothStoreAs5C) {
    EXPECT_EQ(cp932::FromUtf8("¥"), std::string("\x5C"));
    EXPECT_EQ(cp932::FromUtf8("\\"), std::string("\x5C"));
    // A hex escape takes in every hex digit that follows it, so "\x5C1" would be one escape;
    // splitting the literal ends it before the "1".
    EXPECT_EQ(cp932::FromUtf8("¥1,000"), std::string("\x5C"
                                                     "1,000"));
}

TEST(Cp932, SingleByte5CShowsAsYenButTrailByte5CStaysInItsCharacter) {
    EXPECT_EQ(cp932::ToUtf8("\x5C"
                            "12"),
              "¥12");
    // "ソ" and "表" end in 0x5C; they must come back whole, not with a yen sign.
    EXPECT_EQ(cp932::ToUtf8(Sj("ソ表")), "ソ表");
    EXPECT_EQ(Sj("ソ"), std::string("\x83\x5C"));
}

struct Mapping {
    const char* utf8;
    const char* bytes;
};

// GoogleTest finds this overload by the argument type and shows a failing case by its text;
// without it the struct would print as raw bytes.
void PrintTo(const Mapping& m, std::ostream* os) {
    *os << m.utf8;
}

class Cp932LookAlike : public testing::TestWithParam<Mapping> {};

// Input methods produce these code points; other encoders refuse them.
TEST_P(Cp932LookAlike, EncodesToTheCodePage932Character) {
    EXPECT_EQ(cp932::FromUtf8(GetParam().utf8), std::string(GetParam().bytes));
}

INSTANTIATE_TEST_SUITE_P(InputMethodVariants, Cp932LookAlike,
                         testing::Values(Mapping{"\u2014", "\x81\x5C"}, // em dash
                                         Mapping{"\u2016", "\x81\x61"}, // double vertical line
                                         Mapping{"\u00A2", "\x81\x91"}, // cent sign
                                         Mapping{"\u00A3", "\x81\x92"}, // pound sign
                                         Mapping{"\u00AC", "\x81\xCA"}, // not sign
                                         Mapping{"\u301C", "\x81\x60"}, // wave dash
                                         Mapping{"\u2212", "\x81\x7C"}, // minus sign
                                         Mapping{"\uFF5E", "\x81\x60"}, // full-width tilde
                                         Mapping{"ｱ", "\xB1"}, Mapping{"①", "\x87\x40"},
                                         Mapping{"髙", "\xFB\xFC"}));

class Cp932Refused : public testing::TestWithParam<const char*> {};

// One character without a form empties the whole result: "a😀b" gives nullopt, not "ab". Broken
// UTF-8 is refused alike, such as "\xE3\x81", a three-byte sequence without its last byte.
TEST_P(Cp932Refused, HasNoCodePage932Form) {
    EXPECT_EQ(cp932::FromUtf8(GetParam()), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(OutsideCodePage932, Cp932Refused,
                         testing::Values("😀", "𠮷", "a😀b", "\u00E9", "\xE3\x81", "\xFF"));

TEST(Cp932, SjRefusesATextWithoutCodePage932Form) {
    EXPECT_THROW(Sj("😀"), std::invalid_argument);
}

TEST(Cp932, BytesThatFormNoCharacterDecodeToReplacementCharacters) {
    EXPECT_EQ(cp932::ToUtf8("a\x81"), "a\uFFFD"); // lone lead byte at the end
    EXPECT_EQ(cp932::ToUtf8("\x85\x40"
                            "b"),
              "\uFFFD"
              "b"); // unassigned pair
    // Only the lead byte is replaced. The blank after it cannot be a trail byte and must survive,
    // whereas the pair 0x85 0x40 above is used up together and gives a single U+FFFD.
    EXPECT_EQ(cp932::ToUtf8("\x81"
                            " x"),
              "\uFFFD x"); // lead byte without trail byte
    EXPECT_EQ(cp932::ToUtf8("\x80"), "\uFFFD");
}

TEST(Cp932, RoundTripsJapaneseText) {
    const std::string text = "株式会社ｶﾅ 〒123-4567 ¥1,000";
    EXPECT_EQ(cp932::ToUtf8(Sj(text)), text);
}

struct CutCase {
    const char* utf8;
    std::size_t capacity;
    const char* expected;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.utf8 << " " << c.capacity;
}

class Cp932Cut : public testing::TestWithParam<CutCase> {};

TEST_P(Cp932Cut, KeepsWholeCharactersWithinCapacity) {
    const std::string cut = cp932::Cut(Sj(GetParam().utf8), GetParam().capacity);
    EXPECT_EQ(cut, Sj(GetParam().expected));
    EXPECT_LE(cut.size(), GetParam().capacity);
}

// Capacities count code page 932 bytes. With 5, "あいう" (6 bytes) keeps two pairs, 4 bytes, since a
// fifth byte would be half of "う".
INSTANTIATE_TEST_SUITE_P(Capacities, Cp932Cut,
                         testing::Values(CutCase{"あいう", 6, "あいう"},
                                         CutCase{"あいう", 5, "あい"}, CutCase{"aあい", 4, "aあ"},
                                         CutCase{"aあい", 3, "aあ"}, CutCase{"aあい", 2, "a"},
                                         CutCase{"ｱあ", 2, "ｱ"}, // half-width kana is one byte
                                         CutCase{"ソソ", 3, "ソ"}, CutCase{"abc", 0, ""},
                                         CutCase{"", 4, ""}));

TEST(Cp932, FixedTextCutsAtItsCapacity) {
    FixedText<42> field(std::string(43, 'x'));
    EXPECT_EQ(field.size(), 42u);
    field = Sj("あ") + std::string(40, 'y') + Sj("い"); // 44 bytes, the last pair cut whole
    EXPECT_EQ(field.str(), Sj("あ") + std::string(40, 'y'));
}

// Checks both edges of the two ranges, 0x81 to 0x9F and 0xE0 to 0xFC. Half-width kana such as "ｱ"
// at 0xB1 lie in the gap between them and stand alone.
TEST(Cp932, LeadBytes) {
    EXPECT_FALSE(cp932::IsLeadByte(0x80));
    EXPECT_TRUE(cp932::IsLeadByte(0x81));
    EXPECT_TRUE(cp932::IsLeadByte(0x9F));
    EXPECT_FALSE(cp932::IsLeadByte(0xA0));
    EXPECT_FALSE(cp932::IsLeadByte(0xDF));
    EXPECT_TRUE(cp932::IsLeadByte(0xE0));
    EXPECT_TRUE(cp932::IsLeadByte(0xFC));
    EXPECT_FALSE(cp932::IsLeadByte(0xFD));
}

} // namespace

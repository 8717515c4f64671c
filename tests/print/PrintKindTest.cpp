// The print kinds: menu tag, command-line word, title and settings family of each.
#include "core/print/PrintKind.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct KindCase {
    int tag;
    const char* word;
    const char* name;
    const char* section;
    const char* formTypeKey;
};

class KindCases : public testing::TestWithParam<KindCase> {};

// The kind found by tag is the reference for all the other lookups, so the test stops if there is
// none, before the optional is dereferenced.
TEST_P(KindCases, TagWordAndFamilyNameTheSameKind) {
    const KindCase& c = GetParam();
    const std::optional<PrintKind> kind = PrintKindOfTag(c.tag);
    ASSERT_TRUE(kind);
    EXPECT_EQ(PrintKindOfWord(c.word), kind);
    EXPECT_EQ(PrintKindTag(*kind), c.tag);
    EXPECT_STREQ(PrintKindName(*kind), c.name);
    EXPECT_EQ(PrnSection(*kind), c.section);
    EXPECT_STREQ(FormTypeKey(*kind), c.formTypeKey);
}

// Kind 4 alone has the Print2 section and the Goukei key; kind 5 shares those of the detail slips
// 1 to 3.
INSTANTIATE_TEST_SUITE_P(PrintKind, KindCases,
                         testing::Values(KindCase{1, "mitsumori", "見積明細書", "Print1", "Meisai"},
                                         KindCase{2, "nouhin", "納品明細書", "Print1", "Meisai"},
                                         KindCase{3, "seikyu", "請求明細書", "Print1", "Meisai"},
                                         KindCase{4, "goukei", "合計請求書", "Print2", "Goukei"},
                                         KindCase{5, "henkan", "返還請求書", "Print1", "Meisai"}));

// Tags just outside 1 to 5 give an empty optional. Words must match exactly: a capital letter, a
// trailing blank, another spelling or the tag written as a digit finds nothing.
TEST(PrintKind, OtherTagsAndWordsNameNoKind) {
    for (const int tag : {0, 6, -1})
        EXPECT_FALSE(PrintKindOfTag(tag)) << tag;
    for (const char* word : {"", "Mitsumori", "seikyu ", "gokei", "1"})
        EXPECT_FALSE(PrintKindOfWord(word)) << word;
}

} // namespace

// The document id: the slots 1..100 and their three-digit text.
#include "core/store/DocumentId.h"

#include <gtest/gtest.h>

namespace {

TEST(DocumentIdTest, SlotsHaveTheirThreeDigitText) {
    EXPECT_EQ(DocumentId::Slot(1).Text(), "001");
    EXPECT_EQ(DocumentId::Slot(42).Text(), "042");
    EXPECT_EQ(DocumentId::Slot(100).Text(), "100");
    EXPECT_EQ(DocumentId::Slot(42).SlotNumber(), 42);
    EXPECT_EQ(DocumentId().Text(), "");
    EXPECT_TRUE(DocumentId().IsNone());
    // A number outside 1..100 gives the none id and no error, with both neighbours of the range, 0
    // and 101, among those tried.
    for (const int outside : {0, -1, 101, 999})
        EXPECT_TRUE(DocumentId::Slot(outside).IsNone()) << outside;
}

TEST(DocumentIdTest, ParsesOnlyTheSlotTexts) {
    for (int k = 1; k <= 100; ++k) {
        const DocumentId id = DocumentId::Slot(k);
        EXPECT_EQ(DocumentId::Parse(id.Text()), id);
    }
    // Parse takes exactly three ASCII digits within the range. Many of these would pass a lenient
    // number reader, such as "+01", " 01" or "0x1", and the last one is written in full-width
    // digits.
    for (const char* text : {"", "1", "01", "0001", "000", "101", "999", "   ", "-01", "+01", " 01",
                             "01 ", "1e1", "0x1", "００１"})
        EXPECT_TRUE(DocumentId::Parse(text).IsNone()) << text;
}

} // namespace

// The device mode's paper bins and a queue's media sources.
#include "core/print/PaperSource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// As CUPS lists the generic PostScript driver's Default, Upper and Manual.
const std::vector<std::string> kGeneric = {"auto", "top", "manual"};
// A driver with trays of its own among the standard ones.
const std::vector<std::string> kOffice = {"auto", "tray-1", "main", "manual-feed", "by-pass-tray"};

struct BinCase {
    const std::vector<std::string>* sources;
    std::size_t index;
    int bin;
};

class SourceBin : public testing::TestWithParam<BinCase> {};

TEST_P(SourceBin, TheSourceHasTheBinAndTheBinFindsTheSource) {
    const BinCase& c = GetParam();
    EXPECT_EQ(papersource::BinOf(*c.sources, c.index), c.bin);
    EXPECT_EQ(papersource::SourceOf(*c.sources, c.bin), c.index);
}

INSTANTIATE_TEST_SUITE_P(PaperSource, SourceBin,
                         testing::Values(BinCase{&kGeneric, 0, 7}, BinCase{&kGeneric, 1, 1},
                                         BinCase{&kGeneric, 2, 4}, BinCase{&kOffice, 1, 257},
                                         BinCase{&kOffice, 2, 14}, BinCase{&kOffice, 3, 4},
                                         BinCase{&kOffice, 4, 260}));

TEST(PaperSource, ABinTheQueueDoesNotHaveFindsNoSource) {
    EXPECT_FALSE(papersource::SourceOf(kGeneric, 0));   // the printer's own choice
    EXPECT_FALSE(papersource::SourceOf(kGeneric, 2));   // no lower tray
    EXPECT_FALSE(papersource::SourceOf(kGeneric, 257)); // another driver's tray
    EXPECT_FALSE(papersource::SourceOf({}, 7));
}

TEST(PaperSource, OnlyNoBinAndAutomaticLeaveTheQueueItsOwnSource) {
    EXPECT_TRUE(papersource::LeavesQueueChoice(0));
    EXPECT_TRUE(papersource::LeavesQueueChoice(7));
    for (int bin : {1, 4, 14, 256})
        EXPECT_FALSE(papersource::LeavesQueueChoice(bin)) << bin;
}

TEST(PaperSource, OfTwoSourcesForOneBinTheFirstIsTaken) {
    const std::vector<std::string> sources = {"tray-1", "cassette", "main"};
    EXPECT_EQ(papersource::SourceOf(sources, 14), 1u);
}

} // namespace

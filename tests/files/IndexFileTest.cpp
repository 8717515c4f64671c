// The index file and the rows of the file list: records, pre-selection,
// short files, search and sort.
#include "FilesFixture.h"

#include "core/files/IndexFile.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <regex>

namespace {

using namespace indexfile;

// An index record as the program writes it.
std::string Record(const std::string& slot, const std::string& comment, const std::string& date,
                   bool star = false) {
    // A record is 80 bytes: slot (3), blank, comment (32), blank, date (10, right-aligned), 31
    // blanks and the line end (2). A comment over 32 bytes or a date over 10 must not be passed,
    // since the unsigned padding length would wrap around.
    std::string r = slot + " " + comment + std::string(32 - comment.size(), ' ') + " " +
                    std::string(10 - date.size(), ' ') + date + std::string(31, ' ');
    // The date ends at offset 46, so the star at 49 lies within the trailing blanks and the record
    // keeps its length.
    if (star)
        r[49] = '*';
    return r + "\r\n";
}

// `starAt` is a row index from 0, while slots count from 1: 40 stars slot 041. The default of -1
// matches no row.
std::string IndexImage(int starAt = -1) {
    std::string image;
    for (int k = 1; k <= kSlotCount; ++k) {
        // Slots 3, 6 .. 99 are dated, 33 in all. The day is the last two digits of the slot, so
        // slot 99 gets 2026/01/99: the date is handled as text here, not as a calendar day.
        const bool dated = k % 3 == 0;
        image += Record(SlotNumber(k), dated ? "comment " + std::to_string(k) : "",
                        dated ? "2026/01/" + SlotNumber(k).substr(1) : "", k - 1 == starAt);
    }
    return image;
}

TEST(IndexFileTest, SaveIntoSlot5WithoutIndexWritesTheFixture) {
    TempDir dir;
    // There is no INDEX.DAT in the new directory, and the list still has a row for each of the 100
    // slots, with the first one selected.
    List list = ReadIndexFile(dir.Path(), "");
    ASSERT_EQ(list.rows.size(), 100u);
    EXPECT_EQ(list.preselected, 0);
    list.rows[4] = SavedRow("005", "2026/12/20", Sj("山田商店　見積"));
    // Row 4 is slot 005; the same index is passed as the row to be starred. An empty string means
    // that the write succeeded.
    ASSERT_EQ(WriteIndexFile(dir.Path(), list.rows, 4), "");
    EXPECT_EQ(ReadBytes(dir.File("INDEX.DAT")), Fixture("index_slot5.dat"));
}

TEST(IndexFileTest, RowsHaveTheirLayouts) {
    EXPECT_EQ(SlotNumber(1), "001");
    EXPECT_EQ(SlotNumber(100), "100");
    EXPECT_EQ(EmptyRow("007"), "007" + std::string(46, ' '));
    // Three digits, two blanks, ten for the date and two more blanks make 17 bytes. The comment
    // follows without padding, unlike in EmptyRow and SavedRow, which fill it up to 32 bytes and
    // so are 49 wide.
    EXPECT_EQ(DatedRow("007", "", ""), "007" + std::string(14, ' '));
    EXPECT_EQ(DatedRow("007", "2026/01/02", "abc"), "007  2026/01/02  abc");
    EXPECT_EQ(SavedRow("007", "2026/01/02", "abc"), "007  2026/01/02  abc" + std::string(29, ' '));
    EXPECT_EQ(FillerRow(), std::string(49, ' '));
    // An empty comment thus has two forms, 32 blanks or no bytes at all, depending on which
    // function made the row.
    EXPECT_EQ(RowComment(EmptyRow("003")), std::string(32, ' '));
    EXPECT_EQ(RowComment(DatedRow("003", "", "")), "");
    EXPECT_EQ(RowDate(DatedRow("003", "2026/01/02", "x")), "2026/01/02");
}

TEST(IndexFileTest, PreselectsCurrentSlotThenStarThenFirst) {
    // Expected values are row indexes, so slot 012 is row 11. Three blanks are what RowSlot gives
    // for a filler row; as no listed slot has that name, the star decides. The last case puts a
    // second star at offset 49 of record 70, and the later one wins.
    const struct {
        const char* what;
        std::string image;
        std::string curFileNo;
        int expected;
    } cases[] = {
        {"current slot wins over the star", IndexImage(40), "012", 11},
        {"star when no current slot", IndexImage(40), "", 40},
        {"star when the current slot is not listed", IndexImage(40), "   ", 40},
        {"first row without star", IndexImage(), "", 0},
        {"last star wins", IndexImage(40).replace(70 * 80 + 49, 1, "*"), "", 70},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseIndex(c.image, c.curFileNo).preselected, c.expected) << c.what;
}

TEST(IndexFileTest, RecordsAreListedInFileOrder) {
    const List list = ParseIndex(IndexImage(), "");
    ASSERT_EQ(list.rows.size(), 100u);
    EXPECT_EQ(list.rows[0], "001" + std::string(14, ' '));
    // The blanks that pad the comment in the file are cut off in the row.
    EXPECT_EQ(list.rows[2], "003  2026/01/03  comment 3");
}

TEST(IndexFileTest, UndatedZeroRecordShowsOnlyItsNumber) {
    std::string image = IndexImage();
    // Offset 160 is the start of the third record. A date of all zeros counts as no date, and the
    // comment "old" is then dropped as well.
    image.replace(2 * 80, 80, Record("003", "old", "0000/00/00"));
    EXPECT_EQ(ParseIndex(image, "").rows[2], "003" + std::string(14, ' '));
}

TEST(IndexFileTest, ShortIndexIsCompletedWithTheMissingSlots) {
    // 840 bytes: ten whole records and half of the eleventh. The star in row 5 is within the whole
    // part.
    const std::string image = IndexImage(5).substr(0, 10 * 80 + 40);
    const List list = ParseIndex(image, "");
    ASSERT_EQ(list.rows.size(), 100u);
    EXPECT_EQ(list.rows[9], DatedRow("010", "", ""));
    // Slot 011 had only half a record, so it is made up like the slots after it. Rows read from
    // the file are 17 bytes wide here, those made up 49.
    EXPECT_EQ(list.rows[10], EmptyRow("011"));
    EXPECT_EQ(list.rows[99], EmptyRow("100"));
    EXPECT_EQ(list.preselected, 5);

    const std::string written = BuildIndex(list.rows, 5);
    // Written back, the index is complete again: 100 records of 80 bytes, each beginning with its
    // slot number.
    ASSERT_EQ(written.size(), 8000u);
    for (int k = 1; k <= kSlotCount; ++k)
        EXPECT_EQ(written.substr(static_cast<std::size_t>(k - 1) * 80, 3), SlotNumber(k));
}

// Damaged indexes, byte-exact: line feeds only; a comment one byte too long
// that shifts every later record; a record that is not its slot's. Each is
// read line by line, the rows found by their slot number and put in slot
// order.
TEST(IndexFileTest, DamagedIndexIsReadByItsSlotNumbers) {
    // Both records are well formed, but slot 050 stands where slot 001 belongs, so position alone
    // would give the wrong slots.
    std::string moved = Record("050", "fifty", "2026/02/02") + Record("001", "", "");
    const struct {
        const char* what;
        std::string image;
    } cases[] = {
        {"line feeds", Fixture("index_lf.dat")},
        {"shifted records", Fixture("index_shifted.dat")},
        {"record out of place", moved},
    };
    for (const auto& c : cases) {
        const List list = ParseIndex(c.image, "");
        EXPECT_TRUE(list.damaged) << c.what;
        ASSERT_EQ(list.rows.size(), 100u) << c.what;
        // However the records are laid out in the file, row k - 1 must belong to slot k, as the
        // writing functions demand.
        for (int k = 1; k <= kSlotCount; ++k)
            EXPECT_EQ(RowSlot(list.rows[static_cast<std::size_t>(k - 1)]), SlotNumber(k)) << c.what;
    }
    const List lf = ParseIndex(Fixture("index_lf.dat"), "");
    EXPECT_EQ(lf.rows[2], DatedRow("003", "2026/01/03", Sj("山田商店　見積")));
    EXPECT_EQ(lf.rows[4], DatedRow("005", "2026/02/05", "Sato invoice"));
    EXPECT_EQ(lf.rows[98], DatedRow("099", "2026/03/09", "last slot"));
    EXPECT_EQ(lf.rows[0], DatedRow("001", "", ""));
    // `starred` is the row with the star and `preselected` the row to select. They agree here
    // because no current slot is given; with "099" below, the selection moves to row 98.
    EXPECT_EQ(lf.starred, 4);
    EXPECT_EQ(lf.preselected, 4);
    EXPECT_EQ(ParseIndex(Fixture("index_lf.dat"), "099").preselected, 98);

    const List shifted = ParseIndex(Fixture("index_shifted.dat"), "");
    EXPECT_EQ(RowComment(shifted.rows[2]), Sj("山田商店　見積"));
    EXPECT_EQ(shifted.rows[4], lf.rows[4]);
    EXPECT_EQ(shifted.rows[98], lf.rows[98]);

    const List out = ParseIndex(moved, "050");
    EXPECT_EQ(out.rows[49], DatedRow("050", "2026/02/02", "fifty"));
    // Slots without a record in the damaged file come back as empty rows.
    EXPECT_EQ(out.rows[1], EmptyRow("002"));
    EXPECT_EQ(out.preselected, 49);
}

TEST(IndexFileTest, IndexesTheProgramWritesAreNotDamaged) {
    EXPECT_FALSE(ParseIndex(Fixture("index_slot5.dat"), "").damaged);
    EXPECT_FALSE(ParseIndex(Fixture("index_recovered.dat"), "").damaged);
    // A file that merely ends early, or is empty, is completed without being reported as damaged.
    EXPECT_FALSE(ParseIndex(IndexImage(5).substr(0, 10 * 80 + 40), "").damaged); // cut short
    EXPECT_FALSE(ParseIndex("", "").damaged);
}

TEST(IndexFileTest, RebuildKeepsTheDamagedFileAsBak) {
    TempDir dir;
    WriteBytes(dir.File("INDEX.DAT"), Fixture("index_lf.dat"));
    const List list = ReadIndexFile(dir.Path(), "");
    ASSERT_TRUE(list.damaged);
    EXPECT_EQ(RebuildIndexFile(dir.Path(), list.rows, list.starred), "");
    EXPECT_EQ(ReadBytes(dir.File("INDEX.DAT")), Fixture("index_recovered.dat"));
    // The copy holds the damaged bytes as they were, so what the rebuild could not carry over can
    // still be looked up.
    EXPECT_EQ(ReadBytes(dir.File("INDEX.DAT.bak")), Fixture("index_lf.dat"));
    EXPECT_FALSE(ReadIndexFile(dir.Path(), "").damaged);
}

TEST(IndexFileTest, RebuildThatCannotKeepTheOldFileWritesNothing) {
    TempDir dir;
    WriteBytes(dir.File("INDEX.DAT"), Fixture("index_lf.dat"));
    const List list = ReadIndexFile(dir.Path(), "");
    // The hook is asked at each step by name; a nonzero errno makes that step fail. The first
    // write is that of the .bak copy, so the error names this file and INDEX.DAT is not reached.
    atomicfile::SetFaultHook(
        [](const char* step) { return std::string(step) == "write" ? ENOSPC : 0; });
    const std::string error = RebuildIndexFile(dir.Path(), list.rows, list.starred);
    // The hook outlasts this test unless it is removed, and later writes in the same process would
    // fail too.
    atomicfile::SetFaultHook({});
    EXPECT_NE(error.find(dir.File("INDEX.DAT.bak")), std::string::npos) << cp932::ToUtf8(error);
    EXPECT_EQ(ReadBytes(dir.File("INDEX.DAT")), Fixture("index_lf.dat"));
}

// No record, and no data file, ever names a slot that is not "001".."100".
TEST(IndexFileTest, RowsThatAreNotTheSlotsInOrderAreNeverWritten) {
    // Three lists that must be refused: a filler in place of slot 003, slots 001 and 002 swapped,
    // and 99 rows all named 001. A searched or sorted list looks like the first two, so it cannot
    // be written as it is shown.
    Rows filler = EmptyList().rows;
    filler[2] = FillerRow();
    Rows sorted = EmptyList().rows;
    std::swap(sorted[0], sorted[1]);
    for (const Rows& rows : {filler, sorted, Rows(99, EmptyRow("001"))}) {
        TempDir dir;
        EXPECT_NE(WriteIndexFile(dir.Path(), rows, 0), "");
        EXPECT_FALSE(ReadBytes(dir.File("INDEX.DAT")).size());
    }
    // Blank, just below and just above the range, without leading zeros, and with a blank inside
    // the three characters.
    for (const char* slot : {"   ", "000", "101", "1", "01 "})
        EXPECT_FALSE(IsSlotNumber(slot)) << slot;
    EXPECT_TRUE(IsSlotNumber("001"));
    EXPECT_TRUE(IsSlotNumber("100"));
}

TEST(IndexFileTest, SearchKeepsMatchesFirstAndFillsTheRest) {
    Rows rows = ParseIndex(IndexImage(), "").rows;
    // The search works on the rows in place. Of the dated slots, only 12, 15 and 18 have a comment
    // containing "comment 1".
    SearchList(rows, "comment 1");
    ASSERT_EQ(rows.size(), 100u);
    std::vector<std::string> matched;
    for (const auto& row : rows)
        if (row != FillerRow())
            matched.push_back(RowSlot(row));
    EXPECT_EQ(matched, (std::vector<std::string>{"012", "015", "018"}));
    // Matches move up without gaps and keep their order; fillers take the other places, so the
    // list stays at 100 rows.
    EXPECT_EQ(rows[0], "012  2026/01/12  comment 12");
    EXPECT_EQ(rows[3], FillerRow());
    EXPECT_EQ(rows.back(), FillerRow());
}

TEST(IndexFileTest, SearchWithoutMatchLeavesOnlyFillers) {
    Rows rows = EmptyList().rows;
    SearchList(rows, Sj("見積"));
    ASSERT_EQ(rows.size(), 100u);
    for (const auto& row : rows)
        EXPECT_EQ(row, FillerRow());
    EXPECT_EQ(RowSlot(rows[0]), "   ");
}

TEST(IndexFileTest, SortByDatePutsUndatedLastAndByNumberRestores) {
    Rows rows = EmptyList().rows;
    // Slots 002 and 004 share a date, which shows that equal dates are ordered by slot number. The
    // date in 1999 comes first, so the year counts.
    rows[3] = SavedRow("004", "2026/05/01", "a");
    rows[7] = SavedRow("008", "1999/12/31", "b");
    rows[1] = SavedRow("002", "2026/05/01", "c");
    SortByDate(rows);
    EXPECT_EQ(RowSlot(rows[0]), "008");
    EXPECT_EQ(RowSlot(rows[1]), "002");
    EXPECT_EQ(RowSlot(rows[2]), "004");
    // The other 97 rows have ten blanks for a date. Compared as plain text these would come before
    // the digits, so undated rows need their own rule.
    for (std::size_t i = 3; i < rows.size(); ++i)
        EXPECT_EQ(RowDate(rows[i]), std::string(10, ' ')) << i;
    SortByNumber(rows);
    for (int k = 1; k <= kSlotCount; ++k)
        EXPECT_EQ(RowSlot(rows[static_cast<std::size_t>(k - 1)]), SlotNumber(k));
}

TEST(IndexFileTest, SortByNumberPutsFillersLast) {
    Rows rows = ParseIndex(IndexImage(), "").rows;
    // All 33 dated slots match, leaving 67 fillers. After sorting, the matches take rows 0 to 32,
    // although a filler's blank slot number would come before "003" as text.
    SearchList(rows, "comment");
    SortByDate(rows);
    SortByNumber(rows);
    EXPECT_EQ(RowSlot(rows[0]), "003");
    EXPECT_EQ(RowSlot(rows[32]), "099");
    EXPECT_EQ(rows[33], FillerRow());
    EXPECT_EQ(rows[99], FillerRow());
}

TEST(IndexFileTest, TodayHasFourDigitYear) {
    EXPECT_TRUE(std::regex_match(TodayText(), std::regex(R"(\d{4}/\d{2}/\d{2})"))) << TodayText();
}

TEST(IndexFileTest, FailedWriteKeepsTheOldIndex) {
    TempDir dir;
    WriteBytes(dir.File("INDEX.DAT"), Fixture("index_slot5.dat"));
    // The same failure at the write step, this time for INDEX.DAT itself: the old file must stay
    // complete, since the new content is not yet in its place.
    atomicfile::SetFaultHook(
        [](const char* step) { return std::string(step) == "write" ? ENOSPC : 0; });
    const std::string error = WriteIndexFile(dir.Path(), EmptyList().rows, 0);
    atomicfile::SetFaultHook({});
    EXPECT_NE(error.find(dir.File("INDEX.DAT")), std::string::npos);
    EXPECT_EQ(ReadBytes(dir.File("INDEX.DAT")), Fixture("index_slot5.dat"));
}

} // namespace

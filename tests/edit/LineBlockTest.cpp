/*
 * Drives the block editor for document rows through copy, erase, move and paste by clicking row
 * numbers, then compares the rows, the clipboard count and the lines read back. Start takes the
 * operation and the row texts; the clicks then give the ends of a range, a target, or both, until
 * the editor is done. The clipboard and its count belong to the test and are handed to the editor,
 * so they outlast a single operation. The remaining tests pin the fixed-width text of a row, its
 * conversion back to a line, and the captions of the operations.
 */
#include "core/edit/LineBlock.h"

#include "TestLines.h"

#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Line n of the test document: "Lnn", quantity n, price 100 n; every third
// line at the reduced rate.
TLineRec DocLine(int n) {
    // Name, quantity, price and amount all depend on n, so a row that lands in the wrong place is
    // noticed: n = 12 gives "L12", 12, 1200, 14400 and the reduced rate.
    TLineRec line;
    line.Keigen = n % 3 == 0;
    // The padded number makes the name equal to its token in the expected lists, such as "L07".
    line.Hinmei = (n < 10 ? "L0" : "L") + std::to_string(n);
    line.Suryo = n;
    line.Tanka = 100 * n;
    line.Kingaku = 100 * n * n;
    return line;
}

// Clipboard row j of the test clipboard: "Cj" with amount j; C2 at the
// reduced rate.
TLineRec ClipLine(int j) {
    // Quantity and price keep their defaults, so the row texts of clipboard lines have blank
    // columns there, unlike those of document lines.
    TLineRec line;
    line.Keigen = j == 2;
    line.Hinmei = "C" + std::to_string(j);
    line.Kingaku = j;
    return line;
}

// Line n sits at index n - 1. All lines are filled, so whatever is inserted pushes rows off the
// end.
TDocRec TestDocument() {
    TDocRec doc;
    for (int n = 1; n <= kLineCount; ++n)
        doc.Lines[n - 1] = DocLine(n);
    return doc;
}

// The line named by a token: "L07" a document line, "C2" a clipboard row,
// "" an erased row.
TLineRec LineOf(const std::string& token) {
    // This check has to come first: substr(1) on an empty string throws.
    if (token.empty())
        return TLineRec{};
    // stoi reads in base ten, so the leading zero does no harm: "L08" gives 8.
    const int n = std::stoi(token.substr(1));
    return token[0] == 'L' ? DocLine(n) : ClipLine(n);
}

// Erased rows are compared with the editor's own blank text, the others with the text of the line
// their token names.
std::string RowOf(const std::string& token) {
    return token.empty() ? ErasedRowText() : LineText(LineOf(token));
}

// One run of the editor. Clicks are row numbers counted from 1, in the order they are made; the
// expected tokens name the rows from top to bottom after the last click.
struct BlockCase {
    const char* name;
    EditOp op;
    int clipRows; // rows C1.. put into the clipboard beforehand
    std::vector<int> clicks;
    std::vector<std::string> expected; // 15 tokens
    int expectedClipCount;
};

// GoogleTest finds this function through the namespace of BlockCase, so it must stay in the same
// namespace. It makes a failure show the case name instead of the bytes of the struct.
void PrintTo(const BlockCase& c, std::ostream* os) {
    *os << c.name;
}

class BlockOperation : public testing::TestWithParam<BlockCase> {};

// Checks the result twice, as row texts and as lines read back, because the rate survives only as
// a mark in the text.
TEST_P(BlockOperation, RearrangesTheRows) {
    const BlockCase& c = GetParam();
    // The editor is given both the array and the count, and the test reads the count again after
    // the clicks to see what the operation did to it.
    LineClipboard clip;
    std::int32_t clipCount = 0;
    for (int j = 1; j <= c.clipRows; ++j)
        clip[clipCount++] = LineText(ClipLine(j));
    LineBlockEditor editor(clip, clipCount);
    editor.Start(c.op, LinesToRows(TestDocument()));

    // Each click, the last one included, has to report Advanced; completion is asked for
    // separately through IsDone.
    for (int row : c.clicks)
        EXPECT_EQ(editor.Click(row), LineBlockEditor::ClickResult::Advanced) << "row " << row;

    ASSERT_TRUE(editor.IsDone());
    // The loops below index the expected tokens up to kLineCount, so a list of another length must
    // stop the test here.
    ASSERT_EQ(c.expected.size(), std::size_t{kLineCount});
    for (int r = 1; r <= kLineCount; ++r)
        EXPECT_EQ(editor.Row(r), RowOf(c.expected[r - 1])) << "row " << r;
    EXPECT_EQ(clipCount, c.expectedClipCount);
    // OK takes the rows back with each line's rate.
    TDocRec doc;
    // Goes into a fresh document; a row expected to be erased must come back equal to a default
    // line.
    RowsToLines(editor.Rows(), doc);
    for (int r = 1; r <= kLineCount; ++r)
        EXPECT_EQ(doc.Lines[r - 1], LineOf(c.expected[r - 1])) << "line " << r;
}

// The ends of a range may be clicked in either order. Insertion goes before the target, and what
// passes row 15 is lost. Copy and move replace the clipboard with the range; erase leaves it
// alone. A move takes its range out first, so the target counts in the shortened rows: clicks 3,
// 2, 5 remove L02 and L03, row 5 is then L07, and the two land between L06 and L07. With 1, 3, 15
// only L01 still fits, yet the clipboard holds three. GoogleTest accepts no blanks in the case
// names.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockOperation,
    testing::Values(BlockCase{"CopyThreeToFiveBeforeTen",
                              EditOp::Copy,
                              0,
                              {3, 5, 10},
                              {"L01", "L02", "L03", "L04", "L05", "L06", "L07", "L08", "L09", "L03",
                               "L04", "L05", "L10", "L11", "L12"},
                              3},
                    BlockCase{"CopyClickedFiveThenThree",
                              EditOp::Copy,
                              0,
                              {5, 3, 10},
                              {"L01", "L02", "L03", "L04", "L05", "L06", "L07", "L08", "L09", "L03",
                               "L04", "L05", "L10", "L11", "L12"},
                              3},
                    BlockCase{"CopyOneRowBeforeTheFirst",
                              EditOp::Copy,
                              0,
                              {4, 4, 1},
                              {"L04", "L01", "L02", "L03", "L04", "L05", "L06", "L07", "L08", "L09",
                               "L10", "L11", "L12", "L13", "L14"},
                              1},
                    BlockCase{"CopyOverReplacesAnEarlierClipboard",
                              EditOp::Copy,
                              5,
                              {15, 14, 1},
                              {"L14", "L15", "L01", "L02", "L03", "L04", "L05", "L06", "L07", "L08",
                               "L09", "L10", "L11", "L12", "L13"},
                              2},
                    BlockCase{"EraseAll",
                              EditOp::Erase,
                              0,
                              {1, 15},
                              {"", "", "", "", "", "", "", "", "", "", "", "", "", "", ""},
                              0},
                    BlockCase{"EraseClickedNineThenFour",
                              EditOp::Erase,
                              0,
                              {9, 4},
                              {"L01", "L02", "L03", "L10", "L11", "L12", "L13", "L14", "L15", "",
                               "", "", "", "", ""},
                              0},
                    BlockCase{"EraseKeepsTheClipboard",
                              EditOp::Erase,
                              2,
                              {15, 15},
                              {"L01", "L02", "L03", "L04", "L05", "L06", "L07", "L08", "L09", "L10",
                               "L11", "L12", "L13", "L14", ""},
                              2},
                    BlockCase{"MoveOneToThreeBeforeFifteen",
                              EditOp::Move,
                              0,
                              {1, 3, 15},
                              {"L04", "L05", "L06", "L07", "L08", "L09", "L10", "L11", "L12", "L13",
                               "L14", "L15", "", "", "L01"},
                              3},
                    BlockCase{"MoveTargetCountsInTheShortenedRows",
                              EditOp::Move,
                              0,
                              {3, 2, 5},
                              {"L01", "L04", "L05", "L06", "L02", "L03", "L07", "L08", "L09", "L10",
                               "L11", "L12", "L13", "L14", "L15"},
                              2},
                    BlockCase{"PasteFiveBeforeThirteen",
                              EditOp::Paste,
                              5,
                              {13},
                              {"L01", "L02", "L03", "L04", "L05", "L06", "L07", "L08", "L09", "L10",
                               "L11", "L12", "C1", "C2", "C3"},
                              5},
                    BlockCase{"PasteTwoBeforeTheFirst",
                              EditOp::Paste,
                              2,
                              {1},
                              {"C1", "C2", "L01", "L02", "L03", "L04", "L05", "L06", "L07", "L08",
                               "L09", "L10", "L11", "L12", "L13"},
                              2}),
    [](const testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// Clicking row 2 twice erases a range of one row and completes the operation. A further click must
// change neither the rows nor the state, and the request to confirm stays.
TEST(BlockEditor, ClickAfterCompletionOnlyBeeps) {
    LineClipboard clip;
    std::int32_t clipCount = 0;
    LineBlockEditor editor(clip, clipCount);
    editor.Start(EditOp::Erase, LinesToRows(TestDocument()));
    editor.Click(2);
    editor.Click(2);
    const RowTexts done = editor.Rows();

    EXPECT_EQ(editor.Click(7), LineBlockEditor::ClickResult::Beep);
    EXPECT_EQ(editor.Rows(), done);
    EXPECT_EQ(editor.State(), EditState::Done);
    EXPECT_EQ(editor.Status(), Sj("これで良いか確認して下さい。"));
}

// A move passes through all the steps, so it shows the state and prompt of each one.
TEST(BlockEditor, StatusAndStartMarkFollowTheSteps) {
    LineClipboard clip;
    std::int32_t clipCount = 0;
    LineBlockEditor editor(clip, clipCount);
    editor.Start(EditOp::Move, LinesToRows(TestDocument()));
    EXPECT_EQ(editor.State(), EditState::First);
    EXPECT_EQ(editor.Status(), Sj("移動する範囲(始点)を指定してください。"));

    editor.Click(6);
    EXPECT_EQ(editor.State(), EditState::Last);
    EXPECT_EQ(editor.Status(), Sj("移動する範囲(終点)を指定してください。"));
    // Only the row of the first click is marked, while the other end is still open.
    for (int r = 1; r <= kLineCount; ++r)
        EXPECT_EQ(editor.IsMarked(r), r == 6) << "row " << r;

    editor.Click(8);
    EXPECT_EQ(editor.State(), EditState::Target);
    EXPECT_EQ(editor.Status(), Sj("貼り付ける位置を指定してください。"));
    // The second click has taken rows 6 to 8 out, so row 6 now holds L09 and a mark left there
    // would point at the wrong line.
    for (int r = 1; r <= kLineCount; ++r)
        EXPECT_FALSE(editor.IsMarked(r)) << "row " << r;

    editor.Click(1);
    EXPECT_EQ(editor.Status(), Sj("これで良いか確認して下さい。"));
}

// Paste needs no range and begins with the target, here even with an empty clipboard. Its prompt
// is worded differently from the target prompt of a move, so the two texts cannot be merged.
TEST(BlockEditor, PasteStartsAtTheTarget) {
    LineClipboard clip;
    std::int32_t clipCount = 0;
    LineBlockEditor editor(clip, clipCount);
    editor.Start(EditOp::Paste, LinesToRows(TestDocument()));
    EXPECT_EQ(editor.State(), EditState::Target);
    EXPECT_EQ(editor.Status(), Sj("張り付けする位置を指定してください。"));
}

// The first click marks the lower end of the range in one run and the upper end in the other; the
// mark has to go in both.
TEST(BlockEditor, EraseLeavesNoStartMarkWhicheverEndCameFirst) {
    for (const auto& [first, last] : {std::pair{9, 4}, std::pair{4, 9}}) {
        LineClipboard clip;
        std::int32_t clipCount = 0;
        LineBlockEditor editor(clip, clipCount);
        editor.Start(EditOp::Erase, LinesToRows(TestDocument()));
        editor.Click(first);
        editor.Click(last);
        for (int r = 1; r <= kLineCount; ++r)
            EXPECT_FALSE(editor.IsMarked(r)) << first << "," << last << " row " << r;
    }
}

// Breaks off a move after the range is taken out but before the target is given. Starting again
// brings back the rows handed to Start, while the clipboard keeps the three rows it received at
// the second click.
TEST(BlockEditor, StartingAgainRestoresTheRowsAndKeepsTheClipboard) {
    LineClipboard clip;
    std::int32_t clipCount = 0;
    LineBlockEditor editor(clip, clipCount);
    const RowTexts original = LinesToRows(TestDocument());
    editor.Start(EditOp::Move, original);
    editor.Click(1);
    editor.Click(3);
    // Makes sure the rows really were changed; otherwise the comparison after the restart would
    // prove nothing.
    ASSERT_NE(editor.Rows(), original);

    editor.Start(EditOp::Move, original);
    EXPECT_EQ(editor.Rows(), original);
    EXPECT_EQ(editor.State(), EditState::First);
    ASSERT_EQ(clipCount, 3);
    EXPECT_EQ(clip[0], LineText(DocLine(1)));
    EXPECT_EQ(clip[2], LineText(DocLine(3)));
}

// The columns are one character for the rate mark, 40 for the name, then 4, 7 and 8 for quantity,
// price and amount, each after one blank: 1 + 40 + 5 + 8 + 9 = 63. Zeros are shown as blanks, so
// an empty line has the same text as an erased row.
TEST(RowText, HasTheFixedColumns) {
    TLineRec line;
    line.Hinmei = "ABC";
    line.Suryo = 3;
    line.Tanka = 1500;
    line.Kingaku = 4500;
    EXPECT_EQ(LineText(line), " ABC" + std::string(37, ' ') + "    3    1500     4500");
    EXPECT_EQ(LineText(line).size(), 63u);
    EXPECT_EQ(LineText(TLineRec{}), std::string(63, ' '));
    EXPECT_EQ(ErasedRowText(), std::string(63, ' '));
}

TEST(RowText, MarksAReducedLineInItsFirstCharacter) {
    TLineRec line = Line("ABC", 3, 1500, 4500);
    line.Keigen = true;
    EXPECT_EQ(LineText(line), "*ABC" + std::string(37, ' ') + "    3    1500     4500");
    TLineRec read;
    TextToLine(LineText(line), read);
    EXPECT_EQ(read, line);
    // The variable still holds the reduced line read before, so this shows that a row without the
    // mark resets the rate.
    TextToLine(LineText(Line("ABC", 3, 1500, 4500)), read);
    EXPECT_FALSE(read.Keigen);
}

// The name column is padded by bytes, not characters: these five full-width characters take 10
// bytes and leave 30 blanks.
TEST(RowText, ShowsADiscountLineWithBlankQuantityAndPrice) {
    TLineRec line;
    line.Hinmei = Sj("値　引　き");
    line.Kingaku = -1200;
    const std::string name = Sj("値　引　き");
    EXPECT_EQ(LineText(line), " " + name + std::string(40 - name.size(), ' ') + " " +
                                  std::string(4, ' ') + " " + std::string(7, ' ') + " " +
                                  "   -1200");
}

// Starts from a filled line, so a field that the reading skipped would keep its old value and fail
// the comparison.
TEST(RowText, ReadsAnErasedRowAsAnEmptyLine) {
    TLineRec line = DocLine(5);
    TextToLine(ErasedRowText(), line);
    EXPECT_EQ(line, TLineRec{});
}

// A value too long for its column widens the row instead of being cut, and the reader must still
// find the borders. For example, -12345 needs 6 characters where 4 are planned, and two of the
// names have 42 bytes in a column of 40.
TEST(RowText, ReadsBackExactlyAlsoWhenAColumnIsWidened) {
    const std::string fullWidth = Sj("値引き（特別）　ＡＢ"); // 20 bytes
    const std::vector<TLineRec> lines = {
        Line("ABC", 3, 1500, 4500),
        Line(Sj("値　引　き"), 0, 0, -1200),
        Line("", 0, 0, 20000),
        Line("Item 12", -1, 300, -300),
        Line("   leading", 9999, 9999999, 99999999),
        Line("wide amount", 9999, 9999999, 2141990001),
        Line("negative", -999, -999999, -9999999),
        Line("wider negatives", -12345, -12345678, INT_MIN),
        Line(std::string(40, 'N'), 1, 2, 3),
        Line(std::string(41, 'N') + "7", 12, 34, 56),
        Line(fullWidth + fullWidth + "12", 0, 0, 123456789),
    };
    for (const TLineRec& original : lines) {
        const std::string text = LineText(original);
        TLineRec read;
        TextToLine(text, read);
        EXPECT_EQ(read, original) << "[" << text << "]";
        // Even the widened rows have to stay within the capacity.
        EXPECT_LE(text.size(), kLineClipCapacity);
    }
}

// Blanks at the end of a name look the same as the padding of its column, so they cannot survive
// the round trip; leading blanks do.
TEST(RowText, DropsTrailingBlanksOfTheName) {
    TLineRec line;
    TextToLine(LineText(Line("Name  ", 1, 0, 0)), line);
    EXPECT_EQ(line.Hinmei.str(), "Name");
}

// A blank column reads as 0, the counterpart of showing 0 as blanks. A minus sign inside the
// digits raises an error instead of ending the number early.
TEST(ColumnInt, ReadsRightAlignedColumns) {
    EXPECT_EQ(ColumnInt(""), 0);
    EXPECT_EQ(ColumnInt("    "), 0);
    EXPECT_EQ(ColumnInt("   7"), 7);
    EXPECT_EQ(ColumnInt("   -1200"), -1200);
    EXPECT_THROW(ColumnInt(" 1-2"), EConvertError);
}

// The codes run from 1 to 4 as copy, paste, move, erase; 0 and 5 lie just outside and throw. The
// caption of erase has a full-width space between its characters, the bare word has none.
TEST(EditTables, CaptionsAndWords) {
    EXPECT_EQ(EditCaption(EditOpFromCode(1)), Sj("内容編集【コピー】"));
    EXPECT_EQ(EditCaption(EditOpFromCode(2)), Sj("内容編集【貼り付け】"));
    EXPECT_EQ(EditCaption(EditOpFromCode(3)), Sj("内容編集【移　動】"));
    EXPECT_EQ(EditCaption(EditOpFromCode(4)), Sj("内容編集【削　除】"));
    EXPECT_EQ(EditWord(EditOp::Erase), Sj("削除"));
    EXPECT_THROW(EditOpFromCode(0), std::invalid_argument);
    EXPECT_THROW(EditOpFromCode(5), std::invalid_argument);
}

// Only Lines is compared, since that is what the rows carry.
TEST(DocumentRows, RoundTripThroughTheRows) {
    const TDocRec doc = TestDocument();
    TDocRec read;
    RowsToLines(LinesToRows(doc), read);
    EXPECT_EQ(read.Lines, doc.Lines);
}

} // namespace

/*
 * Turns item lines into fixed-column row texts and back, and edits those rows in steps driven by
 * clicks. Start takes a copy of the rows and sets the first state; each Click then acts on the
 * current state, moves to the next one and renews the prompt through ShowStatus. Copy and Move go
 * First, Last, Target, Done; Erase goes from Last straight to Done, and Paste begins at Target.
 * The clipboard and its count are references to the caller's objects, so they must outlive the
 * editor and keep their content from one operation to the next.
 */
#include "core/edit/LineBlock.h"

#include "core/doc/NumText.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"

#include <algorithm>
#include <cassert>
#include <stdexcept>
#include <utility>

namespace {

constexpr std::size_t kNameWidth = 40;
constexpr std::size_t kQuantityWidth = 4;
constexpr std::size_t kPriceWidth = 7;
constexpr std::size_t kAmountWidth = 8;
// The mark, the four columns and the three blanks between them: 1 + 40 + 1 + 4 + 1 + 7 + 1 + 8 =
// 63.
constexpr std::size_t kRowWidth = 63;
// The first character of a row marks a line at the reduced rate.
constexpr char kKeigenMark = '*';

std::string PadLeft(std::string text, std::size_t width) {
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

std::string PadRight(std::string text, std::size_t width) {
    if (text.size() < width)
        text.append(width - text.size(), ' ');
    return text;
}

// The number right-aligned in its column, or blanks when it is 0.
std::string NumberColumn(std::int32_t value, std::size_t width) {
    return PadLeft(value == 0 ? std::string() : std::to_string(value), width);
}

// Takes the column of at least `width` bytes that ends before `end`, and the
// blank before it; `end` moves to the start of that blank.
std::string_view TakeColumnFromRight(std::string_view text, std::size_t& end, std::size_t width) {
    // Finds the number's own start first, so that a number wider than its column is taken whole.
    // In a 63-byte row ending in "     500" the number starts at 60, but the width of 8 wins: the
    // column is bytes 55 to 62 and `end` becomes 54. A blank column gives a number length of 0 and
    // so also falls back to `width`.
    std::size_t numberStart = end;
    while (numberStart > 0 && text[numberStart - 1] != ' ')
        --numberStart;
    const std::size_t length = std::max(width, end - numberStart);
    const std::size_t start = end > length ? end - length : 0;
    const std::string_view column = text.substr(start, end - start);
    end = start > 0 ? start - 1 : 0;
    return column;
}

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

constexpr const char* kStatusFirst = "する範囲(始点)を指定してください。";
constexpr const char* kStatusLast = "する範囲(終点)を指定してください。";
constexpr const char* kStatusPasteFirst = "張り付けする位置を指定してください。";
constexpr const char* kStatusTarget = "貼り付ける位置を指定してください。";
constexpr const char* kStatusDone = "これで良いか確認して下さい。";

} // namespace

std::string LineText(const TLineRec& line) {
    return (line.Keigen ? kKeigenMark : ' ') + PadRight(line.Hinmei.str(), kNameWidth) + " " +
           NumberColumn(line.Suryo, kQuantityWidth) + " " + NumberColumn(line.Tanka, kPriceWidth) +
           " " + NumberColumn(line.Kingaku, kAmountWidth);
}

std::string ErasedRowText() {
    return std::string(kRowWidth, ' ');
}

void TextToLine(std::string_view text, TLineRec& line) {
    std::size_t end = text.size();
    const std::string_view amount = TakeColumnFromRight(text, end, kAmountWidth);
    const std::string_view price = TakeColumnFromRight(text, end, kPriceWidth);
    const std::string_view quantity = TakeColumnFromRight(text, end, kQuantityWidth);
    // The columns must be taken in the order amount, price, quantity, as each call moves `end`.
    // For a 63-byte row `end` is now 41: the mark and 40 bytes of name.
    line.Hinmei = FieldText(text.substr(0, end), 2, static_cast<int>(end));
    line.Suryo = ColumnInt(quantity);
    line.Tanka = ColumnInt(price);
    line.Kingaku = ColumnInt(amount);
    line.Keigen = !text.empty() && text.front() == kKeigenMark;
}

std::int32_t ColumnInt(std::string_view column) {
    // NumberColumn writes 0 as blanks, so blanks have to read back as 0 without reaching StrToInt.
    if (IsBlank(column))
        return 0;
    return StrToInt(std::string(column));
}

RowTexts LinesToRows(const TDocRec& doc) {
    RowTexts rows;
    for (int n = 0; n < kLineCount; ++n)
        rows[n] = LineText(doc.Lines[n]);
    return rows;
}

void RowsToLines(const RowTexts& rows, TDocRec& doc) {
    for (int n = 0; n < kLineCount; ++n)
        TextToLine(rows[n], doc.Lines[n]);
}

std::string EditCaption(EditOp op) {
    switch (op) {
    case EditOp::Copy:
        return Sj("内容編集【コピー】");
    case EditOp::Paste:
        return Sj("内容編集【貼り付け】");
    case EditOp::Move:
        return Sj("内容編集【移　動】");
    case EditOp::Erase:
        return Sj("内容編集【削　除】");
    }
    return {};
}

std::string EditWord(EditOp op) {
    switch (op) {
    case EditOp::Copy:
        return Sj("コピー");
    case EditOp::Paste:
        return Sj("貼り付け");
    case EditOp::Move:
        return Sj("移動");
    case EditOp::Erase:
        return Sj("削除");
    }
    return {};
}

EditOp EditOpFromCode(int code) {
    if (code < 1 || code > 4)
        throw std::invalid_argument("block operation code out of range");
    return static_cast<EditOp>(code);
}

LineBlockEditor::LineBlockEditor(LineClipboard& clip, std::int32_t& clipCount)
    : m_clip(clip), m_clipCount(clipCount) {}

void LineBlockEditor::Start(EditOp op, const RowTexts& rows) {
    m_op = op;
    m_rows = rows;
    m_marked.fill(false);
    // Paste has no range to select: it inserts what an earlier Copy or Move left in the clipboard,
    // which Start does not touch.
    if (op == EditOp::Paste) {
        m_status = Sj(kStatusPasteFirst);
        m_state = EditState::Target;
    } else {
        m_status = EditWord(op) + Sj(kStatusFirst);
        m_state = EditState::First;
    }
}

LineBlockEditor::ClickResult LineBlockEditor::Click(int row) {
    assert(row >= 1 && row <= kLineCount && "row number out of range");
    switch (m_state) {
    case EditState::Done:
        ShowStatus();
        return ClickResult::Beep;
    case EditState::Target:
        PasteAt(row - 1);
        m_state = EditState::Done;
        break;
    case EditState::Last:
        // A Move does both steps, and the copy must come first because EraseRange overwrites the
        // rows. The target is clicked afterwards, so it counts in the rows as they stand once the
        // range has closed up.
        if (m_op == EditOp::Copy || m_op == EditOp::Move)
            CopyRange(m_start, row);
        if (m_op == EditOp::Move || m_op == EditOp::Erase)
            EraseRange(m_start, row);
        m_state = m_op == EditOp::Erase ? EditState::Done : EditState::Target;
        break;
    case EditState::First:
        m_marked[row - 1] = true;
        m_start = row;
        m_state = EditState::Last;
        break;
    }
    ShowStatus();
    return ClickResult::Advanced;
}

const std::string& LineBlockEditor::Row(int row) const {
    assert(row >= 1 && row <= kLineCount && "row number out of range");
    return m_rows[row - 1];
}

std::string& LineBlockEditor::RowRef(int row) {
    assert(row >= 1 && row <= kLineCount && "row number out of range");
    return m_rows[row - 1];
}

bool LineBlockEditor::IsMarked(int row) const {
    assert(row >= 1 && row <= kLineCount && "row number out of range");
    return m_marked[row - 1];
}

void LineBlockEditor::ShowStatus() {
    switch (m_state) {
    case EditState::First:
        break;
    case EditState::Last:
        m_status = EditWord(m_op) + Sj(kStatusLast);
        break;
    case EditState::Target:
        m_status = Sj(kStatusTarget);
        m_marked.fill(false);
        break;
    case EditState::Done:
        m_status = Sj(kStatusDone);
        break;
    }
}

void LineBlockEditor::CopyRange(int first, int last) {
    if (first > last)
        std::swap(first, last);
    m_clipCount = 0;
    for (int r = first; r <= last; ++r) {
        // The widest row of LineText is 79 bytes (mark, 42-byte name, three numbers of 11
        // characters and three blanks), so it fits the 80 of an entry uncut.
        m_clip[m_clipCount] = cp932::Cut(Row(r), kLineClipCapacity);
        ++m_clipCount;
    }
}

void LineBlockEditor::PasteAt(int index) {
    const int n = m_clipCount;
    // Makes room from the bottom up, so that each row is read before it is overwritten. With index
    // 2 and 3 clipboard rows, rows 3 to 12 move to 6 to 15, the old rows 13 to 15 drop out, and
    // the clipboard fills rows 3 to 5.
    for (int d = kLineCount; d - n > index; --d)
        RowRef(d) = Row(d - n);
    for (int j = 1; j <= n && index + j <= kLineCount; ++j)
        RowRef(index + j) = m_clip[j - 1];
}

void LineBlockEditor::EraseRange(int first, int last) {
    if (first > last)
        std::swap(first, last);
    // Both ends lose the start mark, so no row stays yellow whichever end
    // was clicked first.
    m_marked[first - 1] = false;
    m_marked[last - 1] = false;
    // Closes the gap from the top down, each source row lying below its target. Erasing 3 to 5
    // moves rows 6 to 15 to 3 to 12; the next loop then blanks 13 to 15.
    for (int j = 1; last + j <= kLineCount; ++j)
        RowRef(first + j - 1) = Row(last + j);
    for (int r = first + (kLineCount - last); r <= kLineCount; ++r)
        RowRef(r) = ErasedRowText();
}

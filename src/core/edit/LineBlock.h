// The block editor of the item lines: row texts of the 15 lines, and the
// selection steps of copy, paste, move and erase over those rows with the
// line clipboard of the whole run. No windows here; TfmEdit shows the rows.
#pragma once

#include "core/doc/DocRec.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

using RowTexts = std::array<std::string, kLineCount>;
using LineClipboard = std::array<std::string, kLineCount>;

// Capacity of one clipboard entry in bytes.
constexpr std::size_t kLineClipCapacity = 80;

// " %-40s %4s %7s %8s" of name, quantity, unit price and amount, each number
// blank when 0; a line at the reduced rate has "*" for the first blank. A name of more than 40
// bytes or a number wider than its column widens that column and shifts the ones after it.
std::string LineText(const TLineRec& line);
// The row of an erased line: 63 blanks.
std::string ErasedRowText();
// Reads a row text of LineText back into a line. The three number columns are
// taken from the right end, each as wide as its column or as its number when
// that is wider, so widened rows read back exactly; the rest from byte 2 on,
// without trailing blanks, is the name (cut to 42 bytes); "*" as the first
// byte marks the reduced rate.
void TextToLine(std::string_view text, TLineRec& line);
// 0 for an empty or all-blank column, else the run time's integer conversion
// (leading blanks and a minus sign taken; anything else raises EConvertError).
std::int32_t ColumnInt(std::string_view column);

RowTexts LinesToRows(const TDocRec& doc);
void RowsToLines(const RowTexts& rows, TDocRec& doc);

enum class EditOp : std::uint8_t { Copy = 1, Paste = 2, Move = 3, Erase = 4 };
// Where the selection stands: the first row of the range, its last row, the
// target row, or done (waiting for OK).
enum class EditState : std::uint8_t { First = 1, Last = 2, Target = 3, Done = 9 };

// The caption of the dialog for an operation, code page 932.
std::string EditCaption(EditOp op);
// The operation word ("コピー", ...), code page 932.
std::string EditWord(EditOp op);
// The operation of a menu code 1..4; throws std::invalid_argument otherwise.
EditOp EditOpFromCode(int code);

class LineBlockEditor final {
  public:
    enum class ClickResult { Advanced, Beep };

    LineBlockEditor(LineClipboard& clip, std::int32_t& clipCount);

    // Takes the rows and starts the operation afresh (the dialog's showing).
    void Start(EditOp op, const RowTexts& rows);
    // One click on row 1..15: advances the selection by exactly one step, or
    // only beeps once the selection is complete.
    ClickResult Click(int row);

    EditState State() const { return m_state; }
    bool IsDone() const { return m_state == EditState::Done; }
    const RowTexts& Rows() const { return m_rows; }
    const std::string& Row(int row) const;
    // True while row 1..15 is shown yellow as the start of the range.
    bool IsMarked(int row) const;
    // The prompt of the status bar, code page 932.
    const std::string& Status() const { return m_status; }

    void CopyRange(int first, int last);
    void PasteAt(int index); // index = target row - 1
    void EraseRange(int first, int last);

  private:
    std::string& RowRef(int row);
    void ShowStatus();

    LineClipboard& m_clip;
    std::int32_t& m_clipCount;
    RowTexts m_rows;
    EditOp m_op = EditOp::Copy;
    EditState m_state = EditState::First;
    int m_start = -1;
    std::array<bool, kLineCount> m_marked{};
    std::string m_status;
};

// The index file INDEX.DAT and the rows of the file list: 100 slots, each with
// its comment and save date, the slot saved last marked with "*" in column 50.
// A list row holds the slot in columns 1-3, the date in 6-15 and the comment
// in 18-49.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace indexfile {

constexpr int kSlotCount = 100;
constexpr int kRecordSize = 80;

using Rows = std::vector<std::string>; // code page 932

// "001".."100" for k = 1..100.
std::string SlotNumber(int k);
// Whether `slot` is one of "001".."100".
bool IsSlotNumber(const std::string& slot);

std::string EmptyRow(const std::string& slot); // no index file
std::string DatedRow(const std::string& slot, const std::string& date,
                     const std::string& comment); // read from the index
std::string SavedRow(const std::string& slot, const std::string& date,
                     const std::string& comment); // just saved
std::string FillerRow();                          // added by the search

// Row columns, as far as the row reaches.
std::string RowSlot(const std::string& row);
std::string RowDate(const std::string& row);
std::string RowComment(const std::string& row);

struct List {
    Rows rows;
    int preselected = 0;
    // The index exists but could not be read; the rows are then empty slots
    // and `error` (code page 932) names the file.
    bool unreadable = false;
    std::string error;
    // The index is damaged: its lines do not end in CR LF, or a record does
    // not start with its own slot number. `rows` then holds, in slot order,
    // the records found by their slot number, the others as empty slots.
    bool damaged = false;
    int starred = 0; // the row of the record marked "*"
};

// The list when there is no index file: 100 empty rows, the first selected.
List EmptyList();
// The list from an index image. The row whose slot is `curFileNo` is
// pre-selected, else the starred one, else the first. Records missing at the
// end of a short image become empty rows of the slots not listed, so the list
// always has 100 rows. A damaged image is read line by line instead.
List ParseIndex(std::string_view image, const std::string& curFileNo);

std::string IndexFileName(const std::string& dataPath);
// The list of the directory's INDEX.DAT, or EmptyList when it does not exist
// or cannot be read.
List ReadIndexFile(const std::string& dataPath, const std::string& curFileNo);

// The 100 records of the rows, the row at `selIndex` starred.
std::string BuildIndex(const Rows& rows, int selIndex);
// "インデックスファイル <path> に書き込めません。" and the reason.
std::string WriteFailed(const std::string& path, const std::string& reason);
// Empty when the rows are the 100 slots "001".."100" in order, as every index
// written must be; else the message refusing to write INDEX.DAT.
std::string RefuseRows(const std::string& dataPath, const Rows& rows);
// Writes INDEX.DAT. Empty on success, else the message (code page 932) naming
// the file; the old file is then left whole. Rows that are not the slots
// "001".."100" in order are refused, so no record ever names another slot.
std::string WriteIndexFile(const std::string& dataPath, const Rows& rows, int selIndex);

// The report of a damaged index with the question whether to rebuild it.
std::string RebuildQuestion(const std::string& dataPath);
// Keeps the damaged INDEX.DAT as INDEX.DAT.bak, then writes the index of
// `rows` (the list read from it) as WriteIndexFile does. Empty on success,
// else the message.
std::string RebuildIndexFile(const std::string& dataPath, const Rows& rows, int selIndex);

// Selection sort by `count` characters from column `firstColumn` (from 1); a
// key of blanks only sorts as "9"s, after every real key.
void SortList(Rows& rows, int firstColumn, int count);
void SortByNumber(Rows& rows);
void SortByDate(Rows& rows);

// Keeps the rows whose comment contains `text` first, in their order, and
// replaces every other row with a filler row at the end.
void SearchList(Rows& rows, const std::string& text);

// Today's date as "yyyy/mm/dd" from the system clock.
std::string TodayText();

} // namespace indexfile

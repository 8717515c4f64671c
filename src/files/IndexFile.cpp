/*
 * Converts between a fixed-width index file and the display rows of a slot list. Reading cuts the
 * image into records, turns each into a row and adds empty rows for slots not listed; writing
 * picks slot, date and comment back out of the rows by column. Sorting and searching use the same
 * columns, so the row builders and the column readers must agree on one layout: slot in 1-3, date
 * in 6-15, comment in 18-49.
 */
#include "files/IndexFile.h"

#include "doc/NumText.h"
#include "files/FileBytes.h"
#include "platform/AtomicFile.h"
#include "platform/Cp932.h"
#include "platform/Format.h"
#include "platform/Paths.h"

#include <cstdio>
#include <ctime>
#include <set>
#include <utility>

namespace indexfile {

namespace {

// Columns count from 1. The length check keeps substr from throwing on a short row, and a row
// ending inside the range gives a shorter text.
std::string Columns(const std::string& row, std::size_t first, std::size_t count) {
    if (row.size() < first)
        return {};
    return row.substr(first - 1, count);
}

// The slot 1..100 a number text names, or 0.
int SlotValue(const std::string& number) {
    // Three digits at most, so the value cannot overflow. "007" gives 7, while "000", "101" and a
    // text with a blank give 0.
    if (number.empty() || number.size() > 3)
        return 0;
    int value = 0;
    for (char c : number) {
        if (c < '0' || c > '9')
            return 0;
        value = value * 10 + (c - '0');
    }
    return value <= kSlotCount ? value : 0;
}

// Adds the lowest missing slots first and stops at a full list. With 100 records read, nothing is
// added even when a duplicate number leaves some slot unlisted.
void AddMissingSlots(Rows& rows, const std::set<int>& listed) {
    for (int k = 1; k <= kSlotCount && static_cast<int>(rows.size()) < kSlotCount; ++k)
        if (!listed.count(k))
            rows.push_back(EmptyRow(SlotNumber(k)));
}

std::string SortKey(const std::string& row, int firstColumn, int count) {
    std::string key =
        Columns(row, static_cast<std::size_t>(firstColumn), static_cast<std::size_t>(count));
    // A blank or absent field sorts as all nines, behind the digits of real slots and dates.
    if (key.find_first_not_of(' ') == std::string::npos)
        return std::string(static_cast<std::size_t>(count), '9');
    return key;
}

} // namespace

std::string SlotNumber(int k) {
    // Adding 1000 forces leading zeros: 7 becomes "1007", then "007"; 100 becomes "1100", then
    // "100".
    return Format("%4d", {k + 1000}).substr(1);
}

std::string EmptyRow(const std::string& slot) {
    return Format("%3s  %10s  %32s", {slot, "", ""});
}

std::string DatedRow(const std::string& slot, const std::string& date, const std::string& comment) {
    return Format("%3s  %10s  %s", {slot, date, comment});
}

std::string SavedRow(const std::string& slot, const std::string& date, const std::string& comment) {
    return Format("%3s  %10s  %-32s", {slot, date, comment});
}

std::string FillerRow() {
    return std::string(49, ' ');
}

std::string RowSlot(const std::string& row) {
    return Columns(row, 1, 3);
}
std::string RowDate(const std::string& row) {
    return Columns(row, 6, 10);
}
std::string RowComment(const std::string& row) {
    return Columns(row, 18, 32);
}

List EmptyList() {
    List list;
    for (int k = 1; k <= kSlotCount; ++k)
        list.rows.push_back(EmptyRow(SlotNumber(k)));
    return list;
}

// Each record yields one row, so a record index is also a row index. The current file's number
// takes precedence over the starred record, and without either the first row is preselected.
List ParseIndex(std::string_view image, const std::string& curFileNo) {
    List list;
    int preselected = -1;
    int starred = 0;
    std::set<int> listed;
    for (int i = 0; i < kSlotCount; ++i) {
        const std::size_t start = static_cast<std::size_t>(i) * kRecordSize;
        if (image.size() < start + kRecordSize)
            break; // a record that cannot be read whole
        const std::string record(image.substr(start, kRecordSize));
        const std::string number = FieldText(record, 1, 3);
        const std::string comment = FieldText(record, 5, 32);
        const std::string date = FieldText(record, 38, 10);
        // A year of "0000" marks a record without a saved date; its comment is dropped as well.
        if (date.compare(0, 4, "0000") == 0)
            list.rows.push_back(DatedRow(number, "", ""));
        else
            list.rows.push_back(DatedRow(number, date, comment));
        const int slot = SlotValue(number);
        if (slot)
            listed.insert(slot);
        if (!curFileNo.empty() && number == curFileNo && slot)
            preselected = i;
        if (record[49] == '*')
            starred = i;
    }
    AddMissingSlots(list.rows, listed);
    list.preselected = preselected >= 0 ? preselected : starred;
    return list;
}

std::string IndexFileName(const std::string& dataPath) {
    return paths::DataFile(dataPath, "INDEX.DAT");
}

List ReadIndexFile(const std::string& dataPath, const std::string& curFileNo) {
    const filebytes::Contents file = filebytes::ReadPrefix(
        IndexFileName(dataPath), static_cast<std::size_t>(kSlotCount) * kRecordSize);
    switch (file.status) {
    case filebytes::Status::Missing:
        return EmptyList();
    // Unlike a missing file, this sets the flag and the message, so the caller can tell the two
    // empty lists apart.
    case filebytes::Status::Unreadable: {
        List list = EmptyList();
        list.unreadable = true;
        list.error = Format(Sj("インデックスファイル %s を読み込めません。"),
                            {filebytes::PathForMessage(IndexFileName(dataPath))});
        return list;
    }
    case filebytes::Status::Ok:
        break;
    }
    return ParseIndex(file.bytes, curFileNo);
}

// Writes kSlotCount records whatever the number of rows; absent rows become blank records. A
// selIndex outside that range stars nothing.
std::string BuildIndex(const Rows& rows, int selIndex) {
    std::string image;
    for (int i = 0; i < kSlotCount; ++i) {
        const std::string& row = i < static_cast<int>(rows.size()) ? rows[i] : std::string();
        std::string record =
            Format("%3s %-32s %10s %30s", {RowSlot(row), RowComment(row), RowDate(row), ""});
        // The fields end at offset 46, so offset 49 lies in the blank filler and the star
        // overwrites no data. ParseIndex looks for it at the same offset.
        if (i == selIndex && record.size() >= 50)
            record[49] = '*';
        image += record;
        image += "\r\n";
    }
    return image;
}

std::string WriteFailed(const std::string& path, const std::string& reason) {
    return Format(Sj("インデックスファイル %s に書き込めません。\n%s"),
                  {filebytes::PathForMessage(path), reason});
}

std::string WriteIndexFile(const std::string& dataPath, const Rows& rows, int selIndex) {
    const std::string path = IndexFileName(dataPath);
    const std::string reason = atomicfile::Replace(path, BuildIndex(rows, selIndex));
    return reason.empty() ? std::string() : WriteFailed(path, reason);
}

// Selection sort in ascending byte order. The swap can reorder equal keys: B1, B2, A becomes A,
// B2, B1.
void SortList(Rows& rows, int firstColumn, int count) {
    const std::size_t n = rows.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::size_t best = i;
        std::string bestKey = SortKey(rows[i], firstColumn, count);
        for (std::size_t j = i + 1; j < n; ++j) {
            std::string key = SortKey(rows[j], firstColumn, count);
            if (key < bestKey) {
                best = j;
                bestKey = std::move(key);
            }
        }
        std::swap(rows[i], rows[best]);
    }
}

void SortByNumber(Rows& rows) {
    SortList(rows, 1, 3);
}

void SortByDate(Rows& rows) {
    SortList(rows, 6, 10);
}

// Keeps matching rows in order at the top and replaces the others with blank rows at the end, so
// the row count stays the same. An empty text matches every row.
void SearchList(Rows& rows, const std::string& text) {
    std::size_t p = 0;
    const std::size_t n = rows.size();
    // One step per original row, so the appended fillers are not examined. With only B matching, A
    // B C becomes B C blank, then B blank blank.
    for (std::size_t step = 0; step < n; ++step) {
        if (RowComment(rows[p]).find(text) != std::string::npos) {
            ++p;
            continue;
        }
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(p));
        rows.push_back(FillerRow());
    }
}

std::string TodayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    // tm_year counts from 1900 and tm_mon from 0. Zero padding with the year first makes the text
    // sort by day.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

} // namespace indexfile

/*
 * Converts between the fixed 80-byte records of the index and the text rows of the list, which
 * hold the same parts in a different order. Reading goes from ReadIndexFile through ParseIndex,
 * which turns to RecoverIndex when Damaged finds a record out of place. Writing goes the other
 * way: RefuseRows checks the order, BuildIndex cuts the columns out of the rows, and the finished
 * image replaces the file in one step. Sorting and searching change the same rows in place, so a
 * list they have reordered or thinned is refused for writing.
 */
#include "core/files/IndexFile.h"

#include "core/doc/NumText.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/FileBytes.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"

#include <cstdio>
#include <ctime>
#include <set>
#include <utility>

namespace indexfile {

namespace {

// A damaged index larger than this is not copied aside.
constexpr std::size_t kBackupLimit = std::size_t{1} << 20;

// Columns count from 1. A row that ends before `first` gives an empty text, since substr would
// throw on a start past the end; one that ends inside the range gives what is there.
std::string Columns(const std::string& row, std::size_t first, std::size_t count) {
    if (row.size() < first)
        return {};
    return row.substr(first - 1, count);
}

// The slot 1..100 a number text names, or 0.
int SlotValue(const std::string& number) {
    // At most three digits, so the value stays below 1000 and cannot overflow. "7" and "007" both
    // give 7, while "000" and "101" give 0.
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

// The list row of one record of 80 bytes.
std::string RowOfRecord(const std::string& record) {
    const std::string number = FieldText(record, 1, 3);
    const std::string comment = FieldText(record, 5, 32);
    const std::string date = FieldText(record, 38, 10);
    // A date starting with "0000" counts as no date. The comment is dropped with it, so the row
    // looks like an unused slot.
    if (date.compare(0, 4, "0000") == 0)
        return DatedRow(number, "", "");
    return DatedRow(number, date, comment);
}

// Whether a whole record does not start with its own slot number or does not
// end in CR LF (a short index is not damaged: its missing slots are added).
bool Damaged(std::string_view image) {
    for (int i = 0; i < kSlotCount; ++i) {
        const std::size_t start = static_cast<std::size_t>(i) * kRecordSize;
        if (image.size() < start + kRecordSize)
            return false;
        const std::string_view record = image.substr(start, kRecordSize);
        if (record.substr(0, 3) != SlotNumber(i + 1) || record.substr(kRecordSize - 2) != "\r\n")
            return true;
    }
    return false;
}

// A damaged index read line by line: a line that starts with a slot number
// and a blank is that slot's record (the first such line wins); the rows come
// in slot order.
List RecoverIndex(std::string_view image, const std::string& curFileNo) {
    List list = EmptyList();
    list.damaged = true;
    std::set<int> found;
    std::size_t start = 0;
    while (start < image.size()) {
        std::size_t end = image.find('\n', start);
        if (end == std::string_view::npos)
            end = image.size();
        std::string line(image.substr(start, end - start));
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const int slot = line.size() > 3 && line[3] == ' ' ? SlotValue(line.substr(0, 3)) : 0;
        // The insert stands last, so that only a line that passed the other tests claims its slot.
        if (!slot || line.compare(0, 3, SlotNumber(slot)) != 0 || !found.insert(slot).second)
            continue;
        // Pads a short line with blanks and cuts a long one to the 78 bytes of a record without
        // its line end, so that the fixed columns and line[49] exist.
        line.resize(kRecordSize - 2, ' ');
        list.rows[static_cast<std::size_t>(slot - 1)] = RowOfRecord(line);
        if (line[49] == '*')
            list.starred = slot - 1;
    }
    // The rows are in slot order here, so slot 7 is row 6 without a search. Without a valid
    // curFileNo the starred row is taken, which is row 0 when no line had a star.
    const int current = IsSlotNumber(curFileNo) ? SlotValue(curFileNo) : 0;
    list.preselected = current ? current - 1 : list.starred;
    return list;
}

// Whether the rows are the 100 slots "001".."100" in order.
bool InSlotOrder(const Rows& rows) {
    if (rows.size() != static_cast<std::size_t>(kSlotCount))
        return false;
    for (int k = 1; k <= kSlotCount; ++k)
        if (RowSlot(rows[static_cast<std::size_t>(k - 1)]) != SlotNumber(k))
            return false;
    return true;
}

// Appends in ascending order. A row whose number names no slot still counts towards the 100, so
// the list does not grow past them.
void AddMissingSlots(Rows& rows, const std::set<int>& listed) {
    for (int k = 1; k <= kSlotCount && static_cast<int>(rows.size()) < kSlotCount; ++k)
        if (!listed.count(k))
            rows.push_back(EmptyRow(SlotNumber(k)));
}

std::string SortKey(const std::string& row, int firstColumn, int count) {
    std::string key =
        Columns(row, static_cast<std::size_t>(firstColumn), static_cast<std::size_t>(count));
    // Also true for the empty key of a row too short to reach the column. A blank date becomes
    // "9999999999" and sorts behind "2024/05/01".
    if (key.find_first_not_of(' ') == std::string::npos)
        return std::string(static_cast<std::size_t>(count), '9');
    return key;
}

} // namespace

std::string SlotNumber(int k) {
    // Adding 1000 keeps the leading zeros: 7 becomes "1007" and then "007", 100 becomes "1100" and
    // then "100".
    return Format("%4d", {k + 1000}).substr(1);
}

bool IsSlotNumber(const std::string& slot) {
    const int value = SlotValue(slot);
    // Comparing with the full form turns down "7", which SlotValue accepts.
    return value && slot == SlotNumber(value);
}

std::string EmptyRow(const std::string& slot) {
    // 3 + 2 + 10 + 2 + 32 make 49 columns, with the date from column 6 and the comment from column
    // 18. RowDate and RowComment rely on these positions in the other row formats too.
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

List ParseIndex(std::string_view image, const std::string& curFileNo) {
    if (Damaged(image))
        return RecoverIndex(image, curFileNo);
    List list;
    // -1 means not found, because 0 is a valid row.
    int preselected = -1;
    std::set<int> listed;
    for (int i = 0; i < kSlotCount; ++i) {
        const std::size_t start = static_cast<std::size_t>(i) * kRecordSize;
        if (image.size() < start + kRecordSize)
            break; // a record that cannot be read whole
        const std::string record(image.substr(start, kRecordSize));
        list.rows.push_back(RowOfRecord(record));
        const std::string number = FieldText(record, 1, 3);
        const int slot = SlotValue(number);
        if (slot)
            listed.insert(slot);
        if (!curFileNo.empty() && number == curFileNo && slot)
            preselected = i;
        if (record[49] == '*')
            list.starred = i;
    }
    AddMissingSlots(list.rows, listed);
    list.preselected = preselected >= 0 ? preselected : list.starred;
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
    case filebytes::Status::NotRegular:
    case filebytes::Status::Unreadable: {
        List list = EmptyList();
        list.unreadable = true;
        list.error = Format(Sj("インデックスファイル %s を読み込めません。"),
                            {paths::ForMessage(IndexFileName(dataPath))});
        return list;
    }
    case filebytes::Status::Ok:
        break;
    }
    return ParseIndex(file.bytes, curFileNo);
}

std::string BuildIndex(const Rows& rows, int selIndex) {
    std::string image;
    for (int i = 0; i < kSlotCount; ++i) {
        const std::string& row = i < static_cast<int>(rows.size()) ? rows[i] : std::string();
        // Columns returns at most 3, 32 and 10 bytes, so no part can push the next one aside: 3 +
        // 1 + 32 + 1 + 10 + 1 + 30 gives 78 bytes, and CR LF makes 80.
        std::string record =
            Format("%3s %-32s %10s %30s", {RowSlot(row), RowComment(row), RowDate(row), ""});
        // Index 49 lies in the blanks after the date, so the star covers no text. A selIndex
        // outside 0..99 stars nothing.
        if (i == selIndex && record.size() >= 50)
            record[49] = '*';
        image += record;
        image += "\r\n";
    }
    return image;
}

std::string WriteFailed(const std::string& path, const std::string& reason) {
    return Format(Sj("インデックスファイル %s に書き込めません。\n%s"),
                  {paths::ForMessage(path), reason});
}

std::string RefuseRows(const std::string& dataPath, const Rows& rows) {
    if (InSlotOrder(rows))
        return {};
    return WriteFailed(IndexFileName(dataPath), Sj("インデックスの行の番号が正しくありません。"));
}

std::string WriteIndexFile(const std::string& dataPath, const Rows& rows, int selIndex) {
    // Checked before the file is touched. If a list sorted by date had "005" first, record 1 would
    // start with "005" and the next read would take the index for damaged.
    if (std::string refused = RefuseRows(dataPath, rows); !refused.empty())
        return refused;
    const std::string path = IndexFileName(dataPath);
    const std::string reason = atomicfile::Replace(path, BuildIndex(rows, selIndex));
    return reason.empty() ? std::string() : WriteFailed(path, reason);
}

std::string RebuildQuestion(const std::string& dataPath) {
    return Format(Sj("インデックスファイル %s が壊れています。\n"
                     "読み取れた行からインデックスファイルを作り直しますか？\n"
                     "（元のファイルは INDEX.DAT.bak として残します。）"),
                  {paths::ForMessage(IndexFileName(dataPath))});
}

std::string RebuildIndexFile(const std::string& dataPath, const Rows& rows, int selIndex) {
    const std::string path = IndexFileName(dataPath);
    const std::string backup = path + ".bak";
    // One byte more than the limit is asked for, so that a file of exactly 1048576 bytes is still
    // copied and a larger one shows by its size.
    const filebytes::Contents old = filebytes::ReadPrefix(path, kBackupLimit + 1);
    std::string reason;
    if (old.status != filebytes::Status::Ok)
        reason = ErrnoText(old.error);
    else if (old.bytes.size() > kBackupLimit)
        reason = Sj("ファイルが大きすぎます。");
    else
        reason = atomicfile::Replace(backup, old.bytes);
    // Without the copy the damaged file stays as it is, since rewriting it would lose the lines
    // that could not be recovered.
    if (!reason.empty())
        return Format(Sj("インデックスファイルの控え %s を作れません。\n%s"),
                      {paths::ForMessage(backup), reason});
    return WriteIndexFile(dataPath, rows, selIndex);
}

// Pass i swaps the smallest key from row i onwards into place. Rows with equal keys may change
// their order: B1, B2, A becomes A, B2, B1.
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

// Dates as yyyy/mm/dd have parts of fixed width, so comparing them as text gives the order in
// time.
void SortByDate(Rows& rows) {
    SortList(rows, 6, 10);
}

// Each step either moves p past a match or removes the row at p, which brings the next one there.
// After n steps each original row was tested once and no filler was. With A and B matching, A, x,
// B becomes A, B, filler. An empty `text` matches every row.
void SearchList(Rows& rows, const std::string& text) {
    std::size_t p = 0;
    const std::size_t n = rows.size();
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
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 give "2024/01".
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday);
    return text;
}

} // namespace indexfile

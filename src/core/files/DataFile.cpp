#include "core/files/DataFile.h"

#include "core/doc/Document.h"
#include "core/doc/NumText.h"
#include "core/files/IndexFile.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/FileBytes.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"

#include <optional>
#include <string>
#include <vector>

namespace datafile {

namespace {

constexpr int kTextWidth = kRecordSize - 2;
const std::string kCrLf = "\r\n";

bool FitsWidth(std::int32_t value, int width) {
    return static_cast<int>(std::to_string(value).size()) <= width;
}

// A number that does not fit its column would shift every later record.
std::optional<std::string> WideNumber(const TDocument& doc) {
    if (!FitsWidth(doc.Adjust, 8))
        return Sj("調整額が欄の桁数を超えているため、保存できません。");
    for (int n = 0; n < kLineCount; ++n) {
        const TLineRec& line = doc.Doc.Lines[n];
        const char* name = nullptr;
        if (!FitsWidth(line.Suryo, 4))
            name = "数量";
        else if (!FitsWidth(line.Tanka, 7))
            name = "単価";
        else if (!FitsWidth(line.Kingaku, 8))
            name = "金額";
        if (name)
            return Format(Sj("%d行目の%sが欄の桁数を超えているため、保存できません。"),
                          {n + 1, Sj(name)});
    }
    return std::nullopt;
}

// Column 40, the blank right after the adjustment's column, marks an
// adjustment at the reduced rate; readers that know no rates take columns
// 32-39 only, and a file without the mark reads as before: no rate chosen.
constexpr std::size_t kAdjustKeigenColumn = 40;
constexpr char kKeigenMark = '*';

// Column 72 of the header record marks a document whose prices include the
// tax (内税). The header's fields end at column 69 and every reader takes
// them by column, so the blanks after the customer code are free: a reader
// that knows no 内税 ignores the mark, and a file without it reads as 外税.
constexpr std::size_t kUchizeiColumn = 72;
constexpr char kUchizeiMark = '*';

std::string HeaderRecord(const TDocument& doc) {
    const THeadRec& h = doc.Doc.Head;
    const std::string tail = h.Uchizei ? std::string("  ") + kUchizeiMark : std::string();
    return Format("H  %-8s  %2s/%2s/%2s  %-8s%8d%-2s%8s  %8s  %8s%-9s",
                  {h.Seiri.str(), h.Date_yy.str(), h.Date_mm.str(), h.Date_dd.str(), h.Yubin.str(),
                   doc.Adjust, std::string(doc.AdjustKeigen ? 1 : 0, kKeigenMark), h.Zenkai.str(),
                   h.Nyukin.str(), h.K_code.str(), tail});
}

std::string TextRecord(const char* format, const std::string& text) {
    return Format(format, {text, ""});
}

// Column 72 marks a line at the reduced rate; readers that know no rates
// ignore it, as it lies in the blanks after the amount.
constexpr std::size_t kKeigenColumn = 72;

std::string LineRecord(const TLineRec& line) {
    return Format("D  %-46s %4d %7d %8d%-7s",
                  {line.Hinmei.str(), line.Suryo, line.Tanka, line.Kingaku,
                   std::string(line.Keigen ? 1 : 0, kKeigenMark)});
}

std::vector<std::string> Records(const TDocument& doc) {
    const THeadRec& h = doc.Doc.Head;
    std::vector<std::string> records{
        HeaderRecord(doc),
        TextRecord("H  %-32s%43s", h.Atena1),
        TextRecord("H  %-32s%43s", h.Atena2),
        TextRecord("H  %-28s%47s", h.Simei),
        TextRecord("H  %-30s%45s", h.Kijitu),
        TextRecord("H  %-30s%45s", h.Nonyu),
        TextRecord("H  %-30s%45s", h.Siharai),
        TextRecord("H  %-30s%45s", h.Yukou),
    };
    for (const auto& line : h.Biko1)
        records.push_back(TextRecord("H  %-64s%11s", line));
    records.push_back(TextRecord("H  %-64s%11s", h.Biko2));
    for (const TLineRec& line : doc.Doc.Lines)
        records.push_back(LineRecord(line));
    for (int i = 0; i < 3; ++i)
        records.push_back(Format("D  %75s", {""}));
    return records;
}

// The record `index` (from 0) of an image already known to be long enough.
std::string_view RecordAt(std::string_view image, int index) {
    return image.substr(static_cast<std::size_t>(index) * kRecordSize, kRecordSize);
}

bool Framed(std::string_view image) {
    for (int i = 0; i < kRecordsRead; ++i)
        if (RecordAt(image, i).substr(kTextWidth) != kCrLf)
            return false;
    return true;
}

std::string ZeroIfEmpty(const std::string& text) {
    return text.empty() ? std::string("       0") : text;
}

// Columns 4-43 of a line record, without half of a double-byte character
// that a longer name (written in columns 4-49) may leave at column 43.
std::string ItemName(const std::string& record) {
    const std::string bytes = cp932::Cut(std::string_view(record).substr(3, 46), 40);
    return FieldText(bytes, 1, static_cast<int>(bytes.size()));
}

// Takes every field; raises EConvertError for a number column that is no
// integer. Works on copies, so the caller commits only a whole read.
void TakeFields(std::string_view image, TDocRec& rec, std::int32_t& adjust, bool& adjustKeigen) {
    const std::string r1(RecordAt(image, 0));
    THeadRec& h = rec.Head;
    h.Seiri = FieldText(r1, 4, 8);
    h.Date_yy = FieldText(r1, 14, 2);
    h.Date_mm = FieldText(r1, 17, 2);
    h.Date_dd = FieldText(r1, 20, 2);
    h.Yubin = FieldText(r1, 24, 8);
    h.AdjustText = FieldText(r1, 32, 8);
    h.Zenkai = ZeroIfEmpty(FieldText(r1, 42, 8));
    h.Nyukin = ZeroIfEmpty(FieldText(r1, 52, 8));
    h.K_code = FieldText(r1, 62, 8);
    h.Uchizei = r1[kUchizeiColumn - 1] == kUchizeiMark;
    if (!h.AdjustText.empty()) {
        adjust = StrToInt(h.AdjustText);
        adjustKeigen = r1[kAdjustKeigenColumn - 1] == kKeigenMark;
    }
    // The two carried amounts are read as numbers when the document is shown.
    StripToInt(h.Zenkai.str());
    StripToInt(h.Nyukin.str());

    auto text = [&](int record, int width) {
        return FieldText(std::string(RecordAt(image, record - 1)), 4, width);
    };
    h.Atena1 = text(2, 32);
    h.Atena2 = text(3, 32);
    h.Simei = text(4, 28);
    h.Kijitu = text(5, 30);
    h.Nonyu = text(6, 30);
    h.Siharai = text(7, 30);
    h.Yukou = text(8, 30);
    for (int i = 0; i < 3; ++i)
        h.Biko1[i] = text(9 + i, 64);
    h.Biko2 = text(12, 64);

    for (int n = 0; n < kLineCount; ++n) {
        const std::string r(RecordAt(image, 12 + n));
        TLineRec& line = rec.Lines[n];
        line.Hinmei = ItemName(r);
        line.Suryo = SubStrToInt(r, 51, 4);
        line.Tanka = SubStrToInt(r, 56, 7);
        line.Kingaku = SubStrToInt(r, 64, 8);
        line.Keigen = r[kKeigenColumn - 1] == kKeigenMark;
    }
}

ReadResult Failure(ReadStatus status, std::string message) {
    return ReadResult{status, std::move(message)};
}

std::string DamagedMessage() {
    return Sj("データファイルが壊れているため、読み込めません。");
}

} // namespace

std::string WriteFailed(const std::string& path, const std::string& reason) {
    return Format(Sj("データファイル %s に書き込めません。\n%s"),
                  {paths::ForMessage(path), reason});
}

std::string DataFileName(const std::string& dataPath, const std::string& slot) {
    return paths::DataFile(dataPath, "SAVE" + slot + ".DAT");
}

Image BuildImage(const TDocument& doc) {
    if (auto wide = WideNumber(doc))
        return Image{{}, *wide};
    Image image;
    for (const std::string& record : Records(doc)) {
        if (static_cast<int>(record.size()) != kTextWidth)
            return Image{{}, Sj("文字列が欄の幅を超えているため、保存できません。")};
        image.bytes += record;
        image.bytes += kCrLf;
    }
    return image;
}

std::string RefuseSlot(const std::string& dataPath, const std::string& slot) {
    if (indexfile::IsSlotNumber(slot)) // no "SAVE   .DAT" from a row that is no slot
        return {};
    return WriteFailed(DataFileName(dataPath, slot),
                       Sj("データファイルの番号が正しくありません。"));
}

std::string WriteDataFile(const TDocument& doc, const std::string& dataPath,
                          const std::string& slot) {
    if (std::string refused = RefuseSlot(dataPath, slot); !refused.empty())
        return refused;
    const std::string path = DataFileName(dataPath, slot);
    const Image image = BuildImage(doc);
    if (!image.error.empty())
        return WriteFailed(path, image.error);
    const std::string reason = atomicfile::Replace(path, image.bytes);
    return reason.empty() ? std::string() : WriteFailed(path, reason);
}

ReadResult ParseImage(std::string_view image, TDocument& doc) {
    if (image.size() < static_cast<std::size_t>(kRecordsRead) * kRecordSize || !Framed(image))
        return Failure(ReadStatus::Damaged, DamagedMessage());
    TDocRec rec = doc.Doc;
    std::int32_t adjust = doc.Adjust;
    bool adjustKeigen = doc.AdjustKeigen;
    try {
        TakeFields(image, rec, adjust, adjustKeigen);
    } catch (const EConvertError&) {
        return Failure(ReadStatus::Damaged, DamagedMessage());
    }
    doc.Doc = rec;
    doc.Adjust = adjust;
    doc.AdjustKeigen = adjustKeigen;
    return {};
}

ReadStatus ReadImageFile(const std::string& path, TDocument& doc, std::string* image) {
    filebytes::Contents file =
        filebytes::ReadPrefix(path, static_cast<std::size_t>(kRecordCount) * kRecordSize);
    switch (file.status) {
    case filebytes::Status::Missing:
        return ReadStatus::Missing;
    case filebytes::Status::NotRegular:
    case filebytes::Status::Unreadable:
        return ReadStatus::Unreadable;
    case filebytes::Status::Ok:
        break;
    }
    const ReadStatus status = ParseImage(file.bytes, doc).status;
    if (status == ReadStatus::Ok && image)
        *image = std::move(file.bytes);
    return status;
}

ReadResult ReadDataFile(TDocument& doc, const std::string& dataPath, const std::string& slot) {
    const std::string path = DataFileName(dataPath, slot);
    switch (ReadImageFile(path, doc)) {
    case ReadStatus::Missing:
        return Failure(ReadStatus::Missing, Sj("指定されたデータファイルが存在しません。"));
    case ReadStatus::Unreadable:
        return Failure(ReadStatus::Unreadable, Format(Sj("データファイル %s を読み込めません。"),
                                                      {paths::ForMessage(path)}));
    case ReadStatus::Damaged:
        return Failure(ReadStatus::Damaged,
                       Format(Sj("データファイル %s が壊れているため、読み込めません。"),
                              {paths::ForMessage(path)}));
    case ReadStatus::Ok:
        break;
    }
    return {};
}

} // namespace datafile

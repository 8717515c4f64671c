// The data file SAVEnnn.DAT: one document as 30 fixed-width records of 78
// bytes and CR LF. Writing builds the whole image in memory and replaces the
// file atomically; reading checks the image before it touches the document.
#pragma once

#include <string>
#include <string_view>

struct TDocument;

namespace datafile {

constexpr int kRecordSize = 80;  // 78 bytes of text, CR LF
constexpr int kRecordCount = 30; // records written
constexpr int kRecordsRead = 27; // records 28 to 30 are never read

// DataPath + "/SAVEnnn.DAT" for the three-character slot text.
std::string DataFileName(const std::string& dataPath, const std::string& slot);

// The 30 records of `doc.Doc` and `doc.Adjust`. Empty `error` when the image
// could be built; otherwise the reason (code page 932), e.g. a number wider
// than its column, which no reader could take back.
struct Image {
    std::string bytes;
    std::string error;
};
Image BuildImage(const TDocument& doc);

// "データファイル <path> に書き込めません。" and the reason.
std::string WriteFailed(const std::string& path, const std::string& reason);

// Empty when `slot` is one of "001".."100", else the message refusing to
// write its file.
std::string RefuseSlot(const std::string& dataPath, const std::string& slot);

// Writes the file of `slot` ("001".."100", any other is refused). Returns an
// empty text on success, otherwise the message (code page 932) naming the
// file and the reason; the old file is then left whole.
std::string WriteDataFile(const TDocument& doc, const std::string& dataPath,
                          const std::string& slot);

enum class ReadStatus { Ok, Missing, Unreadable, Damaged };
struct ReadResult {
    ReadStatus status = ReadStatus::Ok;
    std::string message; // code page 932, empty on success
};

// Takes the header, Adjust with its rate and the 15 lines from a file image
// into `doc`.
// A damaged image (too short, a record out of its frame, a number column that
// is no integer) leaves `doc` untouched.
ReadResult ParseImage(std::string_view image, TDocument& doc);

// Reads the data file image at `path` into `doc` and, when given, its bytes
// into `image`; on any failure `doc` is untouched. Callers name the file in
// their own message.
ReadStatus ReadImageFile(const std::string& path, TDocument& doc, std::string* image = nullptr);

// Reads the file of `slot` into `doc`; on any failure `doc` is untouched and
// the result carries the message to show.
ReadResult ReadDataFile(TDocument& doc, const std::string& dataPath, const std::string& slot);

} // namespace datafile

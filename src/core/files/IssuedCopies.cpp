/*
 * Stores the copy of an issued document, appends its row to the log, and reads both back.
 * KeepIssuedCopy writes the copy first, because the row carries the copy's name and the record
 * hash covers the copy's SHA-256. The row is completed inside the append, where PreviousHash takes
 * the hash to chain to from the log's last line. Failures on the way become message texts rather
 * than stopping the record.
 */
#include "core/files/IssuedCopies.h"

#include "core/files/DataDir.h"
#include "core/files/IssueChain.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/FileBytes.h"
#include "core/platform/Format.h"
#include "core/platform/Paths.h"
#include "core/platform/Sha256.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>

namespace {

constexpr int kMaxCounter = 1000;

// Creates `dir` when missing; 0 or the errno.
int MakeDirectory(const std::string& dir) {
    if (::mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST)
        return 0;
    return errno;
}

// The unsigned byte matters: the bytes of a UTF-8 kanji are 0x80 or above, and as signed chars
// they would be negative and pass for control characters.
std::string Safe(std::string text) {
    for (char& c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || c == '/' || c == '\\' || c == ':' || c == '*' || c == '?' || c == '"' ||
            c == '<' || c == '>' || c == '|')
            c = '_';
    }
    return text;
}

std::string DigitsOf(const std::string& text) {
    std::string digits;
    for (const char c : text) {
        if (c >= '0' && c <= '9')
            digits += c;
    }
    return digits;
}

// `relative` and `error` can both be set: the file is in place, but a later step of writing it
// failed.
struct Written {
    std::string relative; // the copy's name under Issued, empty when not written
    std::string path;
    int error = 0;
};

Written WriteCopy(const std::string& dataPath, const TIssueRow& row, const std::string& copy) {
    const std::string year = row.IssuedAt.substr(0, 4);
    Written written;
    datadir::CreateIfDefault(dataPath);
    written.path = IssuedDir(dataPath) + "/" + year;
    // mkdir makes one level at a time, so the Issued folder has to come before the year folder.
    written.error = MakeDirectory(IssuedDir(dataPath));
    if (written.error == 0)
        written.error = MakeDirectory(written.path);
    if (written.error != 0)
        return written;
    // A taken name (EEXIST) leads to the next counter, so an existing copy is never overwritten;
    // success or another error ends the loop. If every counter is taken, EEXIST stays as the error
    // and `relative` stays empty.
    for (int counter = 1; counter <= kMaxCounter; ++counter) {
        const std::string name = CopyFileName(row, counter, CopyTypeOf(copy));
        written.path = IssuedDir(dataPath) + "/" + year + "/" + name;
        written.error = atomicfile::CreateNew(written.path, copy);
        // A copy in place whose folder flush failed is named, and still told.
        if (written.error == 0 || (written.error != EEXIST && filebytes::Exists(written.path)))
            written.relative = year + "/" + name;
        if (written.error != EEXIST)
            break;
    }
    return written;
}

constexpr std::string_view kXmlDeclaration = "<?xml";
constexpr std::string_view kXmlEnding = ".xml";
constexpr std::string_view kPdfEnding = ".pdf";

// How the messages name what was issued and its copy (UTF-8).
struct TCopyWords {
    const char* issued; // "印字は済みましたが、"
    const char* copy;   // "控えの PDF"
};

TCopyWords WordsOf(CopyType type) {
    switch (type) {
    case CopyType::Pdf:
        return {"印字は済みましたが、", "控えの PDF"};
    case CopyType::Xml:
        return {"電子インボイスは書き出しましたが、", "控えの XML"};
    }
    // Reached only by a value outside the enumerators.
    return {"", ""};
}

std::string IssuedLead(CopyType type) {
    return Sj(WordsOf(type).issued);
}

std::string CopyWord(CopyType type) {
    return Sj(WordsOf(type).copy);
}

// The hash the next row chains to, from the log's last whole line: that
// row's 記録ハッシュ, the chain's start for a log without rows, or, after a
// row written before the column existed, the chain's end over the whole log.
std::string PreviousHash(const std::string& dataPath, std::string_view lastLine) {
    // An empty last line, or one that is the header with or without its byte order mark, means
    // that no row precedes this one.
    if (lastLine.empty() || lastLine.starts_with("\xEF\xBB\xBF") ||
        lastLine.starts_with("発行日時"))
        return std::string(kChainStart);
    // The hash is the last column, so it follows the last comma. In a row without one that text is
    // some other field, which IsRecordHash turns down.
    if (const std::string_view last = lastLine.substr(lastLine.rfind(',') + 1); IsRecordHash(last))
        return std::string(last);
    // The slow path: the whole log is read and each row's kept copy hashed. Once a row with a hash
    // has been appended, the test above answers from that row alone.
    const TLoadedIssueLog loaded = LoadIssueLog(dataPath);
    const std::vector<TChainLink> chain = ChainOfRows(
        loaded.log.rows, [&](const TIssueRowView& row) { return KeptCopySha(dataPath, row); });
    return chain.empty() ? std::string(kChainStart) : chain.back().hash;
}

} // namespace

// Goes by the content alone; whatever lacks the XML declaration counts as a PDF, empty bytes
// included.
CopyType CopyTypeOf(std::string_view bytes) {
    return bytes.starts_with(kXmlDeclaration) ? CopyType::Xml : CopyType::Pdf;
}

CopyType CopyTypeOfName(std::string_view copyFile) {
    return copyFile.ends_with(kXmlEnding) ? CopyType::Xml : CopyType::Pdf;
}

// Judges the name part by part without touching the disk: "2026/a.pdf" passes, "2026/../a.pdf" and
// "/a.pdf" do not, and a trailing slash fails through the empty part it leaves.
bool InsideIssuedFolder(const std::string& copyFile) {
    const std::filesystem::path path(copyFile);
    if (copyFile.empty() || path.is_absolute())
        return false;
    return std::none_of(path.begin(), path.end(), [](const std::filesystem::path& part) {
        return part.empty() || part == "." || part == "..";
    });
}

std::string KeptCopySha(const std::string& dataPath, const TIssueRowView& row) {
    if (row.CopyFile.empty())
        return {};
    // Reading one byte past the limit tells a file of exactly the limit, which is accepted, from a
    // larger one, without loading all of the latter.
    filebytes::Contents read = filebytes::ReadPrefix(
        IssuedDir(dataPath) + "/" + std::string(row.CopyFile), kMaxCopyBytes + 1);
    if (read.status != filebytes::Status::Ok || read.bytes.size() > kMaxCopyBytes)
        return {};
    return Sha256Hex(read.bytes);
}

std::string IssuedDir(const std::string& dataPath) {
    return dataPath + "/Issued";
}

std::string IssueLogPath(const std::string& dataPath) {
    return IssuedDir(dataPath) + "/issued.csv";
}

std::string CopyFileName(const TIssueRow& row, int counter, CopyType type) {
    // "2026-12-20 10:29:24" gives "20261220102924", split into "20261220" and "102924". IssuedAt
    // must hold at least eight digits, since substr(8) throws on a shorter stamp.
    const std::string stamp = DigitsOf(row.IssuedAt);
    std::string name = stamp.substr(0, 8) + "-" + stamp.substr(8) + "_" + Safe(row.Kind);
    std::string number = Safe(row.Seiri);
    // Outer blanks are cut: in "  A-17 " the first and last kept positions are 2 and 5, so 5 - 2 +
    // 1 = 4 characters remain. An empty or all-blank number adds nothing, not even the underscore.
    if (const auto first = number.find_first_not_of(' '); first != std::string::npos)
        name += "_" + number.substr(first, number.find_last_not_of(' ') - first + 1);
    if (counter > 1)
        name += "_" + std::to_string(counter);
    return name + std::string(type == CopyType::Xml ? kXmlEnding : kPdfEnding);
}

// A missing log gives no rows and no message, an unreadable one no rows and a message, and one
// with damaged lines both its good rows and a message.
TLoadedIssueLog LoadIssueLog(const std::string& dataPath) {
    const std::string path = IssueLogPath(dataPath);
    TLoadedIssueLog loaded;
    filebytes::Contents file = filebytes::ReadPrefix(path, kMaxIssueLogBytes + 1);
    const auto unreadable = [&](const std::string& reason) {
        loaded.message = Sj("発行済み書類の記録 ") + paths::ForMessage(path) +
                         Sj(" を読み込めません。\r") + reason;
        return loaded;
    };
    switch (file.status) {
    case filebytes::Status::Missing:
        return loaded;
    case filebytes::Status::NotRegular:
        return unreadable(Sj("通常のファイルではありません。"));
    case filebytes::Status::Unreadable:
        return unreadable(ErrnoText(file.error));
    case filebytes::Status::Ok:
        break;
    }
    // The shift turns bytes into MiB for the message: 256 << 20 bytes shows as 256.
    if (file.bytes.size() > kMaxIssueLogBytes)
        return unreadable(Format(Sj("ファイルが大きすぎます（%d MiB を超えています）。"),
                                 {static_cast<int>(kMaxIssueLogBytes >> 20)}));
    loaded.log = ReadIssueLog(std::move(file.bytes));
    if (!loaded.log.damagedLines.empty())
        loaded.message = DamagedLinesMessage(paths::ForMessage(path), loaded.log.damagedLines);
    return loaded;
}

std::string CopyNotKeptMessage(CopyType type, const std::string& path, const std::string& reason) {
    return IssuedLead(type) + CopyWord(type) + Sj(" を保存できませんでした。\r") +
           paths::ForMessage(path) + "\r" + reason;
}

// Ends in a line break, as the caller adds the log's path and the reason.
std::string RecordNotKeptMessage(CopyType type) {
    return IssuedLead(type) + Sj("発行済み書類の記録に書き込めませんでした。\r");
}

std::string RecordAloneNotKeptMessage() {
    return Sj("発行済み書類の記録に書き込めませんでした。\r");
}

// `row` is taken by value because its CopyFile and RecordHash are filled in here; the caller gets
// both back in the result.
TKeptCopy KeepIssuedCopy(const std::string& dataPath, TIssueRow row, const std::string& bytes) {
    const CopyType type = CopyTypeOf(bytes);
    const Written copy = bytes.empty() ? Written{} : WriteCopy(dataPath, row, bytes);
    row.CopyFile = copy.relative;
    // Hashed from the bytes in memory, also when the copy is in place but its write reported an
    // error. A row naming no copy is chained with an empty hash.
    const std::string copySha = row.CopyFile.empty() ? std::string() : Sha256Hex(bytes);
    std::string previous;
    const std::string logPath = IssueLogPath(dataPath);
    const atomicfile::Appended log =
        atomicfile::AppendRecord(logPath, IssueLogHeader(), [&](std::string_view lastLine) {
            // The order counts: the record hash needs the previous hash and the finished CopyFile,
            // and the line can be built only once the hash is in the row.
            previous = PreviousHash(dataPath, lastLine);
            row.RecordHash = RecordHashOf(ViewOf(row), copySha, previous);
            return IssueLogLine(row);
        });
    // Built after the append, which fills the two hashes. The copy counts as kept only without any
    // error, so a file in place with a failed flush has a `copyFile` but a false `copyKept`; with
    // empty `bytes` no error arises and it stays true.
    TKeptCopy kept{{}, copy.error == 0, log.status, row.CopyFile, row.RecordHash, previous};
    std::string& message = kept.message;
    if (copy.error != 0 && !copy.relative.empty())
        message = IssuedLead(type) + CopyWord(type) +
                  Sj(" がディスクに書き込まれたか確かめられませんでした。\r") +
                  paths::ForMessage(copy.path) + "\r" + ErrnoText(copy.error);
    else if (copy.error != 0)
        message = CopyNotKeptMessage(type, copy.path, ErrnoText(copy.error));
    // Three cases: a record without a copy, a copy stored without its row, whose message also says
    // where the copy lies, and trouble with both, where the log's failure is added to the copy's
    // message.
    if (log.status != atomicfile::AppendStatus::Written) {
        if (bytes.empty())
            message = RecordAloneNotKeptMessage() + paths::ForMessage(logPath) + "\r" + log.reason;
        else if (message.empty())
            message = RecordNotKeptMessage(type) + paths::ForMessage(logPath) + "\r" + log.reason +
                      "\r" + CopyWord(type) + Sj(" は ") + paths::ForMessage(copy.path) +
                      Sj(" に保存しました。");
        else
            message += Sj("\r発行済み書類の記録 ") + paths::ForMessage(logPath) +
                       Sj(" にも書き込めませんでした。");
    }
    // Told whatever the outcome above, so a fully successful issue can still return a message;
    // callers should judge success by OnRecord, not by an empty text.
    if (!log.tornFile.empty())
        message += (message.empty() ? "" : "\r\r") + Sj("発行済み書類の記録 ") +
                   paths::ForMessage(logPath) +
                   Sj(" の最後の行が書きかけのまま終わっていたため、その行をそのまま ") +
                   paths::ForMessage(log.tornFile) + Sj(" に移しました。");
    return kept;
}

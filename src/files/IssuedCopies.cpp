/*
 * Keeps a PDF copy of each issued document in a year folder under Issued and records it in a CSV
 * log beside those folders. KeepIssuedCopy writes the copy first, because the log row must carry
 * the name the copy ended up with. The row is appended even when the copy fails, with an empty
 * name then. Failures come back as message text, and LoadIssueLog reads the log again.
 */
#include "files/IssuedCopies.h"

#include "files/DataDir.h"
#include "platform/FileBytes.h"
#include "platform/Paths.h"
#include "platform/AtomicFile.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"

#include <cerrno>
#include <fstream>
#include <sys/stat.h>

namespace {

constexpr int kMaxCounter = 1000;

// Creates `dir` when missing; 0 or the errno.
int MakeDirectory(const std::string& dir) {
    // An existing name counts as success. mkdir makes a single level, so parents have to be
    // created first.
    if (::mkdir(dir.c_str(), 0777) == 0 || errno == EEXIST)
        return 0;
    return errno;
}

std::string Safe(std::string text) {
    for (char& c : text) {
        // Without the unsigned cast, bytes from 0x80 up could be negative and count as control
        // characters, which would ruin UTF-8 text.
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

struct Written {
    std::string relative; // the copy's name under Issued, empty when not written
    std::string path;
    int error = 0;
};

// On failure, path names the folder or file that was being made, for use in the message.
Written WriteCopy(const std::string& dataPath, const TIssueRow& row, const std::string& pdf) {
    const std::string year = row.IssuedAt.substr(0, 4);
    Written written;
    datadir::CreateIfDefault(dataPath);
    written.path = IssuedDir(dataPath) + "/" + year;
    written.error = MakeDirectory(IssuedDir(dataPath));
    if (written.error == 0)
        written.error = MakeDirectory(written.path);
    if (written.error != 0)
        return written;
    // CreateNew refuses a taken name, so an earlier copy is not overwritten and the next counter
    // is tried. Any other result ends the loop; when all names are taken, EEXIST is what remains.
    for (int counter = 1; counter <= kMaxCounter; ++counter) {
        const std::string name = CopyFileName(row, counter);
        written.path = IssuedDir(dataPath) + "/" + year + "/" + name;
        written.error = atomicfile::CreateNew(written.path, pdf);
        // A copy in place whose folder flush failed is named, and still told.
        if (written.error == 0 || (written.error != EEXIST && filebytes::Exists(written.path)))
            written.relative = year + "/" + name;
        if (written.error != EEXIST)
            break;
    }
    return written;
}

} // namespace

std::string IssuedDir(const std::string& dataPath) {
    return dataPath + "/Issued";
}

std::string IssueLogPath(const std::string& dataPath) {
    return IssuedDir(dataPath) + "/issued.csv";
}

// An issue time of "2026-12-20 10:29:24" gives "20261220-102924_", then the kind and the trimmed
// document number. An all-blank number is left out, and a counter of 2 adds "_2". IssuedAt must
// hold at least eight digits, or substr throws.
std::string CopyFileName(const TIssueRow& row, int counter) {
    const std::string stamp = DigitsOf(row.IssuedAt);
    std::string name = stamp.substr(0, 8) + "-" + stamp.substr(8) + "_" + Safe(row.Kind);
    std::string number = Safe(row.Seiri);
    if (const auto first = number.find_first_not_of(' '); first != std::string::npos)
        name += "_" + number.substr(first, number.find_last_not_of(' ') - first + 1);
    if (counter > 1)
        name += "_" + std::to_string(counter);
    return name + ".pdf";
}

TLoadedIssueLog LoadIssueLog(const std::string& dataPath) {
    const std::string path = IssueLogPath(dataPath);
    TLoadedIssueLog loaded;
    // Opening at the end makes tellg return the file size, which sizes the buffer before seeking
    // back to the start.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    std::string text;
    if (file)
        text.resize(static_cast<std::size_t>(file.tellg()));
    if (!file || !file.seekg(0).read(text.data(), static_cast<std::streamsize>(text.size()))) {
        // A log that does not exist yet is normal and gives an empty result without a message.
        if (filebytes::Exists(path))
            loaded.message =
                Sj("発行済み書類の記録 ") + paths::ForMessage(path) + Sj(" を読み込めません。");
        return loaded;
    }
    loaded.log = ReadIssueLog(std::move(text));
    if (!loaded.log.damagedLines.empty())
        loaded.message = DamagedLinesMessage(paths::ForMessage(path), loaded.log.damagedLines);
    return loaded;
}

std::string CopyNotKeptMessage(const std::string& path, const std::string& reason) {
    return Sj("印字は済みましたが、控えの PDF を保存できませんでした。\r") +
           paths::ForMessage(path) + "\r" + reason;
}

// Takes the row by value, since it fills in CopyFile before logging. Returns an empty text only
// when both the copy and the log row succeeded.
std::string KeepIssuedCopy(const std::string& dataPath, TIssueRow row, const std::string& pdf) {
    const Written copy = WriteCopy(dataPath, row, pdf);
    row.CopyFile = copy.relative;
    const std::string logPath = IssueLogPath(dataPath);
    const std::string logReason =
        atomicfile::AppendRecord(logPath, IssueLogHeader(), IssueLogLine(row));
    std::string message;
    // An error together with a name means the file is in place but its flush to disk was not
    // confirmed.
    if (copy.error != 0 && !copy.relative.empty())
        message = Sj("印字は済みましたが、控えの PDF "
                     "がディスクに書き込まれたか確かめられませんでした。\r") +
                  paths::ForMessage(copy.path) + "\r" + ErrnoText(copy.error);
    else if (copy.error != 0)
        message = CopyNotKeptMessage(copy.path, ErrnoText(copy.error));
    if (!logReason.empty()) {
        // No message so far means the copy was saved, so the text can say where it is. Otherwise
        // the log failure is added to the copy's message.
        if (message.empty())
            message = Sj("印字は済みましたが、発行済み書類の記録に書き込めませんでした。\r") +
                      paths::ForMessage(logPath) + "\r" + logReason + Sj("\r控えの PDF は ") +
                      paths::ForMessage(copy.path) + Sj(" に保存しました。");
        else
            message += Sj("\r発行済み書類の記録 ") + paths::ForMessage(logPath) +
                       Sj(" にも書き込めませんでした。");
    }
    return message;
}

// The kept copies of issued documents: each a file in <DataPath>/Issued/<year>/
// (the PDF of a print, the XML of an e-invoice) under a name of its own,
// written whole and never replaced or removed, and a row for each in the log
// <DataPath>/Issued/issued.csv.
#pragma once

#include "core/files/IssueLog.h"
#include "core/platform/AtomicFile.h"

#include <cstddef>
#include <string>
#include <string_view>

std::string IssuedDir(const std::string& dataPath);
std::string IssueLogPath(const std::string& dataPath);

// What a copy holds: the PDF of a print, or the XML of an e-invoice (its
// bytes begin with the XML declaration).
enum class CopyType { Pdf, Xml };
CopyType CopyTypeOf(std::string_view bytes);
// The type of the copy a log row names, by its name's ending.
CopyType CopyTypeOfName(std::string_view copyFile);

// The name of a copy: issue time, kind and document number, e.g.
// "20261220-102924_請求明細書_A-17.pdf" (".xml" for an e-invoice); `counter`
// above 1 is added as "_2". Characters a file name cannot hold become "_".
std::string CopyFileName(const TIssueRow& row, int counter, CopyType type);

// True when `copyFile`, a copy's name as a log holds it, lies inside the
// Issued folder: relative, never a step out of it.
bool InsideIssuedFolder(const std::string& copyFile);

// A kept copy is one page; anything near this size is no copy of ours.
constexpr std::size_t kMaxCopyBytes = std::size_t{64} << 20;

// The SHA-256 of the copy kept for `row` as it is now; empty when it has none
// or it cannot be read.
std::string KeptCopySha(const std::string& dataPath, const TIssueRowView& row);

// The largest log read: some 50,000 rows of a few hundred bytes each take a
// tenth of it.
constexpr std::size_t kMaxIssueLogBytes = std::size_t{256} << 20;

// The log of the data directory as read, with the message (code page 932)
// about skipped lines or a log that cannot be read: no regular file (a FIFO,
// a directory, a device: never opened in a way that could block), larger
// than kMaxIssueLogBytes or refused by the system. No log file is an empty log.
struct TLoadedIssueLog {
    TIssueLogRead log;
    std::string message;
};
TLoadedIssueLog LoadIssueLog(const std::string& dataPath);

// "The print happened but its copy was not kept" (or "the e-invoice was
// written but ..."): the copy `path` and why.
std::string CopyNotKeptMessage(CopyType type, const std::string& path, const std::string& reason);
// "The print happened but its record was not written": the lead of that
// message, up to the place and reason the store gives.
std::string RecordNotKeptMessage(CopyType type);
// The same for a record without a copy (a cancellation): nothing was printed.
std::string RecordAloneNotKeptMessage();

// What keeping a copy came to: the message (code page 932) for the user,
// empty when the copy and its log row were written without a word to say,
// whether the copy is on disk, and what became of the row (both as written
// also when no copy was to be kept). The message may be a notice only: a
// cut-short last row moved out of the log.
struct TKeptCopy {
    std::string message;
    bool copyKept = true;
    atomicfile::AppendStatus logRow = atomicfile::AppendStatus::Written;
    std::string copyFile = {};     // the row's CopyFile as written, empty when no copy was kept
    std::string recordHash = {};   // the record's place in the chain, as written
    std::string previousHash = {}; // and the hash of the record before it

    // The issue is on record: its copy and its row are written.
    bool OnRecord() const { return copyKept && logRow == atomicfile::AppendStatus::Written; }
};

// Keeps `bytes` (a PDF or an e-invoice's XML) of the issued document `row`
// (its CopyFile and RecordHash are filled here) and appends its row to the
// log, chained to the log's last row under the log's lock. The row is written
// also when the copy could not be, so the log still shows what was issued; it
// is not written when another process holds the log (Busy), and the message
// says so. A cut-short last row moved out of the log is named in the message.
// Empty `bytes` append the row alone, a record without a copy (a cancellation).
TKeptCopy KeepIssuedCopy(const std::string& dataPath, TIssueRow row, const std::string& bytes);

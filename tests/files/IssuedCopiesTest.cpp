// The kept copies: the PDF's bytes under a name of their own in the year's
// folder, never replaced, a log row for each, and a failure told once.
#include "IssuedRow.h"
#include "TestFiles.h"

#include "core/files/IssueChain.h"
#include "core/files/IssuedCopies.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Sha256.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Exercises the keeping of issued copies on real files in temporary directories, with faults
// injected into the file layer. KeepIssuedCopy gets a data directory, a row and the bytes; it
// stores the copy first and then appends a log row naming it, so the tests read both back and
// check the message it returns. Failures come from a hook that is called with the name of each
// step and returns an errno, or 0 to go on. The later tests load damaged or odd logs and work out
// the record hash independently. This helper sorts because directory order is unspecified, and
// gives an empty list for a folder that does not exist.
std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    if (fs::exists(dir)) {
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class IssuedCopies : public testing::Test {
  protected:
    // The hook stays set after a test body ends, and some hooks capture that body's locals by
    // reference. Clearing it here also covers a test that an ASSERT leaves early.
    void TearDown() override { atomicfile::SetFaultHook(nullptr); }

    // The year is that of the sample row's issue time, which the copy names show as
    // 20261220-102924.
    std::string YearDir() const { return IssuedDir(m_data.Path()) + "/2026"; }

    TempDir m_data;
    // The length is given because the bytes hold a NUL: built from the literal alone, the string
    // would end after the first line. 26 is the size of the whole literal with its closing NUL, so
    // a larger number would read past it.
    const std::string m_pdf = std::string("%PDF-1.4\n\0\xFF binary\n%%EOF\n", 26);
};

TEST_F(IssuedCopies, CopyHoldsThePdfBytesAndTheRowNamesIt) {
    ASSERT_EQ(KeepIssuedCopy(m_data.Path(), SampleIssuedRow("A-17"), m_pdf).message, "");
    const std::string name = "20261220-102924_請求明細書_A-17.pdf";
    EXPECT_EQ(Names(YearDir()), std::vector<std::string>{name});
    EXPECT_EQ(ReadBytes(YearDir() + "/" + name), m_pdf);
    const TIssueLogRead log = ReadIssueLog(ReadBytes(IssueLogPath(m_data.Path())));
    ASSERT_EQ(log.rows.size(), 1u);
    TIssueRow expected = SampleIssuedRow("A-17");
    expected.CopyFile = "2026/" + name;
    // Worked out after CopyFile is set, because the hash covers that field. This is the first row
    // of a new log, so the previous hash is kChainStart.
    expected.RecordHash = RecordHashOf(ViewOf(expected), Sha256Hex(m_pdf), kChainStart);
    EXPECT_EQ(RowOf(log.rows[0]), expected);
}

// The three rows have the same time, kind and number, so all ask for the same file name. The first
// copy keeps the plain name and the next ones get _2 and _3, with the earlier bytes left as they
// were.
TEST_F(IssuedCopies, TheSameDocumentPrintedAgainIsANewCopyAndANewRow) {
    ASSERT_EQ(KeepIssuedCopy(m_data.Path(), SampleIssuedRow("A-17"), m_pdf).message, "");
    ASSERT_EQ(KeepIssuedCopy(m_data.Path(), SampleIssuedRow("A-17"), "second").message, "");
    ASSERT_EQ(KeepIssuedCopy(m_data.Path(), SampleIssuedRow("A-17"), "third").message, "");
    EXPECT_EQ(ReadBytes(YearDir() + "/20261220-102924_請求明細書_A-17.pdf"), m_pdf);
    EXPECT_EQ(ReadBytes(YearDir() + "/20261220-102924_請求明細書_A-17_2.pdf"), "second");
    EXPECT_EQ(ReadBytes(YearDir() + "/20261220-102924_請求明細書_A-17_3.pdf"), "third");
    const TIssueLogRead log = ReadIssueLog(ReadBytes(IssueLogPath(m_data.Path())));
    ASSERT_EQ(log.rows.size(), 3u);
    EXPECT_EQ(log.rows[2].CopyFile, "2026/20261220-102924_請求明細書_A-17_3.pdf");
}

// Blanks at the ends are dropped, and the slash and the colon each become an underscore. An empty
// number leaves no empty part behind: try 5 gives 請求明細書_5, with a single underscore, and try 1
// adds no number at all.
TEST_F(IssuedCopies, NameTakesNoCharacterAFileNameCannotHold) {
    EXPECT_EQ(CopyFileName(SampleIssuedRow(" 12/3:4 "), 1, CopyType::Pdf),
              "20261220-102924_請求明細書_12_3_4.pdf");
    EXPECT_EQ(CopyFileName(SampleIssuedRow(""), 5, CopyType::Pdf),
              "20261220-102924_請求明細書_5.pdf");
}

// An e-invoice's copy is its XML under the same name, ending .xml; what fails
// to be kept is told as the e-invoice's, not as a print's.
TEST_F(IssuedCopies, EInvoiceCopyIsKeptAsXmlAndToldAsSuch) {
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Invoice/>\n";
    // The row is the same as for a print, so the .xml ending can come just from the bytes passed.
    // Bytes that are neither PDF nor XML, such as "second" in the test above, are kept as .pdf.
    const TKeptCopy kept = KeepIssuedCopy(m_data.Path(), SampleIssuedRow("A-17"), xml);
    ASSERT_EQ(kept.message, "");
    EXPECT_EQ(kept.copyFile, "2026/20261220-102924_請求明細書_A-17.xml");
    EXPECT_EQ(ReadBytes(YearDir() + "/20261220-102924_請求明細書_A-17.xml"), xml);
    EXPECT_EQ(CopyTypeOfName(kept.copyFile), CopyType::Xml);
    EXPECT_EQ(CopyTypeOfName("2026/20261220-102924_請求明細書_A-17.pdf"), CopyType::Pdf);

    // strcmp gives 0 for a match, so "rename" fails with ENOSPC and other steps return 0 and go
    // on. The hook stays set for the rest of the test.
    atomicfile::SetFaultHook(
        [](const char* step) { return std::strcmp(step, "rename") ? 0 : ENOSPC; });
    // Messages are in CP932, so they are converted before they are compared with the UTF-8
    // literals here. A find result of 0 means that the message begins with the text.
    const std::string utf8 =
        cp932::ToUtf8(KeepIssuedCopy(m_data.Path(), SampleIssuedRow("A-18"), xml).message);
    EXPECT_EQ(utf8.find("電子インボイスは書き出しましたが、控えの XML を保存できませんでした。"),
              0u)
        << utf8;
    EXPECT_NE(utf8.find("20261220-102924_請求明細書_A-18.xml"), std::string::npos) << utf8;
}

TEST_F(IssuedCopies, FailedCopyIsToldOnceAndTheIssueStillLogged) {
    // Just the rename fails, the step that would give the finished copy its name. The log row is
    // appended without one, which is why it can still be written, with an empty CopyFile.
    atomicfile::SetFaultHook(
        [](const char* step) { return std::strcmp(step, "rename") ? 0 : ENOSPC; });
    const std::string message =
        KeepIssuedCopy(m_data.Path(), SampleIssuedRow("A-17"), m_pdf).message;
    const std::string utf8 = cp932::ToUtf8(message);
    EXPECT_EQ(utf8.find("印字は済みましたが、控えの PDF を保存できませんでした。"), 0u) << utf8;
    EXPECT_NE(utf8.find(YearDir() + "/20261220-102924_請求明細書_A-17.pdf"), std::string::npos)
        << utf8;
    EXPECT_NE(utf8.find("ディスクの空き容量が足りません。"), std::string::npos) << utf8;
    EXPECT_EQ(Names(YearDir()), std::vector<std::string>{}) << "no temporary file stays";
    const TIssueLogRead log = ReadIssueLog(ReadBytes(IssueLogPath(m_data.Path())));
    ASSERT_EQ(log.rows.size(), 1u);
    EXPECT_EQ(log.rows[0].CopyFile, "");
}

TEST_F(IssuedCopies, FailedLogRowIsToldOnceAndNamesTheLogAndTheCopy) {
    int opens = 0;
    atomicfile::SetFaultHook([&](const char* step) {
        // The count goes up just for "open" steps, since && stops at the first false part. The
        // first open is the copy's and the second the log's; if the copy came to need another
        // open, this number would have to follow.
        return std::strcmp(step, "open") == 0 && ++opens == 2 ? EROFS : 0; // the log's open
    });
    const std::string utf8 =
        cp932::ToUtf8(KeepIssuedCopy(m_data.Path(), SampleIssuedRow("A-17"), m_pdf).message);
    EXPECT_EQ(utf8.find("印字は済みましたが、発行済み書類の記録に書き込めませんでした。"), 0u)
        << utf8;
    EXPECT_NE(utf8.find(IssueLogPath(m_data.Path())), std::string::npos) << utf8;
    EXPECT_NE(utf8.find("20261220-102924_請求明細書_A-17.pdf"), std::string::npos) << utf8;
    EXPECT_EQ(ReadBytes(YearDir() + "/20261220-102924_請求明細書_A-17.pdf"), m_pdf);
}

// A record without a copy (a cancellation) that cannot be written says so,
// with no word of a print or a copy, and leaves no copy behind.
TEST_F(IssuedCopies, ARecordWithoutACopyNotWrittenNamesTheLogOnly) {
    atomicfile::SetFaultHook(
        [](const char* step) { return std::strcmp(step, "open") == 0 ? EROFS : 0; });
    // Empty bytes mean that there is no copy to keep. With every open failing, an attempt at one
    // would show up in the message or as a year folder, and the checks below rule out both.
    const TKeptCopy kept = KeepIssuedCopy(m_data.Path(), SampleIssuedRow("A-17"), "");
    EXPECT_NE(kept.logRow, atomicfile::AppendStatus::Written);
    const std::string utf8 = cp932::ToUtf8(kept.message);
    EXPECT_EQ(utf8.find("発行済み書類の記録に書き込めませんでした。"), 0u) << utf8;
    EXPECT_NE(utf8.find(IssueLogPath(m_data.Path())), std::string::npos) << utf8;
    EXPECT_EQ(utf8.find("PDF"), std::string::npos) << utf8;
    EXPECT_FALSE(std::filesystem::exists(YearDir()));
}

// A log another print holds is never written unlocked: the copy stays, the
// row is not written, and the caller can tell.
TEST_F(IssuedCopies, BusyLogKeepsTheCopyAndSaysTheRowWasNotWritten) {
    // Gives the log one row before it is locked, so that the comparison at the end is made on a
    // log with content.
    ASSERT_EQ(KeepIssuedCopy(m_data.Path(), SampleIssuedRow("A-16"), m_pdf).message, "");
    const std::string before = ReadBytes(IssueLogPath(m_data.Path()));
    // The hook reports the lock as held at every try, so the append waits out its whole timeout.
    // 20 ms keeps that wait short.
    atomicfile::SetAppendLockTimeout(std::chrono::milliseconds(20));
    atomicfile::SetFaultHook(
        [](const char* step) { return std::strcmp(step, "lock") ? 0 : EWOULDBLOCK; });
    const TKeptCopy kept = KeepIssuedCopy(m_data.Path(), SampleIssuedRow("A-17"), m_pdf);
    // TearDown clears the hook but not this timeout, so it is set back here, before any check. An
    // ASSERT added between the two calls could leave the short timeout to the tests that follow.
    atomicfile::SetAppendLockTimeout(std::chrono::seconds(5));
    EXPECT_EQ(kept.logRow, atomicfile::AppendStatus::Busy);
    const std::string utf8 = cp932::ToUtf8(kept.message);
    EXPECT_EQ(utf8.find("印字は済みましたが、発行済み書類の記録に書き込めませんでした。"), 0u)
        << utf8;
    EXPECT_NE(utf8.find("ほかのプログラムが使用中です。"), std::string::npos) << utf8;
    EXPECT_NE(utf8.find("20261220-102924_請求明細書_A-17.pdf に保存しました。"), std::string::npos)
        << utf8;
    EXPECT_EQ(ReadBytes(YearDir() + "/20261220-102924_請求明細書_A-17.pdf"), m_pdf);
    EXPECT_EQ(ReadBytes(IssueLogPath(m_data.Path())), before);
}

// The row a crash cut short is named with the side file it was moved to.
TEST_F(IssuedCopies, ARowCutShortIsToldWithTheFileItWasMovedTo) {
    ASSERT_EQ(KeepIssuedCopy(m_data.Path(), SampleIssuedRow("A-16"), m_pdf).message, "");
    const std::string log = IssueLogPath(m_data.Path());
    // Adds the start of a row without a line end, as a write that stopped halfway leaves it. The
    // next append has to move it away first, or the new row would be joined to it on one line.
    WriteBytes(log, ReadBytes(log) + "2026-12-20 10:3");
    const TKeptCopy kept = KeepIssuedCopy(m_data.Path(), SampleIssuedRow("A-17"), m_pdf);
    EXPECT_EQ(kept.logRow, atomicfile::AppendStatus::Written);
    std::vector<std::string> torn;
    // The side file is looked for by the start of its name, as the rest of it is not fixed here.
    for (const std::string& name : Names(IssuedDir(m_data.Path())))
        if (name.starts_with("issued.csv.torn-"))
            torn.push_back(IssuedDir(m_data.Path()) + "/" + name);
    ASSERT_EQ(torn.size(), 1u);
    EXPECT_EQ(ReadBytes(torn[0]), "2026-12-20 10:3");
    const std::string utf8 = cp932::ToUtf8(kept.message);
    EXPECT_NE(utf8.find("発行済み書類の記録 " + log +
                        " の最後の行が書きかけのまま終わっていたため、その行をそのまま " + torn[0] +
                        " に移しました。"),
              std::string::npos)
        << utf8;
    // The two complete rows, A-16 and A-17. The cut one counts neither as a row nor as part of
    // one.
    EXPECT_EQ(ReadIssueLog(ReadBytes(log)).rows.size(), 2u);
}

// Every step of the file layer fails in turn, in a data directory of its own
// each time (the first copy makes the folders and the log): one message, the
// log stays readable, and no copy is half there.
TEST_F(IssuedCopies, AnyFailingStepGivesOneMessageAndLeavesTheLogWhole) {
    std::vector<std::string> steps;
    // The first pass lets every step succeed and just records the names. Their number sets how
    // many rounds follow, and the names label the failures.
    atomicfile::SetFaultHook([&](const char* step) {
        steps.push_back(step);
        return 0;
    });
    ASSERT_EQ(KeepIssuedCopy(m_data.Path(), SampleIssuedRow("0"), m_pdf).message, "");
    const std::size_t count = steps.size();
    ASSERT_GE(count, 7u);
    for (std::size_t n = 1; n <= count; ++n) {
        // A fresh directory makes each round create the folders and the log again, so step n is
        // the same step as in the recorded pass. In a directory already in use the numbers would
        // shift.
        const TempDir data;
        std::size_t seen = 0;
        // Just the nth call fails. For n = 3 the first two calls return 0, the third EIO and all
        // later ones 0 again, so clearing up and the log append can still go through after a
        // failed copy.
        atomicfile::SetFaultHook([&](const char*) { return ++seen == n ? EIO : 0; });
        const std::string message =
            KeepIssuedCopy(data.Path(), SampleIssuedRow("1"), m_pdf).message;
        // Cleared before the results are read, and before seen and n, which the hook refers to, go
        // out of scope.
        atomicfile::SetFaultHook(nullptr);
        const std::string label = std::to_string(n) + " " + steps[n - 1];
        EXPECT_EQ(cp932::ToUtf8(message).find("印字は済みましたが、"), 0u) << label;
        const TIssueLogRead log = ReadIssueLog(ReadBytes(IssueLogPath(data.Path())));
        EXPECT_TRUE(log.damagedLines.empty()) << label;
        const std::string year = IssuedDir(data.Path()) + "/2026";
        const std::vector<std::string> copies = Names(year);
        for (const auto& name : copies) {
            // A leading dot marks a temporary file, which must not outlast a failed save.
            EXPECT_NE(name.front(), '.') << label << ": " << name;
            EXPECT_EQ(ReadBytes(year + "/" + name), m_pdf) << label << ": " << name;
        }
        // A row names the copy exactly when the copy is there.
        for (const TIssueRowView& row : log.rows)
            EXPECT_EQ(row.CopyFile.empty(), copies.empty()) << label;
    }
}

TEST_F(IssuedCopies, MissingDataDirectoryFailsBothInOneMessage) {
    // The path is in the temporary directory but is never created, so neither the copy nor the log
    // has a place to go. Both failures must come in one message, with the copy's first.
    const std::string gone = m_data.File("unplugged");
    const std::string utf8 =
        cp932::ToUtf8(KeepIssuedCopy(gone, SampleIssuedRow("1"), m_pdf).message);
    EXPECT_EQ(utf8.find("印字は済みましたが、控えの PDF を保存できませんでした。"), 0u) << utf8;
    EXPECT_NE(utf8.find("にも書き込めませんでした。"), std::string::npos) << utf8;
    EXPECT_FALSE(fs::exists(gone)) << "a chosen data directory is never made";
}

TEST_F(IssuedCopies, LoadingTellsOfDamagedLinesAndANoLogIsEmpty) {
    // A log that does not exist yet is the normal state before the first print, so it gives no
    // rows and no message.
    TLoadedIssueLog loaded = LoadIssueLog(m_data.Path());
    EXPECT_TRUE(loaded.log.rows.empty());
    EXPECT_EQ(loaded.message, "");

    ASSERT_EQ(KeepIssuedCopy(m_data.Path(), SampleIssuedRow("1"), m_pdf).message, "");
    WriteBytes(IssueLogPath(m_data.Path()), ReadBytes(IssueLogPath(m_data.Path())) + "2026-12");
    loaded = LoadIssueLog(m_data.Path());
    EXPECT_EQ(loaded.log.rows.size(), 1u);
    const std::string utf8 = cp932::ToUtf8(loaded.message);
    EXPECT_NE(utf8.find("issued.csv の 3 行目は壊れているため読み飛ばしました。"),
              std::string::npos)
        << utf8;
}

// A log that is no regular file or too large is never read (a FIFO would
// block the open, a directory's length is none, a device never ends): the
// list is empty and the message names the file and why.
struct OddLog {
    const char* name;
    // A plain function pointer is enough, as the lambdas in the table capture nothing. It creates
    // the odd file at the log's path, where nothing may exist yet.
    void (*make)(const std::string& path);
    const char* reason;
};

void PrintTo(const OddLog& log, std::ostream* out) {
    *out << log.name;
}

class OddIssueLog : public testing::TestWithParam<OddLog> {};

TEST_P(OddIssueLog, IsNotReadAndTheMessageNamesIt) {
    TempDir data;
    // No copy has been kept in this directory, so the folder that holds the log has to be made
    // before the odd file can be put in it.
    fs::create_directory(IssuedDir(data.Path()));
    GetParam().make(IssueLogPath(data.Path()));
    const TLoadedIssueLog loaded = LoadIssueLog(data.Path());
    EXPECT_TRUE(loaded.log.rows.empty());
    const std::string utf8 = cp932::ToUtf8(loaded.message);
    EXPECT_NE(utf8.find("発行済み書類の記録 " + IssueLogPath(data.Path()) + " を読み込めません。"),
              std::string::npos)
        << utf8;
    EXPECT_NE(utf8.find(GetParam().reason), std::string::npos) << utf8;
}

INSTANTIATE_TEST_SUITE_P(
    Logs, OddIssueLog,
    testing::Values(
        OddLog{"Fifo", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0); },
               "通常のファイルではありません。"},
        OddLog{"Directory", [](const std::string& path) { fs::create_directory(path); },
               "通常のファイルではありません。"},
        OddLog{"LinkToADevice",
               [](const std::string& path) { fs::create_symlink("/dev/null", path); },
               "通常のファイルではありません。"},
        OddLog{"TooLarge",
               [](const std::string& path) {
                   // resize_file needs a file that exists, so an empty one is written first. It is
                   // then one byte over the limit, the smallest size that must be refused.
                   WriteBytes(path, "");
                   fs::resize_file(path, kMaxIssueLogBytes + 1); // sparse: no disk taken
               },
               "ファイルが大きすぎます（256 MiB を超えています）。"}),
    [](const testing::TestParamInfo<OddLog>& info) { return std::string(info.param.name); });

} // namespace

// The record hash worked out by hand, as another program would from the
// help's description: every field but 記録ハッシュ as "length:bytes" in
// column order, then the copy's SHA-256 and the previous hash.
std::string HashByHand(const TIssueRow& row, const std::string& copySha,
                       const std::string& previous) {
    // Lengths count bytes, not characters, and an empty text gives "0:". The length keeps
    // neighbouring fields apart: "ab" and "c" give 2:ab1:c, while "a" and "bc" give 1:a2:bc, where
    // plain joining would give abc for both.
    const auto item = [](const std::string& text) {
        return std::to_string(text.size()) + ":" + text;
    };
    std::string bytes;
    // The order is part of the hash: swapping two fields changes it for each row in which they
    // differ. A new column would need its place here as well as in RecordHashOf.
    for (const std::string* field : {&row.IssuedAt,     &row.Kind,
                                     &row.Form,         &row.TaxShown,
                                     &row.Seiri,        &row.DocDate,
                                     &row.DocDateIso,   &row.K_code,
                                     &row.Atena1,       &row.Atena2,
                                     &row.Simei,        &row.TaxIncluded,
                                     &row.TaxExcluded,  &row.HyojunRate,
                                     &row.HyojunUriage, &row.HyojunSyohi,
                                     &row.KeigenRate,   &row.KeigenUriage,
                                     &row.KeigenSyohi,  &row.Slot,
                                     &row.CopyFile,     &row.Qualified,
                                     &row.Company,      &row.Tourokuno,
                                     &row.Corrects,     &row.CorrectionReason})
        bytes += item(*field);
    // The two hashes take the same length prefix as the fields. A record without a copy passes an
    // empty copySha and so adds "0:" rather than leaving the item out.
    return Sha256Hex(bytes + item(copySha) + item(previous));
}

TEST(RecordHash, IsWhatTheHelpDescribesForPlainRecordsAndCorrections) {
    TIssueRow plain = SampleIssuedRow("A-17");
    plain.CopyFile = "2026/a.pdf";
    plain.Tourokuno = "T1234567890123";
    TIssueRow correction = plain;
    // 64 characters is the length of a SHA-256 in hex, the form in which a row refers to the
    // record it corrects.
    correction.Corrects = std::string(64, 'c');
    correction.CorrectionReason = "単価の誤り";
    TIssueRow cancellation = plain;
    cancellation.Kind = "取消";
    cancellation.CopyFile.clear();
    cancellation.Corrects = std::string(64, 'd');
    const std::string previous(64, 'b');
    // The cancellation has neither a copy nor a copy hash, so it covers the empty items, and the
    // correction covers the two last fields, which are empty in an ordinary record.
    for (const auto& [row, sha] :
         {std::pair{plain, Sha256Hex("pdf")}, std::pair{correction, Sha256Hex("pdf")},
          std::pair{cancellation, std::string()}}) {
        SCOPED_TRACE(row.Kind + " " + row.Corrects);
        EXPECT_EQ(RecordHashOf(ViewOf(row), sha, previous), HashByHand(row, sha, previous));
    }
    // The link to the original counts.
    EXPECT_NE(RecordHashOf(ViewOf(plain), "", previous),
              RecordHashOf(ViewOf(correction), "", previous));
}

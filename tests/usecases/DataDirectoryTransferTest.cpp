// Moving a data directory onto a server database and back, against every
// database engine: the files written back are the files taken in, byte for
// byte; a server that holds anything and a folder that is not empty are
// refused; and the history comes out as a CSV file for scripts.
#include "FilledDataDirectory.h"
#include "TestDatabases.h"

#include "core/files/IndexFile.h"
#include "core/usecases/ExportDataDirectory.h"
#include "core/usecases/ExportHistory.h"
#include "core/usecases/ImportDataDirectory.h"
#include "core/usecases/VerifyArchive.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each test has a server database, a source folder and a target folder of its own. The source has
// no documents to move until the test calls Fill().
class DataDirectoryTransfer : public testing::TestWithParam<const TDatabaseKind*> {
  protected:
    void SetUp() override {
        if (!m_server.connection)
            GTEST_SKIP() << m_server.skipped;
    }

    std::string Import() {
        return ImportDataDirectory(*m_server.connection, m_source.Path(), &m_source.History(),
                                   m_source.Options());
    }

    // count(*) yields one row even for an empty table, so at(0) has a row to read. The table name
    // goes into the statement as it stands and comes from literals in the tests.
    std::int64_t Count(const char* table) {
        return m_server.connection->Query(std::string("SELECT count(*) FROM ") + table)
            .at(0)
            .Int(0);
    }

    // GoogleTest sets the parameter before it constructs the fixture, which is why GetParam() can
    // be used in a member initializer.
    TOpenTestDatabase m_server{*GetParam()};
    TFilledDataDirectory m_source;
    TempDir m_target;
};

TEST_P(DataDirectoryTransfer, FilesGoToTheServerAndComeBackByteForByte) {
    m_source.Fill();
    ASSERT_EQ(Import(), "");
    const std::string out = m_target.File("back");
    ASSERT_EQ(ExportDataDirectory(*m_server.connection, out), "");

    // The maps hold path and contents, so one comparison covers missing files, extra files and
    // changed bytes. The count below guards against two empty maps passing as equal.
    const std::map<std::string, std::string> source = FilesBelow(m_source.Path());
    EXPECT_EQ(source.size(), 7u); // two slots, the index, the log and three copies
    EXPECT_EQ(FilesBelow(out), source);
}

TEST_P(DataDirectoryTransfer, TheHistoryMovesWithEveryVersionAndTheSlotsKeepTheirs) {
    m_source.Fill();
    ASSERT_EQ(Import(), "");
    EXPECT_EQ(Count("versions"), 3);
    EXPECT_EQ(Count("slots"), 2);
    EXPECT_EQ(Count("issued_copies"), 3);
    TDbDocumentHistory history(*m_server.connection);
    const std::vector<TDocumentVersion> versions = history.Search({}, 0, 10);
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(versions[0].figures.Atena1, "二度目");
    EXPECT_EQ(versions[2].figures.Atena1, "一度目");
    // The search gives the newest first, so versions[0] is the second save of slot 003 and has the
    // bytes of the slot file.
    EXPECT_EQ(history.Image(versions[0].id), ReadBytes(m_source.File("SAVE003.DAT")));
}

TEST_P(DataDirectoryTransfer, SlotsWithoutAHistoryGetAVersionEach) {
    m_source.Fill();
    ASSERT_EQ(
        ImportDataDirectory(*m_server.connection, m_source.Path(), nullptr, m_source.Options()),
        "");
    // Two and not three: the first save of slot 003 lived in the history alone, so without it just
    // the present state of each slot is taken.
    EXPECT_EQ(Count("versions"), 2);
    const std::string out = m_target.File("back");
    ASSERT_EQ(ExportDataDirectory(*m_server.connection, out), "");
    EXPECT_EQ(FilesBelow(out), FilesBelow(m_source.Path()));
}

// Files left behind do not stop the import; they are reported by a separate call on the folder,
// with no server involved.
TEST_P(DataDirectoryTransfer, FilesItDoesNotTakeAreNamed) {
    m_source.Fill();
    WriteBytes(m_source.File("Issued/stray.pdf"), "%PDF-1.4 stray");
    WriteBytes(m_source.File("INDEX.DAT.bak"), "old");
    ASSERT_EQ(Import(), "");
    EXPECT_EQ(FilesNotTaken(m_source.Path()),
              (std::vector<std::string>{m_source.File("INDEX.DAT.bak"),
                                        m_source.File("Issued/stray.pdf")}));
}

TEST_P(DataDirectoryTransfer, AServerThatHoldsAnythingIsRefusedAndKeptAsItIs) {
    m_source.Fill();
    ASSERT_EQ(Import(), "");
    // The first import's own data is what makes the server not empty. Three versions and three
    // issued records afterwards, not six, show that nothing was added.
    EXPECT_EQ(Import(), Sj("サーバーのデータベースは空ではありません。データフォルダーは空の"
                           "データベースにだけ取り込めます。"));
    EXPECT_EQ(Count("versions"), 3);
    EXPECT_EQ(Count("issued"), 3);
}

// A log begun before the chain existed (its shorter header, rows without
// 記録ハッシュ) is taken in with each row chained, and comes back so, with the
// rows as they were; the server's chain checks clean.
TEST_P(DataDirectoryTransfer, ALogBegunBeforeTheChainComesBackChained) {
    m_source.Fill();
    const std::string path = IssueLogPath(m_source.Path());
    // Read before the file is rewritten, because its hashes are the ones expected after the round
    // trip.
    const TLoadedIssueLog today = LoadIssueLog(m_source.Path());
    std::string header = IssueLogHeader();
    header.erase(header.find(",記録ハッシュ"), std::string(",記録ハッシュ").size());
    std::string earlier = header;
    std::vector<TIssueRow> rows;
    for (const TIssueRowView& row : today.log.rows) {
        rows.push_back(RowOf(row));
        rows.back().RecordHash.clear();
        const std::string line = IssueLogLine(rows.back());
        // With the hash cleared the line ends in a comma and CR LF. Cutting these 3 characters and
        // adding CR LF again turns "...,x," into "...,x", one field fewer, to match the shortened
        // header.
        earlier += line.substr(0, line.size() - 3) + "\r\n"; // without the empty last field
    }
    WriteBytes(path, earlier);
    ASSERT_EQ(Import(), "");
    const std::string out = m_target.File("back");
    ASSERT_EQ(ExportDataDirectory(*m_server.connection, out), "");
    const TLoadedIssueLog back = LoadIssueLog(out);
    ASSERT_EQ(back.log.rows.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The import works the hashes out anew from the rows and arrives at the ones the log had
        // before they were removed.
        EXPECT_EQ(back.log.rows[i].RecordHash, today.log.rows[i].RecordHash) << i;
        TIssueRow row = RowOf(back.log.rows[i]);
        row.RecordHash.clear();
        EXPECT_EQ(row, rows[i]) << i;
    }
    TDbIssueStore server(*m_server.connection, "server");
    EXPECT_TRUE(VerifyIssueRecords(server, {}, {}).Clean());
}

// An index the server would write back otherwise (here: a byte too many)
// takes nothing in.
TEST_P(DataDirectoryTransfer, ADirectoryThatWouldNotComeBackAsItIsTakesNothingIn) {
    m_source.Fill();
    const std::string index = indexfile::IndexFileName(m_source.Path());
    WriteBytes(index, ReadBytes(index) + "x");
    EXPECT_NE(Import().find(Sj("取り込みを取り消しました")), std::string::npos);
    // Counts cannot be negative, so a sum of 0 means that each of the three tables is empty.
    EXPECT_EQ(Count("versions") + Count("slots") + Count("issued"), 0);
}

TEST_P(DataDirectoryTransfer, ExportRefusesAFolderThatIsNotEmpty) {
    m_source.Fill();
    ASSERT_EQ(Import(), "");
    WriteBytes(m_target.File("note.txt"), "kept");
    EXPECT_NE(ExportDataDirectory(*m_server.connection, m_target.Path()), "");
    EXPECT_EQ(FileNames(m_target.Path()), std::vector<std::string>{"note.txt"});
}

TEST_P(DataDirectoryTransfer, TheHistoryCsvHasARowForEveryVersionNewestFirst) {
    m_source.Fill();
    ASSERT_EQ(Import(), "");
    // The CSV is drawn from the source folder's history, not from the server. The temporary
    // history object lasts until the end of the statement, and the string returned does not depend
    // on it.
    const std::string csv = HistoryCsv(*std::make_unique<TDbDocumentHistory>(m_source.History()));
    const std::string header = "\xEF\xBB\xBF"
                               "版番号,保存日時,スロット,コメント,得意先コード,宛名,書類日付,"
                               "売上,消費税,請求金額\r\n";
    ASSERT_EQ(csv.substr(0, header.size()), header);
    std::vector<std::string> lines;
    // Cuts the rest at each CR LF and steps over both characters. A last line without its line end
    // fails the ASSERT, so it is required there too.
    for (std::size_t at = header.size(); at < csv.size();) {
        const std::size_t end = csv.find("\r\n", at);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(csv.substr(at, end - at));
        at = end + 2;
    }
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 2), "3,");
    EXPECT_NE(lines[0].find(",003,見積 改,"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(",017,請求,"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("一度目"), std::string::npos) << lines[2];
}

TEST_P(DataDirectoryTransfer, TheHistoryReplacesAnEarlierExportButNoOtherFile) {
    m_source.Fill();
    TDbDocumentHistory history(m_source.History());
    const std::string csv = m_target.File("history.csv");
    ASSERT_EQ(ExportHistory(history, csv), "");
    ASSERT_EQ(ExportHistory(history, csv), "");
    EXPECT_EQ(ReadBytes(csv), HistoryCsv(history));
    const std::string slot = m_source.File("SAVE003.DAT");
    const std::string image = ReadBytes(slot);
    EXPECT_NE(ExportHistory(history, slot), "");
    EXPECT_EQ(ReadBytes(slot), image);
}

std::vector<const TDatabaseKind*> DatabaseKinds() {
    std::vector<const TDatabaseKind*> kinds;
    // Taken by reference so that the pointers are to the elements of kTestDatabases and not to a
    // loop variable that ends with each turn.
    for (const TDatabaseKind& kind : kTestDatabases)
        kinds.push_back(&kind);
    return kinds;
}

INSTANTIATE_TEST_SUITE_P(Servers, DataDirectoryTransfer, testing::ValuesIn(DatabaseKinds()),
                         [](const testing::TestParamInfo<const TDatabaseKind*>& info) {
                             return std::string(info.param->name);
                         });

} // namespace

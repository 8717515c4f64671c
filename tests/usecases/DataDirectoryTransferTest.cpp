// Moving a data directory onto a server database and back, against every
// database engine: the files written back are the files taken in, byte for
// byte; a server that holds anything and a folder that is not empty are
// refused; and the history comes out as a CSV file for scripts.
#include "FilesFixture.h"
#include "IssuedRow.h"
#include "TestDatabases.h"

#include "core/db/SqliteConnection.h"
#include "core/files/DataFile.h"
#include "core/files/IndexFile.h"
#include "core/platform/Cp932.h"
#include "core/settings/OptionRec.h"
#include "core/store/DbDocumentHistory.h"
#include "core/store/IssuedFolderStore.h"
#include "core/store/SlotDocumentStore.h"
#include "core/usecases/ExportDataDirectory.h"
#include "core/usecases/ExportHistory.h"
#include "core/usecases/ImportDataDirectory.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <map>

namespace {

TOptionRec Reiwa() {
    TOptionRec options;
    options.Gengo = Sj("令和");
    options.Syohi = 10;
    return options;
}

// Every file below `dir` by its path from there, with its bytes; the history
// database aside, which stays where it is.
std::map<std::string, std::string> FilesBelow(const std::string& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
        const std::string name = std::filesystem::relative(entry.path(), dir).string();
        if (entry.is_regular_file() && name.rfind("Kestrin.db", 0) != 0)
            files[name] = ReadBytes(entry.path().string());
    }
    return files;
}

class DataDirectoryTransfer : public testing::TestWithParam<const TDatabaseKind*> {
  protected:
    void SetUp() override {
        if (!m_server.connection)
            GTEST_SKIP() << m_server.skipped;
    }

    // Saves into the slot files, each save also a version of the directory's
    // history, as the local mode keeps them.
    void Save(TDocument doc, int slot, const char* comment, const char* addressee) {
        doc.Doc.Head.Atena1 = Sj(addressee);
        ASSERT_TRUE(m_slots.Save(doc, DocumentId::Slot(slot), Sj(comment)).stored);
        const datafile::Image image = datafile::BuildImage(doc);
        m_localHistory.Record(VersionOf(doc, m_options, image.bytes, DocumentId::Slot(slot),
                                        Sj(comment), std::time(nullptr)));
    }

    void FillTheDirectory() {
        TDocument doc = ReadFilledFixture();
        WorkOutAccount(doc, m_options);
        Save(doc, 3, "見積", "一度目");
        Save(doc, 17, "請求", "山田商店");
        Save(doc, 3, "見積 改", "二度目");
        TIssuedFolderStore issued(m_source.Path());
        ASSERT_TRUE(issued.Append(SampleIssuedRow("A-1"), "%PDF-1.4 first").OnRecord());
        ASSERT_TRUE(issued.Append(SampleIssuedRow("A-1"), "%PDF-1.4 again").OnRecord());
        ASSERT_TRUE(issued.Append(SampleIssuedRow("B-7"), "%PDF-1.4 other").OnRecord());
    }

    std::string Import() {
        return ImportDataDirectory(*m_server.connection, m_source.Path(), &m_local, m_options);
    }

    std::int64_t Count(const char* table) {
        return m_server.connection->Query(std::string("SELECT count(*) FROM ") + table)
            .at(0)
            .Int(0);
    }

    TOptionRec m_options = Reiwa();
    TOpenTestDatabase m_server{*GetParam()};
    TempDir m_source;
    TSlotDocumentStore m_slots{m_source.Path()};
    db::TSqliteConnection m_local{m_source.File("Kestrin.db")};
    bool m_migrated = (db::Migrate(m_local), true);
    TDbDocumentHistory m_localHistory{m_local};
    TempDir m_target;
};

TEST_P(DataDirectoryTransfer, FilesGoToTheServerAndComeBackByteForByte) {
    FillTheDirectory();
    ASSERT_EQ(Import(), "");
    const std::string out = m_target.File("back");
    ASSERT_EQ(ExportDataDirectory(*m_server.connection, out), "");

    const std::map<std::string, std::string> source = FilesBelow(m_source.Path());
    EXPECT_EQ(source.size(), 7u); // two slots, the index, the log and three copies
    EXPECT_EQ(FilesBelow(out), source);
}

TEST_P(DataDirectoryTransfer, TheHistoryMovesWithEveryVersionAndTheSlotsKeepTheirs) {
    FillTheDirectory();
    ASSERT_EQ(Import(), "");
    EXPECT_EQ(Count("versions"), 3);
    EXPECT_EQ(Count("slots"), 2);
    EXPECT_EQ(Count("issued_copies"), 3);
    TDbDocumentHistory history(*m_server.connection);
    const std::vector<TDocumentVersion> versions = history.Search({}, 0, 10);
    ASSERT_EQ(versions.size(), 3u);
    EXPECT_EQ(versions[0].figures.Atena1, "二度目");
    EXPECT_EQ(versions[2].figures.Atena1, "一度目");
    EXPECT_EQ(history.Image(versions[0].id), ReadBytes(m_source.File("SAVE003.DAT")));
}

TEST_P(DataDirectoryTransfer, SlotsWithoutAHistoryGetAVersionEach) {
    FillTheDirectory();
    ASSERT_EQ(ImportDataDirectory(*m_server.connection, m_source.Path(), nullptr, m_options), "");
    EXPECT_EQ(Count("versions"), 2);
    const std::string out = m_target.File("back");
    ASSERT_EQ(ExportDataDirectory(*m_server.connection, out), "");
    EXPECT_EQ(FilesBelow(out), FilesBelow(m_source.Path()));
}

TEST_P(DataDirectoryTransfer, AServerThatHoldsAnythingIsRefusedAndKeptAsItIs) {
    FillTheDirectory();
    ASSERT_EQ(Import(), "");
    EXPECT_EQ(Import(), Sj("サーバーのデータベースは空ではありません。データフォルダーは空の"
                           "データベースにだけ取り込めます。"));
    EXPECT_EQ(Count("versions"), 3);
    EXPECT_EQ(Count("issued"), 3);
}

// An index the server would write back otherwise (here: a byte too many)
// takes nothing in.
TEST_P(DataDirectoryTransfer, ADirectoryThatWouldNotComeBackAsItIsTakesNothingIn) {
    FillTheDirectory();
    const std::string index = indexfile::IndexFileName(m_source.Path());
    WriteBytes(index, ReadBytes(index) + "x");
    EXPECT_NE(Import().find(Sj("取り込みを取り消しました")), std::string::npos);
    EXPECT_EQ(Count("versions") + Count("slots") + Count("issued"), 0);
}

TEST_P(DataDirectoryTransfer, ExportRefusesAFolderThatIsNotEmpty) {
    FillTheDirectory();
    ASSERT_EQ(Import(), "");
    WriteBytes(m_target.File("note.txt"), "kept");
    EXPECT_NE(ExportDataDirectory(*m_server.connection, m_target.Path()), "");
    EXPECT_EQ(FileNames(m_target.Path()), std::vector<std::string>{"note.txt"});
}

TEST_P(DataDirectoryTransfer, TheHistoryCsvHasARowForEveryVersionNewestFirst) {
    FillTheDirectory();
    ASSERT_EQ(Import(), "");
    const std::string csv = HistoryCsv(*std::make_unique<TDbDocumentHistory>(m_local));
    const std::string header = "\xEF\xBB\xBF"
                               "版番号,保存日時,スロット,コメント,得意先コード,宛名,書類日付,"
                               "売上,消費税,請求金額\r\n";
    ASSERT_EQ(csv.substr(0, header.size()), header);
    std::vector<std::string> lines;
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

std::vector<const TDatabaseKind*> DatabaseKinds() {
    std::vector<const TDatabaseKind*> kinds;
    for (const TDatabaseKind& kind : kTestDatabases)
        kinds.push_back(&kind);
    return kinds;
}

INSTANTIATE_TEST_SUITE_P(Servers, DataDirectoryTransfer, testing::ValuesIn(DatabaseKinds()),
                         [](const testing::TestParamInfo<const TDatabaseKind*>& info) {
                             return std::string(info.param->name);
                         });

} // namespace

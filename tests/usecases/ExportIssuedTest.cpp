// Writing out issued documents: the rows given, as a whole CSV file of the
// log's form; never into the store, never over a file that is no export, and
// a file that cannot be written raises the write error with what stood there
// left as it was.
#include "IssuedRow.h"
#include "TestFiles.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/store/IssuedFolderStore.h"
#include "core/usecases/ExportIssued.h"

#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

namespace {

class ExportIssuedTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_store.Append(SampleIssuedRow("A-16"), "%PDF-16").OnRecord());
        ASSERT_TRUE(m_store.Append(SampleIssuedRow("A-17"), "%PDF-17").OnRecord());
        m_loaded = m_store.Query();
        ASSERT_EQ(m_loaded.log.rows.size(), 2u);
    }
    void TearDown() override { atomicfile::SetFaultHook(nullptr); }

    // The rows as a list shows them, newest first.
    std::vector<const TIssueRowView*> Shown() const {
        return {&m_loaded.log.rows[1], &m_loaded.log.rows[0]};
    }

    // The reason (UTF-8) the export to `path` was refused with; empty when it was written.
    std::string Refusal(const std::string& path) const {
        try {
            ExportIssued(m_store, Shown(), path);
        } catch (const EWriteError& error) {
            return cp932::ToUtf8(error.what());
        }
        return {};
    }

    TempDir m_data;
    TIssuedFolderStore m_store{m_data.Path()};
    TLoadedIssueLog m_loaded;
    TempDir m_documents;
};

TEST_F(ExportIssuedTest, WritesTheRowsInTheirOrderAsTheLogsCsv) {
    const std::string csv = m_documents.File("一覧.csv");
    ASSERT_EQ(Refusal(csv), "");
    EXPECT_EQ(ReadBytes(csv), IssueLogHeader() + IssueLogLine(m_loaded.log.rows[1]) +
                                  IssueLogLine(m_loaded.log.rows[0]));
}

TEST_F(ExportIssuedTest, ReplacesAnEarlierExport) {
    const std::string csv = m_documents.File("一覧.csv");
    WriteBytes(csv, IssueLogCsv(std::vector<const TIssueRowView*>{&m_loaded.log.rows[0]}));
    ASSERT_EQ(Refusal(csv), "");
    EXPECT_EQ(ReadIssueLog(ReadBytes(csv)).rows.size(), 2u);
}

TEST_F(ExportIssuedTest, NeverWritesAmongWhatTheStoreKeeps) {
    for (const std::string& path :
         {IssueLogPath(m_data.Path()), IssuedDir(m_data.Path()) + "/2026/一覧.csv"}) {
        const std::string before = ReadBytes(path);
        const std::string refusal = Refusal(path);
        EXPECT_NE(refusal.find("発行済み書類の記録と控えの置き場所には書き出しません。"),
                  std::string::npos)
            << path << ": " << refusal;
        EXPECT_EQ(ReadBytes(path), before) << path;
    }
    EXPECT_EQ(FileNames(IssuedDir(m_data.Path()) + "/2026").size(), 2u);
}

TEST_F(ExportIssuedTest, NeverWritesOverAFileThatIsNoExport) {
    const std::string data = m_documents.File("SAVE001.DAT");
    WriteBytes(data, "H  42\r\n");
    const std::string refusal = Refusal(data);
    EXPECT_NE(refusal.find("書き出した一覧ではないファイルがあるため、上書きしません。"),
              std::string::npos)
        << refusal;
    EXPECT_EQ(ReadBytes(data), "H  42\r\n");
}

TEST_F(ExportIssuedTest, AFailedWriteIsRaisedAndLeavesTheEarlierFile) {
    const std::string csv = m_documents.File("一覧.csv");
    WriteBytes(csv, IssueLogHeader());
    atomicfile::SetFaultHook(
        [](const char* step) { return std::strcmp(step, "rename") ? 0 : ENOSPC; });
    const std::string refusal = Refusal(csv);
    EXPECT_EQ(refusal.find("ファイル " + csv + " に書き込めません。"), 0u) << refusal;
    EXPECT_NE(refusal.find("ディスクの空き容量が足りません。"), std::string::npos) << refusal;
    EXPECT_EQ(ReadBytes(csv), IssueLogHeader());
}

} // namespace

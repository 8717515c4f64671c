// The Issued folder as an issue store: a copy is its file in the year's
// folder, read only while it is there and of a copy's size, and the store
// holds the Issued folder alone, not the rest of the data directory.
#include "IssuedRow.h"
#include "TestFiles.h"

#include "core/store/IssuedFolderStore.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

class IssuedFolderStoreTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_store.Append(SampleIssuedRow("A-17"), "%PDF-A-17").OnRecord());
        m_loaded = m_store.Query();
        ASSERT_EQ(m_loaded.log.rows.size(), 1u);
    }

    const TIssueRowView& Row() const { return m_loaded.log.rows[0]; }

    TempDir m_data;
    TIssuedFolderStore m_store{m_data.Path()};
    TLoadedIssueLog m_loaded;
};

TEST_F(IssuedFolderStoreTest, ACopyIsItsFileInTheYearsFolder) {
    EXPECT_EQ(m_store.CopyPath(Row()),
              m_data.Path() + "/Issued/2026/20261220-102924_請求明細書_A-17.pdf");
}

TEST_F(IssuedFolderStoreTest, ACopyGoneOrGrownPastACopysSizeReadsAsNothing) {
    const std::string path = m_store.CopyPath(Row());
    fs::remove(path);
    EXPECT_EQ(m_store.ReadCopy(Row()), std::nullopt);
    WriteBytes(path, "");
    fs::resize_file(path, (std::uintmax_t{64} << 20) + 1); // sparse: no disk taken
    EXPECT_EQ(m_store.ReadCopy(Row()), std::nullopt);
}

TEST_F(IssuedFolderStoreTest, HoldsTheIssuedFolderAloneNotTheDataDirectory) {
    EXPECT_TRUE(m_store.Holds(IssueLogPath(m_data.Path())));
    EXPECT_TRUE(m_store.Holds(m_data.File("Issued/2026/一覧.csv")));
    EXPECT_FALSE(m_store.Holds(m_data.File("SAVE001.DAT")));
}

} // namespace

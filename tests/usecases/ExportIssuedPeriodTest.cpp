// A period's export: the period's rows, their copies and the report in a new
// or empty folder, or, refused or failed, nothing left behind.
#include "IssuedRow.h"
#include "TestFiles.h"

#include "core/files/IssuedCopies.h"
#include "core/platform/Cp932.h"
#include "core/store/IssuedFolderStore.h"
#include "core/usecases/ExportIssued.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct PeriodCase {
    const char* name;
    bool folderThere;  // the folder given exists (empty)
    bool copyStepsOut; // a row of the period names a copy outside Issued
    const char* told;  // the message, "" when written
};

// GoogleTest finds this function by the parameter's type and prints the name in place of the raw
// bytes of the struct.
void PrintTo(const PeriodCase& c, std::ostream* out) {
    *out << c.name;
}

class ExportIssuedPeriodTest : public testing::TestWithParam<PeriodCase> {};

TEST_P(ExportIssuedPeriodTest, WritesThePeriodWholeOrNothing) {
    TempDir data;
    TempDir home;
    TIssuedFolderStore store(data.Path());
    TIssueRow november = SampleIssuedRow("A-1");
    // The last second before the period, to show that its first day is a sharp limit.
    november.IssuedAt = "2026-11-30 23:59:59";
    ASSERT_TRUE(store.Append(november, "%PDF november").OnRecord());
    const TKeptCopy december = store.Append(SampleIssuedRow("A-2"), "%PDF december");
    ASSERT_TRUE(december.OnRecord());
    if (GetParam().copyStepsOut) {
        // The row is added to the bytes of the log directly, without store.Append, which files a
        // copy itself and reports the name it gave. This way CopyFile keeps a path that climbs out
        // of Issued.
        TIssueRow outside = SampleIssuedRow("A-3");
        outside.CopyFile = "../../elsewhere.pdf";
        WriteBytes(IssueLogPath(data.Path()),
                   ReadBytes(IssueLogPath(data.Path())) + IssueLogLine(outside));
    }
    // The folder is a child of home and does not exist yet, so a case can begin without it.
    const std::string dir = home.File("out");
    if (GetParam().folderThere)
        fs::create_directory(dir);

    const std::string told = ExportIssuedPeriod(store, "2026-12-01", "2026-12-31", "report\n", dir);
    EXPECT_NE(cp932::ToUtf8(told).find(GetParam().told), std::string::npos) << cp932::ToUtf8(told);
    if (*GetParam().told) {
        // After a refusal the folder exists exactly if it did before: one made for the export is
        // gone, and one that was given is still there and empty. The check for a missing folder
        // comes first because is_empty throws on a path that does not exist.
        EXPECT_EQ(fs::exists(dir), GetParam().folderThere);
        EXPECT_TRUE(!fs::exists(dir) || fs::is_empty(dir));
    } else {
        const TIssueLogRead log = ReadIssueLog(ReadBytes(dir + "/issued.csv"));
        // The November row is left out, so one row remains of the two in the log.
        ASSERT_EQ(log.rows.size(), 1u);
        EXPECT_EQ(log.rows[0].Seiri, "A-2");
        // The copy lies below Issued under the same relative name as in the store, so the CopyFile
        // of the exported row still leads to it.
        EXPECT_EQ(ReadBytes(dir + "/Issued/" + december.copyFile), "%PDF december");
        EXPECT_EQ(ReadBytes(dir + "/検証結果.txt"), "report\n");
    }
    // The walk begins at home, the parent of the export folder, so a work folder left beside the
    // export is found as well as one inside it. This holds for written and refused exports alike.
    for (const auto& entry : fs::recursive_directory_iterator(home.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".kestrin-export"), std::string::npos);
}

// The last argument names each test after its case. GoogleTest allows only letters, digits and
// underscores there, and no name twice.
INSTANTIATE_TEST_SUITE_P(
    Folders, ExportIssuedPeriodTest,
    testing::Values(PeriodCase{"NewFolder", false, false, ""},
                    PeriodCase{"EmptyFolder", true, false, ""},
                    PeriodCase{"CopyOutsideIntoNew", false, true, "Issued フォルダーの外"},
                    PeriodCase{"CopyOutsideIntoEmpty", true, true, "Issued フォルダーの外"}),
    [](const testing::TestParamInfo<PeriodCase>& info) { return std::string(info.param.name); });

TEST(ExportIssuedPeriod, AFolderInUseIsRefusedAndKept) {
    TempDir data;
    TempDir out;
    TIssuedFolderStore store(data.Path());
    ASSERT_TRUE(store.Append(SampleIssuedRow("A-2"), "%PDF").OnRecord());
    WriteBytes(out.File("mine.txt"), "mine");
    const std::string told = ExportIssuedPeriod(store, "2026-12-01", "2026-12-31", "r", out.Path());
    EXPECT_NE(cp932::ToUtf8(told).find("空ではありません"), std::string::npos);
    // The first entry is the user's file and the count below is 1, so the refused export added
    // nothing to the folder.
    EXPECT_EQ(fs::directory_iterator(out.Path())->path().filename(), "mine.txt");
    EXPECT_EQ(std::distance(fs::directory_iterator(out.Path()), fs::directory_iterator()), 1);
}

// A copy gone since the check is named in the report the export writes.
TEST(ExportIssuedPeriod, ACopyThatCannotBeReadIsNamedInTheReport) {
    TempDir data;
    TempDir home;
    TIssuedFolderStore store(data.Path());
    const TKeptCopy kept = store.Append(SampleIssuedRow("A-2"), "%PDF");
    ASSERT_TRUE(kept.OnRecord());
    // Only the copy is removed; its row stays in the log and still falls in the period.
    fs::remove(IssuedDir(data.Path()) + "/" + kept.copyFile);
    const std::string dir = home.File("out");
    // A missing copy does not stop the export. The message stays empty, and the loss is told by a
    // line added after the report text passed in.
    EXPECT_EQ(ExportIssuedPeriod(store, "2026-12-01", "2026-12-31", "report\n", dir), "");
    EXPECT_EQ(ReadBytes(dir + "/検証結果.txt"),
              "report\n控え " + kept.copyFile + " を読めなかったため、書き出していません。\n");
}

} // namespace

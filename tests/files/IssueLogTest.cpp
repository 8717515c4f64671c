// The log of issued documents: rows written and read back with RFC 4180
// quoting and damaged lines skipped.
#include "IssueRows.h"
#include "TestFiles.h"

#include "core/files/IssueLog.h"
#include "core/platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace {

std::string Log(const std::vector<TIssueRow>& rows) {
    std::string text = IssueLogHeader();
    for (const TIssueRow& row : rows)
        text += IssueLogLine(row);
    return text;
}

TEST(IssueLogFormat, HeaderNamesEveryColumnAfterAByteOrderMark) {
    EXPECT_EQ(
        IssueLogHeader(),
        "\xEF\xBB\xBF発行日時,書類,様式,消費税表示,整理番号,書類日付,書類日付(西暦),得意先コード,"
        "宛名1,宛名2,氏名,税込金額,税別金額,標準税率,標準税率対象額,標準税率消費税,軽減税率,"
        "軽減税率対象額,軽減税率消費税,スロット,控えファイル,適格請求書,会社,登録番号,"
        "訂正元,訂正理由,記録ハッシュ\r\n");
}

TEST(IssueLogFormat, AwkwardFieldsRoundTrip) {
    TIssueRow row =
        IssueRow("2026-12-20 10:00:00", "2026-04-01", " C1", "\"山田\", 商店", "1", "1");
    row.Atena2 = "a\"\"b,";
    row.Seiri = "";
    const std::string line = IssueLogLine(row);
    EXPECT_NE(line.find(",\" C1\","), std::string::npos) << line;
    EXPECT_NE(line.find(",\"\"\"山田\"\", 商店\","), std::string::npos) << line;
    const TIssueLogRead read = ReadIssueLog(Log({row, row}));
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(RowOf(read.rows[1]), row);
    EXPECT_TRUE(read.damagedLines.empty());
}

TEST(IssueLogFormat, LineBreaksNeverReachTheFile) {
    TIssueRow row = IssueRow("2026-12-20 10:00:00", "", "C1", "上\r\n下", "1", "1");
    const std::string line = IssueLogLine(row);
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_EQ(ReadIssueLog(IssueLogHeader() + line).rows.at(0).Simei, "上  下");
}

struct DamageCase {
    const char* name;
    std::string tail; // after the header and one good row (line 2)
    std::vector<int> damaged;
    std::size_t rows;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of the case instead of
// the raw bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedLines : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedLines, AreSkippedAndListed) {
    const TIssueRow good = IssueRow("2026-12-20 10:00:00", "", "C1", "山田", "100", "91");
    const TIssueLogRead read = ReadIssueLog(Log({good}) + GetParam().tail);
    EXPECT_EQ(read.damagedLines, GetParam().damaged);
    EXPECT_EQ(read.rows.size(), GetParam().rows);
    EXPECT_EQ(RowOf(read.rows.at(0)), good);
}

const std::string kWhole =
    IssueLogLine(IssueRow("2026-12-21 09:00:00", "", "C2", "佐藤", "5", "5"));

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedLines,
    testing::Values(
        DamageCase{"cut_without_line_end", kWhole.substr(0, kWhole.size() - 2), {3}, 1},
        DamageCase{"cut_between_carriage_return_and_line_feed",
                   kWhole.substr(0, kWhole.size() - 1),
                   {3},
                   1},
        DamageCase{"cut_inside_a_quote", "2026-12-21 09:00:00,請求明細書,\"株式", {3}, 1},
        DamageCase{"cut_row_then_a_whole_one", "2026-12-21,請求\r\n" + kWhole, {3}, 2},
        DamageCase{"open_quote_then_a_whole_one", "2026,\"株式\n" + kWhole, {3}, 2},
        DamageCase{"amount_not_a_number",
                   "2026-12-21 09:00:00,a,b,c,d,e,f,g,h,i,j,12x,1,10,1,0,,,,001,,,,\r\n" + kWhole,
                   {3},
                   2},
        DamageCase{"blank_lines_are_no_damage", "\r\n\r\n" + kWhole, {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IssueLogFormat, ColumnsAreFoundByTheirHeader) {
    // A later version may add a column; the known ones are read by name.
    const std::string text = "\xEF\xBB\xBF書類,新しい列,発行日時,税込金額\r\n"
                             "合計請求書,x,2026-12-20 10:00:00,1200\r\n";
    // The known columns stand in another order, with an unknown one between them, and the others
    // are absent. The row is still accepted, and its values go by title, not by position.
    const TIssueLogRead read = ReadIssueLog(text);
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0].Kind, "合計請求書");
    EXPECT_EQ(read.rows[0].IssuedAt, "2026-12-20 10:00:00");
    EXPECT_EQ(read.rows[0].TaxIncluded, "1200");
}

TEST(IssueLogFormat, ALogBegunByAnEarlierVersionReadsItsRowsOldAndNew) {
    // The header and rows of a log written before the last three columns
    // existed, then a row written today, which appends to that same file.
    const std::string earlierHeader =
        "\xEF\xBB\xBF発行日時,書類,様式,消費税表示,整理番号,書類日付,書類日付(西暦),得意先コード,"
        "宛名1,宛名2,氏名,税込金額,税別金額,標準税率,標準税率対象額,標準税率消費税,軽減税率,"
        "軽減税率対象額,軽減税率消費税,スロット,控えファイル\r\n";
    const std::string earlierRow =
        "2026-12-20 10:00:00,請求明細書,B5,税込み,A-1,令和8年4月1日,2026-04-01,C1,,,山田,"
        "110,100,10,100,10,,,,001,2026/a.pdf\r\n";
    TIssueRow today = IssueRow("2026-12-21 09:00:00", "2026-04-02", "C2", "佐藤", "220", "200");
    today.Qualified = "1";
    today.Company = "2";
    today.Tourokuno = "T1234567890123";
    // A version in between wrote one later column.
    const std::string betweenRow = earlierRow.substr(0, earlierRow.size() - 2) + ",1\r\n";
    const TIssueLogRead read =
        ReadIssueLog(earlierHeader + earlierRow + IssueLogLine(today) + earlierRow + betweenRow);
    EXPECT_TRUE(read.damagedLines.empty());
    ASSERT_EQ(read.rows.size(), 4u);
    EXPECT_EQ(read.rows[0].Simei, "山田");
    EXPECT_EQ(read.rows[0].CopyFile, "2026/a.pdf");
    EXPECT_EQ(read.rows[0].Tourokuno, "");
    EXPECT_EQ(RowOf(read.rows[1]), today);
    EXPECT_EQ(read.rows[2].Qualified, "");
    EXPECT_EQ(read.rows[3].Qualified, "1");
    EXPECT_EQ(read.rows[3].Company, "");
}

TEST(IssueLogFormat, ARowOfTodaysWidthUnderAnUnfamiliarHeaderIsDamaged) {
    // Only a header that is the beginning of today's may be followed by rows
    // carrying the later columns; elsewhere a row must match its header.
    const TIssueRow row = IssueRow("2026-12-21 09:00:00", "", "C2", "佐藤", "5", "5");
    const TIssueLogRead read = ReadIssueLog("\xEF\xBB\xBF書類,発行日時\r\n" + IssueLogLine(row));
    EXPECT_TRUE(read.rows.empty());
    EXPECT_EQ(read.damagedLines, std::vector<int>{2});
}

// Whether `text` is UTF-8 throughout, as a strict importer reads it.
bool IsUtf8(const std::string& text) {
    const iconv_t check = ::iconv_open("UTF-8", "UTF-8");
    std::string in = text;
    std::string out(text.size(), '\0');
    char* from = in.data();
    char* to = out.data();
    std::size_t left = in.size();
    std::size_t room = out.size();
    const bool whole = ::iconv(check, &from, &left, &to, &room) != static_cast<std::size_t>(-1);
    ::iconv_close(check);
    return whole && left == 0;
}

// A row cut short by a crash (inside a character, in or right after its last
// field, between its CR and LF) is moved whole into a side file before the
// next append: the log stays valid UTF-8 of whole rows and no byte is lost.
TEST(IssueLogAppend, ARowCutShortIsMovedOutWholeBeforeTheNextRow) {
    const TIssueRow first = IssueRow("2026-12-20 10:00:00", "", "C1", "山田", "100", "91");
    TIssueRow second = IssueRow("2026-12-20 11:00:00", "", "C2", "株式会社　北星", "200", "182");
    second.Tourokuno = "T1234567890123";
    second.RecordHash = std::string(64, 'a');
    const std::string line = IssueLogLine(second);
    const std::size_t lastField = line.rfind(',') + 1;
    const std::size_t inACharacter = line.find("込") + 1;
    for (const std::size_t cut : {inACharacter, lastField, lastField + 3, line.size() - 1}) {
        TempDir dir;
        const std::string path = dir.File("issued.csv");
        ASSERT_EQ(atomicfile::AppendRecord(path, IssueLogHeader(), IssueLogLine(first)).reason, "");
        const std::string torn = line.substr(0, cut);
        WriteBytes(path, ReadBytes(path) + torn);
        if (cut == inACharacter) {
            ASSERT_FALSE(IsUtf8(ReadBytes(path))) << "the cut is inside a character";
        }
        const atomicfile::Appended appended =
            atomicfile::AppendRecord(path, IssueLogHeader(), line);
        ASSERT_EQ(appended.status, atomicfile::AppendStatus::Written) << cut;

        const std::string log = ReadBytes(path);
        EXPECT_EQ(log, IssueLogHeader() + IssueLogLine(first) + line) << cut;
        EXPECT_TRUE(IsUtf8(log)) << cut;
        EXPECT_TRUE(ReadIssueLog(log).damagedLines.empty()) << cut;
        EXPECT_EQ(appended.tornFile.rfind(path + ".torn-", 0), 0u) << appended.tornFile;
        EXPECT_EQ(ReadBytes(appended.tornFile), torn) << cut;
    }
}

TEST(IssueLogFormat, AFileOfLineFeedsAloneIsReadWhole) {
    const TIssueRow row = IssueRow("2026-12-20 10:00:00", "", "C1", "山田", "100", "91");
    std::string text = IssueLogHeader() + IssueLogLine(row) + IssueLogLine(row);
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    const TIssueLogRead read = ReadIssueLog(text);
    EXPECT_TRUE(read.damagedLines.empty());
    EXPECT_EQ(read.rows.size(), 2u);
}

} // namespace

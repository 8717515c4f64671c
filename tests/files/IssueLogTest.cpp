// The log of issued documents: rows written and read back with RFC 4180
// quoting, damaged lines skipped, the search keys alone and together, and the
// days and amounts a user types.
#include "TestFiles.h"

#include "core/files/IssueLog.h"
#include "core/platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace {

TIssueRow Row(const std::string& issuedAt, const std::string& docDay, const std::string& code,
              const std::string& simei, const std::string& included, const std::string& excluded,
              const char* taxShown = kTaxShownIncluded) {
    TIssueRow row;
    row.IssuedAt = issuedAt;
    row.Kind = "請求明細書";
    row.Form = "調整欄無：B5";
    row.TaxShown = taxShown;
    row.Seiri = "A-1";
    row.DocDate = "令和8年4月1日";
    row.DocDateIso = docDay;
    row.K_code = code;
    row.Atena1 = "大阪市北区梅田1-1";
    row.Simei = simei;
    row.TaxIncluded = included;
    row.TaxExcluded = excluded;
    row.HyojunRate = "10";
    row.HyojunUriage = excluded;
    row.HyojunSyohi = "0";
    row.Slot = "001";
    row.CopyFile = "2026/x.pdf";
    return row;
}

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
        "軽減税率対象額,軽減税率消費税,スロット,控えファイル\r\n");
}

TEST(IssueLogFormat, AwkwardFieldsRoundTrip) {
    TIssueRow row = Row("2026-12-20 10:00:00", "2026-04-01", " C1", "\"山田\", 商店", "1", "1");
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
    TIssueRow row = Row("2026-12-20 10:00:00", "", "C1", "上\r\n下", "1", "1");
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

void PrintTo(const DamageCase& c, std::ostream* os) {
    *os << c.name;
}

class DamagedLines : public testing::TestWithParam<DamageCase> {};

TEST_P(DamagedLines, AreSkippedAndListed) {
    const TIssueRow good = Row("2026-12-20 10:00:00", "", "C1", "山田", "100", "91");
    const TIssueLogRead read = ReadIssueLog(Log({good}) + GetParam().tail);
    EXPECT_EQ(read.damagedLines, GetParam().damaged);
    EXPECT_EQ(read.rows.size(), GetParam().rows);
    EXPECT_EQ(RowOf(read.rows.at(0)), good);
}

const std::string kWhole = IssueLogLine(Row("2026-12-21 09:00:00", "", "C2", "佐藤", "5", "5"));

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
                   "2026-12-21 09:00:00,a,b,c,d,e,f,g,h,i,j,12x,1,10,1,0,,,,001,\r\n" + kWhole,
                   {3},
                   2},
        DamageCase{"blank_lines_are_no_damage", "\r\n\r\n" + kWhole, {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IssueLogFormat, ColumnsAreFoundByTheirHeader) {
    // A later version may add a column; the known ones are read by name.
    const std::string text = "\xEF\xBB\xBF書類,新しい列,発行日時,税込金額\r\n"
                             "合計請求書,x,2026-12-20 10:00:00,1200\r\n";
    const TIssueLogRead read = ReadIssueLog(text);
    ASSERT_EQ(read.rows.size(), 1u);
    EXPECT_EQ(read.rows[0].Kind, "合計請求書");
    EXPECT_EQ(read.rows[0].IssuedAt, "2026-12-20 10:00:00");
    EXPECT_EQ(read.rows[0].TaxIncluded, "1200");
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
    const TIssueRow first = Row("2026-12-20 10:00:00", "", "C1", "山田", "100", "91");
    const TIssueRow second = Row("2026-12-20 11:00:00", "", "C2", "株式会社　北星", "200", "182");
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
    const TIssueRow row = Row("2026-12-20 10:00:00", "", "C1", "山田", "100", "91");
    std::string text = IssueLogHeader() + IssueLogLine(row) + IssueLogLine(row);
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    const TIssueLogRead read = ReadIssueLog(text);
    EXPECT_TRUE(read.damagedLines.empty());
    EXPECT_EQ(read.rows.size(), 2u);
}

// --- Search ------------------------------------------------------------------

std::vector<TIssueRow> SearchRows() {
    return {
        Row("2026-03-31 23:59:59", "2026-03-31", "K001", "株式会社北星商事", "110000", "100000"),
        Row("2026-04-01 00:00:00", "2026-04-01", "K002", "有限会社　南風", "55000", "50000",
            kTaxShownExcluded),
        Row("2026-04-30 12:00:00", "2026-04-15", "K010", "北星運輸", "9999", "9090"),
        Row("2026-05-01 08:00:00", "", "K001", "株式会社北星商事", "-1100", "-1000"),
    };
}

struct SearchCase {
    const char* name;
    TIssueFilter filter;
    std::vector<int> expected; // indexes of SearchRows
};

void PrintTo(const SearchCase& c, std::ostream* os) {
    *os << c.name;
}

class Search : public testing::TestWithParam<SearchCase> {};

TEST_P(Search, FindsExactlyTheMatchingRows) {
    const std::vector<TIssueRow> rows = SearchRows();
    std::vector<int> found;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (Matches(GetParam().filter, ViewOf(rows[i])))
            found.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(found, GetParam().expected);
}

TIssueFilter Issued(const char* from, const char* to) {
    TIssueFilter f;
    if (*from)
        f.IssuedFrom = from;
    if (*to)
        f.IssuedTo = to;
    return f;
}
TIssueFilter Doc(const char* from, const char* to) {
    TIssueFilter f;
    if (*from)
        f.DocFrom = from;
    if (*to)
        f.DocTo = to;
    return f;
}
TIssueFilter Amount(std::optional<std::int64_t> min, std::optional<std::int64_t> max) {
    TIssueFilter f;
    f.AmountMin = min;
    f.AmountMax = max;
    return f;
}
TIssueFilter Customer(const char* text) {
    TIssueFilter f;
    f.Customer = text;
    return f;
}
TIssueFilter Combined() {
    TIssueFilter f = Customer("北星");
    f.IssuedFrom = "2026-04-01";
    f.AmountMax = 10000;
    return f;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Search,
    testing::Values(
        SearchCase{"nothing_set_finds_all", {}, {0, 1, 2, 3}},
        SearchCase{"issued_day_includes_both_ends", Issued("2026-04-01", "2026-04-30"), {1, 2}},
        SearchCase{"issued_to_the_last_second_of_a_day", Issued("", "2026-03-31"), {0}},
        SearchCase{"issued_from_only", Issued("2026-05-01", ""), {3}},
        SearchCase{"document_day_range", Doc("2026-03-31", "2026-04-01"), {0, 1}},
        SearchCase{"document_day_one_day", Doc("2026-04-15", "2026-04-15"), {2}},
        SearchCase{"no_document_day_matches_no_document_range", Doc("2000-01-01", ""), {0, 1, 2}},
        SearchCase{"amount_as_printed_both_ends", Amount(50000, 110000), {0, 1}},
        SearchCase{"amount_tax_excluded_row_by_its_printed_figure", Amount(50001, 60000), {}},
        SearchCase{"amount_below", Amount(std::nullopt, 9999), {2, 3}},
        SearchCase{"amount_negative", Amount(-2000, -1), {3}},
        SearchCase{"customer_code_whole", Customer("K001"), {0, 3}},
        SearchCase{"customer_code_part_is_no_code", Customer("K0"), {}},
        SearchCase{"customer_japanese_part", Customer("北星"), {0, 2, 3}},
        SearchCase{"customer_with_full_width_blank", Customer("有限会社　南"), {1}},
        SearchCase{"customer_address_line", Customer("梅田"), {0, 1, 2, 3}},
        SearchCase{"combined_customer_day_amount", Combined(), {2, 3}}),
    [](const auto& info) { return std::string(info.param.name); });

// Names typed in half-width katakana, as the fixed-width fields of the data
// file often hold them, and codes typed with the input method on are found
// whichever width the search or the document has.
TEST(SearchWidths, HalfAndFullWidthFormsFindEachOther) {
    TIssueRow half = Row("2026-06-01 09:00:00", "", "K020", "ｷｯｻ ﾎｼｿﾞﾗ", "500", "455");
    half.Atena1 = "ﾊﾟﾝ工房 ｳﾞｨﾗ";
    TIssueRow full = Row("2026-06-02 09:00:00", "", "Ｋ０３０", "ＡＢＣ商会", "500", "455");
    const struct {
        const char* typed;
        bool half;
        bool full;
    } cases[] = {
        {"ホシゾラ", true, false},
        {"ｷｯｻ", true, false},
        {"キッサ ホシ", true, false},
        {"ホシソラ", false, false},
        {"パン工房 ヴィラ", true, false},
        {"ﾊﾝ", false, false},
        {"Ｋ０２０", true, false},
        {"K030", false, true},
        {"ABC", false, true},
        {"ＡＢＣ商会", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Matches(Customer(c.typed), ViewOf(half)), c.half);
        EXPECT_EQ(Matches(Customer(c.typed), ViewOf(full)), c.full);
    }
}

// --- Typed days and amounts --------------------------------------------------

struct DayCase {
    const char* typed;
    std::optional<std::string> day;
};

void PrintTo(const DayCase& c, std::ostream* os) {
    *os << "typed '" << c.typed << "'";
}

class TypedDays : public testing::TestWithParam<DayCase> {};

TEST_P(TypedDays, ReadAsGregorianDays) {
    EXPECT_EQ(ParseDay(GetParam().typed), GetParam().day) << GetParam().typed;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TypedDays,
    testing::Values(DayCase{"2026/12/20", "2026-12-20"}, DayCase{"2026-1-5", "2026-01-05"},
                    DayCase{" 20261220 ", "2026-12-20"}, DayCase{"2026年4月1日", "2026-04-01"},
                    DayCase{"令和8年12月20日", "2026-12-20"}, DayCase{"R8/12/20", "2026-12-20"},
                    DayCase{"r1.5.1", "2019-05-01"}, DayCase{"平成31年4月30日", "2019-04-30"},
                    DayCase{"令和1年4月30日", std::nullopt}, DayCase{"2024/2/29", "2024-02-29"},
                    DayCase{"2026/2/29", std::nullopt}, DayCase{"2026/13/1", std::nullopt},
                    DayCase{"26/12/20", std::nullopt}, DayCase{"2026/12", std::nullopt},
                    DayCase{"あした", std::nullopt}, DayCase{"", std::nullopt}));

TEST(TypedAmounts, DigitsCommasSignAndYen) {
    EXPECT_EQ(ParseAmount("12,345"), 12345);
    EXPECT_EQ(ParseAmount(" ¥1,000 "), 1000);
    EXPECT_EQ(ParseAmount("-500"), -500);
    EXPECT_EQ(ParseAmount("0"), 0);
    EXPECT_EQ(ParseAmount("1.5"), std::nullopt);
    EXPECT_EQ(ParseAmount("12円"), std::nullopt);
    EXPECT_EQ(ParseAmount(",1"), std::nullopt);
    EXPECT_EQ(ParseAmount(""), std::nullopt);
}

} // namespace

// The customer and item CSV files: encodings recognised, columns by name,
// each row's problems, and a written file read back to the same records.
#include "core/masters/MasterCsv.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

namespace {

// The thirteen column names in the order the writer puts them, so the test rows below that use
// this header need twelve commas. The round-trip test compares it byte for byte with the start of
// a written file.
const std::string kCustomerHeader = "得意先コード,郵便番号,宛名1,宛名2,氏名,フリガナ,敬称,電話番号,"
                                    "メール,登録番号,電子インボイス宛先,締日,メモ\r\n";

// The problems are held in code page 932, so the UTF-8 text from the source is converted before
// the search. A part of the message is enough to match.
bool HasProblem(const TCsvRow<TCustomer>& row, const char* utf8) {
    for (const std::string& problem : row.problems)
        if (problem.find(Sj(utf8)) != std::string::npos)
            return true;
    return false;
}

TEST(CustomerCsv, ReadsColumnsInAnyOrderAndNamesUnknownOnes) {
    // The byte order mark stands directly before 氏名. Were it read as part of that name, the column
    // would be unknown and Simei would stay empty.
    const std::string csv = "\xEF\xBB\xBF"
                            "氏名,締日,得意先コード,色\r\n"
                            "株式会社北星商事,末,K001,赤\r\n"
                            "\"山田, 工務店\",15,K002,\r\n";
    const TCsvRead<TCustomer> read = ReadCustomerCsv(csv);
    // The message is built only when the assertion fails, so front() is not called on an empty
    // list.
    ASSERT_TRUE(read.Good()) << cp932::ToUtf8(ProblemLines(read).front());
    ASSERT_EQ(read.rows.size(), 2u);
    EXPECT_EQ(read.rows[0].record.Code, "K001");
    EXPECT_EQ(read.rows[0].record.Simei, Sj("株式会社北星商事"));
    EXPECT_EQ(read.rows[0].record.ClosingDay, kClosingMonthEnd);
    EXPECT_EQ(read.rows[1].record.Simei, Sj("山田, 工務店"));
    EXPECT_EQ(read.rows[1].line, 3);
    // An unknown column is reported but is no error: Good() held above, and the value 赤 is
    // dropped.
    EXPECT_EQ(read.unknownColumns, std::vector<std::string>{Sj("色")});
}

TEST(CustomerCsv, ReadsShiftJisAndUtf8WithoutMark) {
    // Without a mark the encoding has to be told from the bytes. These lines also end in a bare
    // \n, where the other tests use \r\n.
    const std::string utf8 = "得意先コード,氏名\n" + std::string("K001,北星商事\n");
    for (const std::string& file : {utf8, Sj(utf8)}) {
        const TCsvRead<TCustomer> read = ReadCustomerCsv(file);
        ASSERT_TRUE(read.Good());
        ASSERT_EQ(read.rows.size(), 1u);
        EXPECT_EQ(read.rows[0].record.Simei, Sj("北星商事"));
    }
}

TEST(CustomerCsv, ListsEachRowsProblems) {
    const std::string csv = kCustomerHeader +
                            "K001,,あいうえおかきくけこさしすせそたち,,,,,,,,,,\r\n"
                            "K002,,,,,,,,,T1234,,,\r\n"
                            "K001,,,,,,,,,,,,\r\n"
                            "K003,,,,,,,,,,,32,\r\n"
                            "K004,,,,,,,,,,,,\r\n";
    const TCsvRead<TCustomer> read = ReadCustomerCsv(csv);
    EXPECT_FALSE(read.Good());
    ASSERT_EQ(read.rows.size(), 5u);
    EXPECT_TRUE(HasProblem(read.rows[0], "宛名1が長すぎます"));
    EXPECT_TRUE(HasProblem(read.rows[1], "登録番号"));
    EXPECT_TRUE(HasProblem(read.rows[2], "2 行目にもあります"));
    EXPECT_TRUE(HasProblem(read.rows[3], "締日"));
    EXPECT_TRUE(read.rows[4].problems.empty());
    EXPECT_EQ(ProblemLines(read).size(), 4u);
}

TEST(CustomerCsv, WithoutTheCodeColumnTheFileIsRefused) {
    // A missing code column is a problem of the whole file, so it is looked for in fileProblem and
    // not in a row.
    const TCsvRead<TCustomer> read = ReadCustomerCsv("氏名\r\n北星\r\n");
    EXPECT_FALSE(read.Good());
    EXPECT_NE(read.fileProblem.find(Sj("得意先コード")), std::string::npos);
}

TEST(CustomerCsv, AWrittenFileReadsBackTheSameRecords) {
    TCustomer c;
    c.Code = "K001";
    c.Yubin = "530-0001";
    c.Atena1 = Sj("大阪府大阪市北区梅田1-1-1");
    // The quotes and the comma here, and the line break in Memo, survive only if the writer quotes
    // such fields and doubles the inner quotes.
    c.Atena2 = Sj("\"梅田\"ビル, 5階");
    c.Simei = Sj("株式会社北星商事");
    c.Furigana = Sj("ﾎｸｾｲｼｮｳｼﾞ");
    c.Keisyo = Sj("御中");
    c.Tel = "06-1234-5678";
    c.Mail = "info@example.jp";
    c.Tourokuno = "T9234567890123";
    c.EAddress = "0188:1234567890123";
    c.ClosingDay = kClosingMonthEnd;
    c.Memo = Sj("月末締め\n翌月払い");
    // A customer with nothing but a code shows that empty fields read back as the defaults, the
    // closing day included.
    TCustomer plain;
    plain.Code = "K002";
    const std::vector<TCustomer> customers{c, plain};
    const std::string csv = CustomerCsv(customers);
    EXPECT_TRUE(csv.starts_with("\xEF\xBB\xBF" + kCustomerHeader));
    const TCsvRead<TCustomer> read = ReadCustomerCsv(csv);
    ASSERT_TRUE(read.Good());
    EXPECT_EQ(read.Records(), customers);
    EXPECT_EQ(CustomerCsv(read.Records()), csv);
}

TEST(ItemCsv, RoundTripAndBadValues) {
    TItem pen;
    pen.Code = "A-1";
    pen.Name = Sj("ボールペン黒");
    pen.Furigana = Sj("ﾎﾞｰﾙﾍﾟﾝ");
    pen.Tanka = -120;
    pen.Keigen = true;
    const std::string csv = ItemCsv({pen});
    EXPECT_TRUE(csv.starts_with("\xEF\xBB\xBF商品コード,品名,フリガナ,単価,軽減税率,メモ\r\n"));
    const TCsvRead<TItem> read = ReadItemCsv(csv);
    ASSERT_TRUE(read.Good());
    EXPECT_EQ(read.Records(), std::vector<TItem>{pen});

    // Columns may be left out: neither row has a 品名, yet each has just one problem. 12x is no
    // number, and 2 is refused as a tax mark where 1 passes.
    const TCsvRead<TItem> bad = ReadItemCsv("商品コード,単価,軽減税率\r\nA,12x,1\r\nB,10,2\r\n");
    ASSERT_EQ(bad.rows.size(), 2u);
    EXPECT_EQ(bad.rows[0].problems.size(), 1u);
    EXPECT_NE(bad.rows[0].problems.front().find(Sj("単価")), std::string::npos);
    EXPECT_EQ(bad.rows[1].problems.size(), 1u);
    EXPECT_NE(bad.rows[1].problems.front().find(Sj("軽減税率")), std::string::npos);
}

} // namespace

// The data file: byte-exact images, reading back, and damaged files refused
// without touching the document.
#include "FilesFixture.h"
#include "TestLines.h"

#include "core/doc/Document.h"
#include "core/files/DataFile.h"
#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>

namespace {

// The content of empty.dat: writing this document must give that fixture byte for byte. It is also
// the blank target for most reads, so the text and lines found in it afterwards came from the
// image.
TDocument EmptyDocument() {
    TDocument doc;
    doc.ClearDocument();
    return doc;
}

TDocument FilledDocument() {
    TDocument doc = EmptyDocument();
    THeadRec& h = doc.Doc.Head;
    h.Seiri = "A-123";
    h.Date_yy = " 8";
    h.Date_mm = "12";
    h.Date_dd = " 5";
    h.Yubin = "123-4567";
    h.Zenkai = "  120000";
    h.Nyukin = "   -3000";
    h.K_code = "42";
    h.Atena1 = Sj("株式会社　山田商店");
    h.Atena2 = Sj("経理部 御中");
    h.Simei = Sj("山田　太郎");
    h.Kijitu = Sj("受注後２週間");
    h.Nonyu = Sj("貴社指定場所");
    h.Siharai = Sj("月末締め翌月末払い");
    h.Yukou = Sj("発行後３０日");
    h.Biko1[0] = Sj("いつもお引き立て頂きありがとうございます。");
    h.Biko1[2] = Sj("  以上");
    h.Biko2 = Sj("振込手数料はご負担願います。");
    doc.Adjust = -1500;
    auto& l = doc.Doc.Lines;
    l[0] = Line(Sj("ボールペン（黒）"), 10, 120, 1200);
    l[1] = Line(Sj("コピー用紙　Ａ４"), 5, 450, 2250);
    l[3] = Line(Sj("配送料"), 0, 0, 800);
    // This name takes 42 bytes, 21 double-byte characters. The writer stores it whole but the
    // reader takes 40, so a read of this document does not equal the document written.
    l[4] = Line(Sj("値　引　き値　引　き値　引　き値　引　き値"), 1, -999999, -999999);
    // Largest values that fit: 4 digits of quantity, 7 of unit price and 8 of amount. The
    // half-width katakana take one byte each, unlike the other names.
    l[5] = Line(Sj("ｶﾀｶﾅ半角ﾃｽﾄ"), 9999, 9999999, 99999999);
    l[6] = Line(Sj("返品"), -999, 100, -99900);
    return doc;
}

// The filled document with lines 2 and 4 at the reduced rate.
TDocument ReducedDocument() {
    TDocument doc = FilledDocument();
    doc.Doc.Lines[1].Keigen = true;
    doc.Doc.Lines[3].Keigen = true;
    return doc;
}

// A document that no read may leave changed.
TDocument SentinelDocument() {
    TDocument doc = FilledDocument();
    // KEEP and 777 differ from the A-123 and -1500 of filled.dat, so even a partial copy out of a
    // damaged image made from that fixture shows up.
    doc.Doc.Head.Seiri = "KEEP";
    doc.Adjust = 777;
    doc.TakeSnapshot();
    return doc;
}

class DataFileTest : public ::testing::Test {
  protected:
    // A fault hook left set would make the writes of later tests fail, so it is emptied even when
    // a test stops early.
    void TearDown() override { atomicfile::SetFaultHook({}); }
    TempDir dir;
};

TEST_F(DataFileTest, WritesByteExactImages) {
    const struct {
        const char* fixture;
        TDocument doc;
    } cases[] = {{"empty.dat", EmptyDocument()},
                 {"filled.dat", FilledDocument()},
                 {"reduced.dat", ReducedDocument()}};
    for (const auto& c : cases) {
        // An empty string means success; any other result is the error text. All three rounds
        // write the same slot, so each also replaces the file of the round before.
        ASSERT_EQ(datafile::WriteDataFile(c.doc, dir.Path(), "005"), "") << c.fixture;
        EXPECT_EQ(ReadBytes(dir.File("SAVE005.DAT")), Fixture(c.fixture)) << c.fixture;
    }
}

TEST_F(DataFileTest, FileNameHasTheSlot) {
    // The name is a plain join of directory, slash and slot. An empty directory therefore gives a
    // path at the root, not one relative to the working directory.
    EXPECT_EQ(datafile::DataFileName("/data", "012"), "/data/SAVE012.DAT");
    EXPECT_EQ(datafile::DataFileName("", "100"), "/SAVE100.DAT");
}

TEST_F(DataFileTest, ReadsFilledFileWithItsRoundTripDifferences) {
    WriteBytes(dir.File("SAVE007.DAT"), Fixture("filled.dat"));
    TDocument doc = EmptyDocument();
    const auto result = datafile::ReadDataFile(doc, dir.Path(), "007");
    ASSERT_EQ(result.status, datafile::ReadStatus::Ok) << result.message;

    TDocument expected = FilledDocument();
    THeadRec& h = expected.Doc.Head;
    h.K_code = "      42";     // comes back right-aligned
    h.AdjustText = "   -1500"; // the column as text
    // The reader takes 40 of the 42 bytes of the long item name.
    expected.Doc.Lines[4].Hinmei = Sj("値　引　き値　引　き値　引　き値　引　き");
    EXPECT_EQ(doc.Doc.Head, expected.Doc.Head);
    EXPECT_EQ(doc.Doc.Lines, expected.Doc.Lines);
    EXPECT_EQ(doc.Adjust, -1500);
}

// An adjustment at the reduced rate is a mark in column 40, the blank after
// the adjustment's column: the file keeps its 2,400 bytes, and every column
// an older reader takes is as before. A file without the mark reads as an
// adjustment of no chosen rate.
TEST_F(DataFileTest, MarksAnAdjustmentAtTheReducedRateBesideItsColumn) {
    TDocument doc = FilledDocument();
    doc.AdjustKeigen = true;
    ASSERT_EQ(datafile::WriteDataFile(doc, dir.Path(), "005"), "");
    const std::string marked = ReadBytes(dir.File("SAVE005.DAT"));
    std::string expected = Fixture("filled.dat");
    // Column 40 is index 39. The blank is checked first, so the mark is known to overwrite no data
    // of the fixture.
    ASSERT_EQ(expected[39], ' ');
    expected[39] = '*';
    EXPECT_EQ(marked, expected);

    TDocument read = EmptyDocument();
    ASSERT_EQ(datafile::ReadDataFile(read, dir.Path(), "005").status, datafile::ReadStatus::Ok);
    EXPECT_TRUE(read.AdjustKeigen);
    EXPECT_EQ(read.Adjust, -1500);

    // The same document is read into again while its AdjustKeigen is still true, so the false
    // below proves that a file without the mark clears the flag rather than leaving it.
    WriteBytes(dir.File("SAVE006.DAT"), Fixture("filled.dat"));
    ASSERT_EQ(datafile::ReadDataFile(read, dir.Path(), "006").status, datafile::ReadStatus::Ok);
    EXPECT_FALSE(read.AdjustKeigen);
    EXPECT_EQ(read.Adjust, -1500);
}

TEST_F(DataFileTest, ReadsEmptyFileWithTrimmedDatesAndPaddedZeros) {
    WriteBytes(dir.File("SAVE001.DAT"), Fixture("empty.dat"));
    // Starting from a filled document makes any field the reader fails to overwrite visible as a
    // leftover.
    TDocument doc = FilledDocument();
    ASSERT_EQ(datafile::ReadDataFile(doc, dir.Path(), "001").status, datafile::ReadStatus::Ok);
    EXPECT_EQ(doc.Doc.Head.Date_yy.str(), "");
    EXPECT_EQ(doc.Doc.Head.Date_dd.str(), "");
    EXPECT_EQ(doc.Doc.Head.Zenkai.str(), "       0");
    EXPECT_EQ(doc.Doc.Head.Nyukin.str(), "       0");
    EXPECT_EQ(doc.Doc.Head.AdjustText.str(), "       0");
    EXPECT_EQ(doc.Adjust, 0);
    EXPECT_EQ(doc.Doc.Head.Atena1.str(), "");
    for (const TLineRec& line : doc.Doc.Lines)
        EXPECT_EQ(line, TLineRec{});
}

TEST_F(DataFileTest, RecordsAfterTheItemLinesAreIgnored) {
    const std::string full = Fixture("filled.dat");
    // Records are 80 bytes and the 15 item lines are records 13 to 27, so 27 * 80 = 2160 bytes are
    // the least an image may have. The 300 bytes of x added next form no valid records, which
    // shows that nothing is checked beyond record 27.
    const std::string lines27 = full.substr(0, 27 * 80);
    const std::string tailGarbage = lines27 + std::string(300, 'x');
    TDocument reference = EmptyDocument();
    ASSERT_EQ(datafile::ParseImage(full, reference).status, datafile::ReadStatus::Ok);
    for (const std::string& image : {lines27, tailGarbage}) {
        TDocument doc = EmptyDocument();
        ASSERT_EQ(datafile::ParseImage(image, doc).status, datafile::ReadStatus::Ok);
        EXPECT_EQ(doc.Doc, reference.Doc);
    }
}

// Bytes of `image` from column `column` of record `record` (both from 1).
std::string Patched(std::string image, int record, int column, const std::string& bytes) {
    // Record 13, column 64 is offset 12 * 80 + 63 = 1023. As many bytes are replaced as are put
    // in, so the image keeps its length and later records stay in their frame.
    image.replace(static_cast<std::size_t>((record - 1) * 80 + column - 1), bytes.size(), bytes);
    return image;
}

TEST_F(DataFileTest, NumberColumnsReadByTheNumberRule) {
    const std::string empty = Fixture("empty.dat");
    // Blanks and commas inside a line's number are skipped, so "  -12 00" reads as -1200, and an
    // all-blank column is 0. The adjustment, previous invoice and payment columns are stricter: a
    // blank between digits makes the image damaged there.
    const struct {
        std::string column; // the 8 bytes of Kingaku of line 1
        std::int32_t value;
    } cases[] = {{"   1,234", 1234}, {"     1 2", 12}, {"        ", 0}, {"  -12 00", -1200}};
    for (const auto& c : cases) {
        TDocument doc = EmptyDocument();
        ASSERT_EQ(datafile::ParseImage(Patched(empty, 13, 64, c.column), doc).status,
                  datafile::ReadStatus::Ok)
            << c.column;
        EXPECT_EQ(doc.Doc.Lines[0].Kingaku, c.value) << c.column;
    }
}

// A name of more than 40 bytes (the discount line takes its name from the
// settings) is cut before its 41st byte, never inside a double-byte character.
TEST_F(DataFileTest, ReducedRateMarkRoundTripsAndOldFilesReadAsStandard) {
    const struct {
        const char* fixture;
        std::array<bool, kLineCount> keigen;
    } cases[] = {{"filled.dat", {}}, {"reduced.dat", {false, true, false, true}}};
    for (const auto& c : cases) {
        TDocument doc = ReducedDocument();
        ASSERT_EQ(datafile::ParseImage(Fixture(c.fixture), doc).status, datafile::ReadStatus::Ok);
        for (int n = 0; n < kLineCount; ++n)
            EXPECT_EQ(doc.Doc.Lines[n].Keigen, c.keigen[n]) << c.fixture << " line " << n + 1;
        // The one name the reader cuts is put back whole; all else is as read.
        doc.Doc.Lines[4].Hinmei = FilledDocument().Doc.Lines[4].Hinmei;
        // Writing back what was read must restore the fixture exactly, which also proves that the
        // right-aligned customer code and amounts come out in the same bytes.
        ASSERT_EQ(datafile::WriteDataFile(doc, dir.Path(), "009"), "");
        EXPECT_EQ(ReadBytes(dir.File("SAVE009.DAT")), Fixture(c.fixture)) << c.fixture;
    }
    // Only "*" marks the reduced rate; anything else in the column is standard.
    TDocument doc;
    // Column 72 follows directly on the 8 bytes of the amount in columns 64 to 71.
    ASSERT_EQ(datafile::ParseImage(Patched(Fixture("filled.dat"), 13, 72, "x"), doc).status,
              datafile::ReadStatus::Ok);
    EXPECT_FALSE(doc.Doc.Lines[0].Keigen);
}

// 内税 is one mark in the blanks after the customer code: the image keeps its
// 2,400 bytes and every field in its place, and a file without the mark,
// as every older one, reads as 外税.
TEST_F(DataFileTest, UchizeiMarkRoundTripsAndOldFilesReadAsTaxAdded) {
    TDocument uchizei = FilledDocument();
    uchizei.Doc.Head.Uchizei = true;
    ASSERT_EQ(datafile::WriteDataFile(uchizei, dir.Path(), "011"), "");
    const std::string image = ReadBytes(dir.File("SAVE011.DAT"));
    // The whole image is compared, so the mark in column 72 of the first record has to be the one
    // byte that differs from filled.dat.
    EXPECT_EQ(image, Patched(Fixture("filled.dat"), 1, 72, "*"));

    TDocument read = EmptyDocument();
    ASSERT_EQ(datafile::ParseImage(image, read).status, datafile::ReadStatus::Ok);
    EXPECT_TRUE(read.Doc.Head.Uchizei);
    TDocument plain = EmptyDocument(); // all else as the same file without the mark
    ASSERT_EQ(datafile::ParseImage(Fixture("filled.dat"), plain).status, datafile::ReadStatus::Ok);
    plain.Doc.Head.Uchizei = true;
    EXPECT_EQ(read.Doc, plain.Doc);

    for (const std::string& old : {Fixture("filled.dat"), Patched(image, 1, 72, "x")}) {
        // Starting with the flag set shows that both a blank and a foreign character in the column
        // switch it off.
        TDocument doc = uchizei; // a 内税 document shown before
        ASSERT_EQ(datafile::ParseImage(old, doc).status, datafile::ReadStatus::Ok);
        EXPECT_FALSE(doc.Doc.Head.Uchizei);
    }
}

TEST_F(DataFileTest, LongItemNameIsCutOnCharacterBoundaries) {
    // The limit is 40 bytes. In the first case the last character lies on bytes 40 and 41, so it
    // is dropped whole and 39 bytes remain. In the second, 20 characters end exactly at byte 40
    // and only the "a" goes. In the third, 36 bytes of name and 3 blanks come before the split
    // character; once it is dropped, the trailing blanks are trimmed too.
    const struct {
        std::string name; // written in columns 4-49
        std::string read;
    } cases[] = {
        {"a" + Sj("値引き値引き値引き値引き値引き値引き値引"),
         "a" + Sj("値引き値引き値引き値引き値引き値引き値")},
        {Sj("値引き値引き値引き値引き値引き値引き値引") + "a",
         Sj("値引き値引き値引き値引き値引き値引き値引")},
        {Sj("ｶﾀｶﾅ値引き値引き値引き値引き値引き値") + "   " + Sj("引"),
         Sj("ｶﾀｶﾅ値引き値引き値引き値引き値引き値")},
    };
    for (const auto& c : cases) {
        // Padding to 46 bytes fills columns 4 to 49 completely, so nothing of the fixture's own
        // record shows behind a shorter name.
        const std::string column = c.name + std::string(46 - c.name.size(), ' ');
        TDocument doc = EmptyDocument();
        ASSERT_EQ(datafile::ParseImage(Patched(Fixture("empty.dat"), 13, 4, column), doc).status,
                  datafile::ReadStatus::Ok);
        EXPECT_EQ(doc.Doc.Lines[0].Hinmei.str(), c.read) << c.name.size();
    }
}

TEST_F(DataFileTest, BlankAmountColumnsReadAsZeroTextAndKeepAdjust) {
    // The three 8-byte amounts of the first record start at columns 32, 42 and 52: adjustment,
    // previous invoice and payment.
    std::string image = Patched(Fixture("filled.dat"), 1, 32, std::string(8, ' '));
    image = Patched(image, 1, 42, std::string(8, ' '));
    image = Patched(image, 1, 52, std::string(8, ' '));
    TDocument doc = EmptyDocument();
    doc.Adjust = 345;
    ASSERT_EQ(datafile::ParseImage(image, doc).status, datafile::ReadStatus::Ok);
    // A blank adjustment column is no zero: the number the document had before stays and only its
    // text becomes empty, whereas the other two amounts turn into a padded 0. An adjustment
    // written as 0 does set the number to 0.
    EXPECT_EQ(doc.Adjust, 345);
    EXPECT_EQ(doc.Doc.Head.AdjustText.str(), "");
    EXPECT_EQ(doc.Doc.Head.Zenkai.str(), "       0");
    EXPECT_EQ(doc.Doc.Head.Nyukin.str(), "       0");
}

TEST_F(DataFileTest, DamagedImagesLeaveTheDocumentUntouched) {
    const std::string good = Fixture("filled.dat");
    std::string shifted = good;
    // Offset 1020 is column 61 of record 13, inside the unit price. One byte more there moves
    // everything behind it one place to the right, so the following records no longer start at
    // multiples of 80.
    shifted.insert(13 * 80 - 20, "9"); // a number wider than its column in line 1
    // The number cases break the rule that a minus comes first and is followed by digits, or put a
    // blank inside one of the stricter amounts of the first record. The last case replaces the two
    // bytes that end record 20.
    const struct {
        const char* what;
        std::string image;
    } cases[] = {
        {"no bytes", ""},
        {"26 records", good.substr(0, 26 * 80)},
        {"one byte short of 27 records", good.substr(0, 27 * 80 - 1)},
        {"a record out of its frame", shifted},
        {"quantity 1-2", Patched(good, 13, 51, " 1-2")},
        {"unit price with a lone minus", Patched(good, 14, 56, "      -")},
        {"adjustment no integer", Patched(good, 1, 32, "  12 345")},
        {"previous invoice no integer", Patched(good, 1, 42, "   5-000")},
        {"payment no integer", Patched(good, 1, 52, "  --    ")},
        {"line feeds only", Patched(good, 20, 79, "\n\n")},
    };
    for (const auto& c : cases) {
        // A fresh sentinel for each case, so a change made by one image cannot hide behind the
        // next.
        TDocument doc = SentinelDocument();
        const TDocument before = doc;
        const auto result = datafile::ParseImage(c.image, doc);
        EXPECT_EQ(result.status, datafile::ReadStatus::Damaged) << c.what;
        EXPECT_FALSE(result.message.empty()) << c.what;
        EXPECT_EQ(doc.Doc, before.Doc) << c.what;
        // The saved copy is compared as well: a refused image may not alter what the document is
        // later held against to find unsaved changes.
        EXPECT_EQ(doc.SavedDoc, before.SavedDoc) << c.what;
        EXPECT_EQ(doc.Adjust, before.Adjust) << c.what;
    }
}

TEST_F(DataFileTest, MissingDamagedAndUnreadableFilesAreReported) {
    // 1000 bytes are 12 and a half records, which end before the first item line is complete.
    WriteBytes(dir.File("SAVE002.DAT"), Fixture("filled.dat").substr(0, 1000));
    // A directory under the file's name exists but cannot be read as a file, so it has to be
    // reported as unreadable, not as missing.
    std::filesystem::create_directory(dir.File("SAVE003.DAT"));
    const struct {
        const char* slot;
        datafile::ReadStatus status;
        std::string message;
    } cases[] = {
        {"001", datafile::ReadStatus::Missing, Sj("指定されたデータファイルが存在しません。")},
        {"002", datafile::ReadStatus::Damaged,
         Sj("データファイル ") + dir.File("SAVE002.DAT") +
             Sj(" が壊れているため、読み込めません。")},
        {"003", datafile::ReadStatus::Unreadable,
         Sj("データファイル ") + dir.File("SAVE003.DAT") + Sj(" を読み込めません。")},
    };
    for (const auto& c : cases) {
        TDocument doc = SentinelDocument();
        const TDocument before = doc;
        const auto result = datafile::ReadDataFile(doc, dir.Path(), c.slot);
        EXPECT_EQ(result.status, c.status) << c.slot;
        EXPECT_EQ(result.message, c.message) << c.slot;
        EXPECT_EQ(doc.Doc, before.Doc) << c.slot;
        EXPECT_EQ(doc.Adjust, before.Adjust) << c.slot;
    }
}

TEST_F(DataFileTest, NumbersWiderThanTheirColumnsAreNotSaved) {
    const struct {
        const char* what;
        void (*change)(TDocument&);
        const char* message;
    } cases[] = {
        {"quantity", [](TDocument& d) { d.Doc.Lines[2].Suryo = 10000; },
         "3行目の数量が欄の桁数を超えているため、保存できません。"},
        {"negative quantity", [](TDocument& d) { d.Doc.Lines[0].Suryo = -1000; },
         "1行目の数量が欄の桁数を超えているため、保存できません。"},
        {"unit price", [](TDocument& d) { d.Doc.Lines[14].Tanka = 10000000; },
         "15行目の単価が欄の桁数を超えているため、保存できません。"},
        {"amount", [](TDocument& d) { d.Doc.Lines[8].Kingaku = -10000000; },
         "9行目の金額が欄の桁数を超えているため、保存できません。"},
        {"adjustment", [](TDocument& d) { d.Adjust = 100000000; },
         "調整額が欄の桁数を超えているため、保存できません。"},
    };
    const std::string old = Fixture("empty.dat");
    for (const auto& c : cases) {
        WriteBytes(dir.File("SAVE004.DAT"), old);
        TDocument doc = FilledDocument();
        c.change(doc);
        const std::string error = datafile::WriteDataFile(doc, dir.Path(), "004");
        EXPECT_NE(error.find(Sj(c.message)), std::string::npos) << c.what;
        EXPECT_NE(error.find(dir.File("SAVE004.DAT")), std::string::npos) << c.what;
        // The widths have to be checked before the old file is replaced; a number cut to its
        // column would otherwise be saved as a different amount.
        EXPECT_EQ(ReadBytes(dir.File("SAVE004.DAT")), old) << c.what;
    }
}

TEST_F(DataFileTest, FailedWriteNamesTheFileAndKeepsTheOldOne) {
    const std::string old = Fixture("empty.dat");
    // These are the steps at which the atomic write can be made to fail. The old file must survive
    // each of them, even the rename, by which time the new content has been written elsewhere.
    for (const char* failing : {"open", "write", "fsync", "rename"}) {
        WriteBytes(dir.File("SAVE009.DAT"), old);
        // Returning 0 lets a step go ahead and an errno makes it fail, so exactly the named step
        // breaks in each round.
        atomicfile::SetFaultHook(
            [failing](const char* step) { return std::strcmp(step, failing) == 0 ? ENOSPC : 0; });
        const std::string error = datafile::WriteDataFile(FilledDocument(), dir.Path(), "009");
        atomicfile::SetFaultHook({});
        EXPECT_NE(error.find(Sj("データファイル ") + dir.File("SAVE009.DAT")), std::string::npos)
            << failing;
        EXPECT_EQ(ReadBytes(dir.File("SAVE009.DAT")), old) << failing;
        // Only SAVE009.DAT may be in the directory, so the temporary file has to be removed on
        // each failing path.
        const auto entries = std::distance(std::filesystem::directory_iterator(dir.Path()),
                                           std::filesystem::directory_iterator());
        EXPECT_EQ(entries, 1) << failing << ": a temporary file is left";
    }
}

TEST_F(DataFileTest, SlotThatIsNoSlotNumberIsNeverWritten) {
    // A slot is three digits from 001 to 100: blanks, zero, 101 and a number without its leading
    // zeros are all refused. DataFileName makes no such check, so the writer has to.
    for (const char* slot : {"   ", "000", "101", "5"}) {
        const std::string error = datafile::WriteDataFile(FilledDocument(), dir.Path(), slot);
        EXPECT_NE(error.find(Sj("番号が正しくありません")), std::string::npos) << slot;
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

TEST_F(DataFileTest, WriteIntoMissingDirectoryFails) {
    // The writer does not create the directory; it returns an error text, which the caller has to
    // look at, since nothing is thrown.
    const std::string error = datafile::WriteDataFile(FilledDocument(), dir.File("gone"), "001");
    EXPECT_FALSE(error.empty());
}

} // namespace

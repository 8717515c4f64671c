// The printer set-up as stored per print family, and the dialog's texts and
// default papers by print kind and form type.
#include "core/print/PrnSetting.h"

#include "SampleDocument.h"
#include "TestFiles.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/IniFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// SetUp settles the path and creates no file, so a settings file exists only once a test writes
// one; PrintChoicesAsTheyStandAreNotWritten relies on that. The folder is new for each test, since
// googletest makes a fixture object per test.
class IniFileTest : public testing::Test {
  protected:
    // A folder of its own: test programs of other builds run at the same time.
    void SetUp() override { m_path = m_dir.File("Kestrin.INI"); }

    void WriteFile(const std::string& bytes) const {
        std::ofstream(m_path, std::ios::binary) << bytes;
    }
    // Read in binary so that CR LF comes back unchanged. A file that cannot be opened gives an
    // empty string.
    std::string ReadFile() const {
        std::ifstream in(m_path, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }
    // The file's non-empty lines.
    std::vector<std::string> Lines() const {
        std::vector<std::string> lines;
        std::istringstream in(ReadFile());
        for (std::string line; std::getline(in, line);) {
            // getline cuts at LF and leaves the CR of a CR LF ending on the line. It goes before
            // the test for emptiness, so a line of CR alone is dropped too.
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (!line.empty())
                lines.push_back(line);
        }
        return lines;
    }

    TempDir m_dir;
    std::string m_path;
};

// The other fields keep their defaults. Cases below pass 9, which is no form type, in the field
// that the kind must not look at.
TOptionRec OptionsWith(int meisai, int goukei) {
    TOptionRec options;
    options.Meisai = meisai;
    options.Goukei = goukei;
    return options;
}

} // namespace

TEST_F(IniFileTest, WritesTheSevenKeysInOrderIntoTheFamilySection) {
    TPrnSetting setting{"Canon LBP", "13", "0", "0", "1", "7", "-3"};
    {
        TIniFile ini(m_path);
        // Goukei is written first, so [Print2] stands before [Print1] in the expected lines: a new
        // section goes behind those already there.
        WritePrnSetting(ini, PrintKind::Goukei, setting);
        setting.PaperSize = "9";
        WritePrnSetting(ini, PrintKind::Nouhin, setting);
    }
    const std::vector<std::string> expected = {
        "[Print2]",      "DeviceName=Canon LBP", "PaperSize=13",    "PaperWidth=0",
        "PaperLength=0", "Orientation=1",        "DefaultSource=7", "PrintQuality=-3",
        "[Print1]",      "DeviceName=Canon LBP", "PaperSize=9",     "PaperWidth=0",
        "PaperLength=0", "Orientation=1",        "DefaultSource=7", "PrintQuality=-3"};
    EXPECT_EQ(Lines(), expected);
}

// The last PDF folder of each family, its name in code page 932 in the file;
// one that code page 932 cannot name is stored empty, as none.
TEST_F(IniFileTest, PdfFolderIsKeptPerFamily) {
    {
        TIniFile ini(m_path);
        WritePdfFolder(ini, PrintKind::Mitsumori, "/home/a/請求書");
        WritePdfFolder(ini, PrintKind::Goukei, "/home/a/合計");
    }
    EXPECT_EQ(Lines(), (std::vector<std::string>{"[Print1]", Sj("PdfDir=/home/a/請求書"),
                                                 "[Print2]", Sj("PdfDir=/home/a/合計")}));
    TIniFile ini(m_path);
    // Written for Mitsumori and read for Seikyu: the two kinds share [Print1], while Goukei uses
    // [Print2].
    EXPECT_EQ(ReadPdfFolder(ini, PrintKind::Seikyu), "/home/a/請求書");
    EXPECT_EQ(ReadPdfFolder(ini, PrintKind::Goukei), "/home/a/合計");
    // C3 BC is ü in UTF-8, which code page 932 lacks. Nouhin shares [Print1] as well, so the empty
    // value replaces the folder written for Mitsumori.
    WritePdfFolder(ini, PrintKind::Nouhin, "/home/m\xC3\xBCller");
    EXPECT_EQ(ReadPdfFolder(ini, PrintKind::Mitsumori), "");
    EXPECT_EQ(ReadPdfFolder(ini, PrintKind::Goukei), "/home/a/合計");
}

// The tax choice and company set of each family's last print; a key missing
// or of another value opens on 税込み and the first set.
TEST_F(IniFileTest, PrintChoicesAreKeptPerFamily) {
    WriteFile("[Print1]\r\nTaxIncluded=0\r\nCompany=2\r\n"
              "[Print2]\r\nTaxIncluded=yes\r\nCompany=3\r\n");
    TIniFile ini(m_path);
    // The company is counted from one in the file and from zero in memory: Company=2 reads as 1,
    // and kFirstCompany is written below as Company=1.
    EXPECT_EQ(ReadPrintChoices(ini, PrintKind::Nouhin), (TStoredChoices{0, 1}));
    EXPECT_EQ(ReadPrintChoices(ini, PrintKind::Goukei),
              (TStoredChoices{kTaxIncluded, kFirstCompany}));

    WritePrintChoices(ini, PrintKind::Goukei, {0, kFirstCompany});
    EXPECT_EQ(ReadPrintChoices(ini, PrintKind::Goukei), (TStoredChoices{0, kFirstCompany}));
    EXPECT_EQ(ReadPrintChoices(ini, PrintKind::Seikyu), (TStoredChoices{0, 1}));
    EXPECT_EQ(Lines(), (std::vector<std::string>{"[Print1]", "TaxIncluded=0", "Company=2",
                                                 "[Print2]", "TaxIncluded=0", "Company=1"}));
}

// The opening choice, or the stored one, is not written again.
TEST_F(IniFileTest, PrintChoicesAsTheyStandAreNotWritten) {
    {
        TIniFile ini(m_path);
        WritePrintChoices(ini, PrintKind::Seikyu, {kTaxIncluded, kFirstCompany});
    }
    // The choice equals the one a missing file opens on, so not even the file is created.
    EXPECT_FALSE(std::ifstream(m_path).good());
    WriteFile("[Print2]\r\nCompany=2\r\n");
    TIniFile ini(m_path);
    // TaxIncluded is missing and reads as kTaxIncluded, Company=2 reads as 1: the pair is what the
    // file already means, so the missing key is not added.
    WritePrintChoices(ini, PrintKind::Goukei, {kTaxIncluded, 1});
    EXPECT_EQ(ReadFile(), "[Print2]\r\nCompany=2\r\n");
}

TEST_F(IniFileTest, ReadsDefaultsWhenTheSectionIsMissing) {
    WriteFile("[Print2]\r\nDeviceName=PDF\r\nPaperSize=256\r\n");
    const TIniFile ini(m_path);
    // A missing number reads as "0" and a missing device name as an empty text. The section of the
    // other family is no fallback.
    EXPECT_EQ(ReadPrnSetting(ini, PrintKind::Mitsumori),
              (TPrnSetting{"", "0", "0", "0", "0", "0", "0"}));
    EXPECT_EQ(ReadPrnSetting(ini, PrintKind::Goukei),
              (TPrnSetting{"PDF", "256", "0", "0", "0", "0", "0"}));
}

// The device name is cut to 128 bytes and the numbers to four characters, the sign included:
// "12345" becomes "1234" and "-1200" becomes "-120".
TEST_F(IniFileTest, CutsEachValueToItsWidth) {
    const std::string longName(130, 'N');
    WriteFile("[Print1]\r\nDeviceName=" + longName +
              "\r\nPaperSize=12345\r\nPrintQuality=-1200\r\n");
    const TPrnSetting setting = ReadPrnSetting(TIniFile(m_path), PrintKind::Seikyu);
    EXPECT_EQ(setting.DeviceName, std::string(128, 'N'));
    EXPECT_EQ(setting.PaperSize, "1234");
    EXPECT_EQ(setting.PrintQuality, "-120");
}

TEST(PrnSetting, AppliedOnADeviceModeWithItsNumbersAndMonochrome) {
    TDevMode mode;
    mode.dmColor = kColour;
    // The five Japanese characters take two bytes each in code page 932, so their 10 bytes and 21
    // of the 40 x make up the 31 bytes kept of the name.
    ApplyPrnSetting(
        {Sj("プリンター") + std::string(40, 'x'), "256", "2290", "2100", "2", "15", "-4"}, mode);
    EXPECT_EQ(mode.dmDeviceName, Sj("プリンター") + std::string(21, 'x'));
    EXPECT_EQ(mode.dmPaperSize, 256);
    EXPECT_EQ(mode.dmPaperWidth, 2290);
    EXPECT_EQ(mode.dmPaperLength, 2100);
    EXPECT_EQ(mode.dmOrientation, 2);
    EXPECT_EQ(mode.dmDefaultSource, 15);
    EXPECT_EQ(mode.dmPrintQuality, -4);
    EXPECT_EQ(mode.dmColor, kMonochrome);
}

TEST(PrnSetting, ANumberThatIsNoIntegerRaisesTheConversionErrorAndChangesNothing) {
    TDevMode mode;
    const TDevMode before = mode;
    // The bad text is the orientation, behind a valid paper size "9". The mode must come out
    // equal, so no field may be set for good until the numbers are converted.
    EXPECT_THROW(ApplyPrnSetting({"X", "9", "0", "0", "1-2", "7", "0"}, mode), EConvertError);
    EXPECT_EQ(mode, before);
}

TEST(PrnSetting, ReadFromADeviceModeAsSignedDecimals) {
    // The mode has length before width, the set-up width before length, so 2570, 1820 here turns
    // into "1820", "2570" in the expected texts.
    const TDevMode mode{"PDF", 1, 13, 2570, 1820, 7, -3, 1};
    EXPECT_EQ(PrnSettingOf(mode), (TPrnSetting{"PDF", "13", "1820", "2570", "1", "7", "-3"}));
}

TEST(PrnSetting, TheFirstPrinterWhoseNameBeginsWithTheStoredOneIsChosen) {
    const std::vector<std::string> printers = {"Canon LBP3000", "XPS Writer", "X", "PDF"};
    struct Case {
        std::string stored;
        int expected;
    };
    // "X" gives 1 and not 2, because XPS Writer comes earlier and begins with X: an exact name has
    // no precedence. The stored name has to be the prefix, so "XPS Writer 2" finds none, and case
    // counts, so "canon" gives -1.
    for (const Case& c : {Case{"X", 1}, Case{"XPS Writer", 1}, Case{"Canon", 0}, Case{"PDF", 3},
                          Case{"XPS Writer 2", -1}, Case{"canon", -1}}) {
        EXPECT_EQ(MatchPrinter(printers, c.stored), c.expected) << c.stored;
    }
}

TEST(PrnSetting, FormTypeTextsByKindAndSetting) {
    struct Case {
        int kind;
        int meisai;
        int goukei;
        std::optional<std::string> text;
    };
    // Kinds 1 to 3 choose by meisai, 0 to 3, and kind 4 by goukei, 0 to 4. One step outside either
    // range gives no text.
    const Case cases[] = {
        {1, 0, 9, Sj("調整欄無：B5 (182mm×257mm)")},
        {2, 1, 9, Sj("調整欄無：A4 (210mm×297mm)")},
        {3, 2, 9, Sj("調整欄有：B5 (182mm×257mm)")},
        {1, 3, 9, Sj("調整欄有：A4 (210mm×297mm)")},
        {1, 4, 0, std::nullopt},
        {3, -1, 0, std::nullopt},
        {4, 9, 0, Sj("ｵﾘｼﾞﾅﾙ Ａ４縦 (210mm×297mm)")},
        {4, 9, 1, Sj("HISAGO GB942  (229mm×229mm)")},
        {4, 9, 2, Sj("HISAGO GB1147 (210mm×297mm)")},
        {4, 9, 3, Sj("HISAGO GB1188 (210mm×297mm)")},
        {4, 0, 4, Sj("HISAGO GB1189 (210mm×297mm)")},
        {4, 0, 5, std::nullopt},
        {4, 0, -1, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormTypeText(KindOfTag(c.kind), OptionsWith(c.meisai, c.goukei)), c.text)
            << c.kind << " " << c.meisai << " " << c.goukei;
    }
}

TEST(PrnSetting, StatusTextNamesTheKind) {
    EXPECT_EQ(PrintStatusText(PrintKind::Mitsumori), Sj("見積明細書をプリンターに印字します。"));
    EXPECT_EQ(PrintStatusText(PrintKind::Nouhin), Sj("納品明細書をプリンターに印字します。"));
    EXPECT_EQ(PrintStatusText(PrintKind::Seikyu), Sj("請求明細書をプリンターに印字します。"));
    EXPECT_EQ(PrintStatusText(PrintKind::Goukei), Sj("合計請求書をプリンターに印字します。"));
}

TEST(PrnSetting, DefaultPaperByKindAndFormType) {
    struct Case {
        int kind;
        int meisai;
        int goukei;
        int paper;
    };
    // The codes follow the paper of the form: 13 for B5 (meisai 0 and 2), 9 for A4, and 256 for
    // the 229mm square form of goukei 1.
    for (const Case& c :
         {Case{1, 0, 1, 13}, Case{2, 2, 1, 13}, Case{3, 1, 1, 9}, Case{1, 3, 1, 9},
          Case{4, 0, 1, 256}, Case{4, 0, 0, 9}, Case{4, 0, 2, 9}, Case{4, 0, 4, 9}}) {
        EXPECT_EQ(DefaultPaperCode(KindOfTag(c.kind), OptionsWith(c.meisai, c.goukei)), c.paper)
            << c.kind << " " << c.meisai << " " << c.goukei;
    }
}

// The paper of each form type matches the size its description gives.
TEST(PrnSetting, FormPaperFollowsTheFormTypeText) {
    for (const PrintKind kind : {PrintKind::Mitsumori, PrintKind::Goukei}) {
        // -1 to 5 passes both ends of either list: Mitsumori has forms 0 to 3, Goukei 0 to 4.
        for (int type = -1; type <= 5; ++type) {
            const TOptionRec options = OptionsWith(type, type);
            const std::optional<std::string> text = FormTypeText(kind, options);
            const std::optional<TFormPaper> paper = FormPaper(kind, options);
            // ASSERT ends the test on a mismatch, since *text is read below on the strength of
            // paper having a value.
            ASSERT_EQ(paper.has_value(), text.has_value()) << PrintKindTag(kind) << " " << type;
            if (!paper)
                continue;
            // Sizes are in tenths of a millimetre: 1820 by 2570 gives "182mm×257mm)", which has to
            // occur in the B5 text.
            const std::string size = std::to_string(paper->Size.Width / 10) + Sj("mm×") +
                                     std::to_string(paper->Size.Length / 10) + "mm)";
            EXPECT_NE(text->find(size), std::string::npos) << *text;
            EXPECT_EQ(paper->Code, DefaultPaperCode(kind, options));
        }
    }
}

TEST(PrnSetting, PaperHoldsAFormNoLargerInEitherDirection) {
    const TPaperSize a4{2100, 2970};
    const TPaperSize b5{1820, 2570};
    const TPaperSize gb942{2290, 2290};
    const TPaperSize a3{2970, 4200};
    struct Case {
        TPaperSize paper;
        int orientation;
        TPaperSize form;
        bool holds;
    };
    // Landscape swaps the sides of the paper and not those of the form. A4 turned is 2970 by 2100,
    // too short for an A4 form of length 2970; A3 turned is 4200 by 2970 and just holds it, as
    // equal sides fit.
    for (const Case& c : {Case{b5, kPortrait, a4, false}, Case{a4, kPortrait, b5, true},
                          Case{a4, kPortrait, a4, true}, Case{a4, kLandscape, a4, false},
                          Case{a3, kLandscape, a4, true}, Case{a4, kPortrait, gb942, false},
                          Case{gb942, kPortrait, a4, false}, Case{gb942, kPortrait, b5, false},
                          Case{a3, kPortrait, gb942, true}}) {
        EXPECT_EQ(PaperHolds(c.paper, c.orientation, c.form), c.holds)
            << c.paper.Width << "x" << c.paper.Length << " " << c.orientation << " for "
            << c.form.Width << "x" << c.form.Length;
    }
}

TEST(PrnSetting, UserPaperTakesItsSizeFromTheFormTypeText) {
    TDevMode mode{"PDF", 2, 9, 0, 0, 7, 600, 2};
    // For code 256 the size is read from the text: 229mm becomes 2290 tenths on both sides. The
    // stored 0 by 0 is overwritten.
    SetPaper(mode, 256, 1, Sj("HISAGO GB942  (229mm×229mm)"));
    EXPECT_EQ(mode, (TDevMode{"PDF", 1, 256, 2290, 2290, 7, 600, 1}));
}

TEST(PrnSetting, StandardPaperKeepsTheStoredSize) {
    TDevMode mode{"PDF", 2, 256, 2290, 2290, 7, 600, 2};
    // With code 13 the text is not used for the size: 2290 by 2290 stays although the text says
    // 182mm×257mm. Paper code, orientation and colour change.
    SetPaper(mode, 13, 1, Sj("調整欄無：B5 (182mm×257mm)"));
    EXPECT_EQ(mode, (TDevMode{"PDF", 1, 13, 2290, 2290, 7, 600, 1}));
}

// Document properties added to a finished PDF as an incremental update.
#include "core/print/PdfInfo.h"

#include "SampleDocument.h"

#include "core/doc/Document.h"
#include "core/platform/Cp932.h"
#include "core/settings/OptionRec.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The end of a PDF as the printer writes it: one object, its table, the trailer.
const std::string kPdf = "%PDF-1.4\n"
                         "1 0 obj\n<< /Type /Catalog >>\nendobj\n"
                         "xref\n0 2\n0000000000 65535 f \n0000000009 00000 n \n"
                         "trailer\n<<\n/Size 2\n/Info 1 0 R\n/Root 1 0 R\n>>\n"
                         "startxref\n45\n%%EOF\n";

// The key has to occur in the text, since npos plus its length would wrap to a small offset. The
// last match counts because the update repeats keys of the original, and stoul stops at the first
// character that is no digit.
std::size_t NumberAfterLast(const std::string& text, const std::string& key) {
    return std::stoul(text.substr(text.rfind(key) + key.size()));
}

TEST(PdfInfo, UpdateAddsAnInformationObjectItsTableAndATrailerPointingBack) {
    const TPdfInfo info{"見積明細書 A-1024", "有限会社ケストリン", "Kestrin"};
    const auto update = PdfInfoUpdate(kPdf, info);
    ASSERT_TRUE(update);
    // Offsets in a PDF count from the first byte of the file, so the update is checked behind the
    // original bytes.
    const std::string pdf = kPdf + *update;
    // The new object is number 2, where its table entry says it starts.
    const std::size_t entry = pdf.rfind("xref\n2 1\n");
    ASSERT_NE(entry, std::string::npos);
    // The searched header is 9 bytes long, so the ten-digit offset starts at entry + 9.
    const std::size_t offset = std::stoul(pdf.substr(entry + 9, 10));
    EXPECT_EQ(pdf.compare(offset, 8, "2 0 obj\n"), 0);
    EXPECT_EQ(pdf.substr(entry + 9, 20).size(), 20u);
    EXPECT_EQ(NumberAfterLast(pdf, "startxref\n"), entry);
    // Size grows from 2 to 3 for the added object, Root is carried over, Info moves from object 1
    // to 2, and Prev repeats the old startxref value, 45.
    EXPECT_NE(update->find("/Size 3\n/Root 1 0 R\n/Info 2 0 R\n/Prev 45\n"), std::string::npos);
    // UTF-16 with its byte-order mark: 見 is U+898B, 会 U+4F1A, ケ U+30B1.
    EXPECT_NE(update->find("/Title <FEFF898B"), std::string::npos);
    EXPECT_NE(update->find("/Author <FEFF670996504F1A793E30B1"), std::string::npos);
    EXPECT_NE(update->find("/Creator <FEFF004B00650073007400720069006E>"), std::string::npos);
    EXPECT_TRUE(pdf.ends_with("%%EOF\n"));
}

TEST(PdfInfo, CharactersBeyondTheBasicPlaneTakeTwoUnits) {
    const auto update = PdfInfoUpdate(kPdf, {"\U00020BB7", "", ""});
    ASSERT_TRUE(update);
    // U+20BB7 less 0x10000 is 0x10BB7: its upper bits 0x42 give D842, its lower ten bits 0x3B7
    // give DFB7.
    EXPECT_NE(update->find("/Title <FEFFD842DFB7>"), std::string::npos);
}

TEST(PdfInfo, APdfWithoutAReadableTrailerGetsNoUpdate) {
    EXPECT_FALSE(PdfInfoUpdate("", {}));
    EXPECT_FALSE(PdfInfoUpdate("%PDF-1.4\nstartxref\n45\n%%EOF\n", {}));
    // This trailer has a Size but no Root, which the new trailer would have to repeat.
    EXPECT_FALSE(PdfInfoUpdate("trailer\n<<\n/Size 2\n>>\nstartxref\n45\n%%EOF\n", {}));
}

struct InfoCase {
    int prnKind;
    int companyChoice;
    const char* seiri;
    const char* title;
    const char* author;
};

// Blanks around the number and after the company name are dropped, and an empty number leaves the
// title without a trailing blank. CompanyChoice 0 takes Company1, 1 takes Company2.
TEST(PdfInfo, PropertiesNameTheKindTheNumberAndTheCompanyPrinted) {
    TOptionRec options;
    options.Company1.Meisyo = Sj("有限会社ケストリン  ");
    options.Company2.Meisyo = Sj("株式会社ケストリン大阪");
    const InfoCase cases[] = {
        {1, 0, " A-1024 ", "見積明細書 A-1024", "有限会社ケストリン"},
        {2, 1, "", "納品明細書", "株式会社ケストリン大阪"},
        {3, 0, "No.5", "請求明細書 No.5", "有限会社ケストリン"},
        {4, 1, "B-7", "合計請求書 B-7", "株式会社ケストリン大阪"},
    };
    for (const InfoCase& c : cases) {
        TDocument document;
        document.Doc.Head.Seiri = Sj(c.seiri);
        TPrintJob job;
        job.Document = &document;
        job.Options = &options;
        job.PrnKind = KindOfTag(c.prnKind);
        job.CompanyChoice = c.companyChoice;
        const TPdfInfo info = PdfInfoOf(job);
        EXPECT_EQ(info.Title, c.title);
        EXPECT_EQ(info.Author, c.author);
        EXPECT_EQ(info.Creator, "Kestrin");
    }
}

} // namespace

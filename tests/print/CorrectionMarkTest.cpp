// A correction prints "訂正版" with the original's number and date, small,
// on every form its kind prints on; a print that corrects nothing has no
// such line.
#include "DrawQuery.h"
#include "SampleDocument.h"

#include "core/platform/Cp932.h"
#include "core/print/Correction.h"
#include "core/print/IssueRecord.h"

#include <gtest/gtest.h>

namespace {

// The literals are UTF-8 while the sheet's texts are CP932, so CorrectionLine has to convert: the
// test compares its result with an Sj text. Of the five values only the number and date reach the
// printed line; the hash and the reason are checked in the issue record.
const TCorrectionOf kCorrection{std::string(64, 'a'), "A-1", "令和8年4月1日", "請求明細書",
                                "単価の誤り"};

struct FormCase {
    const char* name;
    // The kind decides which option below picks the form: the cases vary meisai for the kinds 2
    // and 3 and goukei for 4, and leave the other at 0.
    int kind; // the print menu's tag
    int meisai;
    int goukei;
};

void PrintTo(const FormCase& c, std::ostream* out) {
    *out << c.name;
}

class CorrectionMark : public testing::TestWithParam<FormCase> {
  protected:
    // Each call builds a new job from the same sample, so two drawings can differ by the
    // correction alone.
    DrawList Draw(bool correction) const {
        TestJob t(GetParam().kind);
        t.document = SampleDocument(3);
        t.options.Gengo = Sj("令和");
        t.options.Meisai = GetParam().meisai;
        t.options.Goukei = GetParam().goukei;
        if (correction)
            t.job.Correction = kCorrection;
        return t.Draw();
    }
};

TEST_P(CorrectionMark, IsPrintedSmallOnACorrectionOnly) {
    const std::string line = CorrectionLine(kCorrection);
    EXPECT_EQ(line, Sj("訂正版（元の書類 No.A-1 令和8年4月1日）"));
    const std::vector<TextOp> marks = TextsEqual(Draw(true), line);
    ASSERT_FALSE(marks.empty());
    for (const TextOp& mark : marks)
        EXPECT_LE(mark.font.pointSize, 9);
    EXPECT_FALSE(HasText(Draw(false), line));
    // Nothing else moves for it.
    std::vector<TextOp> others = TextsOf(Draw(true));
    // What remains is compared op by op, in order and with place and font. Rules are not covered,
    // as TextsOf gives texts only.
    std::erase_if(others, [&](const TextOp& op) { return op.text == line; });
    EXPECT_EQ(others, TextsOf(Draw(false)));
}

TEST(CorrectionMarkPlace, IsAboveTheDetailSlipsTitle) {
    TestJob t(3);
    t.document = SampleDocument(3);
    t.job.Correction = kCorrection;
    const DrawList list = t.Draw();
    const std::vector<TextOp> marks = TextsEqual(list, CorrectionLine(kCorrection));
    const std::vector<TextOp> titles = TextsEqual(list, Sj(" 請 求 明 細 書 "));
    ASSERT_EQ(marks.size(), 1u);
    ASSERT_EQ(titles.size(), 1u);
    // The mark starts at the title's left edge; y grows down the page, so the smaller y is the
    // higher text.
    EXPECT_EQ(marks[0].x, titles[0].x);
    EXPECT_LT(marks[0].y, titles[0].y);
}

TEST(CorrectionRecord, NamesTheRecordCorrectedAndTheReason) {
    TestJob t(3);
    t.document = SampleDocument(3);
    const TIssueRow plain = IssueRowOf(t.job, "001", 0);
    EXPECT_EQ(plain.Corrects, "");
    EXPECT_EQ(plain.CorrectionReason, "");
    t.job.Correction = kCorrection;
    TIssueRow corrected = IssueRowOf(t.job, "001", 0);
    EXPECT_EQ(corrected.Corrects, kCorrection.RecordHash);
    EXPECT_EQ(corrected.CorrectionReason, "単価の誤り");
    // With these two fields emptied again the row must equal the plain one, which shows that a
    // correction changes no other field of the record.
    corrected.Corrects = corrected.CorrectionReason = "";
    EXPECT_EQ(corrected, plain);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, CorrectionMark,
    testing::Values(FormCase{"estimate", 1, 0, 0}, FormCase{"delivery_slip", 2, 1, 0},
                    FormCase{"invoice_b5", 3, 0, 0}, FormCase{"invoice_a4", 3, 2, 0},
                    FormCase{"invoice_form_3", 3, 3, 0}, FormCase{"credit_note", 5, 0, 0},
                    FormCase{"total_invoice_a4", 4, 0, 0}, FormCase{"total_invoice_gb942", 4, 0, 1},
                    FormCase{"total_invoice_gb1147", 4, 0, 2},
                    FormCase{"total_invoice_gb1188", 4, 0, 3},
                    FormCase{"total_invoice_gb1189", 4, 0, 4}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

/*
 * Checks what clearing a document or one line leaves behind, how changes are detected, and that
 * fields cut text to a fixed size. IsChanged compares the document and its adjustment with the
 * copy last taken by TakeSnapshot or ClearDocument, so each change test starts from a cleared
 * document. The clearing tests start from FilledDocument, so that leftovers show.
 */
#include "core/doc/Document.h"

#include <gtest/gtest.h>

namespace {

TDocument FilledDocument() {
    TDocument d;
    d.Doc.Head.Seiri = "123";
    d.Doc.Head.Atena1 = Sj("株式会社テスト");
    d.Doc.Head.Date_yy = " 5";
    d.Doc.Head.Zenkai = "    1000";
    d.Doc.Head.Biko1[2] = "memo";
    for (auto& line : d.Doc.Lines) {
        line.Hinmei = "item";
        line.Suryo = 2;
        line.Tanka = 300;
        line.Kingaku = 600;
    }
    d.Adjust = -50;
    d.TopLine = 4;
    d.AccSeikyu = 777;
    return d;
}

TEST(Document, ClearDocumentEmptiesHeaderLinesAndAdjustment) {
    TDocument d = FilledDocument();
    d.ClearDocument();
    const THeadRec& h = d.Doc.Head;
    EXPECT_EQ(h.Date_yy.str(), "  ");
    EXPECT_EQ(h.Date_mm.str(), "  ");
    EXPECT_EQ(h.Date_dd.str(), "  ");
    EXPECT_EQ(h.Zenkai.str(), "0");
    EXPECT_EQ(h.Nyukin.str(), "0");
    // Comparing the whole header with a default one also catches leftovers such as Seiri or
    // Biko1[2]; just the date parts and the two amounts differ from their defaults.
    THeadRec expected;
    expected.Date_yy = "  ";
    expected.Date_mm = "  ";
    expected.Date_dd = "  ";
    expected.Zenkai = "0";
    expected.Nyukin = "0";
    EXPECT_EQ(h, expected);
    for (const auto& line : d.Doc.Lines)
        EXPECT_EQ(line, TLineRec{});
    EXPECT_EQ(d.Adjust, 0);
    EXPECT_FALSE(d.IsChanged());
    EXPECT_EQ(d.SavedDoc, d.Doc);
    // The grid position and the account belong to the callers.
    EXPECT_EQ(d.TopLine, 4);
    EXPECT_EQ(d.AccSeikyu, 777);
}

TEST(Document, ClearLineEmptiesOnlyThatLine) {
    TDocument d = FilledDocument();
    d.ClearLine(14);
    EXPECT_EQ(d.Doc.Lines[14], TLineRec{});
    EXPECT_EQ(d.Doc.Lines[13].Kingaku, 600);
    d.ClearLine(0);
    EXPECT_EQ(d.Doc.Lines[0], TLineRec{});
    EXPECT_EQ(d.Doc.Lines[1].Hinmei.str(), "item");
    EXPECT_THROW(d.ClearLine(15), std::out_of_range);
}

TEST(Document, AnAdjustmentAloneCountsAsChange) {
    TDocument d;
    d.ClearDocument();
    d.Adjust = 100;
    EXPECT_TRUE(d.IsChanged());
    d.TakeSnapshot();
    EXPECT_FALSE(d.IsChanged());
    EXPECT_EQ(d.SavedAdjust, 100);
}

TEST(Document, AnyFieldChangeCountsAsChange) {
    TDocument d;
    d.ClearDocument();
    d.Doc.Lines[14].Suryo = 1;
    EXPECT_TRUE(d.IsChanged());
    d.TakeSnapshot();
    d.Doc.Head.Biko2 = "x";
    EXPECT_TRUE(d.IsChanged());
    d.Doc.Head.Biko2 = "";
    EXPECT_FALSE(d.IsChanged());
    d.Doc.Lines[3].Keigen = true; // the rate of a line alone
    EXPECT_TRUE(d.IsChanged());
    // Clearing the line also resets Keigen, so the document equals the snapshot again.
    d.ClearLine(3);
    EXPECT_FALSE(d.IsChanged());
}

TEST(Document, FieldsKeepTheirCapacity) {
    TDocument d;
    d.Doc.Head.Atena1 = std::string(45, 'a');
    EXPECT_EQ(d.Doc.Head.Atena1.size(), 42u);
    // The two-byte character would end at byte 39. It is dropped whole, so no lone first half
    // stays at the end.
    d.Doc.Head.Simei = std::string(37, 'a') + Sj("様");
    EXPECT_EQ(d.Doc.Head.Simei.str(), std::string(37, 'a'));
}

} // namespace

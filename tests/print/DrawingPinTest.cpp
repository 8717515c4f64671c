// Every form variant of a document without reduced lines and without a
// registration number draws exactly what it drew before those existed: the
// drawing lists of the sample document, all kinds, form types, parts, tax and
// company choices, against a text kept beside the tests.
#include "DrawQuery.h"
#include "SampleDocument.h"
#include "TestFiles.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <variant>

namespace {

const char* FaceName(FontFace face) {
    return face == FontFace::Mincho ? "Mincho" : "Gothic";
}

void WriteOp(std::ostream& out, const DrawOp& op) {
    if (const auto* text = std::get_if<TextOp>(&op)) {
        out << "T " << text->x << ' ' << text->y << ' ' << FaceName(text->font.face) << ' '
            << text->font.pointSize << (text->font.bold ? " b" : " -")
            << (text->font.underline ? "u" : "-") << " [" << cp932::ToUtf8(text->text) << "]\n";
        return;
    }
    const LineOp& line = std::get<LineOp>(op);
    out << "L " << line.x1 << ' ' << line.y1 << ' ' << line.x2 << ' ' << line.y2 << ' '
        << line.width << (line.style == PenStyle::Dot ? " dot" : " solid") << '\n';
}

void FillOptions(TOptionRec& options) {
    options.Company1 = Company(Sj("東京都港区芝公園4-2-8").c_str(), Sj("北星ビル3階").c_str(),
                               Sj("北星工業株式会社").c_str(), "TEL 03-1234-5678",
                               Sj("みずほ銀行 芝支店").c_str(), Sj("普通 1234567").c_str());
    options.Company2 = Company(Sj("大阪市北区梅田1-1").c_str(), "", Sj("北星工業 大阪支店").c_str(),
                               "TEL 06-9876-5432", Sj("三井住友銀行 梅田支店").c_str(),
                               Sj("当座 7654321").c_str());
    options.Syohi = 10;
    options.Gengo = Sj("令和");
    options.Keisyo = Sj("御中");
    options.Skip1v = 1.5f;
    options.Skip1h = -0.5f;
    options.Skip21 = 0.5f;
    options.Skip22 = 1;
}

// One section per variant, named by its settings, then its operations.
std::string DrawAllVariants() {
    std::ostringstream out;
    const auto draw = [&out](int prnKind, int meisai, int goukei, int prnPos, int tax,
                             int company) {
        TestJob t(prnKind);
        t.document = SampleDocument(12);
        FillOptions(t.options);
        t.options.Meisai = meisai;
        t.options.Goukei = goukei;
        t.options.PrnPos = prnPos;
        t.job.TaxChoice = tax;
        t.job.CompanyChoice = company;
        t.job.DpiX = 360;
        t.job.DpiY = 360;
        out << "== kind " << prnKind << " meisai " << meisai << " goukei " << goukei << " prnpos "
            << prnPos << " tax " << tax << " company " << company << '\n';
        for (const DrawOp& op : t.Draw().ops)
            WriteOp(out, op);
    };
    for (int tax = 0; tax < 2; ++tax) {
        for (int kind = 1; kind <= 3; ++kind)
            for (int meisai = 0; meisai < 4; ++meisai)
                draw(kind, meisai, 0, 0, tax, 0);
        for (int goukei = 0; goukei < 5; ++goukei)
            draw(4, 0, goukei, 2, tax, 0);
    }
    // The parts chosen on the three-part forms, and the second company set.
    for (int goukei = 2; goukei < 4; ++goukei)
        for (int prnPos = 0; prnPos < 2; ++prnPos)
            draw(4, 0, goukei, prnPos, 1, 0);
    draw(3, 0, 0, 0, 1, 1);
    for (int goukei = 0; goukei < 5; ++goukei)
        draw(4, 0, goukei, 2, 1, 1);
    return out.str();
}

TEST(DrawingPin, EveryFormVariantDrawsAsBefore) {
    const std::string fixture = KESTRIN_FIXTURES_DIR "/print/unchanged_drawing.txt";
    const std::string expected = ReadBytes(fixture);
    const std::string actual = DrawAllVariants();
    // KESTRIN_DRAWING_OUT names a file that takes the drawing, to see a
    // difference whole or to renew the text after a deliberate change.
    if (const char* out = std::getenv("KESTRIN_DRAWING_OUT"))
        WriteBytes(out, actual);
    if (actual != expected) {
        // The first differing line tells where the drawing changed.
        std::istringstream a(actual);
        std::istringstream e(expected);
        std::string la;
        std::string le;
        int n = 1;
        while (std::getline(e, le) && std::getline(a, la) && la == le)
            ++n;
        ASSERT_FALSE(expected.empty()) << fixture;
        FAIL() << "line " << n << ": expected [" << le << "], drawn [" << la << "]";
    }
}

} // namespace

/*
 * Turns layout millimetres into device pixels and records texts and rules in a draw list instead
 * of drawing them. Base offset, section, font and pen are state that the next primitives pick up,
 * so a layout sets them first. When the page is complete, the list is taken out of the canvas.
 */
#include "core/print/PrintCanvas.h"

#include "core/settings/OptionRec.h"

#include <cmath>

namespace {

// The B5 detail slip layouts printed on A4: texts stretch a little wider
// than rules so the fixed-pitch columns keep their places.
constexpr float kTextStretchX = 1.157f;
constexpr float kTextStretchY = 1.15f;
// B5 is 182 by 257 mm; times 1.15 that is 209.3 by 295.55, just inside A4.
constexpr float kRuleStretch = 1.15f;

bool IsDetailSlip(PrintKind kind) {
    return FamilyOf(kind) == PrintFamily::Meisai;
}

bool IsA4DetailForm(int meisai) {
    return meisai == 1 || meisai == 3;
}

} // namespace

int RoundHalfEven(double value) {
    // The program never leaves the default rounding mode, to nearest with
    // ties to even, which is what nearbyint follows.
    return static_cast<int>(std::nearbyint(value));
}

// Pen widths come from dpiX alone, for rules in both directions: 600 dpi gives 3 and 8 pixels. The
// options are held by reference and must outlive the canvas.
TPrintCanvas::TPrintCanvas(int dpiX, int dpiY, PrintKind kind, const TOptionRec& options)
    : m_options(options), m_kind(kind),
      m_stretchToA4(IsDetailSlip(kind) && IsA4DetailForm(options.Meisai)),
      m_pixPerMmX(static_cast<float>(dpiX / 25.4)), m_pixPerMmY(static_cast<float>(dpiY / 25.4)),
      m_thinPen(RoundHalfEven(dpiX / 360.0 * 2)), m_thickPen(RoundHalfEven(dpiX / 360.0 * 5)) {
    m_list.dpiX = dpiX;
    m_list.dpiY = dpiY;
}

void TPrintCanvas::SetFont(FontFace face, double pointSize, bool underline, bool bold) {
    m_font = DrawFont{face, pointSize, bold, underline};
}

void TPrintCanvas::SetPen(int width, PenStyle style) {
    m_penWidth = width;
    m_penStyle = style;
}

TPrintCanvas::DevicePoint TPrintCanvas::ToDevice(float x, float y, float stretchX,
                                                 float stretchY) const {
    const bool detail = IsDetailSlip(m_kind);
    const float offsetX = detail ? m_options.Skip1h : m_options.Skip22;
    const float offsetY = detail ? m_options.Skip1v : m_options.Skip21;
    // The offsets are added before the stretch and so grow with it: a rule at X 10 with base 15
    // and no user offset is 25 mm, at 360 dpi and 1.15 pixel 407.
    const float mmX = x + offsetX + m_baseX;
    const float mmY = y + offsetY + m_sectionY;
    if (!m_stretchToA4) {
        stretchX = 1;
        stretchY = 1;
    }
    // The product is formed in double and rounded once, at the end.
    return DevicePoint{
        RoundHalfEven(double{mmX} * double{m_pixPerMmX} * double{stretchX}),
        RoundHalfEven(double{mmY} * double{m_pixPerMmY} * double{stretchY}),
    };
}

void TPrintCanvas::PrnText(const std::string& text, float x, float y) {
    const DevicePoint at = ToDevice(x, y, kTextStretchX, kTextStretchY);
    m_list.ops.emplace_back(TextOp{text, at.x, at.y, m_font});
}

void TPrintCanvas::PrnLine(float x1, float y1, float x2, float y2) {
    const DevicePoint from = ToDevice(x1, y1, kRuleStretch, kRuleStretch);
    const DevicePoint to = ToDevice(x2, y2, kRuleStretch, kRuleStretch);
    m_list.ops.emplace_back(LineOp{from.x, from.y, to.x, to.y, m_penWidth, m_penStyle});
}

// Neighbouring rules pass the same corner coordinates through the same stretch, so they meet on
// the same pixel.
void TPrintCanvas::PrnBox(float x1, float y1, float x2, float y2) {
    PrnLine(x1, y1, x2, y1);
    PrnLine(x1, y1, x1, y2);
    PrnLine(x1, y2, x2, y2);
    PrnLine(x2, y1, x2, y2);
}

// The drawing state of one print and its three primitives. Layouts place texts
// and rules in layout millimetres; the canvas adds the page's base offset, the
// part of the sheet being drawn and the user's offsets, stretches the B5 detail
// slips to A4, converts to device pixels and records the result.
#pragma once

#include "core/print/DrawList.h"
#include "core/print/PrintKind.h"

#include <string>

struct TOptionRec;

// Rounds to the nearest integer, a half going to the even neighbour.
int RoundHalfEven(double value);

class TPrintCanvas final {
  public:
    // dpiX and dpiY are the printer's LOGPIXELSX and LOGPIXELSY; the kind's
    // family picks the offset pair, and with options.Meisai the A4 stretch.
    TPrintCanvas(int dpiX, int dpiY, PrintKind kind, const TOptionRec& options);

    float PixPerMmX() const { return m_pixPerMmX; }
    float PixPerMmY() const { return m_pixPerMmY; }
    // 2/360 and 5/360 of an inch, in device pixels.
    int ThinPen() const { return m_thinPen; }
    int ThickPen() const { return m_thickPen; }

    // Where layout X 0 lies, in mm from the printable area's left edge, and
    // the top of the part of the sheet being drawn.
    void SetBaseX(float mm) { m_baseX = mm; }
    void SetSectionY(float mm) { m_sectionY = mm; }

    void SetFont(FontFace face, double pointSize, bool underline = false, bool bold = false);
    void SetPen(int width, PenStyle style = PenStyle::Solid);

    // Draws a code page 932 text with its cell's top-left corner at (x, y).
    void PrnText(const std::string& text, float x, float y);
    // A rule with the current pen; the end point itself is not set.
    void PrnLine(float x1, float y1, float x2, float y2);
    // The outline of a rectangle as four rules: top, left, bottom, right.
    void PrnBox(float x1, float y1, float x2, float y2);

    const DrawList& List() const { return m_list; }
    DrawList TakeList() { return std::move(m_list); }

  private:
    struct DevicePoint {
        int x;
        int y;
    };
    DevicePoint ToDevice(float x, float y, float stretchX, float stretchY) const;

    const TOptionRec& m_options;
    PrintKind m_kind;
    bool m_stretchToA4;
    float m_pixPerMmX;
    float m_pixPerMmY;
    int m_thinPen;
    int m_thickPen;
    float m_baseX = 0;
    float m_sectionY = 0;
    DrawFont m_font;
    int m_penWidth = 1;
    PenStyle m_penStyle = PenStyle::Solid;
    DrawList m_list;
};

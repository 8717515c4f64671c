// What a print layout draws, in device pixels: texts and rules in order. One
// painter function renders the list on a printer, a PDF or the preview;
// tests read the list.
#pragma once

#include <string>
#include <variant>
#include <vector>

enum class FontFace {
    Mincho, // "ＭＳ 明朝"
    Gothic, // "ＭＳ ゴシック"
};

struct DrawFont {
    FontFace face = FontFace::Mincho;
    double pointSize = 10;
    bool bold = false;
    bool underline = false;
    friend bool operator==(const DrawFont&, const DrawFont&) = default;
};

enum class PenStyle { Solid, Dot };

// A text whose cell's top-left corner is at (x, y), on an opaque white
// background. The text is code page 932.
struct TextOp {
    std::string text;
    int x = 0;
    int y = 0;
    DrawFont font;
    friend bool operator==(const TextOp&, const TextOp&) = default;
};

// A rule from (x1, y1) to (x2, y2), the end point itself not set.
struct LineOp {
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int width = 1;
    PenStyle style = PenStyle::Solid;
    friend bool operator==(const LineOp&, const LineOp&) = default;
};

using DrawOp = std::variant<TextOp, LineOp>;

struct DrawList {
    int dpiX = 0; // LOGPIXELSX of the device the list was made for
    int dpiY = 0;
    std::vector<DrawOp> ops;
};

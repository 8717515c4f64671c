// Whether texts of a drawing list stand clear: of each other and of the
// rules, each text taking one half-width cell per byte, as high as its font.
#pragma once

#include "DrawQuery.h"
#include "core/platform/Cp932.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

struct Cell {
    int left;
    int top;
    int right;
    int bottom;
};

// A text's cells: one half-width cell per byte, as high as the font.
inline Cell CellOf(const TextOp& op, int dpi) {
    const int height = static_cast<int>(op.font.pointSize * dpi / 72.0);
    return {op.x, op.y, op.x + static_cast<int>(op.text.size()) * height / 2, op.y + height};
}

inline bool Overlap(const Cell& a, const Cell& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

inline bool Crosses(const LineOp& line, const Cell& cell) {
    const Cell span{std::min(line.x1, line.x2), std::min(line.y1, line.y2),
                    std::max(line.x1, line.x2) + 1, std::max(line.y1, line.y2) + 1};
    return Overlap(span, cell);
}

// No text of `texts` shares a cell with any other text or lies under a rule.
inline void ExpectClear(const DrawList& list, const std::vector<std::string>& texts) {
    for (const std::string& text : texts) {
        const std::vector<TextOp> found = TextsEqual(list, text);
        ASSERT_FALSE(found.empty()) << cp932::ToUtf8(text);
        for (const TextOp& op : found) {
            const Cell cell = CellOf(op, list.dpiX);
            for (const TextOp& other : TextsOf(list)) {
                if (other == op || other.text.find_first_not_of(' ') == std::string::npos)
                    continue;
                EXPECT_FALSE(Overlap(cell, CellOf(other, list.dpiX)))
                    << cp932::ToUtf8(text) << " meets " << cp932::ToUtf8(other.text);
            }
            for (const LineOp& line : LinesOf(list))
                EXPECT_FALSE(Crosses(line, cell))
                    << cp932::ToUtf8(text) << " under a rule at " << line.x1 << "," << line.y1
                    << "-" << line.x2 << "," << line.y2;
        }
    }
}

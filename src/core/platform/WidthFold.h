// Half-width and full-width forms of the same character made one, so that a
// text typed in either width finds the other. Texts are UTF-8.
#pragma once

#include <string>
#include <string_view>

// `text` with full-width letters, digits and signs (U+FF01..U+FF5E) made
// half-width and half-width katakana and signs (U+FF61..U+FF9F) made
// full-width, a voiced or semi-voiced mark joined to the kana before it.
std::string WidthFolded(std::string_view text);

/*
 * Folds the text in one pass over its UTF-8 bytes. WidthFolded holds each half-width kana back
 * until the next character shows whether Voiced can join a mark to it. Whatever else comes next
 * first flushes the held kana, which keeps the output in order.
 */
#include "core/platform/WidthFold.h"

#include <optional>

namespace {

// Full-width forms of the half-width katakana and signs U+FF61..U+FF9D.
constexpr std::u16string_view kWideKana =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノ"
    u"ハヒフヘホマミムメモヤユヨラリルレロワン";

// Three bytes are enough, as the callers pass only kana and signs below U+10000.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The kana `half` (U+FF61..U+FF9D) with the voiced (U+FF9E) or semi-voiced
// (U+FF9F) mark after it, as one full-width character; nothing when it takes
// no such mark.
std::optional<char32_t> Voiced(char32_t half, char32_t mark) {
    // The table follows the code order: U+FF76 is index 21, カ.
    const char32_t wide = kWideKana[half - 0xFF61];
    const bool haToHo = half >= 0xFF8A && half <= 0xFF8E;
    // Unicode puts ハ, バ and パ in a row, so the voiced form is one further and the semi-voiced two.
    if (mark == 0xFF9F)
        return haToHo ? std::optional<char32_t>(wide + 2) : std::nullopt;
    // ヴ does not follow ウ in Unicode, so adding one would give another kana.
    if (half == 0xFF73)
        return U'ヴ';
    if ((half >= 0xFF76 && half <= 0xFF84) || haToHo) // カ..ト, ハ..ホ
        return wide + 1;
    return std::nullopt;
}

} // namespace

std::string WidthFolded(std::string_view text) {
    std::string out;
    char32_t pending = 0; // a half-width kana not written yet
    const auto flush = [&] {
        if (pending != 0)
            AppendUtf8(out, kWideKana[pending - 0xFF61]);
        pending = 0;
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
        // The forms to fold all start with the byte 0xEF in UTF-8; other bytes, and a sequence cut
        // off at the end, are copied one by one.
        if (byte(i) != 0xEF || i + 2 >= text.size()) {
            flush();
            out += text[i++];
            continue;
        }
        const char32_t c =
            ((byte(i) & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
        const auto voiced =
            pending != 0 && (c == 0xFF9E || c == 0xFF9F) ? Voiced(pending, c) : std::nullopt;
        if (voiced) {
            AppendUtf8(out, *voiced);
            pending = 0;
        } else if (c >= 0xFF61 && c <= 0xFF9D) {
            flush();
            pending = c;
        } else {
            flush();
            // Ａ (U+FF21) less 0xFEE0 is 0x41, "A".
            if (c >= 0xFF01 && c <= 0xFF5E)
                out += static_cast<char>(c - 0xFEE0);
            else if (c == 0xFF9E || c == 0xFF9F)
                AppendUtf8(out, c == 0xFF9E ? U'゛' : U'゜');
            else
                out.append(text.substr(i, 3));
        }
        i += 3;
    }
    // A kana at the very end of the text is still held here.
    flush();
    return out;
}

/*
 * Builds the bytes that give a finished PDF a title, an author and a creator, and gathers those
 * three from a print job. The update takes the object count, root and table offset from the PDF's
 * last trailer, then writes one new object, a one-entry cross-reference section and a trailer that
 * chains back to the old table. Its offsets are counted from the end of the given bytes, so it
 * must be appended to exactly those bytes.
 */
#include "core/print/PdfInfo.h"

#include "core/platform/Cp932.h"
#include "core/print/LayoutText.h"
#include "core/print/PrintKind.h"
#include "core/settings/OptionRec.h"

#include <charconv>
#include <cstdint>
#include <cstdio>

namespace {

// The number after `key` in `dict` ("/Size 12" gives 12).
std::optional<std::size_t> NumberAfter(std::string_view dict, std::string_view key) {
    const std::size_t at = dict.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    std::size_t start = at + key.size();
    // from_chars skips no white space, and the number after "startxref" stands on the next line.
    while (start < dict.size() &&
           (dict[start] == ' ' || dict[start] == '\r' || dict[start] == '\n'))
        ++start;
    std::size_t value = 0;
    // Parsing stops at the first non-digit; no digits at all, or a number too large for size_t,
    // gives nothing.
    const auto result = std::from_chars(dict.data() + start, dict.data() + dict.size(), value);
    if (result.ec != std::errc() || result.ptr == dict.data() + start)
        return std::nullopt;
    return value;
}

// "/Root 3 0 R" gives "3 0 R".
std::optional<std::string> ReferenceAfter(std::string_view dict, std::string_view key) {
    const std::size_t at = dict.find(key);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::size_t end = dict.find('R', at + key.size());
    if (end == std::string_view::npos)
        return std::nullopt;
    std::string_view reference = dict.substr(at + key.size(), end + 1 - at - key.size());
    while (!reference.empty() && reference.front() == ' ')
        reference.remove_prefix(1);
    return std::string(reference);
}

// A PDF text string: UTF-16BE with its byte-order mark, in hexadecimal.
std::string TextString(std::string_view utf8) {
    std::string out = "<FEFF";
    // Four digits are the least, and a UTF-16 unit never needs more; the buffer would hold the
    // eight of a full 32-bit value.
    const auto hex = [&out](std::uint32_t unit) {
        char buffer[9];
        std::snprintf(buffer, sizeof buffer, "%04X", static_cast<unsigned>(unit));
        out += buffer;
    };
    for (std::size_t i = 0; i < utf8.size();) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = byte < 0x80 ? 1 : byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        // The lead byte gives its low bits and each following byte six more: E8 A6 8B starts as 8,
        // becomes 226 and ends as 898B.
        std::uint32_t code = length == 1   ? byte
                             : length == 2 ? byte & 0x1F
                             : length == 3 ? byte & 0x0F
                                           : byte & 0x07;
        // The second bound keeps a sequence cut off at the end of the text from being read past
        // it.
        for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        // Codes beyond FFFF need a surrogate pair: 20BB7 less 10000 is 10BB7, written as D842 and
        // DFB7.
        if (code >= 0x10000) {
            code -= 0x10000;
            hex(0xD800 + (code >> 10));
            hex(0xDC00 + (code & 0x3FF));
        } else {
            hex(code);
        }
    }
    return out + ">";
}

} // namespace

std::optional<std::string> PdfInfoUpdate(std::string_view pdf, const TPdfInfo& info) {
    // The last startxref and the trailer before it are the newest ones, also in a PDF that was
    // already updated.
    const std::size_t startxref = pdf.rfind("startxref");
    const std::size_t trailer = pdf.rfind("trailer", startxref);
    if (startxref == std::string_view::npos || trailer == std::string_view::npos)
        return std::nullopt;
    const std::string_view dict = pdf.substr(trailer, startxref - trailer);
    const auto size = NumberAfter(dict, "/Size");
    const auto root = ReferenceAfter(dict, "/Root");
    const auto previous = NumberAfter(pdf.substr(startxref), "startxref");
    if (!size || !root || !previous)
        return std::nullopt;

    const bool endsWithNewline = !pdf.empty() && pdf.back() == '\n';
    std::string update = endsWithNewline ? "" : "\n";
    // Objects are numbered from 0 to Size - 1, so the old size is the first free number: Size 12
    // makes this object 12 and the new size 13.
    const std::size_t object = *size;
    const std::size_t objectOffset = pdf.size() + update.size();
    update += std::to_string(object) + " 0 obj\n<<\n/Title " + TextString(info.Title) +
              "\n/Author " + TextString(info.Author) + "\n/Creator " + TextString(info.Creator) +
              "\n>>\nendobj\n";
    // Taken once the object is complete and before "xref" is added, since startxref must point at
    // that word.
    const std::size_t xrefOffset = pdf.size() + update.size();
    char entry[24];
    // A cross-reference entry is exactly 20 bytes, the space before the line feed included;
    // readers find entries by that fixed length.
    std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", objectOffset);
    update += "xref\n" + std::to_string(object) + " 1\n" + entry;
    update += "trailer\n<<\n/Size " + std::to_string(object + 1) + "\n/Root " + *root + "\n/Info " +
              std::to_string(object) + " 0 R\n/Prev " + std::to_string(*previous) +
              "\n>>\nstartxref\n" + std::to_string(xrefOffset) + "\n%%EOF\n";
    return update;
}

TPdfInfo PdfInfoOf(const TPrintJob& job) {
    // Trimming bytes before the conversion is sound because a space is never the second byte of a
    // code page 932 character.
    const auto trimmed = [](const std::string& cp932) {
        const std::size_t first = cp932.find_first_not_of(' ');
        return first == std::string::npos
                   ? std::string()
                   : cp932::ToUtf8(cp932.substr(first, cp932.find_last_not_of(' ') - first + 1));
    };
    TPdfInfo info;
    info.Title = PrintKindName(job.PrnKind);
    const std::string number = trimmed(job.Document->Doc.Head.Seiri);
    if (!number.empty())
        info.Title += " " + number;
    info.Author = trimmed(ChosenCompany(job).Meisyo);
    info.Creator = "Kestrin";
    return info;
}

// The document properties of a PDF file (title, author, creator), added to a
// finished PDF as an incremental update: the bytes the PDF printer wrote stay
// as they are, and a new document information dictionary follows them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct TPdfInfo {
    std::string Title; // UTF-8
    std::string Author;
    std::string Creator;
};

// The bytes to append to `pdf` (a complete PDF with a cross-reference table)
// so that readers take `info` for its properties; nothing when its trailer
// cannot be read.
std::optional<std::string> PdfInfoUpdate(std::string_view pdf, const TPdfInfo& info);

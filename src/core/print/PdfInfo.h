// The document properties of a PDF file (title, author, creator), added to a
// finished PDF as an incremental update: the bytes the PDF printer wrote stay
// as they are, and a new document information dictionary follows them.
#pragma once

#include "core/print/PrintJob.h"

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

// The properties of the PDF of `job`: the print kind and the document number
// for the title ("見積明細書 A-1024"), the name of the company printed for the
// author, and Kestrin for the creator.
TPdfInfo PdfInfoOf(const TPrintJob& job);

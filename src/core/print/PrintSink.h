// Where a print goes: a PDF file, or a printer's queue. The issue of a
// document draws at the sink's resolution, prints there, and asks the sink
// for the PDF of what it printed to keep as the copy.
#pragma once

#include "core/print/DrawList.h"
#include "core/print/PdfInfo.h"

#include <string>

// The PDF of what was printed; when it could not be made, the message
// (code page 932) that tells the user the copy was not kept.
struct TPrintedCopy {
    std::string pdf;
    std::string notKept;
};

class IPrintSink {
  public:
    virtual ~IPrintSink() = default;

    // Dots per inch of the drawing the sink takes.
    virtual int Resolution() const = 0;
    // Prints `list` as one document with `info` as its properties. Raises
    // EWriteError, with the message for the user, when it was not printed.
    virtual void Print(const DrawList& list, const TPdfInfo& info) = 0;
    // The PDF of exactly what the last Print printed.
    virtual TPrintedCopy CopyOfPrint() = 0;
};

// A filled document for the print tests and benchmarks: every head field,
// the first lines with their amounts, and the account of a running customer.
#pragma once

#include "core/doc/Document.h"
#include "core/print/PrintKind.h"
#include "core/session/MainState.h"

#include <string>

TDocument SampleDocument(int lineCount);

// The print kind of a menu tag 1..4, for tables of cases that number kinds.
inline PrintKind KindOfTag(int tag) {
    return PrintKindOfTag(tag).value();
}

// The session of a print test: SampleDocument(5) with a company, 10 %, the
// era 令和 and print offsets, for print kind `kind` on the form types given;
// documents in `dataPath`.
TMainState SamplePrintState(int kind, int meisai, int goukei, int prnPos,
                            const std::string& dataPath);

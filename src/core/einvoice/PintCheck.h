// The program's own check of an electronic invoice before it is written:
// what the program can get wrong, each finding naming the field.
#pragma once

#include "core/einvoice/PintInvoice.h"

#include <string>
#include <vector>

// Each problem as a Japanese sentence (code page 932) that names the field;
// empty when the invoice may be written.
std::vector<std::string> CheckPintInvoice(const TPintInvoice& invoice);

// Of those, a 内税 document's rates whose tax JP PINT cannot state: they
// depend on the figures alone, so the window can say so before it asks for
// anything.
std::vector<std::string> UnstatableUchizeiTaxes(const TPintInvoice& invoice);

// The problems as one message for a message box or standard error (code page 932).
std::string PintProblemsMessage(const std::vector<std::string>& problems);

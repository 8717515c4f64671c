// The program's own check of an electronic invoice before it is written:
// what the program can get wrong, each finding naming the field.
#pragma once

#include "core/einvoice/PintInvoice.h"

#include <string>
#include <vector>

// Each problem as a Japanese sentence (code page 932) that names the field;
// empty when the invoice may be written.
std::vector<std::string> CheckPintInvoice(const TPintInvoice& invoice);

// The problems as one message for a message box or standard error (code page 932).
std::string PintProblemsMessage(const std::vector<std::string>& problems);

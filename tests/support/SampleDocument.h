// A filled document for the print tests and benchmarks: every head field,
// the first lines with their amounts, and the account of a running customer.
#pragma once

#include "doc/Document.h"

TDocument SampleDocument(int lineCount);

// An electronic invoice written as a UBL 2.1 Invoice of JP PINT 1.1.3.
#pragma once

#include "core/einvoice/PintInvoice.h"

#include <QByteArray>

// The XML document, UTF-8.
QByteArray PintXml(const TPintInvoice& invoice);

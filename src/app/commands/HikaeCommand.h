// The list of issued documents, over any window: the main window's Hikae
// command is this over the store of its data directory, with an invoice's
// row made into a credit note.
#pragma once

#include "ui/files/Hikae.h"

#include <QDate>

class HikaeCommandHost;
class IIssueStore;
class QWidget;

// Reads the records of `store` afresh, tells of any it could not read, and
// shows them in their dialog, centred on `window`; with `make`, an invoice's
// row can be made into a credit note. True when one was made.
bool ShowIssuedDocuments(IIssueStore& store, QWidget& window, CreditNoteMaker make = {});

// The host's list of issued documents. A credit note made of an invoice's
// row, dated `today`, replaces the document on the pages once the change
// question allows it.
void ShowIssuedDocuments(HikaeCommandHost& host, const QDate& today = QDate::currentDate());

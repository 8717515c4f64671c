// The list of issued documents, over any window: the main window's Hikae
// command is this over the store of its data directory.
#pragma once

class IIssueStore;
class QWidget;

// Reads the records of `store` afresh, tells of any it could not read, and
// shows them in their dialog, centred on `window`.
void ShowIssuedDocuments(IIssueStore& store, QWidget& window);

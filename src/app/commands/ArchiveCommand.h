// The window's commands over the archive of issued documents: the check
// (発行済み書類's 検証, and before a backup) with a progress bar over a large
// archive, and the export of a period for a request of the tax office.
#pragma once

class IIssueStore;
class QWidget;

namespace archivecommand {

// Checks the archive and shows what was found.
void Verify(IIssueStore& store, QWidget* parent);
// The check before a backup: true to go on, when everything agrees or the
// user, told what was found, chooses to go on; false when cancelled.
bool VerifyBeforeBackup(IIssueStore& store, QWidget* parent);
// Asks for a period and an empty folder, checks the archive and writes the
// period's rows, copies and the check's report into the folder.
void ExportPeriod(IIssueStore& store, QWidget* parent);

} // namespace archivecommand

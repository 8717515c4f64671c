// The File menu's backup of the data directory into a folder the user
// chooses, and the restore from such a backup. The work runs on a worker
// thread while a progress dialog with Cancel keeps the window responsive.
#pragma once

class BackupCommandHost;

namespace backupcommand {

// Chooses the folder, checks the issued documents (and asks whether to go on
// when something was found), writes the dated backup into the folder and
// tells where it is.
void Backup(BackupCommandHost& host);
// Chooses a backup, checks it, asks with the list of what it replaces, puts
// it back and ends the program, which starts again from what was restored.
void Restore(BackupCommandHost& host);

} // namespace backupcommand

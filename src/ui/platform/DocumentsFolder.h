// The desktop's documents folder for the core; it needs no window.
#pragma once

// Gives the core the desktop's documents folder (QStandardPaths), the home
// of the default data directory; KestrinApp does it when made.
void UseDesktopDocumentsFolder();

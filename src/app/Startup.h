// Program start: the single running copy, the Japanese texts of Qt's own
// dialogs, the main window and the message loop, and an end asked for by the
// session manager or by SIGTERM or SIGHUP.
#pragma once

// Runs the program inside an existing application object; returns the exit
// code. A second copy shows "このプログラムは二重起動できません。" and ends
// without creating a window. Ended by SIGTERM or SIGHUP, it keeps the unsaved
// document in the recovery file and returns 128 plus the signal number.
int RunKestrin();

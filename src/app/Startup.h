// Program start: the single running copy, the Japanese texts of Qt's own
// dialogs, the main window and the message loop.
#pragma once

// Runs the program inside an existing application object; returns the exit
// code. A second copy shows "このプログラムは二重起動できません。" and ends
// without creating a window.
int RunKestrin();

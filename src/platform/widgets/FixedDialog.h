// The frame every dialog of the program shares: a title bar with only the
// close button, and a size the user cannot change.
#pragma once

class QDialog;

void SetFixedDialogFrame(QDialog* dialog, int width, int height);

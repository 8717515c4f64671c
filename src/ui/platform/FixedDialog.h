// The frame every dialog of the program shares: a title bar with only the
// close button, and a size the user cannot change; and the Enter key on a
// focused push button, which presses it in every window; and the place of a
// dialog over the centre of a window.
#pragma once

class QDialog;
class QWidget;

// Also makes Enter press the focused push button (PressFocusedButtonOnEnter).
void SetFixedDialogFrame(QDialog* dialog, int width, int height);

// Enter (or the keypad's Enter) on a push button of `window` that has the
// focus presses that button, also where the button is not a default one.
// The key is taken only after the button and its parents have let it pass, so
// a field that gives Enter a meaning of its own keeps it.
void PressFocusedButtonOnEnter(QWidget* window);

// Moves `dialog` (not shown yet) so that its outer frame is centred on the
// outer frame of `window`: left = window left + window width div 2 - dialog
// width div 2, top likewise. Where the window manager frames the dialog
// otherwise than `window`, the dialog is placed again once it is shown.
void CentreOver(QWidget* dialog, const QWidget& window);

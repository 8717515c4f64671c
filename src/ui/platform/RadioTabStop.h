// The Tab stop of a group of radio buttons.
#pragma once

#include <QList>

class QRadioButton;

// Tab reaches the group at its checked button only (at the first button when
// none is checked), as in the dialogs of Windows; the arrow keys move the
// focus within the group and check the button they reach, also while none
// is checked yet.
void TabToCheckedRadio(const QList<QRadioButton*>& group);

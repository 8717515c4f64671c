// The Tab stop of a group of radio buttons.
#pragma once

#include <QList>

class QRadioButton;

// Tab reaches the group at its checked button only (at the first button when
// none is checked), as in the dialogs of Windows; the arrow keys still move
// and check within the group.
void TabToCheckedRadio(const QList<QRadioButton*>& group);

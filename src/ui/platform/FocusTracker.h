// "Leaving a field": the keyboard focus moving from a watched widget to
// another widget of the same window. Opening a menu, a message box or another
// window is not leaving; when the focus comes back from there nothing runs.
#pragma once

#include <functional>

class QWidget;

namespace focustracker {
// Runs `onLeave` each time the focus leaves `field` for another widget of its
// window. The registration ends with the field.
void OnLeave(QWidget* field, std::function<void()> onLeave);
// Runs `onEnter` each time `field` gets the focus from another widget of its window.
void OnEnter(QWidget* field, std::function<void()> onEnter);
} // namespace focustracker

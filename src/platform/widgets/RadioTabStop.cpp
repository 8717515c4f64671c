/*
 * Keeps one button of a group reachable by Tab through focus policies, chosen once at set-up and
 * again whenever a button toggles.
 */
#include "platform/widgets/RadioTabStop.h"

#include <QRadioButton>

#include <algorithm>

namespace {

void SetTabStop(const QList<QRadioButton*>& group)
{
    const auto checked = std::find_if(group.begin(), group.end(),
                                      [](const QRadioButton* button) { return button->isChecked(); });
    const QRadioButton* stop = checked != group.end() ? *checked : group.front();
    for (QRadioButton* button : group)
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

} // namespace

void TabToCheckedRadio(const QList<QRadioButton*>& group)
{
    if (group.isEmpty())
        return;
    // Each connection holds its own copy of the list, but not of the buttons: all must live while
    // any can toggle.
    for (QRadioButton* button : group)
        QObject::connect(button, &QRadioButton::toggled, button, [group] { SetTabStop(group); });
    SetTabStop(group);
}

/*
 * Keeps one button of a radio group in the Tab order and lets arrow keys check a button while none
 * is checked. The focus policies are worked out afresh from the whole group at setup and after
 * each toggle. An event filter handles the unchecked state and steps aside once a button is
 * checked.
 */
#include "ui/platform/RadioTabStop.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRadioButton>

#include <algorithm>

namespace {

bool AnyChecked(const QList<QRadioButton*>& group) {
    return std::any_of(group.begin(), group.end(),
                       [](const QRadioButton* button) { return button->isChecked(); });
}

void SetTabStop(const QList<QRadioButton*>& group) {
    const auto checked = std::find_if(
        group.begin(), group.end(), [](const QRadioButton* button) { return button->isChecked(); });
    // front() needs a group with a button in it; TabToCheckedRadio returns early for an empty one.
    const QRadioButton* stop = checked != group.end() ? *checked : group.front();
    // ClickFocus takes a button out of the Tab order but still lets the mouse focus it.
    for (QRadioButton* button : group)
        button->setFocusPolicy(button == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

bool IsArrowKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    switch (static_cast<const QKeyEvent*>(event)->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        return true;
    default:
        return false;
    }
}

// Qt moves the check along with the focus only from a checked button; in a
// group with none checked yet, the button an arrow key reaches takes it too.
class ArrowChecks final : public QObject {
  public:
    explicit ArrowChecks(const QList<QRadioButton*>& group)
        : QObject(group.front()), m_group(group) {
        for (QRadioButton* button : group)
            button->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The event sent below passes through this same filter again; the flag lets that second
        // pass reach the button instead of recursing.
        if (m_delivering || !IsArrowKey(event) || AnyChecked(m_group))
            return false;
        // The button moves the focus as ever, then the check follows it.
        m_delivering = true;
        QCoreApplication::sendEvent(watched, event);
        m_delivering = false;
        auto* reached = qobject_cast<QRadioButton*>(QApplication::focusWidget());
        // With no focused radio button `reached` is null, which the group does not contain, so
        // nothing is clicked.
        if (reached != watched && m_group.contains(reached) && !AnyChecked(m_group))
            reached->click();
        // The button has already had the event; returning false would deliver it twice.
        return true;
    }

  private:
    QList<QRadioButton*> m_group;
    bool m_delivering = false;
};

} // namespace

void TabToCheckedRadio(const QList<QRadioButton*>& group) {
    if (group.isEmpty())
        return;
    for (QRadioButton* button : group)
        QObject::connect(button, &QRadioButton::toggled, button, [group] { SetTabStop(group); });
    SetTabStop(group);
    // Owned by the group's first button through the QObject parent, so it needs no delete here.
    new ArrowChecks(group);
}

#include "ui/platform/FocusTracker.h"

#include "ui/platform/KestrinApp.h"

#include <QApplication>
#include <QMenuBar>
#include <QWidget>

namespace {

// Handlers live as children of the field, so they end with it.
class FieldHandlers final : public QObject {
  public:
    explicit FieldHandlers(QWidget* field) : QObject(field) {}
    std::function<void()> onLeave;
    std::function<void()> onEnter;
};

FieldHandlers* HandlersOf(QWidget* widget) {
    if (!widget)
        return nullptr;
    for (QObject* child : widget->children())
        if (auto* handlers = dynamic_cast<FieldHandlers*>(child))
            return handlers;
    return nullptr;
}

// The menu bar takes the focus while a menu is opened from the keyboard and
// gives it back when the menu closes: neither move leaves or enters a field.
bool IsMenuBar(const QWidget* widget) {
    return qobject_cast<const QMenuBar*>(widget) != nullptr;
}

void FocusChanged(QWidget* old, QWidget* now) {
    if (!old || !now || old->window() != now->window() || IsMenuBar(old) || IsMenuBar(now))
        return;
    if (FieldHandlers* handlers = HandlersOf(old); handlers && handlers->onLeave) {
        // A standard error ends the leave handling here, not the focus move
        // (nor a page change) that is still running inside the toolkit.
        RunHandler(handlers->onLeave);
    }
    // The leave handling may have moved the focus on; enter only the field
    // that still has it.
    if (FieldHandlers* handlers = HandlersOf(now); handlers && handlers->onEnter && now->hasFocus())
        handlers->onEnter();
}

FieldHandlers* EnsureHandlers(QWidget* field) {
    [[maybe_unused]] static const bool connected = [] {
        QObject::connect(qApp, &QApplication::focusChanged, qApp, FocusChanged);
        return true;
    }();
    FieldHandlers* handlers = HandlersOf(field);
    return handlers ? handlers : new FieldHandlers(field);
}

} // namespace

namespace focustracker {

void OnLeave(QWidget* field, std::function<void()> onLeave) {
    EnsureHandlers(field)->onLeave = std::move(onLeave);
}

void OnEnter(QWidget* field, std::function<void()> onEnter) {
    EnsureHandlers(field)->onEnter = std::move(onEnter);
}

} // namespace focustracker

/*
 * An event filter on a menu turns a half-width key press into the full-width one that an item's
 * mnemonic expects. It looks through the menu's actions on each press, sends the menu a
 * replacement event and swallows the original.
 */
#include "ui/platform/MenuKeys.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>

#include <algorithm>

namespace {

// Full-width forms U+FF01..U+FF5E lie this far above ASCII 0x21..0x7E.
constexpr char16_t kWideOffset = 0xFEE0;

// Separators and hidden or disabled items do not count, so they cannot hold back a full-width
// match. The key is compared without the Alt that QKeySequence::mnemonic adds.
bool HasMnemonic(const QMenu* menu, QChar upper) {
    const QList<QAction*> actions = menu->actions();
    return std::any_of(actions.begin(), actions.end(), [upper](const QAction* action) {
        if (action->isSeparator() || !action->isVisible() || !action->isEnabled())
            return false;
        const QKeySequence mnemonic = QKeySequence::mnemonic(action->text());
        return !mnemonic.isEmpty() && mnemonic[0].key() == upper.unicode();
    });
}

class HalfWidthMnemonics final : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* menu = qobject_cast<QMenu*>(watched);
        if (!menu || event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // The replacement event passes through this filter too; its full-width text fails this
        // test, which ends the recursion.
        if (text.size() != 1 || text[0].unicode() <= 0x20 || text[0].unicode() >= 0x7F)
            return false;
        const QChar upper = text[0].toUpper();
        // For example 'a' becomes 'A', 0x41, and then 0xFF21, 'Ａ'.
        const QChar wide(static_cast<char16_t>(upper.unicode() + kWideOffset));
        if (HasMnemonic(menu, upper) || !HasMnemonic(menu, wide))
            return false;
        // The menu chooses the item as it does for its own key.
        QKeyEvent wideKey(QEvent::KeyPress, key->key(), key->modifiers(), QString(wide));
        QCoreApplication::sendEvent(menu, &wideKey);
        return true;
    }
};

} // namespace

namespace menukeys {

void AcceptHalfWidthMnemonics(QMenu* menu) {
    // The menu is the filter's parent and deletes it.
    menu->installEventFilter(new HalfWidthMnemonics(menu));
}

} // namespace menukeys

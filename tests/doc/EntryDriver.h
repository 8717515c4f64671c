// Drives the entry pages of a real main window with keys and real focus.
#pragma once

#include "WidgetTestSupport.h"

#include "app/Main.h"
#include "ui/platform/ByteEdit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <memory>

namespace entrytest {

// A shown and active main window with the tax rate given.
inline std::unique_ptr<TfmMain> OpenMain(int taxRate = 5) {
    auto main = kestrintest::NewMainWindow();
    main->State().Options.Syohi = taxRate;
    if (!kestrintest::ShowActive(*main))
        return nullptr;
    return main;
}

inline QWidget* Focused() {
    return QApplication::focusWidget();
}

inline QString FocusedName() {
    QWidget* focused = Focused();
    return focused ? focused->objectName() : QStringLiteral("(none)");
}

// Keys go to the field that has the focus, through the application's event
// boundary, as typed keys do.
inline void Type(const QString& text) {
    QTest::keyClicks(Focused(), text);
}

inline void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(Focused(), key, modifiers);
}

// Typing through the input method, as Japanese text arrives.
inline void CommitIme(const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(Focused(), &event);
}

inline ByteEdit* Field(const TfmMain& main, const QString& name) {
    return main.findChild<ByteEdit*>(name);
}

inline QString Text(const TfmMain& main, const QString& name) {
    ByteEdit* field = Field(main, name);
    return field ? field->text() : QStringLiteral("(no field %1)").arg(name);
}

// The middle of a part of the scroll bar (page area, arrow).
inline QPoint BarPart(const QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

} // namespace entrytest

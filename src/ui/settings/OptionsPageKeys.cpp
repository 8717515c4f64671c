// The options page's keys: the page keys from every field and list, and
// Enter in a field, which stores the page and selects the field's text.
#include "ui/settings/OptionsPage.h"

#include "core/session/MainState.h"
#include "core/settings/OptionFields.h"
#include "ui/platform/ByteEdit.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>

#include <algorithm>

namespace {

bool IsEnterKey(int qtKey) {
    return qtKey == Qt::Key_Return || qtKey == Qt::Key_Enter;
}

} // namespace

void OptionsPage::OptionKeyPress(ByteEdit* edit) {
    if (edit == m_tourokuno) {
        O_tourokunoExit();
    }
    if (edit == m_seiriFormat) {
        O_seiriFormatExit();
    }
    StoreOptionPage();
    if (const auto text = TextAfterEnter(KeyOf(edit), m_state.Options)) {
        edit->SetBytes(*text);
    }
    edit->selectAll();
}

bool OptionsPage::OptionKeyDown(int qtKey) {
    return m_pageKey && m_pageKey(qtKey);
}

// The edits and the lists take the page keys.
std::vector<QWidget*> OptionsPage::KeyDownWidgets() const {
    std::vector<QWidget*> widgets(m_edits.begin(), m_edits.end());
    widgets.insert(widgets.end(),
                   {m_keisyo, m_keisyoEdit, m_meisai, m_goukei, m_hasu, m_uchizei, m_dirSelect});
    return widgets;
}

bool OptionsPage::IsOptionEdit(QObject* object) const {
    return std::find(m_edits.begin(), m_edits.end(), object) != m_edits.end();
}

bool OptionsPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (OptionKeyDown(key)) {
        return true;
    }
    if (IsEnterKey(key) && IsOptionEdit(watched)) {
        OptionKeyPress(static_cast<ByteEdit*>(watched));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

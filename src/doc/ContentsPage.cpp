// Placeholder until the contents page lands.
#include "doc/ContentsPage.h"

#include "app/MainState.h"

ContentsPage::ContentsPage(TMainState& state, PageKeyFn pageKey, QWidget* parent)
    : QWidget(parent), m_state(state), m_pageKey(std::move(pageKey))
{
}

void ContentsPage::ShowLines(int) {}
void ContentsPage::ReadLines() {}
void ContentsPage::Recalc() {}
void ContentsPage::ResetScrollBar() {}
void ContentsPage::SetAccountEntryTexts(const std::string&, const std::string&) {}
void ContentsPage::FocusFirst() {}

// Placeholder until the options page lands.
#include "settings/OptionsPage.h"

#include "app/MainState.h"

#include <QLabel>

OptionsPage::OptionsPage(TMainState& state, PageKeyFn pageKey, QWidget* parent)
    : QWidget(parent), m_state(state), m_pageKey(std::move(pageKey))
{
    // The page is the label's parent and deletes it, so callers of OkMsg() must not.
    auto* okMsg = new QLabel(QStringLiteral("SAVE OK"), this);
    // OkMsg() finds the label by this name, so the two strings must change together.
    okMsg->setObjectName(QStringLiteral("OkMsg"));
    // Without an explicit hide, a child widget appears as soon as its page is shown.
    okMsg->hide();
}

void OptionsPage::LoadOptions() {}
void OptionsPage::StoreOptionPage() {}
void OptionsPage::SaveOptions() {}
void OptionsPage::O_syohiExit() {}
std::string OptionsPage::GengoText() const { return {}; }
std::string OptionsPage::KeisyoText() const { return {}; }
void OptionsPage::SetFileDir(const std::string&) {}
QLabel* OptionsPage::OkMsg() const { return findChild<QLabel*>(QStringLiteral("OkMsg")); }
void OptionsPage::FocusFirst() {}

// Placeholder until the address page lands.
#include "doc/AddressPage.h"

#include "app/MainState.h"

// The state is kept by reference and must outlive the page; the key handler is moved into the
// page's own member.
AddressPage::AddressPage(TMainState& state, PageKeyFn pageKey, QWidget* parent)
    : QWidget(parent), m_state(state), m_pageKey(std::move(pageKey))
{
}

void AddressPage::ShowHeader() {}
void AddressPage::ReadHeader() {}
void AddressPage::SetEraLabels(const std::string&, const std::string&) {}
void AddressPage::ResetMemo() {}
void AddressPage::FocusFirst() {}

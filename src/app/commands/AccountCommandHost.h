// What the 台帳 menu's account commands need from the main window: the
// running accounts of its data directory and the window to open over.
#pragma once

#include <memory>

class QWidget;
class TAccountBook;

class AccountCommandHost {
  public:
    virtual ~AccountCommandHost() = default;

    // The running accounts; nothing (the user told why) when they cannot be
    // opened.
    virtual std::unique_ptr<TAccountBook> Accounts() = 0;
    // The window the dialogs are centred over.
    virtual QWidget* DialogParent() = 0;
};

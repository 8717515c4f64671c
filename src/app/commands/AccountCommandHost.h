// What the running accounts' commands (File menu) need from the main window: the
// running accounts of its data directory and the window to open over.
#pragma once

#include <memory>

class QWidget;
class TAccountBook;
struct TMainState;
struct TProposedAccount;

class AccountCommandHost {
  public:
    virtual ~AccountCommandHost() = default;

    // The running accounts; nothing (the user told why) when they cannot be
    // opened.
    virtual std::unique_ptr<TAccountBook> Accounts() = 0;
    // The window the dialogs are centred over.
    virtual QWidget* DialogParent() = 0;

    // The session, whose document's customer code and data directory the
    // proposal reads.
    virtual TMainState& Session() = 0;
    // True while the pages show a document made with New (or at start), not
    // one read from a slot.
    virtual bool IsNewDocument() const = 0;
    // Shows the proposed 前回御請求額 and 御入金額 on the contents page where
    // its fields are still empty.
    virtual void ProposeAccountFigures(const TProposedAccount& proposed) = 0;
};

// What the running accounts' commands (File menu) need from the main window: the
// running accounts in the database of its mode and the window to open over.
#pragma once

#include <memory>
#include <string>

class QWidget;
class TAccountBook;
struct TMainState;
struct TProposedAccount;

class AccountCommandHost {
  public:
    virtual ~AccountCommandHost() = default;

    // The running accounts in the mode's database (the server's, or the data
    // directory's Kestrin.db); nothing when they cannot be opened, and
    // `problem` then says why (code page 932).
    virtual std::unique_ptr<TAccountBook> OpenAccounts(std::string& problem) = 0;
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

// What the print commands need from the main window: the session, the pages
// committed into it, the store its issues are kept in, and the window to
// open the print dialog over.
#pragma once

#include <memory>

class IIssueStore;
class TAccountBook;
class QWidget;
struct TMainState;

class PrintCommandHost {
  public:
    virtual ~PrintCommandHost() = default;

    // Takes the tax rate and registration number typed on the options page
    // as leaving their fields would; false when the number is to be mended
    // first, and nothing is printed yet.
    virtual bool CheckOptionsForPrint() = 0;
    // Commits what the three pages hold into the session and works the
    // account out again with the rate in force.
    virtual void CommitPages() = 0;
    virtual TMainState& Session() = 0;
    // The store of the issues of the session's data directory.
    virtual std::unique_ptr<IIssueStore> Issues() = 0;
    // The running accounts issued invoices are recorded in; nothing while
    // the data directory has none yet, or (the user told why) when they
    // cannot be opened.
    virtual std::unique_ptr<TAccountBook> Ledger() = 0;
    // The window the print dialog belongs to, and centring a dialog over it.
    virtual QWidget* DialogParent() = 0;
    virtual void PlaceOver(QWidget* dialog) const = 0;
};

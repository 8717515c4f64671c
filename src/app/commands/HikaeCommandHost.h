// What the list of issued documents needs from the main window to make a
// credit note of an invoice: the session, where the documents and their
// history are kept, the change question and the pages that show the result.
#pragma once

#include <memory>

class IDocumentHistory;
class IDocumentStore;
class IIssueStore;
class QWidget;
struct TMainState;

class HikaeCommandHost {
  public:
    virtual ~HikaeCommandHost() = default;

    virtual TMainState& Session() = 0;
    virtual std::unique_ptr<IIssueStore> Issues() = 0;
    virtual std::unique_ptr<IDocumentStore> Documents() = 0;
    // Null when there is none; raises db::SqlError when it cannot be opened.
    virtual IDocumentHistory* History() = 0;
    virtual QWidget* DialogParent() = 0;
    // Commits the pages and asks the change question.
    virtual bool MayReplaceDocument() = 0;
    // Shows the session's document, just made, as a new one no slot holds.
    virtual void ShowUnsavedDocument() = 0;
};

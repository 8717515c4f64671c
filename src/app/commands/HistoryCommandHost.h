// What the File menu's history of saved documents needs from the main window:
// the session, the history of its documents, the change question and the
// pages that show the version opened.
#pragma once

class IDocumentHistory;
class QWidget;
struct TMainState;

class HistoryCommandHost {
  public:
    virtual ~HistoryCommandHost() = default;

    virtual TMainState& Session() = 0;
    // The history of the session's documents, kept by the host; null when
    // there is none. Raises db::SqlError when it cannot be opened.
    virtual IDocumentHistory* History() = 0;
    // The window the command's dialog and message boxes are centred over.
    virtual QWidget* DialogParent() = 0;

    // Commits the pages and asks the change question: whether the document
    // on them may be replaced (it was saved, given up or not changed).
    virtual bool MayReplaceDocument() = 0;
    // Shows the session's document, just read, on the pages as a new one no
    // slot holds: the address page in front, the caption plain, Overwrite
    // and the Edit menu off, nothing left to recover.
    virtual void ShowUnsavedDocument() = 0;
};

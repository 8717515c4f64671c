// What the File menu's commands need from the main window: the session, the
// store of its documents, the pages that show the document, the caption and
// the menu items that follow it.
#pragma once

#include <memory>
#include <string>

class IDocumentStore;
class QWidget;
class TAccountBook;
struct TMainState;

class FileCommandHost {
  public:
    virtual ~FileCommandHost() = default;

    virtual TMainState& Session() = 0;
    // The store of the session's data directory.
    virtual std::unique_ptr<IDocumentStore> Documents() = 0;
    // The window the commands' dialogs and message boxes are centred over.
    virtual QWidget* DialogParent() = 0;
    // The database of the mode, for the document numbers' counters: as
    // AccountCommandHost opens it.
    virtual std::unique_ptr<TAccountBook> OpenAccounts(std::string& problem) = 0;

    // Commits what is typed on the pages into the session's document.
    virtual void ReadPages() = 0;
    // Shows the empty document of New on the pages.
    virtual void ShowNewDocument() = 0;
    // Shows the document just read on the pages.
    virtual void ShowReadDocument() = 0;
    // Brings the address page to the front, its first field focused when
    // `focusFirst`.
    virtual void ShowAddressPage(bool focusFirst) = 0;

    // Caption "Norda 【comment】" (comment in code page 932), and plain "Norda".
    virtual void SetCaption(const std::string& comment) = 0;
    virtual void ResetCaption() = 0;
    virtual void SetOverwriteEnabled(bool enabled) = 0;
    virtual void SetEditMenuEnabled(bool enabled) = 0;

    // The document on the pages is stored (or given up): its snapshot is
    // taken and nothing is left to recover.
    virtual void SettleDocument() = 0;
    // The document was given up for a new one: nothing is left to recover.
    virtual void DiscardRecovery() = 0;
};

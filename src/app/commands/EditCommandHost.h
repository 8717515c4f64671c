// What the Edit menu's commands need from the main window: the session and
// the contents page that shows its lines.
#pragma once

class QWidget;
struct TMainState;

class EditCommandHost {
  public:
    virtual ~EditCommandHost() = default;

    virtual TMainState& Session() = 0;
    // The window the commands' dialogs are centred over.
    virtual QWidget* DialogParent() = 0;
    // Commits the lines typed on the contents page into the document.
    virtual void ReadLines() = 0;
    // Shows the document's lines from its top line again, with the account.
    virtual void ShowLines() = 0;
    virtual void SetPasteEnabled(bool enabled) = 0;
};

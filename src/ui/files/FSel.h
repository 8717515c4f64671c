// The file selection dialog: the documents of the store as a list, for
// choosing one to open (sort and search), the slot and comment to save into,
// or the slot of the current document to overwrite. It only chooses; the
// file commands do the work with what it returns.
#pragma once

#include "core/files/IndexFile.h"
#include "core/store/DocumentStore.h"

#include <QDialog>
#include <QPoint>

#include <functional>
#include <optional>
#include <string>
#include <utility>

class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimer;

enum class SelMode { Open = 1, Save = 2, Overwrite = 3 };

// What the dialog starts from: the data directory (its caption and check)
// and the document on the pages, its id and comment.
struct TFSelStart {
    std::string dataPath;
    DocumentId current;
    std::string comment; // code page 932
};

// The slot chosen, with the comment of its row (open) or the one typed (save).
struct TFileChoice {
    DocumentId id;
    std::string comment; // code page 932
};

class TfmFSel final : public QDialog {
    Q_OBJECT

  public:
    TfmFSel(IDocumentStore& store, SelMode mode, TFSelStart start, QWidget* parent = nullptr);

    // The list was built: the directory check at activation passed.
    bool SelReady() const { return m_selReady; }
    int SelIndex() const { return m_selIndex; }
    // Does the work of an open or save choice while the dialog is still up,
    // so that its messages come over the dialog; the dialog closes as
    // cancelled, with no choice, when the work returns false.
    using ChoiceWork = std::function<bool(const TFileChoice& choice)>;
    void SetChoiceWork(ChoiceWork work) { m_work = std::move(work); }
    // The choice, once OK has accepted it (open, save) or, to overwrite, once
    // the list shows the slot of the current document; else nothing.
    const std::optional<TFileChoice>& Choice() const { return m_choice; }
    // Where the overwrite question goes: its top left on the screen, over
    // the sort controls.
    QPoint QuestionTopLeft() const;

    const indexfile::Rows& Rows() const { return m_rows; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormCreate();
    void FormActivate();
    void BitBtn1Click();
    void BitBtn2Click();
    void Button1Click();
    void RadioGrpClick();
    void OpenSelected();
    void SaveSelected();
    void Choose(TFileChoice choice);
    DocumentId SelectedId() const;
    void SetCaptionForMode();
    void ShowRows();
    void SelectRow(int index);
    void SelectCurrentSlot();
    // A failed activation: the dialog closes as cancelled shortly after.
    void CancelSoon();
    // Asks whether to repair the damaged `list` and has the store do so;
    // whether it was repaired (the user has been told otherwise).
    bool RebuildIndex(const TDocumentList& list);

    IDocumentStore& m_store;
    SelMode m_mode;
    TFSelStart m_start;
    ChoiceWork m_work;
    std::optional<TFileChoice> m_choice;
    indexfile::Rows m_rows; // code page 932, mirrored by the list box
    int m_selIndex = 0;
    bool m_selReady = false;
    bool m_activated = false;

    QListWidget* m_listBox = nullptr;
    QGroupBox* m_radioGrp = nullptr;
    QRadioButton* m_byNumber = nullptr;
    QRadioButton* m_byDate = nullptr;
    QPushButton* m_button1 = nullptr;
    QPushButton* m_bitBtn1 = nullptr;
    QPushButton* m_bitBtn2 = nullptr;
    QStatusBar* m_stsBar = nullptr;
    QTimer* m_timer1 = nullptr;
};

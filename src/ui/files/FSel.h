// The file selection dialog: the 100 slots of the data directory as a list,
// for opening (sort and search), saving (a comment) and overwriting the slot
// of the current document.
#pragma once

#include "core/files/IndexFile.h"

#include <QDialog>

#include <string>

struct TMainState;
class QAction;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimer;

enum class SelMode { Open = 1, Save = 2, Overwrite = 3 };

class TfmFSel final : public QDialog {
    Q_OBJECT

  public:
    // `overWrite` is the main window's Overwrite command, enabled after every
    // confirmed open or save (may be null).
    TfmFSel(TMainState& state, SelMode mode, QAction* overWrite, QWidget* parent = nullptr);

    // The list was built: the directory check at activation passed.
    bool SelReady() const { return m_selReady; }
    int SelIndex() const { return m_selIndex; }
    // Writes the document over the pre-selected slot (overwrite mode).
    bool OverwriteSelected();

    QGroupBox* RadioGrp() const { return m_radioGrp; }
    QPushButton* Button1() const { return m_button1; }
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
    void SetCaptionForMode();
    void ShowRows();
    void SelectRow(int index);
    // Saves the document into `slot` with `comment` in the index, both files
    // as one. The rows, the current slot and comment follow what is on disk.
    // Shows the message and returns false when the save failed or could not
    // be confirmed.
    bool WriteFiles(const std::string& slot, const std::string& comment);
    void SelectCurrentSlot();
    // A failed activation: the dialog closes as cancelled shortly after.
    void CancelSoon();
    // Asks whether to rebuild the damaged index of `list` and does so;
    // whether the index was rebuilt (the user has been told otherwise).
    bool RebuildIndex(const indexfile::List& list);

    TMainState& m_state;
    SelMode m_mode;
    QAction* m_overWrite;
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

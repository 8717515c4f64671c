// The block edit dialog (内容編集): the 15 item lines as clickable rows, the
// range and target picked by clicks (or by the arrow keys and Space or
// Enter), OK once the selection is complete.
#pragma once

#include "core/edit/LineBlock.h"
#include "ui/platform/MessageBox.h"

#include <QDialog>

#include <array>

class QLabel;
class QPushButton;
class QStatusBar;

class TfmEdit final : public QDialog {
    Q_OBJECT

  public:
    TfmEdit(LineClipboard& clip, std::int32_t& clipCount, QWidget* parent = nullptr);

    // The rows to start from (LinesToPanels) and the operation, both taken
    // again by every showing.
    void SetRows(const RowTexts& rows);
    void SetEditOp(EditOp op) { m_op = op; }
    // The rows as the dialog shows them now (read by PanelsToLines).
    const RowTexts& Rows() const { return m_editor.Rows(); }

    // Shows the dialog modally: OK, Retry, or Cancel (also for closing it).
    ModalResult ShowModal();

    QLabel* Panel(int row) const { return m_panels[row - 1]; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormCreate();
    void FormShow();
    void PanelClick(int tag);
    void FocusRow(int row);
    void ShowEditor();

    LineBlockEditor m_editor;
    EditOp m_op = EditOp::Copy;
    RowTexts m_startRows;
    std::array<QLabel*, kLineCount> m_panels{};
    QPushButton* m_ok = nullptr;
    QStatusBar* m_stsBar = nullptr;
};

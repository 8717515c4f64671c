// The list of issued documents (発行済み書類): newest first, searched by issue
// date, document date, amount and customer, alone or together. A row opens
// its kept PDF in the desktop's viewer (or, without one, its folder when the
// user asks); the rows shown can be written out as CSV.
#pragma once

#include "core/files/IssueLog.h"
#include "core/store/IssueStore.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The rows of the log that the search lets through, newest first. Cells are
// made for the rows on screen only, so a long log shows at once.
class IssueTableModel final : public QAbstractTableModel {
    Q_OBJECT

  public:
    IssueTableModel(const std::vector<TIssueRowView>& rows, QObject* parent);

    // Shows the rows `filter` lets through.
    void Filter(const TIssueFilter& filter);
    const TIssueRowView& RowAt(int row) const;
    const std::vector<const TIssueRowView*>& ShownRows() const { return m_shown; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const std::vector<TIssueRowView>& m_rows;
    std::vector<const TIssueRowView*> m_shown; // into m_rows, newest first
};

class TfmHikae final : public QDialog {
    Q_OBJECT

  public:
    // The rows of `log`, read from `store`, which opens their copies.
    TfmHikae(const IIssueStore& store, TIssueLogRead log, QWidget* parent = nullptr);

    void SearchClick();
    void ClearClick();
    void OpenClick();
    void ExportClick();
    // A button of the caller's own before 閉じる (the archive's check, a
    // period's export); `click` runs over the dialog.
    QPushButton* AddButton(const char* name, const char* caption, std::function<void()> click);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    void FillLastColumn();
    QLineEdit* SearchEdit(const char* name, int width);
    // The search of the fields; nothing (after a message) when one cannot be read.
    std::optional<TIssueFilter> ReadFilter();
    void ShowCount();

    const IIssueStore& m_store;
    TIssueLogRead m_log;
    IssueTableModel* m_model = nullptr;
    int m_lastColumnWidth = 0; // as its values need, or as the user dragged it
    bool m_fillingLastColumn = false;

    QLineEdit* edIssuedFrom = nullptr;
    QLineEdit* edIssuedTo = nullptr;
    QLineEdit* edDocFrom = nullptr;
    QLineEdit* edDocTo = nullptr;
    QLineEdit* edAmountMin = nullptr;
    QLineEdit* edAmountMax = nullptr;
    QLineEdit* edCustomer = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnClose = nullptr;
    QHBoxLayout* m_buttons = nullptr;
    QTableView* Grid = nullptr;
    QLabel* lbCount = nullptr;
};

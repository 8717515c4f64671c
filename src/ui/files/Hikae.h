// The list of issued documents (発行済み書類): newest first, searched by issue
// date, document date, amount and customer, alone or together. A row opens
// its kept copy in the desktop's viewer (without one: a PDF's folder when the
// user asks, an e-invoice's XML as text); the rows found can be written out
// as CSV; an invoice's row can be made into a credit note. The list reads its
// rows page by page as it is scrolled to.
#pragma once

#include "core/files/IssueSearch.h"
#include "core/store/IssueStore.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The records the search lets through, newest first, read a page at a time.
class IssueTableModel final : public QAbstractTableModel {
    Q_OBJECT

  public:
    static constexpr int kPageSize = 100;

    IssueTableModel(IIssueStore& store, QObject* parent);

    // Shows the first page of what `filter` finds; the rows shown before
    // stay when it cannot be read. The page's message (code page 932), if any.
    std::string Filter(const TIssueFilter& filter);
    TIssueRowView RowAt(int row) const;
    const TIssueFilter& CurrentFilter() const { return m_filter; }
    // Whether every record the search finds is shown.
    bool AtEnd() const { return !m_more; }
    // Every record the store holds, found or not.
    std::int64_t Total() const { return m_total; }
    // What the last page read while scrolling said (code page 932).
    const std::string& Message() const { return m_message; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

  signals:
    // A page was read while scrolling.
    void PageRead();
    // A page read while scrolling had something to say: Message() holds it.
    void PageMessage();

  private:
    IIssueStore& m_store;
    TIssueFilter m_filter;
    std::vector<TIssueRow> m_rows; // newest first
    std::int64_t m_next = 0;
    bool m_more = false;
    std::int64_t m_total = 0;
    std::string m_message;
};

// Makes a credit note of the invoice `row`, telling the user over `over`
// what stood in its way; true when the credit note is made.
using CreditNoteMaker = std::function<bool(const TIssueRowView& row, QWidget& over)>;

class TfmHikae final : public QDialog {
    Q_OBJECT

  public:
    // The newest records of `store`, which opens their copies; what the
    // first page says is told before the dialog shows.
    explicit TfmHikae(IIssueStore& store, QWidget* parent = nullptr);
    // Shows the button that makes a credit note of the current row; the
    // dialog closes (accepted) once one is made.
    void SetCreditNoteMaker(CreditNoteMaker make);

    void SearchClick();
    void ClearClick();
    void OpenClick();
    void ExportClick();
    void CreditNoteClick();
    // The two rows of buttons: what acts on the current row, and what acts on
    // the list or the whole archive (ending in 閉じる).
    enum class ButtonRow { CurrentRecord, WholeList };
    // A button of the caller's own at the end of `row` (before 閉じる);
    // `click` runs over the dialog.
    QPushButton* AddButton(ButtonRow row, const char* name, const char* caption,
                           std::function<void()> click);
    // The record of the current row; nothing when no row is current.
    std::optional<TIssueRow> CurrentRecord() const;
    // Shows again what the current search finds, with records added since.
    void Reload();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void CreateControls();
    void FillLastColumn();
    QLineEdit* SearchEdit(const char* name, int width);
    // The search of the fields; nothing (after a message) when one cannot be read.
    std::optional<TIssueFilter> ReadFilter();
    // Shows what `filter` finds, telling what its page says.
    void Show(const TIssueFilter& filter);
    void ShowCount();
    // Tells `message` (code page 932), once for each message in a dialog.
    void Tell(const std::string& message);
    void ShowCopyText(const std::string& path);

    IIssueStore& m_store;
    IssueTableModel* m_model = nullptr;
    std::vector<std::string> m_told;
    int m_lastColumnWidth = 0; // as its values need, or as the user dragged it
    bool m_fillingLastColumn = false;
    CreditNoteMaker m_makeCreditNote;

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
    QPushButton* btnCredit = nullptr;
    QPushButton* btnClose = nullptr;
    QHBoxLayout* m_recordButtons = nullptr;
    QHBoxLayout* m_listButtons = nullptr;
    QTableView* Grid = nullptr;
    QLabel* lbCount = nullptr;
};

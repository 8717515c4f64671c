// The history of saved documents (書類の履歴): every version, newest first,
// searched by customer, document date, amount and item names, alone or
// together. The list reads its rows page by page as it is scrolled to; a row
// chosen with Enter, a double click or the button is handed to the work the
// dialog was given.
#pragma once

#include "core/store/DocumentHistory.h"

#include <QAbstractTableModel>
#include <QDialog>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The versions a search finds, newest first, read a page at a time.
class HistoryTableModel final : public QAbstractTableModel {
    Q_OBJECT

  public:
    static constexpr int kPageSize = 100;

    HistoryTableModel(IDocumentHistory& history, QObject* parent);

    // Shows the first page of what `search` finds. Raises db::SqlError, the
    // rows shown before kept.
    void Search(const THistorySearch& search);
    const TDocumentVersion& VersionAt(int row) const;
    // Whether every version the search finds is shown.
    bool AtEnd() const { return m_atEnd; }
    // What stopped the last page from being read (code page 932).
    const std::string& Failure() const { return m_failure; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

  signals:
    // A page was read while scrolling.
    void PageRead();
    // A page could not be read while scrolling: Failure() says why.
    void FetchFailed();

  private:
    // The page after the rows shown. Raises db::SqlError.
    std::vector<TDocumentVersion> NextPage() const;

    IDocumentHistory& m_history;
    THistorySearch m_search;
    std::vector<TDocumentVersion> m_versions;
    bool m_atEnd = true;
    std::string m_failure;
};

class TfmHistory final : public QDialog {
    Q_OBJECT

  public:
    // Opens the chosen version, its messages over the dialog; true when it
    // did and the dialog is done.
    using OpenWork = std::function<bool(const TDocumentVersion&, QWidget& dialog)>;

    // The newest versions of `history`; when they cannot be read, a message
    // says so and the list stays empty.
    TfmHistory(IDocumentHistory& history, OpenWork open, QWidget* parent = nullptr);

    void SearchClick();
    void ClearClick();
    void OpenClick();

  private:
    void CreateControls();
    QLineEdit* SearchEdit(const char* name, int width);
    // The search of the fields; nothing (after a message) when one cannot be read.
    std::optional<THistorySearch> ReadSearch();
    // Shows what `search` finds; false after a message when it cannot be read.
    bool Show(const THistorySearch& search);
    void ShowCount();
    void TellFailure(const std::string& why);

    OpenWork m_open;
    HistoryTableModel* m_model = nullptr;

    QLineEdit* edCustomer = nullptr;
    QLineEdit* edDocFrom = nullptr;
    QLineEdit* edDocTo = nullptr;
    QLineEdit* edAmountMin = nullptr;
    QLineEdit* edAmountMax = nullptr;
    QLineEdit* edItem = nullptr;
    QPushButton* btnSearch = nullptr;
    QPushButton* btnClear = nullptr;
    QPushButton* btnOpen = nullptr;
    QPushButton* btnClose = nullptr;
    QTableView* Grid = nullptr;
    QLabel* lbCount = nullptr;
};

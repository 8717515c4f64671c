// 売掛金の残高: per customer the last invoice, the payments since, the balance
// and the days since the invoice, sortable and exported as CSV; beside it a
// chart of the chosen customer's (or, with none chosen, all customers')
// invoiced amounts and payments month by month over the last two years.
#pragma once

#include "core/usecases/AccountFigures.h"

#include <QDate>
#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QChart;
class QTableWidget;

class TfmBalances final : public QDialog {
    Q_OBJECT

  public:
    TfmBalances(std::vector<TAccountEntry> entries, const QDate& today, QWidget* parent = nullptr);

    // The customer the chart shows; nothing for all.
    std::optional<std::string> ChartCustomer() const;
    // The months the chart shows, oldest first.
    const std::vector<TMonthTotal>& ChartTotals() const { return m_totals; }
    // The rows in the order the list shows them.
    std::vector<TBalanceRow> ShownRows() const;

    void ExportClick();

  private:
    void CreateControls();
    void FillList();
    void ShowChart();

    std::vector<TAccountEntry> m_entries;
    std::string m_today;
    std::vector<TBalanceRow> m_rows;
    std::vector<TMonthTotal> m_totals;
    QTableWidget* m_list = nullptr;
    QChart* m_chart = nullptr;
};

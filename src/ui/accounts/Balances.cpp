/*
 * Shows what each customer owes as a sortable table beside a bar chart of monthly invoices and
 * payments. The balance rows are computed once from the account entries when the dialog is built,
 * while the monthly totals are computed again whenever the selection changes. Each table row
 * remembers which balance row it came from, so sorting moves only the display and the export can
 * still follow the order on screen. The controls must exist before the list is filled or the chart
 * is drawn.
 */
#include "ui/accounts/Balances.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Paths.h"
#include "ui/platform/FixedDialog.h"
#include "ui/platform/MessageBox.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>

namespace {

// The order must match the header labels set in CreateControls. kColumns comes last so that it
// equals the number of columns, here 6.
enum Column { kCustomer, kInvoiceDate, kInvoiced, kPaid, kBalance, kDays, kColumns };

// The original row's index, kept on the first cell so a sorted list still
// names its row.
constexpr int kRowRole = Qt::UserRole + 1;

QTableWidgetItem* TextItem(const std::string& text) {
    return new QTableWidgetItem(QString::fromStdString(text));
}

// A figure that sorts as a number.
QTableWidgetItem* NumberItem(std::optional<std::int64_t> value) {
    // The value is stored as a number and not as text, because table items compare by their
    // display data: as text, 1000 would sort before 90.
    auto* item = new QTableWidgetItem;
    // With no value the cell stays blank, which keeps "nothing to show" apart from a real 0.
    if (value)
        item->setData(Qt::DisplayRole, qlonglong(*value));
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

// Members are initialised in the order the class declares them. BalanceList reads m_entries and
// m_today, so m_rows must stay declared after both. The parameter `entries` is already moved from
// by then, which is why the member is passed on.
TfmBalances::TfmBalances(std::vector<TAccountEntry> entries, const QDate& today, QWidget* parent)
    : QDialog(parent), m_entries(std::move(entries)),
      m_today(today.toString(QStringLiteral("yyyy-MM-dd")).toStdString()),
      m_rows(BalanceList(m_entries, m_today)) {
    setObjectName(QStringLiteral("TfmBalances"));
    setWindowTitle(QStringLiteral("売掛金の残高"));
    CreateControls();
    FillList();
    ShowChart();
}

void TfmBalances::CreateControls() {
    m_list = new QTableWidget(0, kColumns, this);
    m_list->setObjectName(QStringLiteral("BalanceList"));
    m_list->setHorizontalHeaderLabels({QStringLiteral("得意先コード"), QStringLiteral("最終請求日"),
                                       QStringLiteral("最終請求額"), QStringLiteral("入金額"),
                                       QStringLiteral("残高"), QStringLiteral("経過日数")});
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Choosing a row and clearing the choice both redraw the chart, the latter going back to the
    // totals of all customers.
    connect(m_list, &QTableWidget::itemSelectionChanged, this, &TfmBalances::ShowChart);

    // The chart has no parent here; the chart view below takes ownership of it.
    m_chart = new QChart;
    m_chart->setObjectName(QStringLiteral("BalanceChart"));
    auto* view = new QChartView(m_chart, this);
    view->setObjectName(QStringLiteral("BalanceChartView"));
    view->setMinimumSize(480, 320);

    auto* exportButton = new QPushButton(QStringLiteral("CSV に書き出す(&E)..."), this);
    exportButton->setObjectName(QStringLiteral("ExportBtn"));
    // Buttons in a dialog are auto-default unless told otherwise, so Enter elsewhere in the dialog
    // could press one of them.
    exportButton->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("CloseBtn"));
    close->setAutoDefault(false);
    connect(exportButton, &QPushButton::clicked, this, &TfmBalances::ExportClick);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* panes = new QHBoxLayout;
    panes->addWidget(m_list, 1);
    panes->addWidget(view, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(exportButton);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(panes);
    layout->addLayout(buttons);
    resize(1040, 480);
    PressFocusedButtonOnEnter(this);
}

void TfmBalances::FillList() {
    // Sorting must be off while cells are set. Otherwise, setting a cell in the sorted column
    // could move its row at once, and the remaining cells of that balance would land in another
    // customer's row.
    m_list->setSortingEnabled(false);
    m_list->setRowCount(static_cast<int>(m_rows.size()));
    for (int row = 0; row < m_list->rowCount(); ++row) {
        const TBalanceRow& balance = m_rows[static_cast<std::size_t>(row)];
        // A customer without an invoice date gets a blank invoiced amount instead of a 0 that
        // would look like an invoice.
        const bool invoiced = !balance.InvoiceDate.empty();
        QTableWidgetItem* customer = TextItem(balance.Customer);
        // ShownRows() reads this index back after the user has sorted the list.
        customer->setData(kRowRole, row);
        m_list->setItem(row, kCustomer, customer);
        m_list->setItem(row, kInvoiceDate, TextItem(balance.InvoiceDate));
        m_list->setItem(row, kInvoiced,
                        NumberItem(invoiced ? std::optional(balance.Invoiced) : std::nullopt));
        m_list->setItem(row, kPaid, NumberItem(balance.PaidSince));
        m_list->setItem(row, kBalance, NumberItem(balance.Balance));
        m_list->setItem(row, kDays, NumberItem(balance.DaysSince));
    }
    // Turning sorting on sorts at once by the header's current indicator, so the next call sets
    // the starting order explicitly.
    m_list->setSortingEnabled(true);
    m_list->sortByColumn(kCustomer, Qt::AscendingOrder);
    m_list->resizeColumnsToContents();
}

// The code is read from the customer column of the selected row, whichever cell was clicked. No
// selection gives nullopt, which MonthlyTotals receives as it is.
std::optional<std::string> TfmBalances::ChartCustomer() const {
    const QList<QTableWidgetItem*> chosen = m_list->selectedItems();
    if (chosen.isEmpty())
        return std::nullopt;
    return m_list->item(chosen.front()->row(), kCustomer)->text().toStdString();
}

// Walks the table from top to bottom and maps each row to m_rows through the stored index. If
// balance 2 is sorted to the top, the result begins with m_rows[2].
std::vector<TBalanceRow> TfmBalances::ShownRows() const {
    std::vector<TBalanceRow> rows;
    for (int row = 0; row < m_list->rowCount(); ++row)
        rows.push_back(m_rows[m_list->item(row, kCustomer)->data(kRowRole).toUInt()]);
    return rows;
}

// Rebuilds the series and both axes from scratch on every call, so nothing of the previous
// customer's scale or months is left. m_totals is replaced first, which keeps ChartTotals() in
// step with the picture.
void TfmBalances::ShowChart() {
    const std::optional<std::string> customer = ChartCustomer();
    m_totals = MonthlyTotals(m_entries, customer, m_today);
    m_chart->removeAllSeries();
    // The chart gives up an axis it removes; the series it deletes itself.
    for (QAbstractAxis* axis : m_chart->axes()) {
        m_chart->removeAxis(axis);
        delete axis;
    }
    auto* invoiced = new QBarSet(QStringLiteral("請求額"));
    auto* paid = new QBarSet(QStringLiteral("入金額"));
    QStringList months;
    std::int64_t highest = 0;
    for (const TMonthTotal& total : m_totals) {
        *invoiced << static_cast<qreal>(total.Invoiced);
        *paid << static_cast<qreal>(total.Paid);
        months << QString::fromStdString(total.Month.substr(2)); // 26-12
        // One maximum over both bar sets, because they share a single amount axis.
        highest = std::max({highest, total.Invoiced, total.Paid});
    }
    auto* series = new QBarSeries;
    series->append(invoiced);
    series->append(paid);
    // The series and both axes must belong to the chart before attachAxis can link them.
    m_chart->addSeries(series);
    auto* monthAxis = new QBarCategoryAxis;
    monthAxis->append(months);
    monthAxis->setLabelsAngle(-90);
    auto* amountAxis = new QValueAxis;
    // The upper end is at least 1, so that months with no amounts at all still give an axis of
    // some height, 0 to 1, and not an empty range.
    amountAxis->setRange(0, static_cast<qreal>(std::max<std::int64_t>(highest, 1)));
    amountAxis->setLabelFormat(QStringLiteral("%.0f"));
    m_chart->addAxis(monthAxis, Qt::AlignBottom);
    m_chart->addAxis(amountAxis, Qt::AlignLeft);
    series->attachAxis(monthAxis);
    series->attachAxis(amountAxis);
    m_chart->setTitle(customer ? QStringLiteral("得意先 %1 の請求額と入金額 (月別)")
                                     .arg(QString::fromStdString(*customer))
                               : QStringLiteral("全得意先の請求額と入金額 (月別)"));
}

void TfmBalances::ExportClick() {
    const QString start =
        QFile::decodeName(paths::DocumentsDir().c_str()) + QStringLiteral("/売掛金残高.csv");
    const auto file = ChooseSaveFile(QStringLiteral("CSV ファイルに書き出す"), start,
                                     QStringLiteral("CSV (*.csv)"), this);
    if (!file)
        return;
    // The rows are taken after the file is chosen and in screen order, so the CSV follows the
    // user's sorting.
    const std::vector<TBalanceRow> rows = ShownRows();
    // Replace answers with an empty string on success and with the reason otherwise. The message
    // is shown only in the second case, and the dialog stays open either way.
    if (const std::string problem =
            atomicfile::Replace(QFile::encodeName(*file).toStdString(), BalanceCsv(rows));
        !problem.empty())
        ShowMessage(Sj("CSV ファイルを書き込めません。\r") + problem, MsgIcon::Warning,
                    MsgButtons::OK, this);
}

/*
 * Lists the saved versions of documents and hands the chosen one to the caller's OpenWork
 * function. ReadSearch builds a THistorySearch from the fields, Show passes it to the model for
 * the first page, and fetchMore continues from the id of the last version held; a page shorter
 * than kPageSize marks the end. Database errors take two paths: Search lets them through to Show,
 * while fetchMore, which the view calls, catches them and signals FetchFailed. Both end in
 * TellFailure.
 */
#include "ui/files/History.h"

#include "core/db/SqlConnection.h"
#include "core/platform/Cp932.h"
#include "core/platform/PlainText.h"
#include "ui/files/SearchFields.h"
#include "ui/platform/MessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <array>

namespace {

// The values are the column numbers: data() casts the index straight to this type. Keep the order
// the same as in kTitles, and give a new column its case in Cell.
enum class Column { Slot, SavedAt, Customer, DocDate, Amount };

// Its size is the column count the model reports.
constexpr std::array<const char*, 5> kTitles{"保存先", "保存日時", "得意先", "書類日付",
                                             "請求金額"};

QString Text(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The customer's code and the name the document is addressed to.
QString CustomerOf(const TIssueRow& figures) {
    const std::string& name = figures.Simei.empty() ? figures.Atena1 : figures.Simei;
    if (figures.K_code.empty())
        return Text(name);
    return Text(figures.K_code) + QStringLiteral("　") + Text(name);
}

QString Cell(const TDocumentVersion& version, Column column) {
    const TIssueRow& figures = version.figures;
    switch (column) {
    case Column::Slot:
        return QString::fromStdString(version.slot.Text());
    case Column::SavedAt:
        return Text(version.savedAt);
    case Column::Customer:
        return CustomerOf(figures);
    case Column::DocDate:
        // Shows the date as DocDate writes it and falls back on DocDateIso when that is empty.
        return Text(figures.DocDate.empty() ? figures.DocDateIso : figures.DocDate);
    case Column::Amount:
        // The amount is kept as text; one that does not read as a whole number gives an empty
        // cell.
        if (const auto amount = WholeNumber<std::int64_t>(figures.TaxIncluded))
            return searchfields::Grouped(*amount);
        return {};
    }
    // Reached only by a value outside the enumerators.
    return {};
}

// Shared by the first page and the later ones, so both failures read alike.
std::string ReadFailure(const db::SqlError& error) {
    return Sj("書類の履歴を読めません。\r") + error.what();
}

} // namespace

HistoryTableModel::HistoryTableModel(IDocumentHistory& history, QObject* parent)
    : QAbstractTableModel(parent), m_history(history) {}

// The query runs before the reset begins. If it throws, the rows and the search shown before stay
// in place, and no reset is left open.
void HistoryTableModel::Search(const THistorySearch& search) {
    std::vector<TDocumentVersion> first = m_history.Search(search, 0, kPageSize);
    beginResetModel();
    m_search = search;
    m_versions = std::move(first);
    // A full page may have more behind it. When exactly kPageSize versions match, the end is only
    // known once the next page comes back empty.
    m_atEnd = m_versions.size() < kPageSize;
    m_failure.clear();
    endResetModel();
}

const TDocumentVersion& HistoryTableModel::VersionAt(int row) const {
    // Throws std::out_of_range for a row not loaded. The reference holds only until the next
    // Search or fetchMore changes the vector.
    return m_versions.at(static_cast<std::size_t>(row));
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_versions.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kTitles.size());
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const auto column = static_cast<Column>(index.column());
    if (role == Qt::TextAlignmentRole && column == Column::Amount)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    return Cell(VersionAt(index.row()), column);
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return QString::fromUtf8(kTitles[static_cast<std::size_t>(section)]);
}

bool HistoryTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && !m_atEnd;
}

std::vector<TDocumentVersion> HistoryTableModel::NextPage() const {
    // The last id held is the point to continue from, where Search passes 0 for the start. At
    // least one version must be held, as back() on an empty vector is undefined; a search that
    // finds nothing sets m_atEnd, so fetchMore turns back before it gets here.
    return m_history.Search(m_search, m_versions.back().id, kPageSize);
}

void HistoryTableModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    std::vector<TDocumentVersion> page;
    try {
        page = NextPage();
    } catch (const db::SqlError& error) {
        // Otherwise the view would run the failing query again whenever it is scrolled. The
        // versions already loaded stay.
        m_atEnd = true; // until the next search
        m_failure = ReadFailure(error);
        emit FetchFailed();
        return;
    }
    // Settled before the rows are announced, because a view may ask canFetchMore while it takes
    // them in.
    m_atEnd = page.size() < kPageSize;
    if (!page.empty()) {
        const int first = rowCount();
        // Both ends are included: 30 versions after 100 are rows 100 to 129. An empty page is
        // skipped, as it has no last row.
        beginInsertRows({}, first, first + static_cast<int>(page.size()) - 1);
        m_versions.insert(m_versions.end(), std::make_move_iterator(page.begin()),
                          std::make_move_iterator(page.end()));
        endInsertRows();
    }
    // Sent even when the page was empty, because the count must then stop saying that more may
    // follow.
    emit PageRead();
}

TfmHistory::TfmHistory(IDocumentHistory& history, OpenWork open, QWidget* parent)
    : QDialog(parent), m_open(std::move(open)) {
    setObjectName("fmHistory");
    setWindowTitle(QStringLiteral("書類の履歴"));
    // Comes before CreateControls, which gives the model to the grid and connects its signals.
    m_model = new HistoryTableModel(history, this);
    CreateControls();
    Show({});
    Grid->resizeColumnsToContents(); // as wide as the titles and the newest rows need
    resize(900, 560);
    Grid->setFocus();
}

QLineEdit* TfmHistory::SearchEdit(const char* name, int width) {
    auto* edit = searchfields::Edit(name, width, this);
    connect(edit, &QLineEdit::returnPressed, this, &TfmHistory::SearchClick);
    return edit;
}

void TfmHistory::CreateControls() {
    edDocFrom = SearchEdit("edDocFrom", 140);
    edDocTo = SearchEdit("edDocTo", 140);
    edAmountMin = SearchEdit("edAmountMin", 140);
    edAmountMax = SearchEdit("edAmountMax", 140);
    edCustomer = SearchEdit("edCustomer", 260);
    edItem = SearchEdit("edItem", 260);
    edDocFrom->setPlaceholderText(QStringLiteral("例 令和8年4月1日"));
    edAmountMin->setPlaceholderText(QStringLiteral("例 10,000"));
    edCustomer->setPlaceholderText(QStringLiteral("コードまたは宛名の一部"));
    edItem->setPlaceholderText(QStringLiteral("品名の一部"));

    auto* search = new QGridLayout;
    searchfields::AddRow(*search, 0, "書類日付(&T)", edDocFrom, edDocTo);
    searchfields::AddRow(*search, 1, "請求金額(&K)", edAmountMin, edAmountMax);
    searchfields::AddRow(*search, 2, "得意先(&U)", edCustomer, nullptr);
    searchfields::AddRow(*search, 3, "品名(&N)", edItem, nullptr);
    search->setColumnStretch(4, 1);

    const searchfields::SearchButtons searchButtons = searchfields::AddSearchButtons(*search, this);
    btnSearch = searchButtons.search;
    btnClear = searchButtons.clear;

    Grid = searchfields::NewList(m_model, this);
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // Here Qt stretches the last column into the room left over, so its width is not the user's to
    // set.
    Grid->horizontalHeader()->setStretchLastSection(true);

    lbCount = new QLabel(this);
    lbCount->setObjectName("lbCount");
    btnOpen = searchfields::Button("btnOpen", "開く(&O)", this);
    btnClose = searchfields::Button("btnClose", "閉じる", this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(lbCount);
    buttons->addStretch();
    buttons->addWidget(btnOpen);
    buttons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);

    connect(btnSearch, &QPushButton::clicked, this, &TfmHistory::SearchClick);
    connect(btnClear, &QPushButton::clicked, this, &TfmHistory::ClearClick);
    connect(btnOpen, &QPushButton::clicked, this, &TfmHistory::OpenClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QAbstractItemView::activated, this, &TfmHistory::OpenClick);
    connect(m_model, &HistoryTableModel::PageRead, this, &TfmHistory::ShowCount);
    // Queued, so that the error box opens only after the view's call to fetchMore is over, not in
    // the middle of it.
    connect(
        m_model, &HistoryTableModel::FetchFailed, this, [this] { TellFailure(m_model->Failure()); },
        Qt::QueuedConnection);
}

// Stops at the first field that cannot be read and gives nothing, so SearchClick leaves the list
// alone.
std::optional<THistorySearch> TfmHistory::ReadSearch() {
    using searchfields::ReadAmount;
    using searchfields::ReadDay;
    std::optional<std::string> dateFrom;
    std::optional<std::string> dateTo;
    THistorySearch search;
    if (!ReadDay(edDocFrom, dateFrom, this) || !ReadDay(edDocTo, dateTo, this) ||
        !ReadAmount(edAmountMin, search.amountFrom, this) ||
        !ReadAmount(edAmountMax, search.amountTo, this))
        return std::nullopt;
    // ReadDay fills an optional while THistorySearch takes plain strings, so a day not given
    // becomes an empty string.
    search.dateFrom = dateFrom.value_or("");
    search.dateTo = dateTo.value_or("");
    search.customer = edCustomer->text().trimmed().toUtf8().toStdString();
    search.itemText = edItem->text().trimmed().toUtf8().toStdString();
    return search;
}

bool TfmHistory::Show(const THistorySearch& search) {
    try {
        m_model->Search(search);
    } catch (const db::SqlError& error) {
        // A failed search skips the lines below: the old rows and the current row stay as they
        // were.
        TellFailure(ReadFailure(error));
        return false;
    }
    ShowCount();
    // The reset in Search clears the current row, and OpenClick needs one.
    if (m_model->rowCount() > 0)
        Grid->setCurrentIndex(m_model->index(0, 0));
    return true;
}

void TfmHistory::SearchClick() {
    if (const auto search = ReadSearch())
        Show(*search);
}

void TfmHistory::ClearClick() {
    for (QLineEdit* edit : {edCustomer, edDocFrom, edDocTo, edAmountMin, edAmountMax, edItem})
        edit->clear();
    // Goes through the normal search, so the list at once matches the emptied fields.
    SearchClick();
}

// The versions are read a page at a time: while more may follow, the count
// says so.
void TfmHistory::ShowCount() {
    const QString count = QString::number(m_model->rowCount());
    lbCount->setText(m_model->AtEnd() ? QStringLiteral("%1 件").arg(count)
                                      : QStringLiteral("%1 件以上").arg(count));
}

void TfmHistory::TellFailure(const std::string& why) {
    ShowMessage(why, MsgIcon::Error, MsgButtons::OK, this);
    // fetchMore marks the end without emitting PageRead when it fails, so the count is brought up
    // to date here.
    ShowCount();
}

void TfmHistory::OpenClick() {
    const QModelIndex current = Grid->currentIndex();
    // The function runs only with a current row. The dialog closes as accepted if it returns true;
    // otherwise the list stays open for another choice.
    if (current.isValid() && m_open(m_model->VersionAt(current.row()), *this))
        accept();
}

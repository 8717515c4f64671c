/*
 * Runs the search dialog over the issue store and the table model that feeds its list. ReadFilter
 * turns the fields into a TIssueFilter, Show hands it to the model, and the model keeps that
 * filter beside its rows so that fetchMore can ask for the next page of the same search. PageRead
 * and PageMessage carry the outcome of a scrolled page back to the dialog. Reload and the CSV
 * export work from the model's filter, not from what the fields hold now. Opening a copy and
 * making a credit note start from the grid's current row, which Show sets again after each search.
 */
#include "ui/files/Hikae.h"

#include "core/files/IssuedCopies.h"
#include "core/platform/Cp932.h"
#include "core/platform/FileBytes.h"
#include "core/platform/Paths.h"
#include "core/usecases/CreditNote.h"
#include "core/usecases/ExportIssued.h"
#include "ui/files/SearchFields.h"
#include "ui/platform/DesktopOpen.h"
#include "ui/platform/KestrinApp.h"
#include "ui/platform/MessageBox.h"

#include <QEvent>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

constexpr int kHelpContext = 230;

// One column of the list. The pointer to member lets data() fetch the text of a column with one
// expression instead of a case for each.
struct ShownColumn {
    const char* title;
    std::string_view TIssueRowView::*field; // nothing for the amount as printed
};

// The order here is the order on screen, and the array's size is the column count. Inserting or
// moving an entry means adjusting kAmountColumn and kCopyColumn too.
const std::array<ShownColumn, 11> kShown{{
    {"発行日時", &TIssueRowView::IssuedAt},
    {"書類", &TIssueRowView::Kind},
    {"整理番号", &TIssueRowView::Seiri},
    {"書類日付", &TIssueRowView::DocDate},
    {"得意先コード", &TIssueRowView::K_code},
    {"宛名", &TIssueRowView::Atena1},
    {"氏名", &TIssueRowView::Simei},
    {"請求金額", nullptr},
    {"消費税", &TIssueRowView::TaxShown},
    {"様式", &TIssueRowView::Form},
    {"控え", &TIssueRowView::CopyFile},
}};

// Index in kShown of the entry whose field is null: counting from 0, 請求金額 is the eighth entry, so
// 7. data() must catch this column before it follows the pointer.
constexpr int kAmountColumn = 7;
// Index of 控え, which is also the last column: the constructor reads that section's width as the
// one the last column wants.
constexpr int kCopyColumn = 10;

} // namespace

IssueTableModel::IssueTableModel(IIssueStore& store, QObject* parent)
    : QAbstractTableModel(parent), m_store(store) {}

// The store is asked before the model is touched, so a failed search leaves rows, filter and
// position as they were and scrolling goes on with the old search. A message can also come with a
// page that was read, so a text returned does not by itself mean failure.
std::string IssueTableModel::Filter(const TIssueFilter& filter) {
    TIssuePage page = m_store.Search(filter, 0, kPageSize);
    if (page.failed)
        return page.message;
    // Everything that describes the search changes between begin and end, so a view never sees new
    // rows with the old filter or position.
    beginResetModel();
    m_filter = filter;
    m_rows = std::move(page.rows);
    m_next = page.next;
    m_more = page.more;
    m_total = page.total;
    endResetModel();
    return page.message;
}

// Throws std::out_of_range for a row not loaded yet; a negative row becomes a huge index and
// throws as well. The view's texts are string_views and own nothing, so do not keep one across
// Filter or fetchMore, which change m_rows.
TIssueRowView IssueTableModel::RowAt(int row) const {
    return ViewOf(m_rows.at(static_cast<std::size_t>(row)));
}

int IssueTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent is a cell, and the cells of a table have no children, hence 0. Only the rows
    // read so far are counted.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int IssueTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kShown.size());
}

QVariant IssueTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    const int column = index.column();
    // The alignment is answered before the test for the display role, which turns all other roles
    // away.
    if (role == Qt::TextAlignmentRole && column == kAmountColumn)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return {};
    const TIssueRowView row = RowAt(index.row());
    // Must come before the general case below, since this column's field is null. An amount that
    // PrintedAmount cannot give leaves the cell empty.
    if (column == kAmountColumn) {
        const auto amount = PrintedAmount(row);
        return amount ? searchfields::Grouped(*amount) : QString();
    }
    // Says in words that no copy was kept, rather than showing a blank cell.
    if (column == kCopyColumn && row.CopyFile.empty())
        return QStringLiteral("（保存されていません）");
    // The length is passed along because a string_view need not end in a zero byte.
    const std::string_view text = row.*kShown[static_cast<std::size_t>(column)].field;
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QVariant IssueTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    // Row numbers start at 1 for the reader, while sections count from 0.
    if (orientation == Qt::Vertical)
        return section + 1;
    return QString::fromUtf8(kShown[static_cast<std::size_t>(section)].title);
}

bool IssueTableModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && m_more;
}

void IssueTableModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent))
        return;
    TIssuePage page = m_store.Search(m_filter, m_next, kPageSize);
    // Set before the rows go in, because a view may ask canFetchMore again while it handles the
    // insertion.
    m_more = page.more && !page.failed; // a page that fails ends the list until the next search
    m_next = page.next;
    if (!page.rows.empty()) {
        const int first = rowCount();
        // Qt wants the first and last new row, both included: with 100 rows shown and 40 read,
        // that is 100 to 139. An empty page has no such range, hence the test above.
        beginInsertRows({}, first, first + static_cast<int>(page.rows.size()) - 1);
        m_rows.insert(m_rows.end(), std::make_move_iterator(page.rows.begin()),
                      std::make_move_iterator(page.rows.end()));
        endInsertRows();
    }
    // Sent for an empty or failed page too, since m_more may have changed and the count label
    // depends on it.
    emit PageRead();
    if (!page.message.empty()) {
        m_message = std::move(page.message);
        emit PageMessage();
    }
}

// The order matters: the controls need the model, and the columns can only be fitted to values
// once Show has loaded the first page.
TfmHikae::TfmHikae(IIssueStore& store, QWidget* parent) : QDialog(parent), m_store(store) {
    setObjectName("fmHikae");
    setWindowTitle(QStringLiteral("発行済み書類"));
    SetHelpContext(this, kHelpContext);
    m_model = new IssueTableModel(m_store, this);
    CreateControls();
    Show({});
    // Each column as wide as its title and the values of the newest rows need,
    // once: a width the user drags stays through searches.
    m_fillingLastColumn = true;
    // With the flag set, the resize handler ignores these changes, so the last column keeps the
    // width its contents need instead of being widened at once to fill the list. That width is
    // then stored as the least the column may have.
    Grid->resizeColumnsToContents();
    m_fillingLastColumn = false;
    m_lastColumnWidth = Grid->horizontalHeader()->sectionSize(kCopyColumn);
    resize(1140, 560);
    Grid->setFocus();
}

// Enter in a field searches at once, as the search button does.
QLineEdit* TfmHikae::SearchEdit(const char* name, int width) {
    auto* edit = searchfields::Edit(name, width, this);
    connect(edit, &QLineEdit::returnPressed, this, &TfmHikae::SearchClick);
    return edit;
}

void TfmHikae::CreateControls() {
    edIssuedFrom = SearchEdit("edIssuedFrom", 140);
    edIssuedTo = SearchEdit("edIssuedTo", 140);
    edDocFrom = SearchEdit("edDocFrom", 140);
    edDocTo = SearchEdit("edDocTo", 140);
    edAmountMin = SearchEdit("edAmountMin", 140);
    edAmountMax = SearchEdit("edAmountMax", 140);
    edCustomer = SearchEdit("edCustomer", 260);
    edIssuedFrom->setPlaceholderText(QStringLiteral("例 2026/4/1"));
    edDocFrom->setPlaceholderText(QStringLiteral("例 令和8年4月1日"));
    edAmountMin->setPlaceholderText(QStringLiteral("例 10,000"));
    edCustomer->setPlaceholderText(QStringLiteral("コードまたは宛名の一部"));

    auto* search = new QGridLayout;
    searchfields::AddRow(*search, 0, "発行日(&D)", edIssuedFrom, edIssuedTo);
    searchfields::AddRow(*search, 1, "書類日付(&T)", edDocFrom, edDocTo);
    searchfields::AddRow(*search, 2, "請求金額(&K)", edAmountMin, edAmountMax);
    searchfields::AddRow(*search, 3, "得意先(&U)", edCustomer, nullptr);
    search->setColumnStretch(4, 1);

    const searchfields::SearchButtons searchButtons = searchfields::AddSearchButtons(*search, this);
    btnSearch = searchButtons.search;
    btnClear = searchButtons.clear;

    Grid = searchfields::NewList(m_model, this);
    QHeaderView* header = Grid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Watches the viewport rather than the dialog, because its width is the room the columns
    // really share, without the row numbers and the scroll bar.
    Grid->viewport()->installEventFilter(this);
    connect(header, &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        // FillLastColumn's own resizeSection raises this signal as well. Without the flag it would
        // call itself again, and the filled width would be taken for one the user chose.
        if (m_fillingLastColumn)
            return;
        // A drag of the last column records the wish first, then fills. Dragged to 120 where 300
        // are free, it springs back to 300, and the 120 counts once the room gets smaller.
        if (section == Grid->horizontalHeader()->count() - 1)
            m_lastColumnWidth = size;
        FillLastColumn();
    });

    lbCount = new QLabel(this);
    lbCount->setObjectName("lbCount");
    btnOpen = searchfields::Button("btnOpen", "控えを開く(&O)", this);
    btnExport = searchfields::Button("btnExport", "CSV に書き出す(&E)...", this);
    btnCredit = searchfields::Button("btnCredit", "返還請求書を作成(&R)...", this);
    // Stays hidden until SetCreditNoteMaker supplies a function to call.
    btnCredit->hide();
    btnClose = searchfields::Button("btnClose", "閉じる", this);

    // Two rows, so that the dialog stays narrower than a small screen.
    auto* recordButtons = m_recordButtons = new QHBoxLayout;
    recordButtons->addWidget(lbCount);
    recordButtons->addStretch();
    recordButtons->addWidget(btnOpen);
    recordButtons->addWidget(btnCredit);
    auto* listButtons = m_listButtons = new QHBoxLayout;
    listButtons->addStretch();
    listButtons->addWidget(btnExport);
    listButtons->addWidget(btnClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(search);
    layout->addWidget(Grid, 1);
    layout->addLayout(recordButtons);
    layout->addLayout(listButtons);

    connect(btnSearch, &QPushButton::clicked, this, &TfmHikae::SearchClick);
    connect(btnClear, &QPushButton::clicked, this, &TfmHikae::ClearClick);
    connect(btnOpen, &QPushButton::clicked, this, &TfmHikae::OpenClick);
    connect(btnExport, &QPushButton::clicked, this, &TfmHikae::ExportClick);
    connect(btnCredit, &QPushButton::clicked, this, &TfmHikae::CreditNoteClick);
    // Closing rejects; the dialog is accepted only from CreditNoteClick, so the caller can tell
    // the two apart.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    connect(Grid, &QAbstractItemView::activated, this, &TfmHikae::OpenClick);
    connect(m_model, &IssueTableModel::PageRead, this, &TfmHikae::ShowCount);
    // Queued, so that the message box opens after fetchMore has returned. A view calls fetchMore
    // in the middle of its own work, and a box there would run an event loop inside it.
    connect(
        m_model, &IssueTableModel::PageMessage, this, [this] { Tell(m_model->Message()); },
        Qt::QueuedConnection);
}

QPushButton* TfmHikae::AddButton(ButtonRow row, const char* name, const char* caption,
                                 std::function<void()> click) {
    QPushButton* button = searchfields::Button(name, caption, this);
    // Looks up where btnClose stands on each call, so several buttons added to the list row keep
    // the order of the calls and 閉じる stays last.
    if (row == ButtonRow::CurrentRecord)
        m_recordButtons->addWidget(button);
    else
        m_listButtons->insertWidget(m_listButtons->indexOf(btnClose), button);
    connect(button, &QPushButton::clicked, this, std::move(click));
    return button;
}

// The last column takes what the others leave of the list's width, but never
// less than its values (or the user) asked for: unlike a stretched section,
// it is never cut short.
void TfmHikae::FillLastColumn() {
    QHeaderView* header = Grid->horizontalHeader();
    const int last = header->count() - 1;
    // The last section's position is the summed width of the columns before it, however far the
    // list is scrolled. With a viewport of 1100 and a position of 950 the room is 150; if the
    // column wants 200 it gets 200 and the list scrolls sideways.
    const int room = Grid->viewport()->width() - header->sectionPosition(last);
    m_fillingLastColumn = true;
    header->resizeSection(last, std::max(m_lastColumnWidth, room));
    m_fillingLastColumn = false;
}

// Only listens: the result comes from the base class, so the viewport still handles its own
// resize.
bool TfmHikae::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Grid->viewport() && event->type() == QEvent::Resize)
        FillLastColumn();
    return QDialog::eventFilter(watched, event);
}

std::optional<TIssueFilter> TfmHikae::ReadFilter() {
    using searchfields::ReadAmount;
    using searchfields::ReadDay;
    TIssueFilter filter;
    // The checks stop at the first field that cannot be read, so the user hears of one field at a
    // time and no half-read filter reaches the store.
    if (!ReadDay(edIssuedFrom, filter.IssuedFrom, this) ||
        !ReadDay(edIssuedTo, filter.IssuedTo, this) || !ReadDay(edDocFrom, filter.DocFrom, this) ||
        !ReadDay(edDocTo, filter.DocTo, this) || !ReadAmount(edAmountMin, filter.AmountMin, this) ||
        !ReadAmount(edAmountMax, filter.AmountMax, this))
        return std::nullopt;
    filter.Customer = edCustomer->text().trimmed().toUtf8().toStdString();
    return filter;
}

void TfmHikae::Show(const TIssueFilter& filter) {
    const std::string message = m_model->Filter(filter);
    // Filter does not emit PageRead, so the count has to be refreshed here.
    ShowCount();
    // A model reset clears the grid's current row, and without one the row actions do nothing. A
    // search without results leaves none current.
    if (m_model->rowCount() > 0)
        Grid->setCurrentIndex(m_model->index(0, 0));
    // Told last, when the count and the current row behind the box are already up to date.
    if (!message.empty())
        Tell(message);
}

std::optional<TIssueRow> TfmHikae::CurrentRecord() const {
    const QModelIndex current = Grid->currentIndex();
    if (!current.isValid())
        return std::nullopt;
    // Makes a TIssueRow with strings of its own, which the caller may keep after the list changes.
    return RowOf(m_model->RowAt(current.row()));
}

// Text typed into the fields but not yet searched for is ignored. The list goes back to its first
// page and first row.
void TfmHikae::Reload() {
    Show(m_model->CurrentFilter());
}

void TfmHikae::SearchClick() {
    if (const auto filter = ReadFilter())
        Show(*filter);
}

void TfmHikae::ClearClick() {
    for (QLineEdit* edit :
         {edIssuedFrom, edIssuedTo, edDocFrom, edDocTo, edAmountMin, edAmountMax, edCustomer})
        edit->clear();
    SearchClick();
}

// The records are read a page at a time: while more may follow, the count
// says so.
void TfmHikae::ShowCount() {
    // With 100 rows loaded, more to come and 250 records in the store, this reads 100 件以上（全 250
    // 件）.
    lbCount->setText((m_model->AtEnd() ? QStringLiteral("%1 件（全 %2 件）")
                                       : QStringLiteral("%1 件以上（全 %2 件）"))
                         .arg(m_model->rowCount())
                         .arg(m_model->Total()));
}

void TfmHikae::Tell(const std::string& message) {
    if (std::find(m_told.begin(), m_told.end(), message) != m_told.end())
        return;
    // Noted before the box opens, so the same message arriving while the box is up is already held
    // back. The list lives as long as the dialog, so a new search does not repeat it either.
    m_told.push_back(message);
    ShowMessage(message, MsgIcon::Warning, MsgButtons::OK, this);
}

// Tries in turn the kept copy, the desktop's program for it, and then a fallback that depends on
// the type. An empty path means no copy was kept, which is reported as information and not as a
// warning.
void TfmHikae::OpenClick() {
    const QModelIndex current = Grid->currentIndex();
    if (!current.isValid())
        return;
    const TIssueRowView& row = m_model->RowAt(current.row());
    const std::string path = m_store.CopyPath(row);
    if (path.empty()) {
        ShowMessage(Sj("この書類の控えは保存されていません。"), MsgIcon::Information,
                    MsgButtons::OK, this);
        return;
    }
    const bool xml = CopyTypeOfName(row.CopyFile) == CopyType::Xml;
    const char* const type = xml ? "XML" : "PDF";
    // Checked before opening, so that a missing file is not reported as a missing viewer.
    if (!filebytes::Exists(path)) {
        ShowMessage(Sj("控えの ") + type + Sj(" が見つかりません。\r") + paths::ForMessage(path),
                    MsgIcon::Warning, MsgButtons::OK, this);
        return;
    }
    if (desktopopen::Open(QUrl::fromLocalFile(QFile::decodeName(path.c_str()))))
        return;
    // An e-invoice is text: without a program for XML files it is shown here.
    if (xml) {
        ShowCopyText(path);
        return;
    }
    // Without a viewer the copy can still be reached in the file manager.
    const std::string folder = path.substr(0, path.rfind('/'));
    if (ShowMessage(Sj("控えの PDF を開けませんでした。PDF を表示するプログラムが設定されているか"
                       "確かめて下さい。\r") +
                        paths::ForMessage(path) + Sj("\r\r控えのあるフォルダーを開きますか？"),
                    MsgIcon::Warning, MsgButtons::YesNo, this) != ModalResult::Yes)
        return;
    if (!desktopopen::Open(QUrl::fromLocalFile(QFile::decodeName(folder.c_str()))))
        ShowMessage(Sj("フォルダーを開けませんでした。\r") + paths::ForMessage(folder),
                    MsgIcon::Warning, MsgButtons::OK, this);
}

// An empty function hides the button again.
void TfmHikae::SetCreditNoteMaker(CreditNoteMaker make) {
    m_makeCreditNote = std::move(make);
    btnCredit->setVisible(static_cast<bool>(m_makeCreditNote));
}

void TfmHikae::CreditNoteClick() {
    const QModelIndex current = Grid->currentIndex();
    // The method is public and can be called while the button is hidden; calling an empty
    // std::function would throw.
    if (!current.isValid() || !m_makeCreditNote)
        return;
    const TIssueRowView& row = m_model->RowAt(current.row());
    if (!IsInvoiceRecord(row)) {
        ShowMessage(Sj("返還請求書は、発行した請求明細書か合計請求書の行を選んで作成して下さい。"),
                    MsgIcon::Information, MsgButtons::OK, this);
        return;
    }
    // When no credit note is made the dialog stays open, so another row can be chosen.
    if (m_makeCreditNote(row, *this))
        accept();
}

// A window of its own beside the list, read-only, closed with Esc.
void TfmHikae::ShowCopyText(const std::string& path) {
    QFile file(QFile::decodeName(path.c_str()));
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessage(Sj("控えの XML を読めません。\r") + paths::ForMessage(path), MsgIcon::Warning,
                    MsgButtons::OK, this);
        return;
    }
    auto* window = new QDialog(this);
    window->setObjectName("CopyText");
    // Each call makes a new window, which frees itself when closed; as a child of the dialog it
    // goes at the latest with the dialog.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Only the file name: the part after the last slash, or the whole path if it has none.
    window->setWindowTitle(QFile::decodeName(path.substr(path.rfind('/') + 1).c_str()));
    auto* text = new QPlainTextEdit(QString::fromUtf8(file.readAll()), window);
    text->setObjectName("Text");
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* close = searchfields::Button("btnClose", "閉じる", window);
    connect(close, &QPushButton::clicked, window, &QDialog::close);
    auto* layout = new QVBoxLayout(window);
    layout->addWidget(text, 1);
    layout->addWidget(close, 0, Qt::AlignRight);
    window->resize(760, 560);
    // Does not wait: the method returns at once, and the file can close because the text has
    // already been read in full.
    window->show();
}

void TfmHikae::ExportClick() {
    const QString start =
        QFile::decodeName(paths::DocumentsDir().c_str()) + QStringLiteral("/発行済み書類.csv");
    const auto file = ChooseSaveFile(QStringLiteral("CSV ファイルに書き出す"), start,
                                     QStringLiteral("CSV (*.csv)"), this);
    if (!file)
        return;
    // Passes the store and the filter of the last search that could be read, not the rows loaded
    // so far.
    ExportFound(m_store, m_model->CurrentFilter(), QFile::encodeName(*file).toStdString());
}

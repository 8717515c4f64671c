/*
 * Lists the store's documents and turns the user's pick into a TFileChoice to open, save or
 * overwrite. The first showing checks the directory, reads the list, offers a repair if it is
 * damaged, and only then sets m_selReady, without which OK does nothing. The list box shows m_rows
 * in the same order, so its row number is an index into m_rows, and a change of m_rows has to be
 * followed by ShowRows. Open and save end in Choose, which runs the caller's work before
 * accepting, while overwrite has its choice as soon as the list is up.
 */
#include "ui/files/FSel.h"

#include "core/platform/Cp932.h"
#include "ui/files/CheckDataDir.h"
#include "ui/files/InpDlg.h"
#include "ui/platform/FixedDialog.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/QtText.h"
#include "ui/platform/RadioTabStop.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QStatusBar>
#include <QTimer>

namespace {

constexpr int kRowHeight = 22;
constexpr int kCancelDelayMs = 50;
constexpr int kPathPartLimit = 128;
// Either title has ten full-width characters, 20 bytes in code page 932, and 20 + 128 = 148.
constexpr int kCaptionLimit = 148;

QLabel* Heading(const char* name, const char* text, int x, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(x, 8);
    return label;
}

QPushButton* Button(const char* name, const char* text, QRect geometry, QWidget* parent) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

} // namespace

// The store is held by reference and has to outlive the dialog; the start values are moved in.
TfmFSel::TfmFSel(IDocumentStore& store, SelMode mode, TFSelStart start, QWidget* parent)
    : QDialog(parent), m_store(store), m_mode(mode), m_start(std::move(start)) {
    setObjectName(QStringLiteral("fmFSel"));
    SetFixedDialogFrame(this, 600, 420);

    // Over the columns of the rows, 10 pixels a byte.
    Heading("Label1", "No", 16, this);
    Heading("Label2", "保存日付", 66, this);
    Heading("Label3", "データファイルのコメント", 186, this);

    m_listBox = new QListWidget(this);
    m_listBox->setObjectName(QStringLiteral("ListBox"));
    m_listBox->setGeometry(10, 32, 580, 286);
    m_listBox->setUniformItemSizes(true);
    connect(m_listBox, &QListWidget::itemDoubleClicked, this, [this] { BitBtn1Click(); });

    m_radioGrp = new QGroupBox(QStringLiteral("表示順序"), this);
    m_radioGrp->setObjectName(QStringLiteral("RadioGrp"));
    m_radioGrp->setGeometry(10, 324, 230, 58);
    m_byNumber = new QRadioButton(QStringLiteral("番号順"), m_radioGrp);
    m_byNumber->setObjectName(QStringLiteral("RadioGrpNumber"));
    m_byNumber->setGeometry(12, 26, 100, 26);
    m_byDate = new QRadioButton(QStringLiteral("日付順"), m_radioGrp);
    m_byDate->setObjectName(QStringLiteral("RadioGrpDate"));
    m_byDate->setGeometry(120, 26, 100, 26);
    m_byNumber->setChecked(true);
    TabToCheckedRadio({m_byNumber, m_byDate});
    // Uses clicked, not toggled, so that setting the button in code, as FormActivate does, starts
    // no sort.
    for (QRadioButton* item : {m_byNumber, m_byDate})
        connect(item, &QRadioButton::clicked, this, &TfmFSel::RadioGrpClick);

    m_button1 = Button("Button1", "検索", QRect(252, 342, 80, 32), this);
    connect(m_button1, &QPushButton::clicked, this, &TfmFSel::Button1Click);
    m_bitBtn1 = Button("BitBtn1", "OK", QRect(362, 342, 100, 32), this);
    m_bitBtn1->setDefault(true);
    connect(m_bitBtn1, &QPushButton::clicked, this, &TfmFSel::BitBtn1Click);
    m_bitBtn2 = Button("BitBtn2", "キャンセル", QRect(472, 342, 116, 32), this);
    connect(m_bitBtn2, &QPushButton::clicked, this, &TfmFSel::BitBtn2Click);

    m_stsBar = new QStatusBar(this);
    m_stsBar->setObjectName(QStringLiteral("StsBar"));
    m_stsBar->setSizeGripEnabled(false);
    m_stsBar->setEnabled(false);
    m_stsBar->setGeometry(0, 388, 600, 32);

    m_timer1 = new QTimer(this);
    m_timer1->setObjectName(QStringLiteral("Timer1"));
    m_timer1->setSingleShot(true);
    connect(m_timer1, &QTimer::timeout, this, &TfmFSel::BitBtn2Click);

    FormCreate();
}

void TfmFSel::FormCreate() {
    // With this one row in the list, m_selIndex 0 names an existing row until activation clears
    // it.
    m_rows = {Sj("001  YYYY/MM/DD  １２３４５６７８９０１２３４５６")};
    ShowRows();
    SelectRow(0);
    m_selIndex = 0;
}

void TfmFSel::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for example on restoring the window. Neither
    // they nor a second show may reload the list and lose the selection.
    if (m_activated || event->spontaneous())
        return;
    m_activated = true;
    FormActivate();
}

void TfmFSel::FormActivate() {
    m_timer1->stop();
    m_byNumber->setChecked(true);
    // Emptied before the check, so a failed activation leaves no rows on view.
    m_rows.clear();
    ShowRows();
    SetCaptionForMode();

    const datadir::Mode check =
        m_mode == SelMode::Save ? datadir::Mode::Write : datadir::Mode::Read;
    if (!CheckDataDir(m_start.dataPath, check, true, this)) {
        CancelSoon();
        return;
    }
    TDocumentList list = m_store.List(m_start.current);
    if (list.unreadable)
        ShowMessage(list.error, MsgIcon::Error, MsgButtons::OK, this);
    // A damaged index can be repaired, an unreadable one cannot. If the user declines the repair,
    // opening still goes on with the rows that were read, while save and overwrite close.
    const bool usable = !list.unreadable && (!list.damaged || RebuildIndex(list));
    if (!usable && m_mode != SelMode::Open) {
        // Writing would replace an index whose entries could not be read whole.
        CancelSoon();
        return;
    }
    m_rows = std::move(list.rows);
    ShowRows();
    SelectRow(list.preselected);
    m_selIndex = list.preselected;
    if (m_mode == SelMode::Overwrite) {
        SelectCurrentSlot();
        // Set without waiting for OK, so the caller can find the choice while the dialog is still
        // up and put its question over it.
        m_choice = TFileChoice{SelectedId(), m_start.comment};
    }
    m_selReady = true;
}

void TfmFSel::CancelSoon() {
    // The delay lets the current show event finish before the dialog is rejected through
    // BitBtn2Click.
    m_timer1->start(kCancelDelayMs);
    m_selReady = false;
}

bool TfmFSel::RebuildIndex(const TDocumentList& list) {
    if (ShowMessage(m_store.RepairQuestion(), MsgIcon::Warning, MsgButtons::YesNo, this) !=
        ModalResult::Yes)
        return false;
    // The store returns an error text, and an empty one means that the repair succeeded.
    const std::string error = m_store.Repair(list);
    if (error.empty())
        return true;
    ShowMessage(error, MsgIcon::Error, MsgButtons::OK, this);
    return false;
}

// Overwrite writes the slot of the current document, even where the index
// does not pre-select it (no index file, or an index of another order).
void TfmFSel::SelectCurrentSlot() {
    const std::string current = m_start.current.Text();
    // The row already selected is tried first; the search below runs only when its slot is another
    // one.
    if (indexfile::RowSlot(m_rows[static_cast<std::size_t>(m_selIndex)]) == current)
        return;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        if (indexfile::RowSlot(m_rows[i]) == current) {
            m_selIndex = static_cast<int>(i);
            SelectRow(m_selIndex);
            return;
        }
    }
}

void TfmFSel::SetCaptionForMode() {
    const bool open = m_mode == SelMode::Open;
    const std::string title = open ? Sj("データファイルの読込") : Sj("データファイルの保存");
    // The path as the file system names it, which code page 932 may not hold.
    const QString shown = QFile::decodeName(
        QByteArray::fromStdString(m_start.dataPath.empty() ? "/" : m_start.dataPath));
    const QString pathPart = CutToBytes(QStringLiteral("　[パス：%1]").arg(shown), kPathPartLimit);
    setWindowTitle(CutToBytes(ToQt(title) + pathPart, kCaptionLimit));
    m_stsBar->showMessage(open ? QStringLiteral(" 読み込むファイルを選択して下さい。")
                               : QStringLiteral(" データを保存する場所を選択して下さい。"));
    // Sorting and searching are for opening only; in the other modes the rows keep the order the
    // store gave them.
    m_radioGrp->setEnabled(open);
    m_button1->setEnabled(open);
}

void TfmFSel::ShowRows() {
    // Clearing the list loses the current row, so it is noted first. What comes back is the
    // position, not the document: after a sort, row 2 is selected again but may hold another
    // entry.
    const int current = m_listBox->currentRow();
    m_listBox->clear();
    for (const std::string& row : m_rows) {
        // Constructed with the list as parent, the item adds itself and belongs to the list.
        auto* item = new QListWidgetItem(ToQt(row), m_listBox);
        item->setSizeHint(QSize(0, kRowHeight));
    }
    if (current >= 0 && current < m_listBox->count())
        m_listBox->setCurrentRow(current);
}

void TfmFSel::SelectRow(int index) {
    if (index >= 0 && index < m_listBox->count())
        m_listBox->setCurrentRow(index);
}

void TfmFSel::BitBtn1Click() {
    const int row = m_listBox->currentRow();
    // The current row is -1 when nothing is selected. Double clicks arrive here too and meet the
    // same conditions.
    if (!m_selReady || row < 0 || row >= static_cast<int>(m_rows.size()))
        return;
    m_selIndex = row;
    // Overwrite has no branch, because its choice was made at activation.
    if (m_mode == SelMode::Open)
        OpenSelected();
    else if (m_mode == SelMode::Save)
        SaveSelected();
}

void TfmFSel::BitBtn2Click() {
    // If the user cancels during the 50 ms of CancelSoon, the timer must not reject a second time.
    m_timer1->stop();
    reject();
}

DocumentId TfmFSel::SelectedId() const {
    // Relies on m_selIndex being a row of m_rows; there is no range check here.
    return DocumentId::Parse(indexfile::RowSlot(m_rows[static_cast<std::size_t>(m_selIndex)]));
}

void TfmFSel::OpenSelected() {
    const std::string& row = m_rows[static_cast<std::size_t>(m_selIndex)];
    Choose(TFileChoice{SelectedId(), indexfile::RowComment(row)});
}

void TfmFSel::SaveSelected() {
    const DocumentId id = SelectedId();
    // Answering No, like cancelling the comment below, closes the whole dialog instead of going
    // back to the list.
    if (m_store.Exists(id) &&
        ShowMessage(Sj("ファイルが存在します。上書きしますか？"), MsgIcon::Warning,
                    MsgButtons::YesNo, this) != ModalResult::Yes) {
        reject();
        return;
    }
    const auto comment = TfmInpDlg::Ask(
        Sj("データファイルの保存"), Sj("データファイルのコメントを入力"), m_start.comment, this);
    // Only a cancelled question ends the save; an empty comment is accepted.
    if (!comment) {
        reject();
        return;
    }
    Choose(TFileChoice{id, *comment});
}

void TfmFSel::Choose(TFileChoice choice) {
    // The work runs before m_choice is set, so Choice() stays empty when it fails. With no work
    // set, the choice is accepted at once.
    if (m_work && !m_work(choice)) {
        reject();
        return;
    }
    m_choice = std::move(choice);
    accept();
}

QPoint TfmFSel::QuestionTopLeft() const {
    // With the group 230 wide and the button at 342, a dialog at (300, 200) gives (300 + 115, 200
    // + 342 + 10) = (415, 552).
    return QPoint(x() + m_radioGrp->width() / 2, y() + m_button1->y() + 10);
}

void TfmFSel::Button1Click() {
    const auto text = TfmInpDlg::Ask(Sj("データファイルの読込"),
                                     Sj("コメントから検索する文字列を入力"), "", this);
    if (!text || text->empty())
        return;
    // Works on m_rows itself, so a further search or sort starts from this result and not from the
    // store's list.
    indexfile::SearchList(m_rows, *text);
    ShowRows();
    SelectRow(0);
}

void TfmFSel::RadioGrpClick() {
    if (m_byDate->isChecked())
        indexfile::SortByDate(m_rows);
    else
        indexfile::SortByNumber(m_rows);
    ShowRows();
}

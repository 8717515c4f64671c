/*
 * Shows a window of kVisibleRows document lines as edit fields, with the account amounts beneath,
 * and carries what is typed back into m_state.Document. Data goes in a loop: ReadLines parses the
 * fields into Doc.Lines from TopLine on, ShowLines writes those lines back formatted, and Recalc
 * works out the account from the lines and the two typed amounts. The widgets are made late, by
 * EnsureBuilt; m_body tells whether they exist, and until then the two entry texts live in
 * m_zenkaiText and m_nyukinText. Code that moves TopLine or edits a line runs ReadLines first, or
 * the typing not yet read would be lost. m_committing is set while fields are being read, so that
 * focus moves made by a check start no second read.
 */
#include "ui/doc/ContentsPage.h"

#include "core/db/SqlConnection.h"
#include "core/doc/Account.h"
#include "core/doc/FlagScope.h"
#include "core/doc/NumText.h"
#include "core/platform/Format.h"
#include "core/print/PrintJob.h"
#include "core/session/MainState.h"
#include "core/usecases/ItemEntry.h"
#include "ui/doc/IntCheck.h"
#include "ui/doc/ItemChoiceList.h"
#include "ui/platform/ByteEdit.h"
#include "ui/platform/FocusTracker.h"
#include "ui/platform/KestrinApp.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/QtText.h"

#include <QCheckBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <climits>
#include <iterator>

namespace {

constexpr int kRowHeight = 28;
// Two pixels more than the height, which leaves a gap between rows; the scroll bar's height takes
// the gap after the last row off again.
constexpr int kRowPitch = 30;
constexpr int kGridTop = 28;

// A grid field's tag is this plus its column and is the same in each row, so a tag gives the
// column but not the row. The account fields go on from 205, which puts them outside the grid's
// columns 0 to 3.
constexpr int kHinmeiTag = 201;
constexpr int kZenkaiTag = 205;

// Columns of the grid: name, quantity, unit price, amount.
struct TGridColumn {
    // Start of the object name; AddGridField appends the row counted from one.
    const char* name;
    const char* heading;
    // Counted in bytes of the text, not in characters; the separators of the number columns do not
    // count.
    int byteLimit;
    ImeMode ime;
    int x;
    int width;
};
constexpr TGridColumn kGridColumns[] = {
    {"Hinmei", "品      名", 40, ImeMode::Open, 28, 384},
    {"Suryo", "数 量", 4, ImeMode::Disabled, 414, 60},
    {"Tanka", "単　価", 7, ImeMode::Disabled, 476, 100},
    {"Kingaku", "金   額", 8, ImeMode::Disabled, 578, 110},
};
// What a screen reader says for a row's fields, the columns and the toggle,
// with the line's number after it.
constexpr const char* kRowFieldNames[] = {"品名", "数量", "単価", "金額", "軽減税率"};
constexpr int kKeigenX = 690;
constexpr int kKeigenWidth = 24;
constexpr int kScrollBarX = 716;
// The key that changes the rate of the line in any field of its row.
constexpr int kKeigenKey = Qt::Key_R;
// The key that opens the item list in a 品名 field.
constexpr int kPickItemKey = Qt::Key_F4;
// 商品に登録, at the right end of the 品名 heading.
constexpr int kStoreItemX = 312;
constexpr int kStoreItemWidth = 98;

constexpr int kAccountLabelTop = 300;
constexpr int kAccountTop = 322;
constexpr int kRateTotalsTop = 352;
// The document's choice of 内税 sits in the heading row, left of the name's heading.
constexpr int kUchizeiLeft = 34;
constexpr int kAccountLeft = 8;
constexpr int kAccountRight = kScrollBarX + 18; // flush with the grid's right edge
constexpr int kAccountFontPixels = 16;
// The line edit's own margins, its cursor, and a spare pixel each side.
constexpr int kLineEditMargins = 2 * 2 + 4;

// The widest amount of each account field, in their order: the typed amounts
// have eight bytes, the carry-over is their difference, the sales the sum of
// fifteen line amounts, the tax up to 99 % of them, and the amount invoiced
// can take any 32-bit value.
constexpr std::int32_t kWidestAccounts[] = {-9999999,      -9999999,   -9999999 - 99999999,
                                            15 * 99999999, 1484999985, INT32_MIN};

// `line` is the document's line number, not the row's, so the names change with each scroll: with
// top 3 the first row's name field is called 品名 4行目.
void NameRowFields(const std::array<QWidget*, std::size(kRowFieldNames)>& fields, int line) {
    for (std::size_t c = 0; c < fields.size(); ++c)
        fields[c]->setAccessibleName(
            QStringLiteral("%1 %2行目").arg(QString::fromUtf8(kRowFieldNames[c])).arg(line));
}

// ShowAccount and the width measurement share this format, so a field is measured with the text it
// will show.
std::string Amount(std::int32_t value) {
    return FormatAmount("%8.0N", value);
}

// The width a field needs to show `text` whole, and its label above it.
int AccountWidth(const QLineEdit* field, const QLabel* label, const QString& text) {
    // The frame is what the style's contents rectangle leaves of the whole one, so the field need
    // not have its final size yet. It must have its final font, though, as the text is measured
    // with it.
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    const QRect contents =
        field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    const int frame = option.rect.width() - contents.width();
    const int width = QFontMetrics(field->font()).horizontalAdvance(text) + kLineEditMargins;
    // A label wider than the widest amount decides the width, since both get the same one.
    return std::max(frame + width, label->sizeHint().width());
}

// Sets a field's text only when it changes, so that a field just entered
// keeps its text selected.
void Show(ByteEdit* field, const std::string& text) {
    if (field->Bytes() != text)
        field->SetBytes(text);
}

} // namespace

// Makes no widgets; the first show or FocusFirst does, through EnsureBuilt.
ContentsPage::ContentsPage(TMainState& state, PageKeyFn pageKey, QWidget* parent)
    : QWidget(parent), m_state(state), m_pageKey(std::move(pageKey)) {}

// Does nothing after the first call, so each caller that needs widgets may call it freely.
void ContentsPage::EnsureBuilt() {
    if (m_body)
        return;
    // Set before the Create methods because they use it as the parent of their widgets. From here
    // on the other methods take the page as built and read and write the fields.
    m_body = new QWidget(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_body);
    CreateHeadings();
    CreateRows();
    CreateAccountPanel();
    CreateItemChoices();
    // What the page would show had it been there all along.
    ShowEntryTexts(m_zenkaiText, m_nyukinText);
    ShowProposedMark();
    ShowLines(m_shownTop);
    // Needs the entry texts in their fields already: with m_body set, Recalc reads both amounts
    // from there and would otherwise start from empty fields.
    Recalc();
    // Qt leaves a child made under a visible parent hidden until it is shown itself, which is the
    // case when showEvent builds the page.
    if (isVisible())
        m_body->show();
}

void ContentsPage::showEvent(QShowEvent* event) {
    EnsureBuilt();
    QWidget::showEvent(event);
}

void ContentsPage::CreateHeadings() {
    auto* no = new QLabel(QStringLiteral("No"), m_body);
    no->setGeometry(4, 0, 24, kRowHeight);
    for (const TGridColumn& column : kGridColumns) {
        auto* heading = new QLabel(QString::fromUtf8(column.heading), m_body);
        heading->setAlignment(Qt::AlignCenter);
        heading->setGeometry(column.x, 0, column.width, kRowHeight);
    }
    auto* keigen = new QLabel(QStringLiteral("軽"), m_body);
    keigen->setAlignment(Qt::AlignCenter);
    keigen->setGeometry(kKeigenX, 0, kKeigenWidth, kRowHeight);
    CreateUchizeiChoice();
}

// Makes one field and ties it to the page: its keys go through eventFilter, leaving it commits the
// visible rows, and entering it records its row.
ByteEdit* ContentsPage::AddGridField(int row, int column) {
    const TGridColumn& gridColumn = kGridColumns[column];
    // Row 0, column 1 gives "Suryo1".
    const std::string objectName = gridColumn.name + std::to_string(row + 1);
    auto* field = new ByteEdit(objectName.c_str(), kHinmeiTag + column, gridColumn.byteLimit,
                               gridColumn.ime, m_body);
    field->setGeometry(gridColumn.x, kGridTop + row * kRowPitch, gridColumn.width, kRowHeight);
    if (column > 0) {
        field->setAlignment(Qt::AlignRight);
        field->SetCommasUncounted(true); // a number shown with separators
    }
    field->installEventFilter(this);
    focustracker::OnLeave(field, [this] { NaiyoExit(); });
    // m_currentRow keeps the last row entered after the focus has gone, which is what the 商品に登録
    // button works on.
    focustracker::OnEnter(field, [this, row] {
        m_currentRow = row;
        m_composing = false; // a composition ends with its field
    });
    if (column == 0)
        WatchHinmei(field);
    return field;
}

// textEdited reports the user's edits and not a setText from code, so filling a line does not by
// itself ask for choices.
void ContentsPage::WatchHinmei(ByteEdit* field) {
    connect(field, &QLineEdit::textEdited, this, [this, field] { HinmeiEdited(field); });
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(field, &QWidget::customContextMenuRequested, this,
            [this, field](const QPoint& at) { ShowHinmeiMenu(field, at); });
}

void ContentsPage::CreateItemChoices() {
    m_choices = new ItemChoiceList(m_body);
    connect(m_choices, &ItemChoiceList::Clicked, this, [this](const TItem& item) {
        // The row is looked up when the click comes, from the field the list was offered for; with
        // no such row ChooseItem gets -1 and changes nothing.
        RunHandler([this, item] { ChooseItem(RowOf(m_choiceField), item); });
    });
    m_choiceTimer = new QTimer(this);
    // Each edit starts the timer anew, so the item store is asked only after a pause of
    // kChoiceDelayMs and not for each character.
    m_choiceTimer->setSingleShot(true);
    m_choiceTimer->setInterval(kChoiceDelayMs);
    connect(m_choiceTimer, &QTimer::timeout, this,
            [this] { RunHandler([this] { OfferChoices(); }); });
    auto* storeItem = new QPushButton(QStringLiteral("商品に登録"), m_body);
    storeItem->setObjectName(QStringLiteral("StoreItem"));
    storeItem->setFocusPolicy(Qt::NoFocus); // the line is the one of the field left
    storeItem->setToolTip(QStringLiteral("この行の品名・単価・軽減税率を商品として登録します"));
    storeItem->setGeometry(kStoreItemX, 2, kStoreItemWidth, kRowHeight - 4);
    connect(storeItem, &QPushButton::clicked, this,
            [this] { RunHandler([this] { StoreLineAsItem(m_currentRow); }); });
}

QPushButton* ContentsPage::AddKeigenToggle(int row) {
    auto* toggle = new QPushButton(QStringLiteral("軽"), m_body);
    toggle->setObjectName(QStringLiteral("Keigen%1").arg(row + 1));
    toggle->setCheckable(true);
    toggle->setFocusPolicy(Qt::NoFocus); // the focus stays in the row's field
    toggle->setToolTip(QStringLiteral("軽減税率の品目 (Ctrl+R)"));
    toggle->setStyleSheet(QStringLiteral("QPushButton { color: #a0a0a0; }"
                                         "QPushButton:checked { color: black; font-weight: bold;"
                                         " background-color: #ffe080; }"));
    toggle->setGeometry(kKeigenX, kGridTop + row * kRowPitch, kKeigenWidth, kRowHeight);
    // clicked comes from the user and not from setChecked, so ShowLines can set the toggles
    // without running KeigenClick.
    connect(toggle, &QPushButton::clicked, this,
            [this, row] { RunHandler([this, row] { KeigenClick(row); }); });
    return toggle;
}

void ContentsPage::CreateRows() {
    for (int r = 0; r < kVisibleRows; ++r) {
        TRowCtl& row = m_rowCtl[static_cast<std::size_t>(r)];
        row.Seq = new QLabel(m_body);
        row.Seq->setObjectName(QStringLiteral("Seq%1").arg(r + 1));
        row.Seq->setGeometry(4, kGridTop + r * kRowPitch, 24, kRowHeight);
        // The order must be that of kGridColumns and of the array in Cell, as all three are
        // indexed by the same column number.
        ByteEdit** fields[] = {&row.Hinmei, &row.Suryo, &row.Tanka, &row.Kingaku};
        for (int c = 0; c < kColumns; ++c)
            *fields[c] = AddGridField(r, c);
        row.Keigen = AddKeigenToggle(r);
    }

    m_scrollBar1 = new QScrollBar(Qt::Vertical, m_body);
    m_scrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    // The bar's value is a TopLine; the largest one puts the last lines into the window.
    m_scrollBar1->setRange(0, kMaxTopLine);
    m_scrollBar1->setSingleStep(1);
    // A page step moves two lines in all: one here and one more in ScrBar1Scroll.
    m_scrollBar1->setPageStep(1);
    m_scrollBar1->setFocusPolicy(Qt::NoFocus);
    m_scrollBar1->setGeometry(kScrollBarX, kGridTop, 18, kVisibleRows * kRowPitch - 2);
    // Qt emits actionTriggered when the slider position has moved but the value has not yet
    // followed. The handler can therefore still decide where the bar lands.
    connect(m_scrollBar1, &QScrollBar::actionTriggered, this,
            [this](int action) { RunHandler([this, action] { ScrBar1Scroll(action); }); });
}

// Makes the account fields in one loop, in the order of kWidestAccounts, since the same index
// picks the widest amount for each.
void ContentsPage::CreateAccountPanel() {
    const struct {
        const char* name;
        const char* label;
        ByteEdit** field;
    } accounts[kAccountCount] = {
        {"Zenkai", "前回請求額", &m_zenkai}, {"Nyukin", "入 金 額", &m_nyukin},
        {"Kuriko", "差引繰越額", &m_kuriko}, {"Uriage", "当月売上額", &m_uriage},
        {"Syohi", "消 費 税", &m_syohi},     {"Seikyu", "今回請求額", &m_seikyu}};
    QFont amountFont = font();
    amountFont.setPixelSize(kAccountFontPixels);
    QLabel* labels[kAccountCount] = {};
    int widths[kAccountCount] = {};
    int tag = kZenkaiTag;
    for (int i = 0; i < kAccountCount; ++i, ++tag) {
        labels[i] = new QLabel(QString::fromUtf8(accounts[i].label), m_body);
        labels[i]->setAlignment(Qt::AlignCenter);
        // True for tags 205 and 206, the previous invoice and the payment; the others only show
        // computed amounts and are read-only.
        const bool typed = tag <= kZenkaiTag + 1;
        auto* field = new ByteEdit(accounts[i].name, tag, typed ? 8 : 0, ImeMode::Disabled, m_body);
        labels[i]->setBuddy(field);
        field->SetCommasUncounted(typed);
        field->setFont(amountFont);
        field->setAlignment(Qt::AlignRight);
        // Measured after the font is set, and without the padding the format puts in front.
        widths[i] = AccountWidth(field, labels[i], ToQt(Amount(kWidestAccounts[i])).trimmed());
        if (typed) {
            // Typing in either field makes both count as the user's own, because one flag serves
            // the pair.
            connect(field, &QLineEdit::textEdited, this, [this] {
                m_accountProposed = false;
                ShowProposedMark();
            });
            field->installEventFilter(this);
            // The guard is here and not in ZenkaiExit because Enter calls that method directly and
            // must always commit.
            focustracker::OnLeave(field, [this, field] {
                if (!m_committing)
                    ZenkaiExit(field);
            });
        } else {
            field->setReadOnly(true);
            field->setFocusPolicy(Qt::ClickFocus); // not on the Tab key's way
            QPalette grey = field->palette();
            grey.setColor(QPalette::Base, grey.color(QPalette::Window));
            field->setPalette(grey);
        }
        *accounts[i].field = field;
    }
    // Comes after the loop because the gap between the fields depends on all widths together.
    LayOutAccounts(labels, widths);
    m_rateTotals = new QLabel(m_body);
    m_rateTotals->setObjectName(QStringLiteral("RateTotals"));
    m_rateTotals->setFont(amountFont); // both rates' widest amounts side by side
    m_rateTotals->setGeometry(kAccountLeft, kRateTotalsTop, kAccountRight - kAccountLeft, 22);
    m_rateTotals->hide();
}

void ContentsPage::CreateUchizeiChoice() {
    m_uchizei = new QCheckBox(QStringLiteral("内税"), m_body);
    m_uchizei->setObjectName(QStringLiteral("Uchizei"));
    m_uchizei->setToolTip(QStringLiteral("単価・金額は消費税込み (税込価格)"));
    m_uchizei->setAccessibleName(QStringLiteral("内税 (単価・金額は消費税込み)"));
    m_uchizei->setFocusPolicy(Qt::NoFocus); // the focus stays in the grid
    m_uchizei->adjustSize();
    m_uchizei->move(kUchizeiLeft, (kRowHeight - m_uchizei->height()) / 2);
    connect(m_uchizei, &QCheckBox::clicked, this,
            [this](bool checked) { RunHandler([this, checked] { UchizeiClick(checked); }); });
}

// As the rate toggles: the rows typed so far count before the choice
// changes, and a conversion error leaves the choice as it was.
void ContentsPage::UchizeiClick(bool checked) {
    THeadRec& head = m_state.Document.Doc.Head;
    // The click has turned the box already. It goes back to the stored choice until the rows are
    // read; Recalc then turns it to the new one through ShowAccount.
    m_uchizei->setChecked(head.Uchizei);
    ReadLines();
    head.Uchizei = checked;
    Recalc();
}

// Spreads the six fields with their labels evenly under the grid.
void ContentsPage::LayOutAccounts(QLabel* const (&labels)[kAccountCount],
                                  const int (&widths)[kAccountCount]) {
    ByteEdit* const fields[] = {m_zenkai, m_nyukin, m_kuriko, m_uriage, m_syohi, m_seikyu};
    int room = kAccountRight - kAccountLeft;
    for (const int width : widths)
        room -= width;
    // The room left over is shared among the gaps between the fields. With 726 pixels in all and
    // widths adding up to 600, 126 / 5 gives gaps of 25 and one pixel stays unused at the right.
    // Widths that exceed the room give a gap of 0 rather than overlapping fields.
    const int gap = std::max(0, room / (kAccountCount - 1));
    int x = kAccountLeft;
    for (int i = 0; i < kAccountCount; ++i) {
        labels[i]->setGeometry(x, kAccountLabelTop, widths[i], 24);
        fields[i]->setGeometry(x, kAccountTop, widths[i], kRowHeight);
        x += widths[i] + gap;
    }
}

// Installed on the grid fields and the two typed account fields, all of them ByteEdit, which the
// cast relies on. A key is offered in turn to the open choice list, the item list key,
// NaiyoKeyDown and the Enter handling; the first to take it ends the search.
bool ContentsPage::eventFilter(QObject* watched, QEvent* event) {
    auto* field = static_cast<ByteEdit*>(watched);
    const bool hinmei = ColumnOf(field) == 0 && RowOf(field) >= 0;
    if (hinmei && event->type() == QEvent::InputMethod)
        HinmeiComposing(*static_cast<QInputMethodEvent*>(event));
    // F4 in a 品名 field is the item list's, not the menu's.
    if (hinmei && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == kPickItemKey) {
        // An accepted ShortcutOverride makes Qt deliver the key as a KeyPress instead of firing a
        // shortcut; that KeyPress then reaches PickItem below.
        event->accept();
        return true;
    }
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Must come before the other keys: while the list is open, Enter takes the marked item instead
    // of moving on.
    if (ChoiceKey(field, key->key()))
        return true;
    if (hinmei && key->key() == kPickItemKey) {
        PickItem(field);
        return true;
    }
    if (NaiyoKeyDown(field, key->key(), key->modifiers()))
        return true;
    // Returning false leaves the key to the field itself, which is how ordinary typing gets
    // through.
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    NaiyoKeyPress(field);
    return true;
}

// Enter walks the grid from left to right and then down. In an account field it commits the amount
// and leaves the focus where it is.
void ContentsPage::NaiyoKeyPress(ByteEdit* field) {
    if (IsAccountEntry(field)) {
        ZenkaiExit(field);
        return;
    }
    const int row = RowOf(field);
    const int column = ColumnOf(field);
    if (column < kColumns - 1) {
        Cell(row, column + 1)->setFocus(Qt::TabFocusReason);
        return;
    }
    if (row < kVisibleRows - 1) {
        Cell(row + 1, 0)->setFocus(Qt::TabFocusReason);
        return;
    }
    // After the last field of the last row the window moves down one line, so the same row then
    // shows the next line. At kMaxTopLine it cannot move, and the focus returns to the start of
    // the last line.
    ScrollTo(std::min(m_state.Document.TopLine + 1, kMaxTopLine));
    Cell(row, 0)->setFocus(Qt::TabFocusReason);
}

// Returns true when the key is used up. The page keys are asked first and so win over the keys
// handled here.
bool ContentsPage::NaiyoKeyDown(ByteEdit* field, int key, Qt::KeyboardModifiers modifiers) {
    if (m_pageKey(key))
        return true;
    const bool ctrl = modifiers & Qt::ControlModifier;
    // Empties the field only; the line or the header follows when the field is next read.
    if (ctrl && key == Qt::Key_Delete) {
        field->clear();
        return true;
    }
    // The keys below move through rows and columns, which an account field does not have.
    if (IsAccountEntry(field))
        return false;
    // These go to the very first or last window of lines, not one window further.
    if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
        ScrollTo(key == Qt::Key_PageUp ? 0 : kMaxTopLine);
        return true;
    }
    if (!ctrl)
        return false;
    const int row = RowOf(field);
    const int column = ColumnOf(field);
    const int top = m_state.Document.TopLine;
    switch (key) {
    // In the top row the focus stays in its field and the lines move beneath it; Key_Down does the
    // same in the bottom row.
    case Qt::Key_Up:
        if (row == 0)
            ScrollTo(std::max(top - 1, 0));
        else
            Cell(row - 1, column)->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Down:
        if (row == kVisibleRows - 1)
            ScrollTo(std::min(top + 1, kMaxTopLine));
        else
            Cell(row + 1, column)->setFocus(Qt::TabFocusReason);
        return true;
    // Left and Right stop at the outer columns and do not go on to another row.
    case Qt::Key_Left:
        Cell(row, std::max(column - 1, 0))->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Right:
        Cell(row, std::min(column + 1, kColumns - 1))->setFocus(Qt::TabFocusReason);
        return true;
    case kKeigenKey:
        KeigenClick(row);
        return true;
    }
    return false;
}

void ContentsPage::NaiyoExit() {
    HideChoices();
    // A check that gives the focus back to its field moves the focus while
    // the rows are being committed; that move commits nothing of its own.
    if (m_committing)
        return;
    ReadLines();
}

// The rows are read while TopLine still names the lines they show. Moving it first, say from 0 to
// 1, would store the first row's text in the second line. `top` must lie in 0 to kMaxTopLine; the
// callers see to that.
void ContentsPage::ScrollTo(int top) {
    ReadLines();
    m_state.Document.TopLine = top;
    ShowLines(top);
}

void ContentsPage::ScrBar1Scroll(int action) {
    // The bar has taken its own step already; it waits at its value until
    // the rows are read, so that a conversion error leaves it there.
    int position = m_scrollBar1->sliderPosition();
    m_scrollBar1->setSliderPosition(m_scrollBar1->value());
    ReadLines();
    // A page step takes one more.
    if (action == QAbstractSlider::SliderPageStepSub)
        --position;
    else if (action == QAbstractSlider::SliderPageStepAdd)
        ++position;
    // The extra step can leave the range: a page up at 0 gives -1, which becomes 0 again.
    position = std::clamp(position, 0, kMaxTopLine);
    // Qt takes this position over as the bar's value once the handler has returned.
    m_scrollBar1->setSliderPosition(position);
    m_state.Document.TopLine = position;
    ShowLines(position);
}

// Serves both the toggle's click and Ctrl+R; `row` is the visible row, and TopLine + row the line.
void ContentsPage::KeigenClick(int row) {
    TDocument& document = m_state.Document;
    TLineRec& line = document.Doc.Lines[static_cast<std::size_t>(document.TopLine + row)];
    // A clicked toggle has turned itself already; it shows the line's rate
    // until the rows are read, which a conversion error may end.
    m_rowCtl[static_cast<std::size_t>(row)].Keigen->setChecked(line.Keigen);
    ReadLines();
    // Turned from the line's own value and not from the toggle's state, so that click and key give
    // the same result.
    line.Keigen = !line.Keigen;
    ShowLines(document.TopLine);
    Recalc();
}

void ContentsPage::ShowLines(int top) {
    // Kept even when there are no widgets, so that EnsureBuilt can show the right lines later.
    m_shownTop = top;
    if (!m_body)
        return;
    HideChoices(); // the lines it was for may be gone
    const auto& lines = m_state.Document.Doc.Lines;
    for (int r = 0; r < kVisibleRows; ++r) {
        const TRowCtl& row = m_rowCtl[static_cast<std::size_t>(r)];
        const TLineRec& line = lines[static_cast<std::size_t>(top + r)];
        row.Seq->setText(ToQt(Format("%2d", {top + r + 1})));
        Show(row.Hinmei, line.Hinmei);
        Show(row.Suryo, FormatAmount("%4.0n", line.Suryo));
        Show(row.Tanka, FormatAmount("%7.0n", line.Tanka));
        Show(row.Kingaku, FormatAmount("%8.0n", line.Kingaku));
        row.Keigen->setChecked(line.Keigen);
        NameRowFields({row.Hinmei, row.Suryo, row.Tanka, row.Kingaku, row.Keigen}, top + r + 1);
    }
}

// Commits the visible rows: parses the fields, derives each line's amount, shows the result and
// brings the account up to date. Lines outside the window are not touched.
void ContentsPage::ReadLines() {
    // A refused product moves the focus further down; with the flag set, the leave handlers of the
    // fields do not start another read in the middle of this one.
    const FlagScope committing(m_committing);
    TDocument& document = m_state.Document;
    for (int r = 0; r < kVisibleRows; ++r) {
        const TRowCtl& row = m_rowCtl[static_cast<std::size_t>(r)];
        TLineRec& line = document.Doc.Lines[static_cast<std::size_t>(document.TopLine + r)];
        // Rows not made yet show the lines as they are.
        if (m_body) {
            // The fields are stored one after the other, so a conversion error that ends the read
            // leaves the earlier rows stored and the account not yet recomputed.
            line.Hinmei = row.Hinmei->Bytes();
            line.Suryo = IntCheck(row.Suryo, row.Suryo->Bytes());
            line.Tanka = IntCheck(row.Tanka, row.Tanka->Bytes());
            line.Kingaku = IntCheck(row.Kingaku, row.Kingaku->Bytes());
        }
        // Runs for unbuilt rows too, so a line's amount is derived the same way whether or not the
        // page has been shown.
        if (const auto amount = LineAmount(line.Suryo, line.Tanka, line.Kingaku)) {
            line.Kingaku = *amount;
        } else {
            // Refused: the unit price that made the product too large goes,
            // so the line holds no amount the data file cannot take.
            ShowMessage(ProductOutOfRangeMessage(line.Suryo, line.Tanka), MsgIcon::Error,
                        MsgButtons::OK, window());
            if (m_body)
                row.Tanka->setFocus(Qt::TabFocusReason);
            line.Tanka = 0;
            line.Kingaku = 0;
        }
        // Shown at once because a later row may stop for a message or a conversion error before
        // ShowLines runs. After a refusal the price is 0, and ShowLines shows the cleared line.
        if (m_body && line.Suryo != 0 && line.Tanka != 0)
            Show(row.Kingaku, FormatAmount("%8.0n", line.Kingaku));
    }
    ShowLines(document.TopLine);
    // Must come before the two commits, which take the amounts of the account it has just
    // computed.
    Recalc();
    // A previous invoice or payment typed into a field that still has the
    // focus is committed with the rows, so that saving, printing and the
    // change question see the amounts that the account shows.
    CommitAccountEntry(document.Doc.Head.Zenkai, document.AccZenkai);
    CommitAccountEntry(document.Doc.Head.Nyukin, document.AccNyukin);
}

// Commits one typed account amount, on Enter or on leaving. Any field other than m_zenkai is taken
// for m_nyukin, so only those two may be passed.
void ContentsPage::ZenkaiExit(ByteEdit* field) {
    const FlagScope committing(m_committing);
    // The input limit of 8 bytes keeps a typed amount within the data file's column.
    const std::int32_t value = IntCheck(field, field->Bytes());
    // Written back before Recalc, which reads the amounts from the fields' texts and not from the
    // header.
    field->SetBytes(Amount(value));
    THeadRec& head = m_state.Document.Doc.Head;
    if (field == m_zenkai)
        head.Zenkai = Format("%8d", {value});
    else
        head.Nyukin = Format("%8d", {value});
    Recalc();
}

// Must follow each change to a line, a rate, the 内税 choice or the entry texts. The two entry
// amounts come from the texts shown, so one typed but not yet committed counts already.
void ContentsPage::Recalc() {
    TDocument& document = m_state.Document;
    const TAccount account =
        ComputeAccount(StripToInt(ZenkaiText()), StripToInt(NyukinText()), document.Doc.Lines,
                       TaxRuleOf(m_state.Options, document.Doc.Head), document.Adjust,
                       AdjustRateFor(document, m_state.Options, kFirstCompany));
    if (m_body) {
        ShowAccount(account);
    } else {
        m_zenkaiText = Amount(account.Zenkai);
        m_nyukinText = Amount(account.Nyukin);
    }

    document.TakeAccount(account);
}

void ContentsPage::ShowAccount(const TAccount& account) {
    Show(m_zenkai, Amount(account.Zenkai));
    Show(m_nyukin, Amount(account.Nyukin));
    Show(m_kuriko, Amount(account.Kuriko));
    Show(m_uriage, Amount(account.Uriage));
    Show(m_syohi, Amount(account.Syohi));
    Show(m_seikyu, Amount(account.Seikyu));
    // setChecked emits no clicked signal, so this does not come back through UchizeiClick.
    m_uchizei->setChecked(m_state.Document.Doc.Head.Uchizei);
    // The page's own colours, light or dark, but red while an adjustment is in.
    QPalette palette = m_body->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    if (m_state.Document.Adjust != 0)
        palette.setColor(QPalette::Text, Qt::red);
    // Built anew from the page's palette each time, so the red goes once Adjust is 0 again.
    m_seikyu->setPalette(palette);
    ShowRateTotals(account);
}

// Once the page is built the field alone is up to date, because Recalc then no longer writes
// m_zenkaiText. Readers should come through here, and likewise through NyukinText.
std::string ContentsPage::ZenkaiText() const {
    return m_body ? m_zenkai->Bytes() : m_zenkaiText;
}

std::string ContentsPage::NyukinText() const {
    return m_body ? m_nyukin->Bytes() : m_nyukinText;
}

void ContentsPage::ShowRateTotals(const TAccount& account) {
    // While HasKeigen is false the label is hidden and its old text simply stays in it.
    m_rateTotals->setVisible(account.HasKeigen);
    if (!account.HasKeigen)
        return;
    const TRateTotal& hyojun = account.Hyojun;
    const TRateTotal& keigen = account.Keigen;
    m_rateTotals->setText(ToQt(RateTotalText(hyojun.Rate, hyojun.Uriage, hyojun.Syohi) +
                               Sj("　　　") +
                               RateTotalText(keigen.Rate, keigen.Uriage, keigen.Syohi)));
}

// Compares numbers, not text, so an unchanged amount keeps its spelling in the header. A header of
// "1000" stays so while 1000 is shown; with 1200 shown it becomes 1200 padded to eight places.
void ContentsPage::CommitAccountEntry(FixedText<8>& header, std::int32_t shown) {
    if (StripToInt(header.str()) != shown)
        header = Format("%8d", {shown});
}

// Moves the bar alone: setValue emits no actionTriggered, so no rows are read, and TopLine and the
// lines shown are left to the caller.
void ContentsPage::ResetScrollBar() {
    if (m_body)
        m_scrollBar1->setValue(0); // a bar made later starts there
}

// Sets texts only and drops the proposal mark; neither the header nor the computed account changes
// here.
void ContentsPage::SetAccountEntryTexts(const std::string& zenkai, const std::string& nyukin) {
    m_accountProposed = false;
    ShowEntryTexts(zenkai, nyukin);
    ShowProposedMark();
}

// Fills in both amounts only when both are still zero and returns whether it did. With 0 and 500
// there it returns false and changes nothing, so a typed amount is never replaced.
bool ContentsPage::ProposeAccount(std::int32_t zenkai, std::int32_t nyukin) {
    if (StripToInt(ZenkaiText()) != 0 || StripToInt(NyukinText()) != 0)
        return false;
    THeadRec& head = m_state.Document.Doc.Head;
    head.Zenkai = Format("%8d", {zenkai});
    head.Nyukin = Format("%8d", {nyukin});
    // The texts go in before Recalc, which takes the amounts from them.
    ShowEntryTexts(Amount(zenkai), Amount(nyukin));
    m_accountProposed = true;
    ShowProposedMark();
    Recalc();
    return true;
}

void ContentsPage::ShowProposedMark() {
    if (!m_body)
        return;
    for (ByteEdit* field : {m_zenkai, m_nyukin}) {
        // Starts from the page's palette and not the field's, so the blue disappears when the mark
        // is taken off.
        QPalette palette = QWidget::palette();
        if (m_accountProposed)
            palette.setColor(QPalette::Text, QColor(0, 0, 192));
        field->setPalette(palette);
        field->setToolTip(m_accountProposed
                              ? QStringLiteral("提案: 前回の請求書と入金の記録から (変更できます)")
                              : QString());
    }
}

// The members are set whether or not the fields exist, as EnsureBuilt fills new fields from them.
void ContentsPage::ShowEntryTexts(const std::string& zenkai, const std::string& nyukin) {
    m_zenkaiText = zenkai;
    m_nyukinText = nyukin;
    if (!m_body)
        return;
    m_zenkai->SetBytes(zenkai);
    m_nyukin->SetBytes(nyukin);
}

// Builds first because the page may not have been shown yet. The focus goes to the first visible
// row, whichever line it shows.
void ContentsPage::FocusFirst() {
    EnsureBuilt();
    m_rowCtl[0].Hinmei->setFocus(Qt::TabFocusReason);
}

// Compares pointers, since the fields of a column share one tag. Returns -1 for a field outside
// the grid.
int ContentsPage::RowOf(const ByteEdit* field) const {
    for (int r = 0; r < kVisibleRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (Cell(r, c) == field)
                return r;
    return -1;
}

// Only 0 to kColumns - 1 is a grid column; the account fields give 4 and more.
int ContentsPage::ColumnOf(const ByteEdit* field) const {
    return field->Tag() - kHinmeiTag;
}

// Neither index is checked, so callers must keep both in range.
ByteEdit* ContentsPage::Cell(int row, int column) const {
    const TRowCtl& r = m_rowCtl[static_cast<std::size_t>(row)];
    const std::array<ByteEdit*, kColumns> cells{r.Hinmei, r.Suryo, r.Tanka, r.Kingaku};
    return cells[static_cast<std::size_t>(column)];
}

bool ContentsPage::IsAccountEntry(const ByteEdit* field) const {
    return field == m_zenkai || field == m_nyukin;
}

void ContentsPage::HinmeiEdited(ByteEdit* field) {
    // Remembered during a composition too, so the later offer knows its field.
    m_choiceField = field;
    if (m_composing)
        return;
    m_choiceTimer->start();
}

void ContentsPage::HinmeiComposing(const QInputMethodEvent& event) {
    // The filter sees the event before the field does. A commit has an empty preedit string, so
    // the flag is cleared by the time the field reports the new text and HinmeiEdited may start
    // the timer.
    m_composing = !event.preeditString().isEmpty();
    if (m_composing) {
        m_choiceTimer->stop();
        HideChoices();
    }
}

void ContentsPage::OfferChoices() {
    // Checked again because the focus may have moved or a composition begun during the delay.
    if (m_composing || !m_choiceField || !m_choiceField->hasFocus())
        return HideChoices();
    IItemStore* store = m_itemHooks.store ? m_itemHooks.store() : nullptr;
    if (!store)
        return HideChoices();
    // Stays empty when the query fails, which then hides the list just as finding nothing does.
    std::vector<TItem> items;
    try {
        items = ItemChoices(*store, m_choiceField->Bytes());
    } catch (const db::SqlError&) {
        // A database that fails offers nothing; the text typed stays.
    }
    if (items.empty())
        return HideChoices();
    m_choices->Offer(m_choiceField, std::move(items));
}

// Also stops a pending offer, which would otherwise open the list after it was dismissed. The
// checks are needed because rows exist before the list and the timer are made.
void ContentsPage::HideChoices() {
    if (m_choiceTimer)
        m_choiceTimer->stop();
    if (m_choices)
        m_choices->hide();
}

// Takes keys only while the list is open and for the field it was offered to; true means the key
// is used up.
bool ContentsPage::ChoiceKey(const ByteEdit* field, int key) {
    if (!m_choices || !m_choices->isVisible() || field != m_choiceField)
        return false;
    switch (key) {
    case Qt::Key_Down:
        m_choices->Step(1);
        return true;
    case Qt::Key_Up:
        m_choices->Step(-1);
        return true;
    case Qt::Key_Escape:
        HideChoices();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (const std::optional<TItem> chosen = m_choices->Chosen()) {
            ChooseItem(RowOf(field), *chosen);
            return true;
        }
        // With nothing marked, Enter closes the list and is handed on, so it still moves to the
        // next field.
        HideChoices();
        return false;
    }
    return false;
}

void ContentsPage::ChooseItem(int row, const TItem& item) {
    HideChoices();
    if (row < 0)
        return;
    // Brings in what is typed in the other fields before the item overwrites its line.
    ReadLines();
    TDocument& document = m_state.Document;
    FillLine(document.Doc.Lines[static_cast<std::size_t>(document.TopLine + row)], item);
    // Must stand between FillLine and the second read, which would otherwise put the old field
    // texts back over the item.
    ShowLines(document.TopLine);
    ReadLines(); // the amount of the quantity at the new price
    // On to the quantity, the value to type next.
    Cell(row, 1)->setFocus(Qt::TabFocusReason);
}

void ContentsPage::PickItem(ByteEdit* field) {
    HideChoices();
    if (!m_itemHooks.pick)
        return;
    const int row = RowOf(field);
    // Commits the rows before the choice is asked for; if nothing is picked, the line stays as
    // typed.
    ReadLines();
    if (const std::optional<TItem> picked = m_itemHooks.pick(field->Bytes()))
        ChooseItem(row, *picked);
}

void ContentsPage::StoreLineAsItem(int row) {
    HideChoices();
    if (!m_itemHooks.storeLine)
        return;
    // The hook gets the line from the document, so what is still being typed must be read into it
    // first.
    ReadLines();
    const TDocument& document = m_state.Document;
    m_itemHooks.storeLine(document.Doc.Lines[static_cast<std::size_t>(document.TopLine + row)]);
}

void ContentsPage::ShowHinmeiMenu(ByteEdit* field, const QPoint& at) {
    HideChoices();
    // The row of the field clicked, which need not be m_currentRow.
    const int row = RowOf(field);
    // Qt hands the standard menu over to the caller; exec returns only when the menu has closed,
    // so it lives long enough.
    std::unique_ptr<QMenu> menu(field->createStandardContextMenu());
    menu->setObjectName(QStringLiteral("HinmeiMenu"));
    menu->addSeparator();
    QAction* storeItem = menu->addAction(QStringLiteral("商品に登録(&T)"));
    storeItem->setObjectName(QStringLiteral("StoreItemAction"));
    connect(storeItem, &QAction::triggered, this,
            [this, row] { RunHandler([this, row] { StoreLineAsItem(row); }); });
    menu->exec(field->mapToGlobal(at));
}

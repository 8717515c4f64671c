/*
 * Shows a window of nine rows over the document's lines and carries edits back into them.
 * Document.TopLine says which line the first row stands for; leaving a grid field or scrolling
 * runs ReadLines, which commits all the visible rows, shows them again and calls Recalc. Recalc
 * takes the two typed account entries from their fields and the sales from the lines, then shows
 * the account and copies it into the document's Acc fields. While m_committing is set, a field
 * losing the focus starts no second commit.
 */
#include "doc/ContentsPage.h"

#include "app/MainState.h"
#include "doc/Account.h"
#include "doc/FlagScope.h"
#include "doc/IntCheck.h"
#include "doc/NumText.h"
#include "platform/Format.h"
#include "platform/widgets/ByteEdit.h"
#include "platform/widgets/FocusTracker.h"
#include "platform/widgets/MessageBox.h"
#include "platform/widgets/QtText.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>

namespace {

constexpr int kRowHeight = 28;
constexpr int kRowPitch = 30;
constexpr int kGridTop = 28;

// The tags carry meaning: the grid columns take 201 to 204, the same in every row, and the account
// fields follow from 205. ColumnOf and the test for typed account fields count on this, so a
// further grid column would have to move kZenkaiTag.
constexpr int kHinmeiTag = 201;
constexpr int kZenkaiTag = 205;

// Columns of the grid: name, quantity, unit price, amount.
struct TGridColumn {
    const char* name;
    const char* heading;
    int byteLimit;
    ImeMode ime;
    int x;
    int width;
};
// The order here is the column index used by AddGridField, ColumnOf and Cell; the pointer lists in
// CreateRows and Cell must keep the same order.
constexpr TGridColumn kGridColumns[] = {
    {"Hinmei", "品      名", 40, ImeMode::Open, 28, 410},
    {"Suryo", "数 量", 4, ImeMode::Disabled, 440, 60},
    {"Tanka", "単　価", 7, ImeMode::Disabled, 502, 100},
    {"Kingaku", "金   額", 8, ImeMode::Disabled, 604, 110},
};
constexpr int kScrollBarX = 716;

constexpr int kAccountLabelTop = 306;
constexpr int kAccountTop = 332;
constexpr int kAccountPitch = 121;
constexpr int kAccountWidth = 114;

std::string Amount(std::int32_t value) {
    return FormatAmount("%8.0N", value);
}

// Sets a field's text only when it changes, so that a field just entered
// keeps its text selected.
void Show(ByteEdit* field, const std::string& text) {
    if (field->Bytes() != text)
        field->SetBytes(text);
}

} // namespace

// The order of creation is also Qt's default Tab order: the grid row by row, then the account
// entries.
ContentsPage::ContentsPage(TMainState& state, PageKeyFn pageKey, QWidget* parent)
    : QWidget(parent), m_state(state), m_pageKey(std::move(pageKey)) {
    CreateHeadings();
    CreateRows();
    CreateAccountPanel();
}

void ContentsPage::CreateHeadings() {
    auto* no = new QLabel(QStringLiteral("No"), this);
    no->setGeometry(4, 0, 24, kRowHeight);
    for (const TGridColumn& column : kGridColumns) {
        auto* heading = new QLabel(QString::fromUtf8(column.heading), this);
        heading->setAlignment(Qt::AlignCenter);
        heading->setGeometry(column.x, 0, column.width, kRowHeight);
    }
}

// Row 0, column 1 gives the field Suryo1 with tag 202. Leaving the field commits all the visible
// rows, not just this cell.
ByteEdit* ContentsPage::AddGridField(int row, int column) {
    const TGridColumn& gridColumn = kGridColumns[column];
    const std::string objectName = gridColumn.name + std::to_string(row + 1);
    auto* field = new ByteEdit(objectName.c_str(), kHinmeiTag + column, gridColumn.byteLimit,
                               gridColumn.ime, this);
    field->setGeometry(gridColumn.x, kGridTop + row * kRowPitch, gridColumn.width, kRowHeight);
    if (column > 0)
        field->setAlignment(Qt::AlignRight);
    field->installEventFilter(this);
    focustracker::OnLeave(field, [this] { NaiyoExit(); });
    return field;
}

void ContentsPage::CreateRows() {
    for (int r = 0; r < kVisibleRows; ++r) {
        TRowCtl& row = m_rowCtl[static_cast<std::size_t>(r)];
        row.Seq = new QLabel(this);
        row.Seq->setObjectName(QStringLiteral("Seq%1").arg(r + 1));
        row.Seq->setGeometry(4, kGridTop + r * kRowPitch, 24, kRowHeight);
        ByteEdit** fields[] = {&row.Hinmei, &row.Suryo, &row.Tanka, &row.Kingaku};
        for (int c = 0; c < kColumns; ++c)
            *fields[c] = AddGridField(r, c);
    }

    m_scrollBar1 = new QScrollBar(Qt::Vertical, this);
    m_scrollBar1->setObjectName(QStringLiteral("ScrollBar1"));
    m_scrollBar1->setRange(0, kMaxTopLine);
    m_scrollBar1->setSingleStep(1);
    m_scrollBar1->setPageStep(1);
    m_scrollBar1->setFocusPolicy(Qt::NoFocus);
    m_scrollBar1->setGeometry(kScrollBarX, kGridTop, 18, kVisibleRows * kRowPitch - 2);
    // actionTriggered comes from the user's handling of the bar and not from setValue, so
    // ResetScrollBar does not set off a commit.
    connect(m_scrollBar1, &QScrollBar::actionTriggered, this, &ContentsPage::ScrBar1Scroll);
}

void ContentsPage::CreateAccountPanel() {
    const struct {
        const char* name;
        const char* label;
        ByteEdit** field;
    } accounts[] = {{"Zenkai", "前回請求額", &m_zenkai}, {"Nyukin", "入 金 額", &m_nyukin},
                    {"Kuriko", "差引繰越額", &m_kuriko}, {"Uriage", "当月売上額", &m_uriage},
                    {"Syohi", "消 費 税", &m_syohi},     {"Seikyu", "今回請求額", &m_seikyu}};
    int x = 8;
    int tag = kZenkaiTag;
    for (const auto& account : accounts) {
        auto* label = new QLabel(QString::fromUtf8(account.label), this);
        label->setAlignment(Qt::AlignCenter);
        label->setGeometry(x, kAccountLabelTop, kAccountWidth, 24);
        // Holds for the first two entries, tags 205 and 206. The other four only show what Recalc
        // works out, so the order of the table decides which fields can be typed in.
        const bool typed = tag <= kZenkaiTag + 1;
        auto* field = new ByteEdit(account.name, tag, typed ? 8 : 0, ImeMode::Disabled, this);
        field->SetCommasUncounted(typed);
        field->setGeometry(x, kAccountTop, kAccountWidth, kRowHeight);
        field->setAlignment(Qt::AlignRight);
        if (typed) {
            field->installEventFilter(this);
            focustracker::OnLeave(field, [this, field] {
                // IntCheck can give the focus back to a refused field in the middle of a commit;
                // without this test that move would start another one.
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
        *account.field = field;
        x += kAccountPitch;
        ++tag;
    }
}

bool ContentsPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // The cast holds because this filter is installed on ByteEdit fields only.
    auto* field = static_cast<ByteEdit*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shortcuts come before Enter. A key that neither takes is passed on with false, so the field
    // handles it as ordinary typing.
    if (NaiyoKeyDown(field, key->key(), key->modifiers()))
        return true;
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    NaiyoKeyPress(field);
    return true;
}

// Enter walks the grid from left to right and on to the next row's name; the focus change commits
// the rows through NaiyoExit. In an account entry it commits the amount and the focus stays.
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
    ScrollTo(std::min(m_state.Document.TopLine + 1, kMaxTopLine));
    Cell(row, 0)->setFocus(Qt::TabFocusReason);
}

// Returns true when the key is used up. The page's own key handler has first call, and Ctrl+Delete
// works in the account entries as well as in the grid.
bool ContentsPage::NaiyoKeyDown(ByteEdit* field, int key, Qt::KeyboardModifiers modifiers) {
    if (m_pageKey(key))
        return true;
    const bool ctrl = modifiers & Qt::ControlModifier;
    if (ctrl && key == Qt::Key_Delete) {
        field->clear();
        return true;
    }
    // Must come before the code that needs a cell: for an account entry RowOf gives -1 and
    // ColumnOf gives 4 or more, and neither is an index into the grid.
    if (IsAccountEntry(field))
        return false;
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
    case Qt::Key_Left:
        Cell(row, std::max(column - 1, 0))->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Right:
        Cell(row, std::min(column + 1, kColumns - 1))->setFocus(Qt::TabFocusReason);
        return true;
    }
    return false;
}

void ContentsPage::NaiyoExit() {
    // A check that gives the focus back to its field moves the focus while
    // the rows are being committed; that move commits nothing of its own.
    if (m_committing)
        return;
    ReadLines();
}

// The rows are read while TopLine still names the lines they show. With TopLine changed first,
// their texts would be written over other lines.
void ContentsPage::ScrollTo(int top) {
    ReadLines();
    m_state.Document.TopLine = top;
    ShowLines(top);
}

void ContentsPage::ScrBar1Scroll(int action) {
    ReadLines();
    // The bar has taken its own step already; a page step takes one more.
    int position = m_scrollBar1->sliderPosition();
    // A page step therefore moves two lines: from 0 the bar stands at 1 and the grid goes to 2. At
    // the end 6 becomes 7, and the clamp below brings it back.
    if (action == QAbstractSlider::SliderPageStepSub)
        --position;
    else if (action == QAbstractSlider::SliderPageStepAdd)
        ++position;
    position = std::clamp(position, 0, kMaxTopLine);
    // Qt takes the bar's new value from the slider position once this signal has been handled, so
    // the corrected position has to be written back here.
    m_scrollBar1->setSliderPosition(position);
    m_state.Document.TopLine = position;
    ShowLines(position);
}

// `top` is used as an index without a check, so top + 8 must stay within the 15 lines.
void ContentsPage::ShowLines(int top) {
    const auto& lines = m_state.Document.Doc.Lines;
    for (int r = 0; r < kVisibleRows; ++r) {
        const TRowCtl& row = m_rowCtl[static_cast<std::size_t>(r)];
        const TLineRec& line = lines[static_cast<std::size_t>(top + r)];
        row.Seq->setText(ToQt(Format("%2d", {top + r + 1})));
        Show(row.Hinmei, line.Hinmei);
        Show(row.Suryo, FormatAmount("%4.0n", line.Suryo));
        Show(row.Tanka, FormatAmount("%7.0n", line.Tanka));
        Show(row.Kingaku, FormatAmount("%8.0n", line.Kingaku));
    }
}

// Relies on the rows showing the lines from TopLine on; whoever changes TopLine must call
// ShowLines before the next commit. A text that IntCheck refuses is reported and counts as 0.
void ContentsPage::ReadLines() {
    const FlagScope committing(m_committing);
    TDocument& document = m_state.Document;
    for (int r = 0; r < kVisibleRows; ++r) {
        const TRowCtl& row = m_rowCtl[static_cast<std::size_t>(r)];
        TLineRec& line = document.Doc.Lines[static_cast<std::size_t>(document.TopLine + r)];
        line.Hinmei = row.Hinmei->Bytes();
        line.Suryo = IntCheck(row.Suryo, row.Suryo->Bytes());
        line.Tanka = IntCheck(row.Tanka, row.Tanka->Bytes());
        line.Kingaku = IntCheck(row.Kingaku, row.Kingaku->Bytes());
        // With 3 and 1200 the amount becomes 3600 whatever was typed; with either of them 0 the
        // typed amount stays.
        if (const auto amount = LineAmount(line.Suryo, line.Tanka, line.Kingaku)) {
            line.Kingaku = *amount;
        } else {
            // Refused: the unit price that made the product too large goes,
            // so the line holds no amount the data file cannot take.
            ShowMessage(ProductOutOfRangeMessage(line.Suryo, line.Tanka), MsgIcon::Error,
                        MsgButtons::OK, window());
            row.Tanka->setFocus(Qt::TabFocusReason);
            line.Tanka = 0;
            line.Kingaku = 0;
        }
        if (line.Suryo != 0 && line.Tanka != 0)
            Show(row.Kingaku, FormatAmount("%8.0n", line.Kingaku));
    }
    // Only after the loop: ShowLines rewrites all nine rows from the document and would wipe typed
    // text not yet read.
    ShowLines(document.TopLine);
    Recalc();
    // A previous invoice or payment typed into a field that still has the
    // focus is committed with the rows, so that saving, printing and the
    // change question see the amounts that the account shows.
    CommitAccountEntry(document.Doc.Head.Zenkai, document.AccZenkai);
    CommitAccountEntry(document.Doc.Head.Nyukin, document.AccNyukin);
}

// Commits one of the two typed amounts, and must be given m_zenkai or m_nyukin, since any field
// but the first is filed as the payment. The field's text is set before Recalc, which reads the
// amounts from the fields and not from the header.
void ContentsPage::ZenkaiExit(ByteEdit* field) {
    const FlagScope committing(m_committing);
    // The input limit of 8 bytes keeps a typed amount within the data file's column.
    const std::int32_t value = IntCheck(field, field->Bytes());
    field->SetBytes(Amount(value));
    THeadRec& head = m_state.Document.Doc.Head;
    if (field == m_zenkai)
        head.Zenkai = Format("%8d", {value});
    else
        head.Nyukin = Format("%8d", {value});
    Recalc();
}

// Stores nothing in the header; that is left to ZenkaiExit and CommitAccountEntry, the latter
// working from the Acc values set here.
void ContentsPage::Recalc() {
    TDocument& document = m_state.Document;
    const TAccount account =
        ComputeAccount(StripToInt(m_zenkai->Bytes()), StripToInt(m_nyukin->Bytes()),
                       document.Doc.Lines, m_state.Options.Syohi, document.Adjust);
    Show(m_zenkai, Amount(account.Zenkai));
    Show(m_nyukin, Amount(account.Nyukin));
    Show(m_kuriko, Amount(account.Kuriko));
    Show(m_uriage, Amount(account.Uriage));
    Show(m_syohi, Amount(account.Syohi));
    Show(m_seikyu, Amount(account.Seikyu));
    QPalette palette = m_seikyu->palette();
    // Red tells the user that an adjustment is included: with -500, carry-over, sales and tax as
    // shown add up to 500 more than this field.
    palette.setColor(QPalette::Text, document.Adjust != 0 ? Qt::red : Qt::black);
    m_seikyu->setPalette(palette);

    document.AccZenkai = account.Zenkai;
    document.AccNyukin = account.Nyukin;
    document.AccKuriko = account.Kuriko;
    document.AccUriage = account.Uriage;
    document.AccSyohi = account.Syohi;
    document.AccSeikyu = account.Seikyu;
}

// Compares the amounts and not the texts, so a header that already holds the same number keeps its
// text as it stands.
void ContentsPage::CommitAccountEntry(FixedText<8>& header, std::int32_t shown) {
    if (StripToInt(header.str()) != shown)
        header = Format("%8d", {shown});
}

void ContentsPage::ResetScrollBar() {
    m_scrollBar1->setValue(0);
}

// Changes the two texts only; the header and the account stay as they are until a commit or
// Recalc.
void ContentsPage::SetAccountEntryTexts(const std::string& zenkai, const std::string& nyukin) {
    m_zenkai->SetBytes(zenkai);
    m_nyukin->SetBytes(nyukin);
}

void ContentsPage::FocusFirst() {
    m_rowCtl[0].Hinmei->setFocus(Qt::TabFocusReason);
}

// Looks for the field itself, as its tag tells the column but not the row. Gives -1 for a field
// outside the grid.
int ContentsPage::RowOf(const ByteEdit* field) const {
    for (int r = 0; r < kVisibleRows; ++r)
        for (int c = 0; c < kColumns; ++c)
            if (Cell(r, c) == field)
                return r;
    return -1;
}

int ContentsPage::ColumnOf(const ByteEdit* field) const {
    return field->Tag() - kHinmeiTag;
}

// Both numbers index arrays directly and must be in range, so the -1 of RowOf must not be passed
// on.
ByteEdit* ContentsPage::Cell(int row, int column) const {
    const TRowCtl& r = m_rowCtl[static_cast<std::size_t>(row)];
    const std::array<ByteEdit*, kColumns> cells{r.Hinmei, r.Suryo, r.Tanka, r.Kingaku};
    return cells[static_cast<std::size_t>(column)];
}

bool ContentsPage::IsAccountEntry(const ByteEdit* field) const {
    return field == m_zenkai || field == m_nyukin;
}

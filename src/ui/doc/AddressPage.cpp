/*
 * Edits the head of the document: number, date, addressee, estimate terms and remarks. Each field
 * has a numeric tag that gives its slot in m_fields and drives keyboard movement, screen reader
 * names and the choice of header member. Text flows from a field to the header when the field is
 * left, is checked or normalised on the way, and the page is then shown again from the header.
 * ReadHeader does the same for all fields at once, without a leave. Two flags stop the page from
 * reacting to focus moves and memo changes that it causes itself.
 */
#include "ui/doc/AddressPage.h"

#include "core/doc/EraCalendar.h"
#include "core/doc/FlagScope.h"
#include "core/doc/HeaderRules.h"
#include "core/platform/Cp932.h"
#include "core/session/MainState.h"
#include "ui/doc/IntCheck.h"
#include "ui/platform/ByteEdit.h"
#include "ui/platform/FocusTracker.h"
#include "ui/platform/QtText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

#include <iterator>

namespace {

constexpr int kRowHeight = 28;
constexpr int kCharWidth = 10; // a half-width character of the 20-pixel font
constexpr int kEditPadding = 14;

// A tag minus kFirstTag is the index into m_fields, so tags must stay consecutive and unique, and
// kFieldNames must keep their order. The memo uses kMemoTag.
constexpr int kSeiri = 101;
constexpr int kDateYy = 102;
constexpr int kDateMm = 103;
constexpr int kDateDd = 104;
constexpr int kYubin = 105;
constexpr int kAtena1 = 106;
constexpr int kAtena2 = 107;
constexpr int kSimei = 108;
constexpr int kKijitu = 109;
constexpr int kNonyu = 110;
constexpr int kSiharai = 111;
constexpr int kYukou = 112;
constexpr int kBiko2 = 114;
constexpr int kKCode = 115;

// What a screen reader says for each field, in the order of the tags: its
// label, or what it holds where no label beside it says it whole.
constexpr const char* kFieldNames[] = {"整理番号",  "日付 年",    "日付 月",    "日付 日",
                                       "郵便番号",  "宛名 1行目", "宛名 2行目", "宛名 氏名",
                                       "受渡期日",  "納入場所",   "支払条件",   "有効期限",
                                       "備考 明細", "備考 合計",  "客先コード"};

// Sets a field's text only when it changes, so that a field just entered
// keeps its text selected.
void Show(ByteEdit* field, const std::string& text) {
    if (field->Bytes() != text)
        field->SetBytes(text);
}

int EditWidth(int byteLimit) {
    // A field for 8 bytes is 8 * 10 + 14 = 94 pixels wide.
    return byteLimit * kCharWidth + kEditPadding;
}

} // namespace

AddressPage::AddressPage(TMainState& state, PageKeyFn pageKey, QWidget* parent)
    : QWidget(parent), m_state(state), m_pageKey(std::move(pageKey)) {
    // The first two calls fill m_fields between them. SetTabOrder and the naming loop go through
    // all its entries, so they must come after.
    CreateFields();
    CreateMemo();
    CreateCustomerButtons();
    SetTabOrder();
    // A field added without a name, or the reverse, fails to compile here instead of reading past
    // the end of the names.
    static_assert(std::size(kFieldNames) == std::tuple_size_v<decltype(m_fields)>);
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setAccessibleName(QString::fromUtf8(kFieldNames[i]));
}

QLabel* AddressPage::AddLabel(const char* utf8, int x, int y, int width) {
    auto* label = new QLabel(QString::fromUtf8(utf8), this);
    label->setGeometry(x, y, width, kRowHeight);
    return label;
}

// Creates a single-line field and hooks it up: the event filter handles its keys, the leave
// handler stores its text, and the slot in m_fields makes it reachable by tag. The tag must lie in
// the range of m_fields, as the index is not checked.
ByteEdit* AddressPage::AddEdit(const char* name, int tag, int byteLimit, ImeMode ime, int x, int y,
                               int width) {
    auto* edit = new ByteEdit(name, tag, byteLimit, ime, this);
    edit->setGeometry(x, y, width, kRowHeight);
    edit->installEventFilter(this);
    focustracker::OnLeave(edit, [this, edit] { AtenaDataExit(edit); });
    m_fields[static_cast<std::size_t>(tag - kFirstTag)] = edit;
    return edit;
}

void AddressPage::CreateFields() {
    const int row0 = 6;
    AddLabel("Ｎｏ", 6, row0, 40);
    AddEdit("Seiri", kSeiri, 8, ImeMode::Closed, 46, row0, EditWidth(8));
    m_gengo = AddLabel("", 150, row0, 44);
    m_gengo->setObjectName(QStringLiteral("Gengo"));
    AddEdit("Date_yy", kDateYy, 2, ImeMode::Disabled, 194, row0, EditWidth(2));
    AddLabel("年", 230, row0, 22);
    AddEdit("Date_mm", kDateMm, 2, ImeMode::Disabled, 252, row0, EditWidth(2));
    AddLabel("月", 288, row0, 22);
    AddEdit("Date_dd", kDateDd, 2, ImeMode::Disabled, 310, row0, EditWidth(2));
    AddLabel("日", 346, row0, 22);
    AddLabel("〒", 378, row0, 22);
    AddEdit("Yubin", kYubin, 8, ImeMode::Disabled, 400, row0, EditWidth(8));
    AddLabel("客先ｺｰﾄﾞ", 508, row0, 84);
    AddEdit("K_code", kKCode, 8, ImeMode::Closed, 592, row0, EditWidth(8));

    AddLabel("宛　名", 6, 38, 64);
    AddEdit("Atena1", kAtena1, 32, ImeMode::Open, 76, 38, EditWidth(32));
    AddEdit("Atena2", kAtena2, 32, ImeMode::Open, 76, 68, EditWidth(32));
    AddEdit("Simei", kSimei, 28, ImeMode::Open, 76, 98, EditWidth(28));
    // Placed right after the name field: 76 + 294 + 6 = 376.
    m_keisyo = AddLabel("", 76 + EditWidth(28) + 6, 98, 140);
    m_keisyo->setObjectName(QStringLiteral("Keisyo"));

    const struct {
        const char* name;
        const char* label;
        int tag;
    } estimateFields[] = {{"Kijitu", "受渡期日", kKijitu},
                          {"Nonyu", "納入場所", kNonyu},
                          {"Siharai", "支払条件", kSiharai},
                          {"Yukou", "有効期限", kYukou}};
    int y = 132;
    for (const auto& field : estimateFields) {
        AddLabel(field.label, 6, y, 86);
        AddEdit(field.name, field.tag, 30, ImeMode::Open, 96, y, EditWidth(30));
        // The four rows stand at 132, 162, 192 and 222, which leaves room for the memo at 254.
        y += 30;
    }
    AddLabel("(左記４項目は見積のみ有効)", 96 + EditWidth(30) + 8, 132, 280);
}

void AddressPage::CreateMemo() {
    const int top = 254;
    AddLabel("備考", 6, top, 64);
    AddLabel("(明細)", 6, top + 26, 64);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName(QStringLiteral("Biko1"));
    // Tab moves on as in the other fields and does not insert a tab character.
    m_memo->setTabChangesFocus(true);
    m_memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_memo->document()->setDocumentMargin(2);
    SetImeMode(m_memo, ImeMode::Open);
    // Room for 64 half-width characters on each of three lines, so that a
    // line of 64 bytes shows whole.
    const int frame = 2 * m_memo->frameWidth() + 2 * 2 + 4;
    const int lineHeight = m_memo->fontMetrics().lineSpacing();
    m_memo->setGeometry(76, top, 64 * kCharWidth + frame, 3 * lineHeight + frame);
    m_memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_memo->installEventFilter(this);
    // The memo shares the array with the ByteEdits but is none itself, so its slot must not be
    // fetched through Edit().
    m_fields[static_cast<std::size_t>(kMemoTag - kFirstTag)] = m_memo;
    // This fires for changes made by the program too; m_fixingMemo tells Biko1Change which ones to
    // ignore.
    connect(m_memo, &QPlainTextEdit::textChanged, this, &AddressPage::Biko1Change);
    focustracker::OnLeave(m_memo, [this] { AtenaDataExit(m_memo); });

    // The total's remark hangs below the memo's real bottom edge, since the memo's height depends
    // on the font's line spacing.
    const int biko2Top = m_memo->geometry().bottom() + 4;
    AddLabel("(合計)", 6, biko2Top, 64);
    AddEdit("Biko2", kBiko2, 64, ImeMode::Open, 76, biko2Top, m_memo->width());
}

// Under the customer code: its list, and the addressee stored as a customer.
// Neither takes the focus, so that the fields' circle of tags stays as it is
// and a click leaves the focus in the field it was in.
void AddressPage::CreateCustomerButtons() {
    const auto addButton = [this](const char* name, const char* caption, int y, int width) {
        auto* button = new QPushButton(QString::fromUtf8(caption), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(592, y, width, kRowHeight);
        return button;
    };
    connect(addButton("CustomerList", "参照…", 38, EditWidth(8)), &QPushButton::clicked, this,
            [this] { AskCustomerList(); });
    connect(addButton("RegisterCustomer", "得意先に登録", 68, 140), &QPushButton::clicked, this,
            [this] {
                // The callback is optional; without one the click does nothing.
                if (m_registerCustomer)
                    m_registerCustomer();
            });
}

// F4 in the customer code opens the customer list, not the menu's item of
// the key: taken before the key's shortcut.
bool AddressPage::OpensCustomerList(QKeyEvent& key) {
    // Only the bare key counts, so combinations such as Alt+F4 keep their usual meaning.
    if (key.key() != Qt::Key_F4 || key.modifiers() != Qt::NoModifier)
        return false;
    // Accepting the ShortcutOverride event makes Qt deliver the key as an ordinary key press
    // instead of firing the shortcut.
    key.accept();
    return true;
}

void AddressPage::AskCustomerList() {
    // Neither F4 nor the button moves the focus, so no leave has stored the typed code yet. It
    // goes into the header first for the callback to find. m_customerCode is left alone here, so
    // leaving the field later can still report the change.
    CopyToHeader(kKCode);
    if (m_customerListAsked)
        m_customerListAsked();
}

// Chains the fields by tag with K_code in front: K_code, Seiri, the date and so on to Biko2.
// K_code has the last slot, hence the skip inside the loop.
void AddressPage::SetTabOrder() {
    QWidget* previous = m_fields.back(); // K_code leads the circle
    for (QWidget* field : m_fields) {
        if (field == m_fields.back())
            continue;
        setTabOrder(previous, field);
        previous = field;
    }
}

// Key handling goes from special to general: F4 in the customer code, then page keys and Ctrl
// combinations, then Enter. Returning true swallows the key; anything else goes on to the field as
// normal typing.
bool AddressPage::eventFilter(QObject* watched, QEvent* event) {
    // The filter is installed only on the page's own fields, so the cast holds.
    auto* field = static_cast<QWidget*>(watched);
    // This event comes before the key press and only claims the key. The list opens on the key
    // press that follows, so it opens once.
    if (event->type() == QEvent::ShortcutOverride && field == Edit(kKCode))
        return OpensCustomerList(*static_cast<QKeyEvent*>(event));
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (field == Edit(kKCode) && OpensCustomerList(*key)) {
        AskCustomerList();
        return true;
    }
    if (AtenaKeyDown(field, key->key(), key->modifiers()))
        return true;
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
        return false;
    // Enter breaks the line in the memo, while in every other field it moves to the next one.
    if (field == m_memo)
        return Biko1KeyPress();
    AtenaKeyPress(field);
    return true;
}

void AddressPage::AtenaKeyPress(QWidget* field) {
    const int tag = TagOf(field);
    // From the last tag, K_code, Enter wraps round to the first.
    FocusByTag(tag == kLastTag ? kFirstTag : tag + 1);
}

bool AddressPage::Biko1KeyPress() {
    // A line break is the memo's own unless it already holds three lines;
    // either way the key is handled here, so that Shift+Enter and the like
    // cannot slip in a line separator of the editor's own.
    if (MemoLines(MemoBytes()).size() < kMemoLineCount)
        m_memo->textCursor().insertBlock();
    return true;
}

// Returns true when the key has been dealt with. Page keys are offered first, with or without
// modifiers; the rest needs Ctrl, so plain arrows and Delete still edit the text.
bool AddressPage::AtenaKeyDown(QWidget* field, int key, Qt::KeyboardModifiers modifiers) {
    if (m_pageKey(key))
        return true;
    if (!(modifiers & Qt::ControlModifier))
        return false;
    const int tag = TagOf(field);
    switch (key) {
    // Ctrl+Delete empties the field, the memo becoming three empty lines. The header follows only
    // when the field is left.
    case Qt::Key_Delete:
        if (field == m_memo)
            SetMemoBytes("\n\n");
        else
            Edit(tag)->clear();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Left:
        // Up and Left go back one tag, and from the first tag round to the last.
        FocusByTag(tag == kFirstTag ? kLastTag : tag - 1);
        return true;
    case Qt::Key_Down:
    case Qt::Key_Right:
        FocusByTag(tag == kLastTag ? kFirstTag : tag + 1);
        return true;
    }
    return false;
}

// Stores a field that has just lost the focus, each kind by its own route, and then shows the
// header again. The customer code callback runs last, when the header is complete.
void AddressPage::AtenaDataExit(QWidget* field) {
    // The integer check gives the focus back to its field; that move is
    // part of this leave handling, not a leave of its own.
    if (m_committing)
        return;
    const FlagScope committing(m_committing);
    const int tag = TagOf(field);
    // Must be worked out before ShowHeader, which sets m_customerCode to the new code and would
    // make every change look like none.
    const bool codeChanged = tag == kKCode && Edit(kKCode)->Bytes() != m_customerCode;
    switch (tag) {
    case kDateYy:
    case kDateMm:
    case kDateDd:
        PrnDateEnter(Edit(tag));
        break;
    case kYubin:
        NormalizeYubin();
        break;
    case kMemoTag:
        CopyMemoToHeader();
        break;
    default:
        CopyToHeader(tag);
        break;
    }
    ShowHeader();
    if (tag == kKCode && m_customerCodeLeft)
        m_customerCodeLeft(codeChanged);
}

void AddressPage::FocusByTag(int tag) {
    // TagOf gives 0 for a widget that is not a field, so a move starting from one ends here
    // without effect.
    if (tag < kFirstTag || tag > kLastTag)
        return;
    m_fields[static_cast<std::size_t>(tag - kFirstTag)]->setFocus(Qt::TabFocusReason);
}

// Turns a date field's text into a checked number, writes it back in standard form and stores that
// same text in the header. The field and the header therefore agree afterwards, even if the input
// was corrected.
void AddressPage::PrnDateEnter(ByteEdit* field) {
    std::int32_t value = IntCheck(field, field->Bytes());
    THeadRec& head = m_state.Document.Doc.Head;
    switch (field->Tag()) {
    case kDateYy:
        value = CheckedYear(value);
        break;
    case kDateMm:
        value = CheckedMonth(value);
        break;
    case kDateDd: {
        // The month and year as their fields show them now; a check that
        // fails there gives the focus to that field.
        ByteEdit* const monthField = Edit(kDateMm);
        ByteEdit* const yearField = Edit(kDateYy);
        const std::int32_t month = IntCheck(monthField, monthField->Bytes());
        // The year matters only for the length of February. For any other month 0 is passed, so a
        // bad year does not pull the focus away from the day.
        const std::int32_t year = month == 2 ? IntCheck(yearField, yearField->Bytes()) : 0;
        // The era goes along because the year field holds a year of that era.
        value = CheckedDay(value, LastDayOfMonth(cp932::ToUtf8(m_era), year, month));
        break;
    }
    }
    field->SetBytes(DatePartText(value));
    const std::string text = field->Bytes();
    switch (field->Tag()) {
    case kDateYy:
        head.Date_yy = text;
        break;
    case kDateMm:
        head.Date_mm = text;
        break;
    case kDateDd:
        head.Date_dd = text;
        break;
    }
}

void AddressPage::NormalizeYubin() {
    ByteEdit* yubin = Edit(kYubin);
    yubin->SetBytes(::NormalizeYubin(yubin->Bytes()));
    m_state.Document.Doc.Head.Yubin = yubin->Bytes();
}

// Copies a plain text field unchanged. Date parts and the postcode have their own routes with
// checks, and a tag not listed here stores nothing. The memo's tag must not be passed, as Edit()
// would treat the memo as a ByteEdit.
void AddressPage::CopyToHeader(int tag) {
    THeadRec& head = m_state.Document.Doc.Head;
    const std::string text = Edit(tag)->Bytes();
    switch (tag) {
    case kSeiri:
        head.Seiri = text;
        break;
    case kAtena1:
        head.Atena1 = text;
        break;
    case kAtena2:
        head.Atena2 = text;
        break;
    case kSimei:
        head.Simei = text;
        break;
    case kKijitu:
        head.Kijitu = text;
        break;
    case kNonyu:
        head.Nonyu = text;
        break;
    case kSiharai:
        head.Siharai = text;
        break;
    case kYukou:
        head.Yukou = text;
        break;
    case kBiko2:
        head.Biko2 = text;
        break;
    case kKCode:
        head.K_code = text;
        break;
    }
}

void AddressPage::CopyMemoToHeader() {
    const std::vector<std::string> lines = MemoLines(MemoBytes());
    THeadRec& head = m_state.Document.Doc.Head;
    // Lines the memo does not have are stored as empty, so no old remark survives in the header.
    for (std::size_t i = 0; i < head.Biko1.size(); ++i)
        head.Biko1[i] = i < lines.size() ? lines[i] : std::string();
}

// Besides showing the fields, this makes the header's customer code the one that the next leave is
// compared with. Use ShowFields when a pending change must still be noticed.
void AddressPage::ShowHeader() {
    ShowFields();
    m_customerCode = m_state.Document.Doc.Head.K_code.str();
}

void AddressPage::ShowFields() {
    const THeadRec& head = m_state.Document.Doc.Head;
    const std::pair<int, const std::string&> texts[] = {
        {kSeiri, head.Seiri},    {kKCode, head.K_code},   {kDateYy, head.Date_yy},
        {kDateMm, head.Date_mm}, {kDateDd, head.Date_dd}, {kYubin, head.Yubin},
        {kAtena1, head.Atena1},  {kAtena2, head.Atena2},  {kSimei, head.Simei},
        {kKijitu, head.Kijitu},  {kNonyu, head.Nonyu},    {kSiharai, head.Siharai},
        {kYukou, head.Yukou},    {kBiko2, head.Biko2}};
    for (const auto& [tag, text] : texts)
        Show(Edit(tag), text);
    const std::string memo =
        head.Biko1[0].str() + "\n" + head.Biko1[1].str() + "\n" + head.Biko1[2].str();
    // An unchanged memo is not set again, which would move the cursor and discard the undo
    // history.
    if (MemoBytes() != memo)
        SetMemoBytes(memo);
}

// Brings the header up to date with everything on screen, including the field still being edited.
void AddressPage::ReadHeader() {
    // The number checks may move the focus. Without the flag, each such move would start the leave
    // handling in the middle of this run.
    const FlagScope committing(m_committing);
    CopyToHeader(kSeiri);
    CopyToHeader(kKCode);
    // Year and month come before the day, whose limit is read from those two fields after they
    // have been corrected.
    PrnDateEnter(Edit(kDateYy));
    PrnDateEnter(Edit(kDateMm));
    PrnDateEnter(Edit(kDateDd));
    NormalizeYubin();
    for (int tag : {kAtena1, kAtena2, kSimei, kKijitu, kNonyu, kSiharai, kYukou})
        CopyToHeader(tag);
    CopyMemoToHeader();
    CopyToHeader(kBiko2);
    // A code typed but not yet left is still to be handled when it is left.
    ShowFields();
}

// Runs after each change of the memo and keeps m_memoBytes as the last text that was acceptable.
// Text that cannot be converted falls back to it, and text that breaks the memo's rules is
// replaced by its normalised form.
void AddressPage::Biko1Change() {
    if (m_fixingMemo)
        return;
    const std::optional<std::string> bytes = FromQt(m_memo->toPlainText());
    if (!bytes) {
        // A character code page 932 cannot hold never stays in the memo.
        QApplication::beep();
        // The whole change is undone, so one unsuitable character in a paste drops all of the
        // pasted text.
        SetMemoBytes(m_memoBytes);
        return;
    }
    const std::string fixed = NormalizeMemo(*bytes);
    // Text that is already normal is not set again, so ordinary typing leaves the editor
    // undisturbed.
    if (fixed != *bytes)
        SetMemoBytes(fixed);
    else
        m_memoBytes = fixed;
}

std::string AddressPage::MemoBytes() const {
    return FromQt(m_memo->toPlainText()).value_or(m_memoBytes);
}

void AddressPage::SetMemoBytes(const std::string& cp932) {
    // Keep the cursor on its line and column as far as the new text allows.
    const QTextCursor before = m_memo->textCursor();
    const int block = before.blockNumber();
    const int column = before.positionInBlock();
    // Set by hand because Biko1Change, which normally records it, is muted during setPlainText.
    m_memoBytes = NormalizeMemo(cp932);
    {
        // The scope ends right after the text is set, so later typing is checked again.
        const FlagScope fixing(m_fixingMemo);
        m_memo->setPlainText(ToQt(m_memoBytes));
    }
    QTextDocument* document = m_memo->document();
    const QTextBlock target =
        document->findBlockByNumber(std::min(block, document->blockCount() - 1));
    QTextCursor cursor(target);
    // A block's length includes its end mark, so the last column is length - 1. For "abc" the
    // length is 4, and a former column of 10 becomes 3.
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                        std::min(column, target.length() - 1));
    m_memo->setTextCursor(cursor);
}

void AddressPage::SetEraLabels(const std::string& gengo, const std::string& keisyo) {
    // Kept in code page 932 as given; PrnDateEnter converts it when it needs the length of a
    // month.
    m_era = gengo;
    m_gengo->setText(ToQt(gengo));
    m_keisyo->setText(ToQt(keisyo));
}

void AddressPage::ResetMemo() {
    // With three breaks added, even an empty memo reaches NormalizeMemo with enough lines, and the
    // surplus is left for it to settle.
    SetMemoBytes(MemoBytes() + "\n\n\n");
}

void AddressPage::FocusFirst() {
    // The customer code leads the tab circle, although its tag is the last.
    FocusByTag(kKCode);
}

// Finds the tag by searching m_fields, since the memo and the ByteEdits share no tag method. The
// result 0 means the widget is not one of the fields.
int AddressPage::TagOf(const QWidget* field) const {
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i] == field)
            return kFirstTag + static_cast<int>(i);
    return 0;
}

// Neither the range nor the type is checked: the tag must belong to a field made by AddEdit.
ByteEdit* AddressPage::Edit(int tag) const {
    return static_cast<ByteEdit*>(m_fields[static_cast<std::size_t>(tag - kFirstTag)]);
}

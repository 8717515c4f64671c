/*
 * Builds the dialog's controls once, in the constructor, and then drives a LineBlockEditor from
 * them. A click or key on a row goes through PanelClick to the editor, and ShowEditor then redraws
 * the rows, marks and prompt from the editor's state, so the panels are only a view of it. Each
 * showing restarts the editor from the rows and operation stored before, which is why SetRows and
 * SetEditOp belong before ShowModal.
 */
#include "ui/edit/Edit.h"

#include "ui/platform/FixedDialog.h"
#include "ui/platform/KestrinApp.h"
#include "ui/platform/QtText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleOptionFocusRect>

#include <algorithm>
#include <functional>

namespace {

constexpr int kEditHelpContext = 225;
// Must differ from QDialog::Rejected (0) and QDialog::Accepted (1), or ShowModal could not tell
// Retry from them.
constexpr int kRetryResult = 2; // exec() code of the Retry button
constexpr int kRowLeft = 36;
constexpr int kRowTop = 8;
constexpr int kRowPitch = 26;
constexpr int kRowHeight = 24;
constexpr int kRowWidth = 640; // 63 half-width characters and the bevel
constexpr int kDialogWidth = kRowLeft + kRowWidth + 8;
// The layout follows from the row count: 15 rows give 8 + 15 * 26 + 8 = 406 here, the status bar
// starts at 446 and the dialog is 476 high.
constexpr int kButtonTop = kRowTop + kLineCount * kRowPitch + 8;
constexpr int kButtonWidth = 120;
constexpr int kStatusTop = kButtonTop + 40;
constexpr int kStatusHeight = 30;
constexpr int kDialogHeight = kStatusTop + kStatusHeight;

// A bevelled row that reports a click of the left button, or Space or Enter
// while it has the focus; the arrow keys ask for another row.
class EditPanel final : public QLabel {
  public:
    using QLabel::QLabel;
    // Either callback may be empty and is tested before use. FormCreate binds the row number into
    // both, so the panel itself does not know which row it is.
    std::function<void()> onClick;
    std::function<void(int key)> onMoveKey;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        // The button must also be released inside the row, so a press can be called off by
        // dragging away.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            onClick)
            onClick();
    }

    void keyPressEvent(QKeyEvent* event) override {
        switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A held key repeats its press event; without this test one long press would reach the
            // editor as several clicks.
            if (!event->isAutoRepeat() && onClick)
                onClick();
            // The event stays accepted here. Passed on, Enter would reach the dialog and press its
            // default button, OK, once that is enabled.
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
            if (onMoveKey)
                onMoveKey(event->key());
            return;
        default:
            QLabel::keyPressEvent(event);
        }
    }

    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        // Shown also before the first key: the rows are chosen by keys or clicks.
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.rect = contentsRect().adjusted(1, 1, -1, -1);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
};

// The row an arrow, Home or End key moves to from `row`, within 1..kLineCount.
int RowAfterKey(int row, int key) {
    switch (key) {
    case Qt::Key_Up:
        // The ends hold instead of wrapping: Up on row 1 stays on row 1.
        return std::max(row - 1, 1);
    case Qt::Key_Down:
        return std::min(row + 1, kLineCount);
    case Qt::Key_Home:
        return 1;
    case Qt::Key_End:
        return kLineCount;
    default:
        return row;
    }
}

void SetPanelColor(QLabel* panel, const QColor& color) {
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, color);
    panel->setPalette(palette);
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption, int left) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, kButtonTop, kButtonWidth, 32);
    return button;
}

} // namespace

TfmEdit::TfmEdit(LineClipboard& clip, std::int32_t& clipCount, QWidget* parent)
    : QDialog(parent), m_editor(clip, clipCount) {
    FormCreate();
}

void TfmEdit::FormCreate() {
    setObjectName(QStringLiteral("fmEdit"));
    SetFixedDialogFrame(this, kDialogWidth, kDialogHeight);
    SetHelpContext(this, kEditHelpContext);

    for (int row = 1; row <= kLineCount; ++row) {
        const int top = kRowTop + (row - 1) * kRowPitch;
        auto* label = new QLabel(QString::asprintf("%2d", row), this);
        label->setObjectName(QStringLiteral("Label%1").arg(row));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(8, top, kRowLeft - 12, kRowHeight);

        auto* panel = new EditPanel(this);
        panel->setObjectName(QString::asprintf("Panel%02d", row));
        panel->setProperty("Tag", row);
        // Item text that looks like markup must appear as typed; a label left to detect the format
        // could take it for rich text.
        panel->setTextFormat(Qt::PlainText);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        // Without this the Window colour that SetPanelColor sets for marked rows would not be
        // painted.
        panel->setAutoFillBackground(true);
        panel->setGeometry(kRowLeft, top, kRowWidth, kRowHeight);
        panel->onClick = [this, row] { PanelClick(row); };
        panel->onMoveKey = [this, row](int key) { FocusRow(RowAfterKey(row, key)); };
        m_panels[row - 1] = panel;
    }

    // The three buttons are placed from the right edge: with a width of 684 they start at 300, 428
    // and 556, which leaves 8 free after the last.
    m_ok = MakeButton(this, "BitBtn1", QStringLiteral("OK"), kDialogWidth - 3 * (kButtonWidth + 8));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    QPushButton* cancel = MakeButton(this, "BitBtn2", QStringLiteral("キャンセル"),
                                     kDialogWidth - 2 * (kButtonWidth + 8));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QPushButton* retry =
        MakeButton(this, "BitBtn3", QStringLiteral("再試行"), kDialogWidth - (kButtonWidth + 8));
    connect(retry, &QPushButton::clicked, this, [this] { done(kRetryResult); });

    // The status bar only carries the prompts; it takes no input.
    m_stsBar = new QStatusBar(this);
    m_stsBar->setObjectName(QStringLiteral("StsBar"));
    m_stsBar->setSizeGripEnabled(false);
    m_stsBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_stsBar->setGeometry(0, kStatusTop, kDialogWidth, kStatusHeight);
}

void TfmEdit::SetRows(const RowTexts& rows) {
    // Kept apart from the editor's own rows, so that FormShow can start again from the text given
    // here.
    m_startRows = rows;
    for (int row = 1; row <= kLineCount; ++row)
        Panel(row)->setText(ToQt(rows[row - 1]));
}

ModalResult TfmEdit::ShowModal() {
    switch (exec()) {
    case QDialog::Accepted:
        return ModalResult::OK;
    case kRetryResult:
        return ModalResult::Retry;
    default:
        return ModalResult::Cancel;
    }
}

void TfmEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // starting over then would lose a half-made selection.
    if (!event->spontaneous())
        FormShow();
}

void TfmEdit::FormShow() {
    setWindowTitle(ToQt(EditCaption(m_op)));
    // The editor has to start before ShowEditor, which reads its rows, marks and prompt.
    m_editor.Start(m_op, m_startRows);
    ShowEditor();
    // An earlier showing may have left the button enabled.
    m_ok->setEnabled(false);
    FocusRow(1);
}

// Tab reaches the rows at the one that had the focus last; a click on a row
// leaves the focus where it is.
void TfmEdit::FocusRow(int row) {
    // With a single row open to Tab, the next Tab goes on to the buttons instead of through the
    // other fourteen rows.
    for (int other = 1; other <= kLineCount; ++other)
        Panel(other)->setFocusPolicy(other == row ? Qt::TabFocus : Qt::NoFocus);
    Panel(row)->setFocus(Qt::OtherFocusReason);
}

void TfmEdit::PanelClick(int tag) {
    // A refused click only adds the beep; the display is refreshed from the editor either way.
    if (m_editor.Click(tag) == LineBlockEditor::ClickResult::Beep)
        QApplication::beep();
    ShowEditor();
    // Focus on OK lets the user confirm with the next key. Nothing here disables the button again;
    // only the next showing does.
    if (m_editor.IsDone()) {
        m_ok->setEnabled(true);
        m_ok->setFocus();
    }
}

// Shows the rows, the start mark and the prompt of the editor.
void TfmEdit::ShowEditor() {
    // Taken from the application, since a panel's own palette may still hold the yellow of an
    // earlier mark.
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (int row = 1; row <= kLineCount; ++row) {
        Panel(row)->setText(ToQt(m_editor.Row(row)));
        SetPanelColor(Panel(row), m_editor.IsMarked(row) ? QColor(Qt::yellow) : face);
    }
    m_stsBar->showMessage(ToQt(m_editor.Status()));
}

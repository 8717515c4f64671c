/*
 * Shows the item lines as clickable rows and lets the user carry out one block operation on them.
 * The constructor builds the widgets once; the caller then sets rows and operation before
 * ShowModal, because showing the dialog hands both to the LineBlockEditor. From then on the editor
 * holds the working rows and decides what a click means, and the dialog redraws itself from it
 * after each click. The caller reads the edited rows from the editor after the dialog closes.
 */
#include "edit/Edit.h"

#include "platform/widgets/FixedDialog.h"
#include "platform/widgets/QtText.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>

#include <functional>

namespace {

// Must differ from QDialog::Rejected (0) and QDialog::Accepted (1), or ShowModal could not tell
// the buttons apart.
constexpr int kRetryResult = 2; // exec() code of the Retry button
constexpr int kRowLeft = 36;
constexpr int kRowTop = 8;
constexpr int kRowPitch = 26;
constexpr int kRowHeight = 24;
constexpr int kRowWidth = 640; // 63 half-width characters and the bevel
constexpr int kDialogWidth = kRowLeft + kRowWidth + 8;
// The layout follows from the row count: 8 + 15 * 26 + 8 puts the buttons at 406, the status bar
// at 446 and the lower edge at 476.
constexpr int kButtonTop = kRowTop + kLineCount * kRowPitch + 8;
constexpr int kButtonWidth = 120;
constexpr int kStatusTop = kButtonTop + 40;
constexpr int kStatusHeight = 30;
constexpr int kDialogHeight = kStatusTop + kStatusHeight;

// A bevelled row that reports a click of the left button.
class EditPanel final : public QLabel {
  public:
    using QLabel::QLabel;
    std::function<void()> onClick;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        // Qt sends the release to the widget that was pressed, even when the pointer has left it.
        // The rectangle test lets the user cancel a click by dragging off the row.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) &&
            onClick)
            onClick();
    }
};

void SetPanelColor(QLabel* panel, const QColor& color) {
    QPalette palette = panel->palette();
    // The Window role shows only because FormCreate turns on autoFillBackground for the panels.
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

    for (int row = 1; row <= kLineCount; ++row) {
        const int top = kRowTop + (row - 1) * kRowPitch;
        auto* label = new QLabel(QString::asprintf("%2d", row), this);
        label->setObjectName(QStringLiteral("Label%1").arg(row));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setGeometry(8, top, kRowLeft - 12, kRowHeight);

        auto* panel = new EditPanel(this);
        panel->setObjectName(QString::asprintf("Panel%02d", row));
        panel->setProperty("Tag", row);
        // Without this, QLabel guesses the format, and an item name containing tags would be shown
        // as rich text.
        panel->setTextFormat(Qt::PlainText);
        panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
        panel->setAutoFillBackground(true);
        panel->setGeometry(kRowLeft, top, kRowWidth, kRowHeight);
        // The row is captured by value, since the loop variable is gone when a click arrives.
        panel->onClick = [this, row] { PanelClick(row); };
        // Rows count from 1 and the array from 0; Panel makes the same shift.
        m_panels[row - 1] = panel;
    }

    m_ok = MakeButton(this, "BitBtn1", QStringLiteral("OK"), kDialogWidth - 3 * (kButtonWidth + 8));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    QPushButton* cancel =
        MakeButton(this, "BitBtn2", QStringLiteral("キャンセル"), kDialogWidth - 2 * (kButtonWidth + 8));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    QPushButton* retry = MakeButton(this, "BitBtn3", QStringLiteral("再試行"), kDialogWidth - (kButtonWidth + 8));
    connect(retry, &QPushButton::clicked, this, [this] { done(kRetryResult); });

    // The status bar only carries the prompts; it takes no input.
    m_stsBar = new QStatusBar(this);
    m_stsBar->setObjectName(QStringLiteral("StsBar"));
    m_stsBar->setSizeGripEnabled(false);
    m_stsBar->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_stsBar->setGeometry(0, kStatusTop, kDialogWidth, kStatusHeight);
}

void TfmEdit::SetRows(const RowTexts& rows) {
    // The editor is not touched here, so Rows() returns its former rows until the next showing
    // starts it again.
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
    // Closing the window or pressing Escape ends exec() with Rejected and lands here.
    default:
        return ModalResult::Cancel;
    }
}

void TfmEdit::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored. Restarting then would throw away the user's picks.
    if (!event->spontaneous())
        FormShow();
}

void TfmEdit::FormShow() {
    setWindowTitle(ToQt(EditCaption(m_op)));
    // The editor must start before ShowEditor, which draws its rows, marks and prompt.
    m_editor.Start(m_op, m_startRows);
    ShowEditor();
    m_ok->setEnabled(false);
}

void TfmEdit::PanelClick(int tag) {
    if (m_editor.Click(tag) == LineBlockEditor::ClickResult::Beep)
        QApplication::beep();
    ShowEditor();
    if (m_editor.IsDone()) {
        // Clicks after completion reach this again; the editor stays done, so OK remains enabled.
        m_ok->setEnabled(true);
        m_ok->setFocus();
    }
}

// Shows the rows, the start mark and the prompt of the editor.
void TfmEdit::ShowEditor() {
    // Rows without a mark are painted too, which takes the yellow off a row whose mark was
    // cleared.
    const QColor face = QApplication::palette().color(QPalette::Button);
    for (int row = 1; row <= kLineCount; ++row) {
        Panel(row)->setText(ToQt(m_editor.Row(row)));
        SetPanelColor(Panel(row), m_editor.IsMarked(row) ? QColor(Qt::yellow) : face);
    }
    m_stsBar->showMessage(ToQt(m_editor.Status()));
}

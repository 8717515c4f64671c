/*
 * Asks the user for one short line of text, held as code page 932 bytes. Ask() is the way in: it
 * fills a dialog on the stack through the setters, runs it modally and reads the text back only
 * after OK. With a dialog script installed it builds no dialog and cuts the scripted answer to the
 * same limit.
 */
#include "ui/files/InpDlg.h"

#include "core/platform/Cp932.h"
#include "ui/platform/ByteEdit.h"
#include "ui/platform/FixedDialog.h"
#include "ui/platform/MessageBox.h"
#include "ui/platform/QtText.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

namespace {
// Counted in bytes, so 32 half-width or 16 full-width characters fill it.
constexpr int kTextLimit = 32;
}

TfmInpDlg::TfmInpDlg(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmInpDlg"));
    SetFixedDialogFrame(this, 380, 136);

    m_edit = new ByteEdit("Edit", 0, kTextLimit, ImeMode::Open, this);
    m_edit->setGeometry(16, 12, 348, 32);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("BitBtn1"));
    ok->setGeometry(76, 54, 110, 32);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), this);
    cancel->setObjectName(QStringLiteral("BitBtn2"));
    cancel->setGeometry(196, 54, 116, 32);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_stsBar = new QStatusBar(this);
    m_stsBar->setObjectName(QStringLiteral("StsBar"));
    m_stsBar->setSizeGripEnabled(false);
    m_stsBar->setEnabled(false);
    m_stsBar->setGeometry(0, 102, 380, 34);
}

void TfmInpDlg::SetCaption(const std::string& caption) {
    setWindowTitle(ToQt(caption));
}

void TfmInpDlg::SetStatus(const std::string& status) {
    // Shown without a timeout, so the prompt stays while the dialog is open.
    m_stsBar->showMessage(ToQt(status));
    m_edit->setAccessibleName(ToQt(status)); // the prompt names the field
}

void TfmInpDlg::SetText(const std::string& text) {
    m_edit->SetBytes(text);
}

std::string TfmInpDlg::Text() const {
    return m_edit->Bytes();
}

void TfmInpDlg::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centres on the part of the primary screen that task bars leave free, not on the parent;
    // screen.x() and screen.y() keep that true when a bar takes the left or top edge.
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    move(screen.x() + (screen.width() - frameGeometry().width()) / 2,
         screen.y() + (screen.height() - frameGeometry().height()) / 2);
    m_edit->setFocus();
}

std::optional<std::string> TfmInpDlg::Ask(const std::string& caption, const std::string& status,
                                          const std::string& text, QWidget* parent) {
    if (dialogscript::Installed()) {
        const auto typed = InputQuery(caption, status, text, parent);
        if (!typed)
            return std::nullopt;
        // A scripted answer has not passed through the edit and its limit, so it is cut here.
        return cp932::Cut(*typed, kTextLimit);
    }
    TfmInpDlg dialog(parent);
    dialog.SetCaption(caption);
    dialog.SetStatus(status);
    dialog.SetText(text);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.Text();
}

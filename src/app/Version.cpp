/*
 * Builds the about box in its constructor at fixed pixel positions: a panel with the icon and four
 * texts, and an OK button below it. The widgets are children of the dialog or its panel, so Qt
 * deletes them with it. A click on the line naming Qt goes through the label's callback to
 * Label2Click, which shows a message over the dialog, while OK accepts and closes it.
 */
#include "app/Version.h"

#include "core/platform/Cp932.h"
#include "ui/platform/FixedDialog.h"
#include "ui/platform/MessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <functional>

namespace {

// A label that reports clicks.
class ClickLabel final : public QLabel {
  public:
    using QLabel::QLabel;
    // May stay empty: a release then does nothing beyond QLabel's own handling.
    std::function<void()> onClick;

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        if (onClick)
            onClick();
    }
};

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setGeometry(geometry);
    return label;
}

} // namespace

TfmVersion::TfmVersion(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmVersion"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    SetFixedDialogFrame(this, 342, 158);

    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(8, 8, 326, 106);
    // The field colour of the desktop's palette, white in a light one; the
    // labels on it take its text colour.
    panel->setBackgroundRole(QPalette::Base);
    // A plain child widget leaves its background unpainted without this, and the Base role would
    // not show.
    panel->setAutoFillBackground(true);

    auto* icon = MakeLabel(panel, "ProgramIcon", QString(), {10, 10, 40, 40});
    // Startup sets the application icon only after the main window's first paint; while it is
    // null, the style's file icon stands in.
    icon->setPixmap(QApplication::windowIcon().isNull()
                        ? style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32)
                        : QApplication::windowIcon().pixmap(32, 32));
    MakeLabel(panel, "ProductName", QStringLiteral("見積／請求明細作成・印字"), {60, 6, 262, 24});
    QLabel* version = MakeLabel(panel, "Version", QStringLiteral("Norda"), {60, 32, 120, 24});
    // font() gives a font to copy and alter, so the result must be set back to show.
    QFont boldItalic = version->font();
    boldItalic.setBold(true);
    boldItalic.setItalic(true);
    version->setFont(boldItalic);
    version->setForegroundRole(QPalette::Link);
    QLabel* number =
        MakeLabel(panel, "Label1", QStringLiteral("Ver " KESTRIN_VERSION), {60, 58, 120, 24});
    QFont italic = number->font();
    italic.setItalic(true);
    number->setFont(italic);

    auto* tool =
        new ClickLabel(QStringLiteral("Qt %1 で作成").arg(QLatin1String(qVersion())), panel);
    tool->setObjectName(QStringLiteral("Label2"));
    tool->setGeometry(60, 84, 262, 18);
    QFont bold = tool->font();
    bold.setBold(true);
    bold.setPixelSize(12);
    tool->setFont(bold);
    tool->setCursor(Qt::PointingHandCursor);
    tool->onClick = [this] { Label2Click(); };

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("OKButton"));
    ok->setGeometry(135, 122, 72, 28);
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TfmVersion::Label2Click() {
    ShowMessage(Sj("画面を持つプログラムの開発には Qt をお勧めします。"), MsgIcon::None,
                MsgButtons::OK, this);
}

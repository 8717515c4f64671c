/*
 * Shows the entries of one document's history in a read-only table and puts the same entries on
 * paper or into a PDF file. The constructor fills the grid once from m_entries, which does not
 * change afterwards. Both outputs go through Print(), which lays out the text of Html(); grid and
 * printout share kHeaders and CellsOf(), so their columns agree.
 */
#include "ui/files/IssueHistory.h"

#include "core/platform/Cp932.h"
#include "ui/files/SearchFields.h"
#include "ui/platform/MessageBox.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>

#include <array>

namespace {

// In the order of CellsOf(): a heading moved here needs its cell moved there. The first column,
// what the entry is, has no heading.
constexpr std::array<const char*, 7> kHeaders{"",         "発行日時", "書類", "整理番号",
                                              "書類日付", "税込金額", "理由"};

// The entry's texts are UTF-8 and are converted as such, not as code page 932.
std::array<QString, 7> CellsOf(const THistoryEntry& entry) {
    const auto text = [](const std::string& utf8) { return QString::fromStdString(utf8); };
    return {text(entry.what),    text(entry.issuedAt), text(entry.kind),  text(entry.seiri),
            text(entry.docDate), text(entry.amount),   text(entry.reason)};
}

} // namespace

TfmIssueHistory::TfmIssueHistory(std::vector<THistoryEntry> entries, QWidget* parent)
    : QDialog(parent), m_entries(std::move(entries)) {
    setObjectName(QStringLiteral("fmIssueHistory"));
    setWindowTitle(QStringLiteral("書類の履歴"));
    // Sized from m_entries, because the parameter was moved from in the initializer list and must
    // not be read any more.
    Grid = new QTableWidget(static_cast<int>(m_entries.size()), kHeaders.size(), this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->hide();
    QStringList headers;
    for (const char* header : kHeaders)
        headers << QString::fromUtf8(header);
    Grid->setHorizontalHeaderLabels(headers);
    for (int row = 0; row < Grid->rowCount(); ++row) {
        const auto cells = CellsOf(m_entries[static_cast<std::size_t>(row)]);
        for (int column = 0; column < Grid->columnCount(); ++column)
            Grid->setItem(row, column,
                          new QTableWidgetItem(cells[static_cast<std::size_t>(column)]));
    }
    // Comes after the filling, since the widths are measured from the cells; the last column then
    // takes the room that is left.
    Grid->resizeColumnsToContents();
    Grid->horizontalHeader()->setStretchLastSection(true);

    btnPrint = searchfields::Button("btnPrint", "印刷(&P)...", this);
    btnPdf = searchfields::Button("btnPdf", "PDF に書き出す(&F)...", this);
    btnClose = searchfields::Button("btnClose", "閉じる", this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPrint);
    buttons->addWidget(btnPdf);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Grid, 1);
    layout->addLayout(buttons);
    connect(btnPrint, &QPushButton::clicked, this, &TfmIssueHistory::PrintClick);
    connect(btnPdf, &QPushButton::clicked, this, &TfmIssueHistory::PdfClick);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
    resize(760, 260);
}

QString TfmIssueHistory::Html() const {
    QString html = QStringLiteral("<h3>書類の履歴</h3><table border=\"1\" cellspacing=\"0\" "
                                  "cellpadding=\"3\"><tr>");
    for (const char* header : kHeaders)
        html += QStringLiteral("<th>%1</th>").arg(QString::fromUtf8(header));
    html += QStringLiteral("</tr>");
    for (const THistoryEntry& entry : m_entries) {
        html += QStringLiteral("<tr>");
        // Escaped, so that a "<" or "&" typed into a reason prints as itself instead of being
        // taken as markup. The headings are constants and need none.
        for (const QString& cell : CellsOf(entry))
            html += QStringLiteral("<td>%1</td>").arg(cell.toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    return html + QStringLiteral("</table>");
}

void TfmIssueHistory::Print(QPrinter& printer) const {
    QTextDocument document;
    document.setHtml(Html());
    document.print(&printer);
}

void TfmIssueHistory::PrintClick() {
    // The print dialog writes the user's choices into this printer, so the same object has to go
    // on to Print().
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        Print(printer);
}

void TfmIssueHistory::PdfClick() {
    const std::optional<QString> file =
        ChooseSaveFile(QStringLiteral("書類の履歴を PDF に書き出す"), QString(),
                       QStringLiteral("PDF (*.pdf)"), this);
    if (!file)
        return;
    QPrinter printer(QPrinter::HighResolution);
    // The format is set outright, so a name chosen without the .pdf ending still gives a PDF.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*file);
    Print(printer);
    if (!QFileInfo(*file).isFile())
        ShowMessage(Sj(("PDF ファイルに書き込めませんでした。\r" + file->toStdString()).c_str()),
                    MsgIcon::Warning, MsgButtons::OK, this);
}

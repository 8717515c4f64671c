/*
 * Prints by writing a PDF through PrintPdf and takes the copy from that same file, so CopyOfPrint
 * belongs after a Print that did not throw.
 */
#include "ui/print/PdfFileSink.h"

#include "core/files/IssuedCopies.h"
#include "core/platform/Cp932.h"
#include "ui/print/PdfOutput.h"

#include <QFile>

#include <utility>

TPdfFileSink::TPdfFileSink(QString file, TPdfPage page, std::string issuedDir)
    : m_file(std::move(file)), m_page(std::move(page)), m_issuedDir(std::move(issuedDir)) {}

void TPdfFileSink::Print(const DrawList& list, const TPdfInfo& info) {
    PrintPdf(m_file, m_page, list, info, m_issuedDir);
}

TPrintedCopy TPdfFileSink::CopyOfPrint() {
    QFile printed(m_file);
    const QByteArray pdf = printed.open(QIODevice::ReadOnly) ? printed.readAll() : QByteArray();
    // A file that cannot be opened and one that reads empty end alike, with a message naming it.
    if (pdf.isEmpty())
        return {{},
                CopyNotKeptMessage(CopyType::Pdf, QFile::encodeName(m_file).toStdString(),
                                   Sj("印字した PDF を読み込めません。"))};
    return {pdf.toStdString(), {}};
}

/*
 * Prints a drawing list to a PDF by way of a pending file, which is committed only after painting
 * succeeded. A failure at any step is thrown as a write error that names the target, not the
 * temporary path.
 */
#include "print/PdfOutput.h"

#include "platform/AtomicFile.h"
#include "platform/Cp932.h"
#include "platform/Errors.h"
#include "print/DrawListPainter.h"

#include <QFile>
#include <QPainter>
#include <QPrinter>

const char* PaintFailure(QPrinter& device, const DrawList& list) {
    QPainter painter;
    if (!painter.begin(&device))
        return "PDF ファイルを作れません。";
    PaintDrawList(painter, list);
    // Null means success. end() is checked too, because the document is finished there.
    return painter.end() ? nullptr : "PDF ファイルを書き終えられません。";
}

void PrintPdf(QPrinter& device, const DrawList& list) {
    const std::string target = QFile::encodeName(device.outputFileName()).toStdString();
    atomicfile::PendingFile pdf(target);
    if (!pdf.Error().empty())
        ThrowWriteError(target, pdf.Error());
    device.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(pdf.TempPath())));
    if (const char* reason = PaintFailure(device, list))
        ThrowWriteError(target, Sj(reason));
    const std::string reason = pdf.Commit("%%EOF");
    if (!reason.empty())
        ThrowWriteError(target, reason);
    // Painting went to the temporary path, so the device gets its target name back.
    device.setOutputFileName(QFile::decodeName(QByteArray::fromStdString(target)));
}

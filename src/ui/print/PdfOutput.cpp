#include "ui/print/PdfOutput.h"

#include "core/platform/AtomicFile.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/FileBytes.h"
#include "core/platform/Paths.h"
#include "ui/print/DrawListPainter.h"

#include <QFile>
#include <QPainter>
#include <QPdfWriter>

const char* PaintFailure(QPagedPaintDevice& device, const DrawList& list) {
    QPainter painter;
    if (!painter.begin(&device))
        return "PDF ファイルを作れません。";
    PaintDrawList(painter, list);
    return painter.end() ? nullptr : "PDF ファイルを書き終えられません。";
}

namespace {

// Paints the list as the PDF file `path`; the reason (UTF-8) when it failed.
const char* WritePdf(const QString& path, const TPdfPage& page, const DrawList& list,
                     const TPdfInfo& info) {
    QPdfWriter writer(path);
    writer.setCreator(QString::fromStdString(info.Creator));
    writer.setTitle(QString::fromStdString(info.Title));
    writer.setResolution(page.Resolution);
    writer.setPageLayout(page.Layout);
    return PaintFailure(writer, list);
}

// Appends the document properties to the finished PDF at `path`; the reason
// (UTF-8) when that failed.
const char* AddProperties(const QString& path, const TPdfInfo& info) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return "PDF ファイルを書き終えられません。";
    const QByteArray pdf = file.readAll();
    const auto update = PdfInfoUpdate(std::string_view(pdf.constData(), pdf.size()), info);
    if (!update)
        return "PDF ファイルを書き終えられません。";
    const auto size = static_cast<qint64>(update->size());
    if (file.write(update->data(), size) != size || !file.flush())
        return "PDF ファイルを書き終えられません。";
    return nullptr;
}

// True when `path` is a file with contents that are no PDF: a data file, the
// settings or the log of issued documents named by mistake. A print replaces
// an earlier PDF, never such a file.
bool HoldsOtherThanPdf(const std::string& path) {
    // Missing, or no plain file (refused below with its own reason).
    const filebytes::Contents file = filebytes::ReadPrefix(path, 5);
    return file.status == filebytes::Status::Ok && !file.bytes.empty() && file.bytes != "%PDF-";
}

} // namespace

void PrintPdf(const QString& file, const TPdfPage& page, const DrawList& list, const TPdfInfo& info,
              const std::string& keptDir) {
    const std::string target = QFile::encodeName(file).toStdString();
    if (HoldsOtherThanPdf(target))
        ThrowWriteError(target, Sj("PDF ではないファイルがあるため、上書きしません。"));
    if (paths::InFolder(target, keptDir))
        ThrowWriteError(target, Sj("発行済み書類の控えの置き場所には印字しません。"));
    atomicfile::PendingFile pdf(target);
    if (!pdf.Error().empty())
        ThrowWriteError(target, pdf.Error());
    const QString temporary = QFile::decodeName(QByteArray::fromStdString(pdf.TempPath()));
    // Qt does not tell why its writes failed; the file itself tells a full disk.
    const auto writeFailed = [&](const char* reason) {
        const std::string cause = pdf.WriteProblem();
        ThrowWriteError(target, cause.empty() ? Sj(reason) : cause);
    };
    if (const char* reason = WritePdf(temporary, page, list, info))
        writeFailed(reason);
    if (const char* reason = AddProperties(temporary, info))
        writeFailed(reason);
    const std::string reason = pdf.Commit("%%EOF");
    if (!reason.empty())
        ThrowWriteError(target, reason);
}

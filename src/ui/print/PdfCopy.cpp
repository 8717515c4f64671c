#include "ui/print/PdfCopy.h"

#include "core/files/IssuedCopies.h"
#include "core/platform/Cp932.h"
#include "core/print/IssueRecord.h"
#include "core/print/PdfInfo.h"
#include "core/print/PrintJob.h"
#include "core/settings/OptionRec.h"
#include "ui/print/DrawListPainter.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <ctime>

QByteArray PdfOfDrawList(const DrawList& list, const TPdfPage& page, const TPdfInfo& info) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(QStringLiteral("Kestrin"));
        writer.setResolution(page.Resolution);
        writer.setPageLayout(page.Layout);
        QPainter painter;
        if (!painter.begin(&writer))
            return {};
        PaintDrawList(painter, list);
        if (!painter.end())
            return {};
    }
    const QByteArray& pdf = buffer.data();
    const auto properties = PdfInfoUpdate(std::string_view(pdf.constData(), pdf.size()), info);
    return properties ? pdf + QByteArray::fromStdString(*properties) : QByteArray();
}

TKeptCopy KeepPrintedPdfFile(const TPrintJob& job, const std::string& dataPath,
                             const std::string& slot, const QString& pdfFile) {
    if (job.Options->Hikae == 0)
        return {};
    QFile printed(pdfFile);
    const QByteArray pdf = printed.open(QIODevice::ReadOnly) ? printed.readAll() : QByteArray();
    if (pdf.isEmpty())
        return {CopyNotKeptMessage(QFile::encodeName(pdfFile).toStdString(),
                                   Sj("印字した PDF を読み込めません。")),
                false, atomicfile::AppendStatus::Failed};
    return KeepPrintedCopy(job, dataPath, slot, pdf.toStdString(), std::time(nullptr));
}

/*
 * Sends a drawing list to the chosen printer's CUPS queue through a QPrinter and paints the same
 * list again as a PDF for the kept copy. The constructor looks at the queue and throws when it
 * takes no jobs. Print paints, looks for a refusal and only then remembers the list and its
 * properties; CopyOfPrint works from what was remembered, so it belongs after a Print that did not
 * throw.
 */
#include "ui/print/PaperSink.h"

#include "core/files/IssuedCopies.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/Format.h"
#include "ui/platform/QtText.h"
#include "ui/print/PdfCopy.h"
#include "ui/print/PdfOutput.h"
#include "ui/print/PrintQueue.h"
#include "ui/print/Printer.h"

#include <QPrinter>

#include <utility>

namespace {

// The program's words, then CUPS's own (they name what the queue's keeper wrote).
std::string NotAcceptingText(const std::string& cupsReason) {
    std::string text = Format(Sj("プリンター %s はジョブを受け付けていません。"), {QueueName()});
    // A reason that is empty or has no form in code page 932 is left out; the message then ends
    // after the program's own sentence.
    if (const auto reason = cp932::FromUtf8(cupsReason); reason && !reason->empty())
        text += "\n" + *reason;
    return text;
}

// Raises the error when the queue does not take jobs; true when it holds
// them because it is paused.
bool CheckQueue() {
    const printqueue::Queue queue = printqueue::Look(Printer().PrinterName().toStdString());
    switch (queue.state) {
    case printqueue::State::NotAccepting:
        throw EWriteError(NotAcceptingText(queue.reason));
    case printqueue::State::Missing:
        throw EWriteError(PrinterNotFoundText(QueueName()));
    case printqueue::State::NoServer:
        throw EWriteError(Sj("プリンター ") + QueueName() + Sj(" に印字できません。") +
                          NoPrintServiceText());
    case printqueue::State::Ready:
    case printqueue::State::Paused:
        break;
    }
    return queue.state == printqueue::State::Paused;
}

} // namespace

// The order rests on the class declaration, where m_paused stands before m_device; swapping those
// members would make the device before CheckQueue has run.
TPaperSink::TPaperSink(std::string issuedDir)
    : m_issuedDir(std::move(issuedDir)), m_paused(CheckQueue()), m_device(Printer().MakeDevice()) {}

// Defined here because the header only forward-declares QPrinter, and destroying the unique_ptr
// needs the complete type.
TPaperSink::~TPaperSink() = default;

int TPaperSink::Resolution() const {
    return m_device->resolution();
}

void TPaperSink::Print(const DrawList& list, const TPdfInfo& info) {
    // Queues and their tools list the job under the document's title.
    m_device->setDocName(QString::fromStdString(info.Title));
    if (PaintFailure(*m_device, list))
        throw EWriteError(Sj("プリンター ") + QueueName() + Sj(" に印字できません。"));
    // Painting can end well although CUPS refused the job, so the submit error is looked at
    // separately.
    const std::string refusal = printqueue::LastSubmitError();
    if (!refusal.empty())
        throw EWriteError(NotAcceptingText(refusal));
    m_printed = list;
    m_info = info;
}

// The same list painted into a PDF on the device's page.
TPrintedCopy TPaperSink::CopyOfPrint() {
    const QByteArray pdf =
        PdfOfDrawList(m_printed, TPdfPage{m_device->pageLayout(), m_device->resolution()}, m_info);
    if (pdf.isEmpty())
        return {{},
                CopyNotKeptMessage(CopyType::Pdf, m_issuedDir, Sj("控えの PDF を作れません。"))};
    return {pdf.toStdString(), {}};
}

std::string QueueName() {
    return FromQt(Printer().PrinterName()).value_or(std::string());
}

std::string PrinterNotFoundText(const std::string& name) {
    // The PDF printer is no CUPS queue, so the name test comes first and spares it the look-up.
    const bool noServer =
        ToQt(name) != TPrinter::PdfName() &&
        printqueue::Look(ToQt(name).toStdString()).state == printqueue::State::NoServer;
    return Format(Sj("プリンター %s が見つかりません。"), {name}) +
           (noServer ? NoPrintServiceText() : std::string());
}

std::string NoPrintServiceText() {
    return Sj("\n印刷サービス (CUPS) が応答しません。動いているか確かめて下さい。");
}

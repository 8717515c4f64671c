// The printer object of the program: the installed printers (CUPS's, then one
// PDF printer), the one selected, and its device mode. It lives for the whole
// run, so a set-up made for one print command is where the next one starts.
#pragma once

#include "core/print/DevMode.h"
#include "ui/print/PageSize.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPrinter;
class QWidget;

// The device mode on a QPrinter: paper, orientation, source, resolution and
// colour; the printer itself is chosen by whoever made the QPrinter.
void ApplyDevMode(QPrinter& printer, const TDevMode& mode);
// What a QPrinter holds, in device-mode numbers. A standard paper reads back
// as its code with width and length 0; any other as code 256 with its portrait
// width and length in tenths of a millimetre. The source is that of the CUPS
// queue's job when MakeDevice or the set-up gave it one.
TDevMode ReadDevMode(const QPrinter& printer);

class TPrinter final {
  public:
    // The name under which the PDF printer is listed and its set-up stored;
    // no CUPS queue can have it.
    static QString PdfName();

    // The installed printers: `cupsPrinters` and the PDF printer after them.
    // `cupsDefault` is selected when it is among them; otherwise the first
    // CUPS printer, or the PDF printer when there is none. `silentServer`
    // names the print server that did not answer when the list was asked for.
    TPrinter(const QStringList& cupsPrinters, const QString& cupsDefault,
             std::string silentServer = {});

    const QStringList& Printers() const { return m_printers; }
    // The printer names as code page 932 texts, for matching stored names.
    std::vector<std::string> PrinterTexts() const;
    int PrinterIndex() const { return m_index; }
    // Selects a printer; its name goes into the device mode, the rest stays.
    void SetPrinterIndex(int index);
    QString PrinterName() const { return m_printers.at(m_index); }
    bool IsPdf() const;
    // The print server that did not answer for the list (UTF-8); empty when
    // it answered or none was there.
    const std::string& SilentServer() const { return m_silentServer; }

    const TDevMode& DevMode() const { return m_mode; }
    void SetDevMode(const TDevMode& mode) { m_mode = mode; }

    // A QPrinter for the selected printer with the device mode applied, its
    // origin at the printable area's top-left corner; a CUPS queue's job
    // carries the queue's source for the bin. The PDF printer has no margins
    // and no file name yet.
    std::unique_ptr<QPrinter> MakeDevice() const;
    // Takes back what a dialog changed on a device made by MakeDevice:
    // `before` is ReadDevMode of that device before the dialog ran. Fields the
    // dialog left alone keep their numbers, also those a QPrinter cannot hold.
    void TakeDeviceChanges(const TDevMode& before, const QPrinter& device);

  private:
    QStringList m_printers;
    int m_index = 0;
    TDevMode m_mode;
    std::string m_silentServer;
};

// The program's printer object, made from CUPS's printers at first use; only
// the PDF printer when the print server does not answer within a few seconds.
TPrinter& Printer();
// Replaces the printer object (tests give their own printer list).
void ResetPrinter(std::unique_ptr<TPrinter> printer);

// The system printer set-up dialog on a device; true when the user confirmed.
// Tests install a handler instead, so no window waits.
namespace printersetup {
using Handler = std::function<bool(QPrinter& device, QWidget* parent)>;
bool Run(QPrinter& device, QWidget* parent);
// An empty handler restores the system dialog.
void SetHandler(Handler handler);
} // namespace printersetup

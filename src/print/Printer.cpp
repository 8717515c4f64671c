/*
 * Keeps the chosen printer as an index and a TDevMode, and builds a QPrinter from them on demand.
 * ApplyDevMode writes the mode to a device and ReadDevMode reads a device back; TakeDeviceChanges
 * compares two such readings and merges only the fields that differ. The set-up dialog, or the
 * handler set in its place, works on the device alone, so the kept mode changes only through that
 * merge. One shared TPrinter is built at first use.
 */
#include "print/Printer.h"

#include "platform/widgets/QtText.h"
#include "print/PrintQueue.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <utility>

namespace {

struct SourceCode {
    int code;
    QPrinter::PaperSource source;
};

// Windows paper bins (DMBIN_*) and Qt's paper sources.
constexpr std::array<SourceCode, 13> kSourceCodes = {{
    {1, QPrinter::OnlyOne},
    {2, QPrinter::Lower},
    {3, QPrinter::Middle},
    {4, QPrinter::Manual},
    {5, QPrinter::Envelope},
    {6, QPrinter::EnvelopeManual},
    {7, QPrinter::Auto},
    {8, QPrinter::Tractor},
    {9, QPrinter::SmallFormat},
    {10, QPrinter::LargeFormat},
    {11, QPrinter::LargeCapacity},
    {14, QPrinter::Cassette},
    {15, QPrinter::FormSource},
}};

constexpr int kUserSource = 256; // first driver-defined bin

void ApplySource(QPrinter& printer, int code) {
    // Driver-defined bins have no Qt value of their own, so they all become CustomSource and the
    // exact number is lost on the device.
    if (code >= kUserSource) {
        printer.setPaperSource(QPrinter::CustomSource);
        return;
    }
    // A code below 256 that the table lacks, such as 12, leaves the device's source as it was.
    for (const SourceCode& source : kSourceCodes) {
        if (source.code == code)
            printer.setPaperSource(source.source);
    }
}

std::int16_t SourceCodeOf(QPrinter::PaperSource source) {
    for (const SourceCode& known : kSourceCodes) {
        if (known.source == source)
            return static_cast<std::int16_t>(known.code);
    }
    // CustomSource and other sources outside the table read back as 256. A stored bin 260
    // therefore reads as 256, which is why a reading is merged by differences and not copied
    // whole.
    return kUserSource;
}

// Each field of `after` that differs from `before` replaces the one in `mode`.
template <typename Field>
void TakeIfChanged(Field TDevMode::*field, const TDevMode& before, const TDevMode& after,
                   TDevMode& mode) {
    // If both readings say 256 while `mode` holds 260, the 260 stays; had the user picked source
    // 7, the 7 would replace it.
    if (before.*field != after.*field)
        mode.*field = after.*field;
}

std::unique_ptr<TPrinter>& PrinterSlot() {
    static std::unique_ptr<TPrinter> printer;
    return printer;
}

// Qt's set-up dialog builds its properties page from the queue's defaults,
// not from the printer it sets up, and applies that page on OK whether the
// user opened it or not: a stored B5 would come back as the queue's A4. While
// the dialog runs, this shows the device's paper and orientation on that page
// and notes what the user chose there himself, so only that is taken.
class PropertiesPage final : public QObject {
  public:
    explicit PropertiesPage(const QPageLayout& layout) : m_layout(layout) {
        // The properties page is created inside Qt's dialog and cannot be reached beforehand, so
        // the filter watches the whole application until this object is destroyed.
        qApp->installEventFilter(this);
    }
    ~PropertiesPage() override { qApp->removeEventFilter(this); }
    PropertiesPage(const PropertiesPage&) = delete;
    PropertiesPage& operator=(const PropertiesPage&) = delete;

    // Puts back on `device` what the user did not choose on the page.
    void KeepUnchosen(QPrinter& device) const {
        // Runs after the dialog was accepted, since that is when Qt has written its own page
        // settings to the device.
        if (!m_paperChosen)
            device.setPageSize(m_layout.pageSize());
        if (!m_orientationChosen)
            device.setPageOrientation(m_layout.orientation());
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the first showing fills the page in; on a later one this would overwrite what the
        // user has chosen. The page is a private Qt class, hence the test by class name.
        if (event->type() == QEvent::Show && !m_shown &&
            watched->inherits("QPrintPropertiesDialog")) {
            m_shown = true;
            ShowLayoutOn(*static_cast<QWidget*>(watched));
        }
        return false;
    }

  private:
    void ShowLayoutOn(QWidget& page) {
        if (auto* sizes = page.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))) {
            for (int i = 0; i < sizes->count(); ++i) {
                if (sizes->itemData(i).value<QPageSize>().isEquivalentTo(m_layout.pageSize()))
                    sizes->setCurrentIndex(i);
            }
            // activated comes only from the user's choice, not from setCurrentIndex, so the
            // preselection above does not count as one.
            connect(sizes, &QComboBox::activated, this, [this] { m_paperChosen = true; });
        }
        const bool landscape = m_layout.orientation() == QPageLayout::Landscape;
        for (const char* name : {"portrait", "landscape", "reverseLandscape", "reversePortrait"}) {
            auto* button = page.findChild<QRadioButton*>(QLatin1String(name));
            if (!button)
                continue;
            if (qstrcmp(name, landscape ? "landscape" : "portrait") == 0)
                button->setChecked(true);
            // clicked is likewise not sent by setChecked. All four buttons are watched, though
            // only plain portrait or landscape is preselected.
            connect(button, &QRadioButton::clicked, this, [this] { m_orientationChosen = true; });
        }
    }

    QPageLayout m_layout;
    bool m_shown = false;
    bool m_paperChosen = false;
    bool m_orientationChosen = false;
};

// CUPS's printers, asked of Qt only when the server answers: Qt's lookups
// would wait on a server that takes the connection and never answers.
std::unique_ptr<TPrinter> InstalledPrinters() {
    if (printqueue::Probe() == printqueue::Server::Silent)
        return std::make_unique<TPrinter>(QStringList(), QString(), printqueue::ServerName());
    return std::make_unique<TPrinter>(QPrinterInfo::availablePrinterNames(),
                                      QPrinterInfo::defaultPrinterName());
}

printersetup::Handler& SetupHandler() {
    static printersetup::Handler handler;
    return handler;
}

} // namespace

void ApplyDevMode(QPrinter& printer, const TDevMode& mode) {
    const QPageSize page = PageSizeOf(mode);
    // A mode without a usable paper size leaves the device's own page size.
    if (page.isValid())
        printer.setPageSize(page);
    printer.setPageOrientation(mode.dmOrientation == kLandscape ? QPageLayout::Landscape
                                                                : QPageLayout::Portrait);
    ApplySource(printer, mode.dmDefaultSource);
    // Only a positive value is taken as dots per inch; otherwise the device keeps its resolution.
    if (mode.dmPrintQuality > 0)
        printer.setResolution(mode.dmPrintQuality);
    printer.setColorMode(mode.dmColor == kMonochrome ? QPrinter::GrayScale : QPrinter::Color);
}

TDevMode ReadDevMode(const QPrinter& printer) {
    TDevMode mode;
    // A PDF device goes by the name of the PDF entry, so that a change between it and a CUPS
    // printer shows up as a changed device name.
    mode.dmDeviceName = printer.outputFormat() == QPrinter::PdfFormat
                            ? DeviceNameOf(TPrinter::PdfName())
                            : DeviceNameOf(printer.printerName());
    const QPageLayout layout = printer.pageLayout();
    ReadPaper(layout.pageSize(), mode);
    mode.dmOrientation = layout.orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
    mode.dmDefaultSource = SourceCodeOf(printer.paperSource());
    mode.dmPrintQuality = static_cast<std::int16_t>(printer.resolution());
    mode.dmColor = printer.colorMode() == QPrinter::GrayScale ? kMonochrome : kColour;
    return mode;
}

QString TPrinter::PdfName() {
    return PdfPrinterName();
}

TPrinter::TPrinter(const QStringList& cupsPrinters, const QString& cupsDefault,
                   std::string silentServer)
    : m_printers(cupsPrinters), m_silentServer(std::move(silentServer)) {
    // The PDF entry must stay last, as IsPdf and TakeDeviceChanges find it by position. It also
    // means the list is never empty: without CUPS printers, index 0 is the PDF.
    m_printers.append(PdfName());
    const int defaultIndex = static_cast<int>(cupsPrinters.indexOf(cupsDefault));
    // indexOf gives -1 when the default is not in the list; the first entry is used then.
    m_index = defaultIndex >= 0 ? defaultIndex : 0;
    // m_index has to be set by now, because IsPdf and MakeDevice depend on it. MakeDevice applies
    // the still default m_mode before the device is read back.
    m_mode = IsPdf() ? PdfDevMode() : ReadDevMode(*MakeDevice());
    SetPrinterIndex(m_index);
}

std::vector<std::string> TPrinter::PrinterTexts() const {
    std::vector<std::string> texts;
    // A name that code page 932 cannot hold becomes an empty text instead of being left out, so
    // positions here match the printer indexes.
    for (const QString& name : m_printers)
        texts.push_back(FromQt(name).value_or(std::string()));
    return texts;
}

void TPrinter::SetPrinterIndex(int index) {
    // An index out of range is ignored, which callers rely on when a lookup gave -1.
    if (index < 0 || index >= m_printers.size())
        return;
    m_index = index;
    m_mode.dmDeviceName = DeviceNameOf(m_printers.at(index));
}

bool TPrinter::IsPdf() const {
    return m_index == m_printers.size() - 1;
}

std::unique_ptr<QPrinter> TPrinter::MakeDevice() const {
    auto device = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (IsPdf())
        device->setOutputFormat(QPrinter::PdfFormat);
    else
        device->setPrinterName(PrinterName());
    device->setFullPage(false);
    // Applied after the printer or PDF format is selected, so that the settings land on the device
    // they are meant for.
    ApplyDevMode(*device, m_mode);
    // The PDF page gets no margins, so drawing starts at the corner of the sheet.
    if (IsPdf())
        device->setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    return device;
}

// `before` should be a reading of the same device taken before the user changed it. What the
// device could not express reads the same both times and so keeps its stored value.
void TPrinter::TakeDeviceChanges(const TDevMode& before, const QPrinter& device) {
    const TDevMode after = ReadDevMode(device);
    if (before.dmDeviceName != after.dmDeviceName) {
        // A PDF device is matched by its format, to the last entry. A printer name that is not in
        // the list gives -1, and the selection stays.
        const int index = device.outputFormat() == QPrinter::PdfFormat
                              ? static_cast<int>(m_printers.size()) - 1
                              : static_cast<int>(m_printers.indexOf(device.printerName()));
        SetPrinterIndex(index);
    }
    TakeIfChanged(&TDevMode::dmOrientation, before, after, m_mode);
    TakeIfChanged(&TDevMode::dmPaperSize, before, after, m_mode);
    TakeIfChanged(&TDevMode::dmPaperLength, before, after, m_mode);
    TakeIfChanged(&TDevMode::dmPaperWidth, before, after, m_mode);
    TakeIfChanged(&TDevMode::dmDefaultSource, before, after, m_mode);
    TakeIfChanged(&TDevMode::dmPrintQuality, before, after, m_mode);
    TakeIfChanged(&TDevMode::dmColor, before, after, m_mode);
}

TPrinter& Printer() {
    std::unique_ptr<TPrinter>& printer = PrinterSlot();
    // Built on the first call, and again after ResetPrinter was given null. ResetPrinter destroys
    // the former object, so a reference from an earlier call must not be kept across it.
    if (!printer)
        printer = InstalledPrinters();
    return *printer;
}

void ResetPrinter(std::unique_ptr<TPrinter> printer) {
    PrinterSlot() = std::move(printer);
}

namespace printersetup {

bool Run(QPrinter& device, QWidget* parent) {
    // An installed handler replaces the dialog entirely, and its result is returned as the user's
    // answer.
    if (SetupHandler())
        return SetupHandler()(device, parent);
    QPrintDialog dialog(&device, parent);
    dialog.setObjectName("PrinterSetupDialog1");
    // The dialog only sets the printer up; printing is the print dialog's OK.
    dialog.setWindowTitle(QStringLiteral("ﾌﾟﾘﾝﾀの設定"));
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("ＯＫ"));
    }
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, false);
    // Copies the layout before the dialog can alter the device, and must live through exec() for
    // its filter to see the properties page open.
    const PropertiesPage page(device.pageLayout());
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // Without this, an untouched properties page would leave the queue's default paper and
    // orientation on the device.
    page.KeepUnchosen(device);
    return true;
}

void SetHandler(Handler handler) {
    SetupHandler() = std::move(handler);
}

} // namespace printersetup

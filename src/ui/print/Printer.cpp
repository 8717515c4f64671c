#include "ui/print/Printer.h"

#include "core/print/PaperSource.h"
#include "ui/platform/QtText.h"
#include "ui/print/PageSize.h"
#include "ui/print/PrintQueue.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cups/ppd.h>

#include <algorithm>
#include <array>
#include <utility>

// The PPD option behind each advanced option of Qt's set-up dialog.
Q_DECLARE_METATYPE(const ppd_option_t*)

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

constexpr int kUserSource = papersource::kUser;

void ApplySource(QPrinter& printer, int code) {
    if (code >= kUserSource) {
        printer.setPaperSource(QPrinter::CustomSource);
        return;
    }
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
    return kUserSource;
}

// Qt's print engine property of the CUPS options a job carries: a list of
// names, each followed by its value.
constexpr auto kCupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
// CUPS picks the driver's InputSlot from the media-source in a job's
// media-col; a media-source of its own is logged but reaches no driver.
constexpr const char* kMediaCol = "media-col";
const QString kMediaColStart = QStringLiteral("{media-source=");
const QString kMediaColEnd = QStringLiteral("}");

QString CupsOption(const QPrinter& printer, const QString& name) {
    const QStringList options = printer.printEngine()->property(kCupsOptions).toStringList();
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options.at(i) == name)
            return options.at(i + 1);
    }
    return QString();
}

// Replaces the option; an empty value removes it.
void SetCupsOption(QPrinter& printer, const QString& name, const QString& value) {
    const QStringList options = printer.printEngine()->property(kCupsOptions).toStringList();
    QStringList kept;
    for (qsizetype i = 0; i + 1 < options.size(); i += 2) {
        if (options.at(i) != name)
            kept << options.at(i) << options.at(i + 1);
    }
    if (!value.isEmpty())
        kept << name << value;
    printer.printEngine()->setProperty(kCupsOptions, kept);
}

std::vector<std::string> MediaSourcesOf(const QPrinter& printer) {
    return printqueue::MediaSources(printer.printerName().toStdString());
}

// The queue's source for the bin goes with the job; a bin that leaves the
// queue its own choice, or that the queue has no source for, sends none.
void ApplyQueueSource(QPrinter& printer, int bin) {
    QString mediaCol;
    if (!papersource::LeavesQueueChoice(bin)) {
        const std::vector<std::string> sources = MediaSourcesOf(printer);
        if (const std::optional<std::size_t> index = papersource::SourceOf(sources, bin))
            mediaCol = kMediaColStart + QString::fromStdString(sources.at(*index)) + kMediaColEnd;
    }
    SetCupsOption(printer, QString::fromLatin1(kMediaCol), mediaCol);
}

// The bin of the source the device's job carries, otherwise that of its
// paper source.
std::int16_t SourceBinOf(const QPrinter& printer) {
    const QString mediaCol = CupsOption(printer, QString::fromLatin1(kMediaCol));
    if (mediaCol.startsWith(kMediaColStart) && mediaCol.endsWith(kMediaColEnd)) {
        const std::string source =
            mediaCol.mid(kMediaColStart.size()).chopped(kMediaColEnd.size()).toStdString();
        const std::vector<std::string> sources = MediaSourcesOf(printer);
        const auto found = std::find(sources.begin(), sources.end(), source);
        if (found != sources.end())
            return papersource::BinOf(sources, static_cast<std::size_t>(found - sources.begin()));
    }
    return SourceCodeOf(printer.paperSource());
}

// Each field of `after` that differs from `before` replaces the one in `mode`.
template <typename Field>
void TakeIfChanged(Field TDevMode::*field, const TDevMode& before, const TDevMode& after,
                   TDevMode& mode) {
    if (before.*field != after.*field)
        mode.*field = after.*field;
}

std::unique_ptr<TPrinter>& PrinterSlot() {
    static std::unique_ptr<TPrinter> printer;
    return printer;
}

// Qt's set-up dialog builds its properties page from the queue's defaults,
// not from the printer it sets up, and applies that page on OK whether the
// user opened it or not: a stored B5 would come back as the queue's A4, a
// stored manual feed as the queue's tray. While the dialog runs, this shows
// the device's paper, orientation and source on that page and notes what the
// user chose there himself, so only that is taken. Of the page's other
// options, which no print would keep, none is offered.
class PropertiesPage final : public QObject {
  public:
    explicit PropertiesPage(const QPrinter& device)
        : m_device(device), m_layout(device.pageLayout()), m_colorMode(device.colorMode()),
          m_source(SourceBinOf(device)) {
        qApp->installEventFilter(this);
    }
    ~PropertiesPage() override { qApp->removeEventFilter(this); }
    PropertiesPage(const PropertiesPage&) = delete;
    PropertiesPage& operator=(const PropertiesPage&) = delete;

    // Puts back on `device` what the user did not choose on the page, and
    // gives the job the source as CUPS takes it.
    void KeepUnchosen(QPrinter& device) const {
        if (!m_paperChosen)
            device.setPageSize(m_layout.pageSize());
        if (!m_orientationChosen)
            device.setPageOrientation(m_layout.orientation());
        device.setColorMode(m_colorMode); // the page sets colour unasked
        if (device.outputFormat() != QPrinter::NativeFormat)
            return;
        const int source = m_chosenSource.value_or(m_source);
        ApplySource(device, source);
        SetCupsOption(device, QString::fromLatin1(kInputSlot), QString());
        ApplyQueueSource(device, source);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched != m_page &&
            watched->inherits("QPrintPropertiesDialog")) {
            // A printer chosen anew makes a new page, on which nothing is chosen yet.
            m_page = watched;
            m_paperChosen = m_orientationChosen = false;
            m_chosenSource.reset();
            auto& page = *static_cast<QWidget*>(watched);
            ShowLayoutOn(page);
            HideUnkeptOptions(page, ShowSourceOn(page));
        }
        return false;
    }

  private:
    static constexpr const char* kInputSlot = "InputSlot";

    static const ppd_option_t* PpdOptionOf(const QComboBox& combo) {
        return combo.property("_q_ppd_option").value<const ppd_option_t*>();
    }

    void ShowLayoutOn(QWidget& page) {
        if (auto* sizes = page.findChild<QComboBox*>(QStringLiteral("pageSizeCombo"))) {
            for (int i = 0; i < sizes->count(); ++i) {
                if (sizes->itemData(i).value<QPageSize>().isEquivalentTo(m_layout.pageSize()))
                    sizes->setCurrentIndex(i);
            }
            connect(sizes, &QComboBox::activated, this, [this] { m_paperChosen = true; });
        }
        const bool landscape = m_layout.orientation() == QPageLayout::Landscape;
        for (const char* name : {"portrait", "landscape", "reverseLandscape", "reversePortrait"}) {
            auto* button = page.findChild<QRadioButton*>(QLatin1String(name));
            if (!button)
                continue;
            if (qstrcmp(name, landscape ? "landscape" : "portrait") == 0)
                button->setChecked(true);
            connect(button, &QRadioButton::clicked, this, [this] { m_orientationChosen = true; });
        }
    }

    static bool IsInputSlot(const ppd_option_t& option) {
        return qstrcmp(option.keyword, kInputSlot) == 0;
    }

    // The InputSlot choices are the queue's media sources in the same order;
    // an item's data is the index of its choice. False when the page shows no
    // source that can be taken.
    bool ShowSourceOn(QWidget& page) {
        QComboBox* inputSlots = nullptr;
        for (QComboBox* combo : page.findChildren<QComboBox*>()) {
            const ppd_option_t* option = PpdOptionOf(*combo);
            if (option && IsInputSlot(*option))
                inputSlots = combo;
        }
        if (!inputSlots)
            return false;
        m_sources = MediaSourcesOf(m_device);
        if (m_sources.size() != static_cast<std::size_t>(PpdOptionOf(*inputSlots)->num_choices))
            return false;
        if (const std::optional<std::size_t> index = papersource::SourceOf(m_sources, m_source)) {
            const int item = inputSlots->findData(static_cast<int>(*index));
            if (item >= 0)
                inputSlots->setCurrentIndex(item);
        }
        connect(inputSlots, &QComboBox::activated, this, [this, inputSlots] {
            m_chosenSource = papersource::BinOf(m_sources, inputSlots->currentData().toUInt());
        });
        return true;
    }

    // Pages per sheet, the job options and the advanced options other than
    // a source that is taken would hold only for the set-up's own device.
    static void HideUnkeptOptions(QWidget& page, bool sourceTaken) {
        if (auto* perSheet = page.findChild<QWidget*>(QStringLiteral("pagesPerSheetButtonGroup")))
            perSheet->hide();
        auto* tabs = page.findChild<QTabWidget*>(QStringLiteral("tabs"));
        if (!tabs)
            return;
        for (int i = 0; i < tabs->count(); ++i) {
            if (tabs->widget(i)->inherits("QCupsJobWidget"))
                tabs->setTabVisible(i, false);
        }
        for (QComboBox* combo : page.findChildren<QComboBox*>()) {
            const ppd_option_t* option = PpdOptionOf(*combo);
            if (option && !(sourceTaken && IsInputSlot(*option)))
                HideOptionRow(*combo);
        }
        if (QWidget* advanced = page.findChild<QWidget*>(QStringLiteral("cupsPropertiesPage"))) {
            const QList<QGroupBox*> groups = advanced->findChildren<QGroupBox*>();
            tabs->setTabVisible(tabs->indexOf(advanced), std::any_of(groups.cbegin(), groups.cend(),
                                                                     [](const QGroupBox* group) {
                                                                         return !group->isHidden();
                                                                     }));
        }
    }

    // The row of an advanced option, and its group when no row is left.
    static void HideOptionRow(QComboBox& combo) {
        QWidget* field = combo.parentWidget();
        auto* group = qobject_cast<QGroupBox*>(field->parentWidget());
        auto* form = group ? qobject_cast<QFormLayout*>(group->layout()) : nullptr;
        if (!form)
            return;
        form->setRowVisible(field, false);
        const QObjectList& children = group->children();
        group->setVisible(std::any_of(children.cbegin(), children.cend(), [](const QObject* child) {
            return child->isWidgetType() && !static_cast<const QWidget*>(child)->isHidden();
        }));
    }

    const QPrinter& m_device;
    QPageLayout m_layout;
    QPrinter::ColorMode m_colorMode;
    std::int16_t m_source;
    std::vector<std::string> m_sources;
    QPointer<const QObject> m_page; // the page last shown
    bool m_paperChosen = false;
    bool m_orientationChosen = false;
    std::optional<std::int16_t> m_chosenSource;
};

// Copies, two-sided printing, page ranges and order: no print keeps them, so
// the button that opens them is not offered.
void HideOutputOptions(QPrintDialog& dialog) {
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    if (!buttons)
        return;
    for (QAbstractButton* button : buttons->buttons()) {
        if (buttons->buttonRole(button) == QDialogButtonBox::ResetRole)
            button->hide();
    }
}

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
    if (page.isValid())
        printer.setPageSize(page);
    printer.setPageOrientation(mode.dmOrientation == kLandscape ? QPageLayout::Landscape
                                                                : QPageLayout::Portrait);
    ApplySource(printer, mode.dmDefaultSource);
    if (mode.dmPrintQuality > 0)
        printer.setResolution(mode.dmPrintQuality);
    printer.setColorMode(mode.dmColor == kMonochrome ? QPrinter::GrayScale : QPrinter::Color);
}

TDevMode ReadDevMode(const QPrinter& printer) {
    TDevMode mode;
    mode.dmDeviceName = printer.outputFormat() == QPrinter::PdfFormat
                            ? DeviceNameOf(TPrinter::PdfName())
                            : DeviceNameOf(printer.printerName());
    const QPageLayout layout = printer.pageLayout();
    ReadPaper(layout.pageSize(), mode);
    mode.dmOrientation = layout.orientation() == QPageLayout::Landscape ? kLandscape : kPortrait;
    mode.dmDefaultSource = SourceBinOf(printer);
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
    m_printers.append(PdfName());
    const int defaultIndex = static_cast<int>(cupsPrinters.indexOf(cupsDefault));
    m_index = defaultIndex >= 0 ? defaultIndex : 0;
    m_mode = IsPdf() ? PdfDevMode() : ReadDevMode(*MakeDevice());
    SetPrinterIndex(m_index);
}

std::vector<std::string> TPrinter::PrinterTexts() const {
    std::vector<std::string> texts;
    for (const QString& name : m_printers)
        texts.push_back(FromQt(name).value_or(std::string()));
    return texts;
}

void TPrinter::SetPrinterIndex(int index) {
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
    ApplyDevMode(*device, m_mode);
    if (IsPdf())
        device->setPageMargins(QMarginsF(), QPageLayout::Millimeter);
    else
        ApplyQueueSource(*device, m_mode.dmDefaultSource);
    return device;
}

void TPrinter::TakeDeviceChanges(const TDevMode& before, const QPrinter& device) {
    const TDevMode after = ReadDevMode(device);
    if (before.dmDeviceName != after.dmDeviceName) {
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
    if (!printer)
        printer = InstalledPrinters();
    return *printer;
}

void ResetPrinter(std::unique_ptr<TPrinter> printer) {
    PrinterSlot() = std::move(printer);
}

namespace printersetup {

bool Run(QPrinter& device, QWidget* parent) {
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
    HideOutputOptions(dialog);
    const PropertiesPage page(device);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    page.KeepUnchosen(device);
    return true;
}

void SetHandler(Handler handler) {
    SetupHandler() = std::move(handler);
}

} // namespace printersetup

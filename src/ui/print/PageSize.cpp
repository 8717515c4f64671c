/*
 * Translates between the paper fields of TDevMode and Qt's page sizes, in both directions through
 * one table. A paper outside the table travels as papercode::User with its width and length in
 * tenths of a millimetre. Fitting a form and making a PDF page both start from PageSizeOf, and
 * each decides for itself what an unknown paper means.
 */
#include "ui/print/PageSize.h"

#include "core/platform/Cp932.h"
#include "core/print/PrnSetting.h"
#include "ui/platform/QtText.h"

#include <QSizeF>

#include <array>
#include <cmath>

namespace {

// The table is searched by code and by id and the first match wins, so a new entry must repeat
// neither.
struct PaperCode {
    int code;
    QPageSize::PageSizeId id;
};

// Windows paper codes and the Qt page sizes of the same dimensions.
constexpr std::array<PaperCode, 22> kPaperCodes = {{
    {1, QPageSize::Letter},
    {3, QPageSize::Tabloid},
    {4, QPageSize::Ledger},
    {5, QPageSize::Legal},
    {6, QPageSize::Statement},
    {7, QPageSize::ExecutiveStandard},
    {8, QPageSize::A3},
    {papercode::A4, QPageSize::A4},
    {11, QPageSize::A5},
    {12, QPageSize::JisB4},
    {papercode::JisB5, QPageSize::JisB5},
    {14, QPageSize::Folio},
    {15, QPageSize::Quarto},
    {20, QPageSize::Comm10E},
    {27, QPageSize::DLE},
    {28, QPageSize::C5E},
    {34, QPageSize::B5},
    {43, QPageSize::Postcard},
    {70, QPageSize::A6},
    {71, QPageSize::EnvelopeKaku2},
    {73, QPageSize::EnvelopeChou3},
    {88, QPageSize::JisB6},
}};

// Dots per inch of a QPrinter made in high resolution that writes a PDF.
constexpr int kPdfResolution = 1200;
// The paper bin such a QPrinter reports: DMBIN_AUTO.
constexpr std::int16_t kPdfSource = 7;

std::int16_t Tenths(qreal millimetres) {
    // Rounds to the nearest tenth: 181.97 mm gives 1820. The 16-bit result holds up to 3276.7 mm.
    return static_cast<std::int16_t>(std::lround(millimetres * 10));
}

} // namespace

QPageSize PageSizeOf(const TDevMode& mode) {
    if (mode.dmPaperSize == papercode::User) {
        const QSizeF size(mode.dmPaperWidth / 10.0, mode.dmPaperLength / 10.0);
        // ExactMatch keeps Qt from taking a nearby standard size for the one given; 2100 by 2970
        // means 210 × 297 mm.
        return QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    }
    for (const PaperCode& paper : kPaperCodes) {
        if (paper.code == mode.dmPaperSize)
            return QPageSize(paper.id);
    }
    // An unknown code gives an invalid page, which callers must test with isValid().
    return QPageSize();
}

void ReadPaper(const QPageSize& page, TDevMode& mode) {
    // Cleared first, so that a paper from the table does not keep the measures of an earlier
    // custom one.
    mode.dmPaperWidth = 0;
    mode.dmPaperLength = 0;
    for (const PaperCode& paper : kPaperCodes) {
        if (paper.id == page.id()) {
            mode.dmPaperSize = static_cast<std::int16_t>(paper.code);
            return;
        }
    }
    const QSizeF size = page.size(QPageSize::Millimeter);
    mode.dmPaperSize = papercode::User;
    mode.dmPaperWidth = Tenths(size.width());
    mode.dmPaperLength = Tenths(size.height());
}

// The size is that of the upright sheet; the orientation is not applied here but passed separately
// to PaperHolds.
std::optional<TPaperSize> PaperSizeOf(const TDevMode& mode) {
    const QPageSize page = PageSizeOf(mode);
    if (!page.isValid())
        return std::nullopt;
    const QSizeF size = page.size(QPageSize::Millimeter);
    return TPaperSize{Tenths(size.width()), Tenths(size.height())};
}

void FitPaperToForm(TDevMode& mode, PrintKind kind, const TOptionRec& options) {
    const std::optional<TFormPaper> form = FormPaper(kind, options);
    if (!form)
        return;
    const std::optional<TPaperSize> paper = PaperSizeOf(mode);
    // A paper that holds the form stays, even if it is larger. An unknown paper cannot be checked
    // and is replaced, like one too small.
    if (paper && PaperHolds(*paper, mode.dmOrientation, form->Size))
        return;
    SetPaper(mode, form->Code, kPortrait, FormTypeText(kind, options).value_or(std::string()));
}

std::string DeviceNameOf(const QString& name) {
    // Cut to the capacity of the mode's name field; a name that code page 932 cannot express
    // becomes empty.
    return cp932::Cut(FromQt(name).value_or(std::string()), TDevMode::kDeviceNameCapacity);
}

QString PdfPrinterName() {
    // A CUPS queue name has no blank, so no queue (cups-pdf's is called
    // "PDF") takes the settings stored under this name.
    return QStringLiteral("PDF ファイル");
}

TDevMode PdfDevMode() {
    TDevMode mode;
    mode.dmDeviceName = DeviceNameOf(PdfPrinterName());
    mode.dmDefaultSource = kPdfSource;
    mode.dmPrintQuality = kPdfResolution;
    return mode;
}

TPdfPage PdfPageOf(const TDevMode& mode) {
    const QPageSize paper = PageSizeOf(mode);
    const auto orientation =
        mode.dmOrientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    // Here an unknown paper becomes A4, and a quality of zero or below, as in Windows' negative
    // quality codes, becomes 1200 dots per inch. The margins are zero, so positions count from the
    // sheet's edge.
    return TPdfPage{QPageLayout(paper.isValid() ? paper : QPageSize(QPageSize::A4), orientation,
                                QMarginsF(), QPageLayout::Millimeter),
                    mode.dmPrintQuality > 0 ? mode.dmPrintQuality : kPdfResolution};
}

// The printer object: the device mode on a QPrinter and back, the printer
// list with the PDF printer, and what a set-up dialog changes.
#include "WidgetTestSupport.h"

#include "core/platform/Cp932.h"
#include "ui/print/Printer.h"

#include <QPageLayout>
#include <QPrinter>
#include <QTest>

// Lets a TDevMode travel through the data tables of Qt Test, which hold their values as QVariant.
// The macro has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(TDevMode)

namespace {

// Builds a device mode from plain numbers. Length comes before width, so a sheet 100 mm wide and
// 148.5 mm long is written as 1485, 1000. The casts are needed because brace initialisation
// refuses to narrow an int.
TDevMode Mode(int orientation, int paper, int length, int width, int source, int quality,
              int colour) {
    return TDevMode{"PDF",
                    static_cast<std::int16_t>(orientation),
                    static_cast<std::int16_t>(paper),
                    static_cast<std::int16_t>(length),
                    static_cast<std::int16_t>(width),
                    static_cast<std::int16_t>(source),
                    static_cast<std::int16_t>(quality),
                    static_cast<std::int16_t>(colour)};
}

// Choosing the PDF format makes the device independent of the printers installed on the machine.
std::unique_ptr<QPrinter> PdfDevice() {
    auto device = std::make_unique<QPrinter>(QPrinter::HighResolution);
    device->setOutputFormat(QPrinter::PdfFormat);
    return device;
}

} // namespace

class PrinterTest final : public QObject {
    Q_OBJECT

  private slots:
    // Puts back the empty handler before each test. The last test installs one that refers to its
    // own local variable, which must not be called once that test has ended.
    void init() { printersetup::SetHandler({}); }

    // Length and width are 0 where the paper code alone gives the size; with code 256 they carry
    // it in tenths of a millimetre. The rows vary the paper, tray, resolution and colour codes,
    // because each of them has to survive the way to the QPrinter and back.
    void deviceModeReadsBackTheSameNumbers_data() {
        QTest::addColumn<TDevMode>("mode");
        QTest::newRow("JIS B5 portrait, monochrome, 360 dpi") << Mode(1, 13, 0, 0, 7, 360, 1);
        QTest::newRow("A4 landscape, colour, lower tray") << Mode(2, 9, 0, 0, 2, 600, 2);
        QTest::newRow("GB942 user size 229 x 229 mm") << Mode(1, 256, 2290, 2290, 4, 300, 1);
        QTest::newRow("user size 100 x 148.5 mm") << Mode(1, 256, 1485, 1000, 1, 720, 1);
        QTest::newRow("letter, manual feed") << Mode(1, 1, 0, 0, 4, 1200, 1);
        QTest::newRow("A3, cassette") << Mode(2, 8, 0, 0, 14, 600, 2);
        QTest::newRow("A5, form source") << Mode(1, 11, 0, 0, 15, 600, 1);
        QTest::newRow("JIS B4, large capacity") << Mode(1, 12, 0, 0, 11, 600, 1);
        QTest::newRow("postcard, envelope feed") << Mode(1, 43, 0, 0, 5, 300, 1);
        QTest::newRow("legal, tractor") << Mode(1, 5, 0, 0, 8, 240, 1);
    }
    void deviceModeReadsBackTheSameNumbers() {
        QFETCH(TDevMode, mode);
        const auto device = PdfDevice();
        ApplyDevMode(*device, mode);
        // The fields are compared one by one and the device name is left out, as the name "PDF"
        // given by Mode is not part of what this test follows.
        const TDevMode read = ReadDevMode(*device);
        QCOMPARE(read.dmPaperSize, mode.dmPaperSize);
        QCOMPARE(read.dmPaperWidth, mode.dmPaperWidth);
        QCOMPARE(read.dmPaperLength, mode.dmPaperLength);
        QCOMPARE(read.dmOrientation, mode.dmOrientation);
        QCOMPARE(read.dmDefaultSource, mode.dmDefaultSource);
        QCOMPARE(read.dmPrintQuality, mode.dmPrintQuality);
        QCOMPARE(read.dmColor, mode.dmColor);
    }

    void deviceModeSetsTheQPrinter() {
        const auto device = PdfDevice();
        // The page size is expected as 182 x 257 mm although the mode is landscape: Qt keeps the
        // size upright and the orientation apart from it.
        ApplyDevMode(*device, Mode(2, 13, 0, 0, 7, 360, 1));
        QCOMPARE(device->pageLayout().pageSize().id(), QPageSize::JisB5);
        QCOMPARE(device->pageLayout().pageSize().size(QPageSize::Millimeter), QSizeF(182, 257));
        QCOMPARE(device->pageLayout().orientation(), QPageLayout::Landscape);
        QCOMPARE(device->resolution(), 360);
        QCOMPARE(device->colorMode(), QPrinter::GrayScale);

        // Applied to the same device on purpose: landscape and greyscale from the first mode must
        // not linger.
        ApplyDevMode(*device, Mode(1, 256, 2290, 2290, 7, 600, 2));
        QCOMPARE(device->pageLayout().pageSize().size(QPageSize::Millimeter), QSizeF(229, 229));
        QCOMPARE(device->pageLayout().orientation(), QPageLayout::Portrait);
        QCOMPARE(device->colorMode(), QPrinter::Color);
    }

    void withoutCupsPrintersThePdfPrinterIsTheDefault() {
        const TPrinter printer({}, {});
        QCOMPARE(printer.Printers(), QStringList{TPrinter::PdfName()});
        QVERIFY(printer.IsPdf());
        QCOMPARE(printer.DevMode().dmDeviceName, Sj("PDF ファイル"));
        const auto device = printer.MakeDevice();
        QCOMPARE(device->outputFormat(), QPrinter::PdfFormat);
        QVERIFY(!device->fullPage());
        // With the full-page mode off, the origin is the corner of the printable area. At (0, 0)
        // no margin shifts what is painted there.
        QCOMPARE(device->pageRect(QPrinter::DevicePixel).topLeft(), QPointF(0, 0));
    }

    // The PDF printer's device mode is worked out without a QPrinter, as the
    // QPrinter made for it reads back.
    void pdfPrinterStartsWithWhatItsQPrinterReads() {
        const TPrinter printer({}, {});
        // The whole records are compared, device name included.
        QCOMPARE(printer.DevMode(), ReadDevMode(*printer.MakeDevice()));
    }

    void pdfPageIsThatOfThePdfPrintersQPrinter_data() {
        QTest::addColumn<TDevMode>("mode");
        // Quality 0 names no resolution, so both ways have to settle on the same one by
        // themselves.
        QTest::newRow("A4 portrait, the printer's own quality") << Mode(1, 9, 0, 0, 7, 0, 1);
        QTest::newRow("JIS B5 landscape, 360 dpi") << Mode(2, 13, 0, 0, 7, 360, 1);
        QTest::newRow("GB942 user size, 600 dpi") << Mode(1, 256, 2290, 2290, 0, 600, 2);
        // A paper code without a known size must lead both ways to the same fallback page.
        QTest::newRow("paper code unknown to the program") << Mode(1, 999, 0, 0, 0, 0, 1);
    }
    void pdfPageIsThatOfThePdfPrintersQPrinter() {
        QFETCH(TDevMode, mode);
        TPrinter printer({}, {});
        printer.SetDevMode(mode);
        // The page is worked out from the device mode alone, while the QPrinter below is made by
        // the same printer object. The comparison keeps the two ways from drifting apart.
        const TPdfPage page = PdfPageOf(printer.DevMode());
        const auto device = printer.MakeDevice();
        QCOMPARE(page.Resolution, device->resolution());
        QCOMPARE(page.Layout.orientation(), device->pageLayout().orientation());
        // Compares the dimensions and not the names, so a user-defined size counts as equal even
        // if it is labelled differently.
        QVERIFY(page.Layout.pageSize().isEquivalentTo(device->pageLayout().pageSize()));
        QCOMPARE(page.Layout.fullRectPoints(), device->pageLayout().fullRectPoints());
        QCOMPARE(page.Layout.paintRectPoints(), device->pageLayout().paintRectPoints());
    }

    void cupsDefaultIsSelectedAndThePdfPrinterComesLast() {
        TPrinter printer({"Office Laser", "Label Writer"}, "Label Writer");
        QCOMPARE(printer.Printers(),
                 (QStringList{"Office Laser", "Label Writer", TPrinter::PdfName()}));
        QCOMPARE(printer.PrinterIndex(), 1);
        QVERIFY(!printer.IsPdf());
        QCOMPARE(printer.DevMode().dmDeviceName, std::string("Label Writer"));
        // The PDF printer follows the two queues, hence index 2. Selecting it has to bring its own
        // device name with it.
        printer.SetPrinterIndex(2);
        QVERIFY(printer.IsPdf());
        QCOMPARE(printer.DevMode().dmDeviceName, Sj("PDF ファイル"));
    }

    void longPrinterNamesAreCutToTheDeviceModeField() {
        const QString name = QStringLiteral("A printer with a very long queue name");
        const TPrinter printer({name}, name);
        // The name has 37 characters and is cut to "A printer with a very long queu". The device
        // name field of Windows holds 32, one of them for the closing null, which leaves 31.
        QCOMPARE(printer.DevMode().dmDeviceName, name.left(31).toStdString());
    }

    // Codes a QPrinter cannot hold (a driver's own quality and bin) survive a
    // set-up dialog that leaves them alone.
    void aSetupDialogChangesOnlyWhatTheUserChanged() {
        TPrinter printer({}, {});
        printer.SetDevMode(Mode(1, 13, 0, 0, 300, -3, 1));
        const auto device = printer.MakeDevice();
        // Read from the device before the user's changes, not taken from the stored mode. Codes
        // the QPrinter cannot hold read the same before and after, so they do not count as changed
        // and the stored 300 and -3 remain.
        const TDevMode before = ReadDevMode(*device);
        device->setPageOrientation(QPageLayout::Landscape);
        device->setPageSize(QPageSize(QPageSize::A4));
        printer.TakeDeviceChanges(before, *device);
        // Orientation and paper follow the dialog, from 1 to 2 and from 13 to 9; the other numbers
        // are those set at the start.
        QCOMPARE(printer.DevMode(), Mode(2, 9, 0, 0, 300, -3, 1));
    }

    void aSetupDialogThatChangesNothingKeepsEverything() {
        TPrinter printer({}, {});
        const TDevMode stored = Mode(1, 256, 2290, 2290, 0, 0, 1);
        printer.SetDevMode(stored);
        const auto device = printer.MakeDevice();
        // Both sides are read from the same untouched device, so there is no difference to take
        // over. The zeros for tray and quality stay zeros and are not replaced by what the device
        // reports.
        printer.TakeDeviceChanges(ReadDevMode(*device), *device);
        QCOMPARE(printer.DevMode(), stored);
    }

    void theSetupSeamRunsInsteadOfTheSystemDialog() {
        QPrinter* seen = nullptr;
        printersetup::SetHandler([&seen](QPrinter& device, QWidget*) {
            seen = &device;
            return true;
        });
        const auto device = PdfDevice();
        QVERIFY(printersetup::Run(*device, nullptr));
        // The handler has to receive the caller's own device and not a copy, because changes made
        // in a set-up dialog are read back from that object.
        QCOMPARE(seen, device.get());
    }
};

KESTRIN_WIDGET_TEST_MAIN(PrinterTest)
#include "PrinterTest.moc"

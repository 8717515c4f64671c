// The printer's device mode: the fields the program reads and sets, with the
// numbers of the Windows device mode, so that stored printer set-ups keep
// their meaning.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Paper codes of the device mode (dmPaperSize).
namespace papercode {
constexpr int A4 = 9;
constexpr int JisB5 = 13; // 182 x 257 mm
constexpr int User = 256; // dmPaperWidth x dmPaperLength, tenths of a millimetre
} // namespace papercode

// A paper's portrait size, tenths of a millimetre.
struct TPaperSize {
    int Width = 0;
    int Length = 0;

    friend bool operator==(const TPaperSize&, const TPaperSize&) = default;
};

constexpr int kPortrait = 1;
constexpr int kLandscape = 2;
constexpr int kMonochrome = 1;
constexpr int kColour = 2;

struct TDevMode {
    static constexpr std::size_t kDeviceNameCapacity = 31; // bytes, code page 932

    std::string dmDeviceName;
    std::int16_t dmOrientation = kPortrait;
    std::int16_t dmPaperSize = papercode::A4;
    std::int16_t dmPaperLength = 0; // tenths of a millimetre
    std::int16_t dmPaperWidth = 0;
    std::int16_t dmDefaultSource = 0; // paper bin; 0 leaves the printer's choice
    std::int16_t dmPrintQuality = 0;  // positive: dots per inch; 0 or less: the printer's own
    std::int16_t dmColor = kMonochrome;

    friend bool operator==(const TDevMode&, const TDevMode&) = default;
};

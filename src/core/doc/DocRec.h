// The document record: header, 15 item lines, and their byte capacities.
#pragma once

#include "core/platform/Cp932.h"

#include <array>
#include <cstdint>

constexpr int kLineCount = 15;  // item lines of a document
constexpr int kVisibleRows = 9; // rows of the contents page grid
constexpr int kMaxTopLine = kLineCount - kVisibleRows;

struct THeadRec {
    FixedText<10> Seiri;  // document number "Ｎｏ"
    FixedText<10> K_code; // customer code
    FixedText<4> Date_yy; // year within the era, two characters
    FixedText<4> Date_mm;
    FixedText<4> Date_dd;
    FixedText<10> Yubin;     // postal code, normalised
    FixedText<8> AdjustText; // adjustment as read from a data file
    FixedText<8> Zenkai;     // previous invoice amount, integer text
    FixedText<8> Nyukin;     // payment received, integer text
    FixedText<42> Atena1;    // addressee lines
    FixedText<42> Atena2;
    FixedText<38> Simei;                // addressee's name
    FixedText<32> Kijitu;               // delivery date (estimates only)
    FixedText<32> Nonyu;                // place of delivery (estimates only)
    FixedText<32> Siharai;              // terms of payment (estimates only)
    FixedText<32> Yukou;                // validity (estimates only)
    std::array<FixedText<66>, 3> Biko1; // remark lines of the detail slips
    FixedText<66> Biko2;                // remark of the total invoice
    bool Uchizei = false;               // the prices and amounts include the tax (内税)

    friend bool operator==(const THeadRec&, const THeadRec&) = default;
};

struct TLineRec {
    FixedText<42> Hinmei;     // item name
    std::int32_t Suryo = 0;   // quantity
    std::int32_t Tanka = 0;   // unit price, yen
    std::int32_t Kingaku = 0; // amount, yen
    bool Keigen = false;      // taxed at the reduced rate

    friend bool operator==(const TLineRec&, const TLineRec&) = default;
};

struct TDocRec {
    THeadRec Head;
    std::array<TLineRec, kLineCount> Lines;

    friend bool operator==(const TDocRec&, const TDocRec&) = default;
};

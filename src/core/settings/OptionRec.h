// The settings in memory and the run options beside them.
#pragma once

#include "core/doc/Account.h"
#include "core/platform/Cp932.h"

#include <cstdint>
#include <string>

struct TCompanyInfo {
    FixedText<40> Meisyo; // company name
    FixedText<40> Adrs1;  // address lines
    FixedText<40> Adrs2;
    FixedText<40> Telno; // telephone line
    FixedText<40> Furi1; // bank-transfer lines
    FixedText<40> Furi2;
    FixedText<14> Tourokuno; // registration number, "T" and 13 digits, or empty

    friend bool operator==(const TCompanyInfo&, const TCompanyInfo&) = default;
};

struct TOptionRec {
    TCompanyInfo Company1;
    std::int32_t Syohi = 0;  // consumption tax rate, whole percent
    std::int32_t Syohi2 = 8; // reduced tax rate, whole percent
    std::int32_t Hasu = 0;   // rounding of the tax: 0 cut, 1 half up, 2 up (away from zero)
    FixedText<8> Gengo;      // era name
    FixedText<8> Keisyo;     // honorific
    float Skip1v = 0;        // detail slip offsets, mm (down, right)
    float Skip1h = 0;
    float Skip21 = 0; // total invoice offsets, mm (down, right)
    float Skip22 = 0;
    std::int32_t Meisai = 0; // detail slip form type 0..3, -1 none
    std::int32_t Goukei = 0; // total invoice form type 0..4, -1 none
    std::int32_t PrnPos = 0; // parts of a three-part form 0..2
    TCompanyInfo Company2;
    FixedText<40> Info1; // names of the two company sets
    FixedText<40> Info2;
    std::int32_t Hikae = 1;   // 1 keeps a copy of every printed document, 0 none
    std::string SeiriFormat;  // the pattern new documents' numbers come from, empty: none
    std::int32_t Uchizei = 0; // 1: new documents' prices include the tax (内税)
};

// The tax rule the account and the discount dialog work with for the
// document of `head`: the rates and rounding of the settings, the document's
// own choice of 内税 or 外税.
inline TTaxRule TaxRuleOf(const TOptionRec& options, const THeadRec& head) {
    return {options.Syohi, options.Syohi2, options.Hasu, head.Uchizei};
}

// Section "ExeMode", edited by hand only.
struct TRunOptions {
    std::string Reduce = Sj("値　引　き");
    std::int32_t OW_Check = 1;
    std::int32_t TabNote = 0;
    std::int32_t K_code = 1;
};

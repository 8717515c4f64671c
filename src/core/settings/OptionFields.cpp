/*
 * Holds the rules of the options page apart from its widgets. Small tables tie a setting key to
 * the TOptionRec member behind it, and Find looks a key up in them, so the functions for Enter and
 * for saving need no switch over keys. List texts are UTF-8 and go out as views of static arrays,
 * while the messages are built in code page 932 through Sj.
 */
#include "core/settings/OptionFields.h"

#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/Format.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <utility>

namespace {

using K = SettingKey;

constexpr const char* kDetailSlipForms[] = {"調整欄無：B5", "調整欄無：A4", "調整欄有：B5",
                                            "調整欄有：A4"};
// The position is the stored Goukei value and also the row of the item table in QualifiedForm.cpp,
// so both lists must change together.
constexpr const char* kTotalInvoiceForms[] = {"ｵﾘｼﾞﾅﾙ Ａ４縦", "HISAGO GB942", "HISAGO GB1147",
                                              "HISAGO GB1188", "HISAGO GB1189"};
constexpr const char* kHonorifics[] = {"御中", "様", "殿", "宛"};
constexpr const char* kTaxRoundings[] = {"切り捨て", "四捨五入", "切り上げ"};
constexpr const char* kPriceTaxes[] = {"外税 (税抜価格)", "内税 (税込価格)"};

constexpr std::array kPageTextKeys{
    K::Meisyo, K::Adrs1,  K::Adrs2,  K::Telno,  K::Furi1,  K::Furi2,     K::Syohi,  K::Gengo,
    K::Keisyo, K::Skip1v, K::Skip1h, K::Skip21, K::Skip22, K::Tourokuno, K::Syohi2, K::SeiriFormat,
};

constexpr std::pair<SettingKey, float TOptionRec::*> kOffsets[] = {
    {K::Skip1v, &TOptionRec::Skip1v},
    {K::Skip1h, &TOptionRec::Skip1h},
    {K::Skip21, &TOptionRec::Skip21},
    {K::Skip22, &TOptionRec::Skip22},
};

constexpr std::pair<SettingKey, std::int32_t TOptionRec::*> kTaxRates[] = {
    {K::Syohi, &TOptionRec::Syohi},
    {K::Syohi2, &TOptionRec::Syohi2},
};

// The saved keys that hold a whole number of the options.
constexpr std::pair<SettingKey, std::int32_t TOptionRec::*> kNumbers[] = {
    {K::Meisai, &TOptionRec::Meisai}, {K::Goukei, &TOptionRec::Goukei},
    {K::PrnPos, &TOptionRec::PrnPos}, {K::Hasu, &TOptionRec::Hasu},
    {K::Hikae, &TOptionRec::Hikae},   {K::Uchizei, &TOptionRec::Uchizei},
};

// The member of `table` for `key`, none when it has no row for it.
template <typename Member, std::size_t N>
std::optional<Member> Find(const std::pair<SettingKey, Member> (&table)[N], SettingKey key) {
    // Returns the pointer to member, not a value; the caller applies it to a TOptionRec.
    const auto row = std::find_if(std::begin(table), std::end(table),
                                  [key](const auto& entry) { return entry.first == key; });
    return row == std::end(table) ? std::nullopt : std::optional<Member>(row->second);
}

std::string DriveText(const std::string& dataPath, const std::string& iniPath) {
    const auto drive = DriveFromDataPath(dataPath);
    if (!drive) {
        ThrowWriteError(iniPath, Sj("データの保存場所の名前に使えない文字があります。"));
    }
    return *drive;
}

} // namespace

std::span<const char* const> DetailSlipForms() {
    return kDetailSlipForms;
}

std::span<const char* const> TotalInvoiceForms() {
    return kTotalInvoiceForms;
}

std::span<const char* const> Honorifics() {
    return kHonorifics;
}

std::span<const char* const> TaxRoundings() {
    return kTaxRoundings;
}

std::span<const char* const> PriceTaxes() {
    return kPriceTaxes;
}

std::int32_t ListItemIndex(std::int32_t value, std::span<const char* const> items) {
    // The sign is tested before the cast, which would turn a negative value into a huge one. With
    // five items, 4 stays 4, while 5 and -1 give -1.
    return value >= 0 && static_cast<std::size_t>(value) < items.size() ? value : -1;
}

std::span<const SettingKey> PageTextKeys() {
    return kPageTextKeys;
}

bool IsPageTextKey(SettingKey key) {
    return std::find(kPageTextKeys.begin(), kPageTextKeys.end(), key) != kPageTextKeys.end();
}

bool IsOffsetKey(SettingKey key) {
    return Find(kOffsets, key).has_value();
}

std::optional<std::string> TextAfterEnter(SettingKey key, const TOptionRec& stored) {
    if (const auto rate = Find(kTaxRates, key)) {
        // The first star belongs to the .* operator, the second opens the optional.
        return Format("%1d", {stored.**rate});
    }
    if (const auto offset = Find(kOffsets, key)) {
        return OffsetText(stored.**offset);
    }
    return std::nullopt;
}

std::string SavedOptionText(SettingKey key, const std::function<std::string(SettingKey)>& pageText,
                            const TOptionRec& options, const std::string& dataPath,
                            const std::string& iniPath) {
    // Page text comes first, so tax rates and offsets are saved as shown and not reformatted from
    // `options`.
    if (IsPageTextKey(key)) {
        return pageText(key);
    }
    if (key == K::Drive) {
        return DriveText(dataPath, iniPath);
    }
    const auto number = Find(kNumbers, key);
    assert(number && "only the keys of section Option are saved");
    // With asserts compiled out, a key of none of the three groups gives empty text.
    return number ? Format("%d", {options.**number}) : std::string();
}

std::string OffsetText(double millimetres) {
    // At least four characters wide: 2.5 becomes " 2.5" with a leading blank, 12.34 becomes
    // "12.3".
    return Format("%4.1f", {millimetres});
}

std::int32_t NextPrnPos(std::int32_t prnPos) {
    // Wraps like the 32-bit arithmetic of the stored value.
    const auto next = static_cast<std::int32_t>(static_cast<std::uint32_t>(prnPos) + 1u);
    // 2 goes to 3 and so to 0; -1 goes to 0. The largest 32-bit value wraps to the smallest, which
    // is not above 2 and is returned negative.
    return next > 2 ? 0 : next;
}

std::optional<std::string> PrnPosCaption(std::int32_t prnPos) {
    switch (prnPos) {
    case 0:
        return "UC ";
    case 1:
        return " CB";
    case 2:
        return "UCB";
    }
    return std::nullopt;
}

bool PrnPosEnabled(int goukeiIndex) {
    // An index of -1, no form chosen, leaves the button disabled.
    return goukeiIndex >= 2;
}

std::optional<std::string> TaxRateChangeMessage(std::int32_t newRate, std::int32_t lastRate) {
    if (newRate == lastRate) {
        return std::nullopt;
    }
    std::string text = Sj("変更後は記憶して再起動が必要");
    // Only a rise adds the second line: 8 to 10 gives both, 10 to 8 the first alone.
    if (newRate > lastRate) {
        text += '\r';
        text += Sj("消費税率Up・許すまじ！");
    }
    return text;
}

std::optional<std::string> CompanyNameMissingMessage(const std::string& companyName) {
    if (!companyName.empty()) {
        return std::nullopt;
    }
    return Sj("オプション画面を設定／記憶して下さい。");
}

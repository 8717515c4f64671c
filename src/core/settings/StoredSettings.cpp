#include "core/settings/StoredSettings.h"

#include "core/doc/NumText.h"
#include "core/platform/Errors.h"
#include "core/platform/IniFile.h"
#include "core/settings/Tourokuno.h"

#include <array>
#include <cstdint>

namespace {

using K = SettingKey;

// The keys of the page's text fields, in the order the start-up reads them.
constexpr std::array kTextKeys{
    K::Meisyo, K::Adrs1,  K::Adrs2,  K::Telno,  K::Furi1,  K::Furi2,     K::Syohi,  K::Gengo,
    K::Keisyo, K::Skip1v, K::Skip1h, K::Skip21, K::Skip22, K::Tourokuno, K::Syohi2,
};

bool IsOffset(SettingKey key) {
    return key == K::Skip1v || key == K::Skip1h || key == K::Skip21 || key == K::Skip22;
}

// The index of a drop-down list with `count` items: -1 for none.
std::int32_t ListIndex(std::int32_t value, std::int32_t count) {
    return value >= 0 && value < count ? value : -1;
}

} // namespace

TStoredSettings ReadStoredSettings(const TIniFile& ini,
                                   const TSettingsReader::ConversionReport& report) {
    const TSettingsReader reader(ini, report);
    TStoredSettings stored;
    stored.Run = ReadRunOptions(reader);
    for (const SettingKey key : kTextKeys) {
        const std::string text = reader.Text(key);
        stored.Texts[key] = IsOffset(key) ? OffsetText(ParseReal(text)) : text;
    }
    TOptionRec& options = stored.Options;
    StoreOptionTexts([&stored](SettingKey key) { return stored.Texts.at(key); }, options);
    ReadCompany2(reader, options);
    stored.DataPath = DataPathFromDrive(reader.Text(K::Drive));
    options.Meisai = ListIndex(reader.Integer(K::Meisai), 4);
    options.Goukei = ListIndex(reader.Integer(K::Goukei), 5);
    // The stored value is where the parts button stands after one step back
    // and one press, as on the page.
    options.PrnPos = NextPrnPos(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(reader.Integer(K::PrnPos)) - 1u));
    options.Hasu = ListIndex(reader.Integer(K::Hasu), 3);
    options.Hikae = reader.Integer(K::Hikae);
    return stored;
}

void StoreOptionTexts(const std::function<std::string(SettingKey)>& text, TOptionRec& options) {
    TCompanyInfo& company = options.Company1;
    company.Meisyo = text(K::Meisyo);
    company.Adrs1 = text(K::Adrs1);
    company.Adrs2 = text(K::Adrs2);
    company.Telno = text(K::Telno);
    company.Furi1 = text(K::Furi1);
    company.Furi2 = text(K::Furi2);
    company.Tourokuno = UsableTourokuno(text(K::Tourokuno));
    options.Syohi = StrToInt(text(K::Syohi));
    options.Syohi2 = StrToInt(text(K::Syohi2));
    options.Gengo = text(K::Gengo);
    options.Keisyo = text(K::Keisyo);
    options.Skip1v = static_cast<float>(ParseReal(text(K::Skip1v)));
    options.Skip1h = static_cast<float>(ParseReal(text(K::Skip1h)));
    options.Skip21 = static_cast<float>(ParseReal(text(K::Skip21)));
    options.Skip22 = static_cast<float>(ParseReal(text(K::Skip22)));
}

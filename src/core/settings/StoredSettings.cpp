/*
 * Builds the complete start-up settings from one open settings file. The page's text fields are
 * read first into a map, and StoreOptionTexts turns those texts into options; the second company,
 * data path, database and list choices then come from the reader directly. The reader reports
 * numbers that do not convert as each key is read, so moving a read here also moves its message.
 */
#include "core/settings/StoredSettings.h"

#include "core/doc/NumText.h"
#include "core/platform/Errors.h"
#include "core/platform/IniFile.h"
#include "core/settings/OptionFields.h"
#include "core/settings/Tourokuno.h"

#include <cstdint>
#include <cstdlib>

using K = SettingKey;

TStoredSettings ReadStoredSettings(const TIniFile& ini,
                                   const TSettingsReader::ConversionReport& report) {
    const TSettingsReader reader(ini, report);
    TStoredSettings stored;
    stored.Run = ReadRunOptions(reader);
    for (const SettingKey key : PageTextKeys()) {
        // An offset is parsed and written back as text, so the page and the options start from the
        // same rounded figure.
        const std::string text = reader.Text(key);
        stored.Texts[key] = IsOffsetKey(key) ? OffsetText(ParseReal(text)) : text;
    }
    TOptionRec& options = stored.Options;
    // Takes the texts from the map, so offsets enter the options already rounded. at() throws
    // std::out_of_range for a key that PageTextKeys() does not list, so a key added to
    // StoreOptionTexts must be listed there too.
    StoreOptionTexts([&stored](SettingKey key) { return stored.Texts.at(key); }, options);
    ReadCompany2(reader, options);
    stored.DataPath = DataPathFromDrive(reader.Text(K::Drive));
    stored.Database = ReadDatabaseSetting(reader, std::getenv("KESTRIN_DATABASE"));
    options.Meisai = ListItemIndex(reader.Integer(K::Meisai), DetailSlipForms());
    options.Goukei = ListItemIndex(reader.Integer(K::Goukei), TotalInvoiceForms());
    // The stored value is where the parts button stands after one step back
    // and one press, as on the page.
    options.PrnPos = NextPrnPos(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(reader.Integer(K::PrnPos)) - 1u));
    options.Hasu = ListItemIndex(reader.Integer(K::Hasu), TaxRoundings());
    options.Hikae = reader.Integer(K::Hikae);
    // Anything but 1 is the 外税 of the files written before the choice existed.
    options.Uchizei = reader.Integer(K::Uchizei) == 1 ? 1 : 0;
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
    // The map keeps the number as stored, while the options hold it normalised, or empty when its
    // form is wrong.
    company.Tourokuno = UsableTourokuno(text(K::Tourokuno));
    options.Syohi = StrToInt(text(K::Syohi));
    options.Syohi2 = StrToInt(text(K::Syohi2));
    options.Gengo = text(K::Gengo);
    options.Keisyo = text(K::Keisyo);
    options.Skip1v = static_cast<float>(ParseReal(text(K::Skip1v)));
    options.Skip1h = static_cast<float>(ParseReal(text(K::Skip1h)));
    options.Skip21 = static_cast<float>(ParseReal(text(K::Skip21)));
    options.Skip22 = static_cast<float>(ParseReal(text(K::Skip22)));
    options.SeiriFormat = text(K::SeiriFormat);
}

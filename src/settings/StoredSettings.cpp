/*
 * Builds the complete settings record from an open settings file in one pass, without any widget.
 * One reader serves every key and carries the caller's report along. Values that the page would
 * limit through its controls are limited here by small helpers instead, so both ways should give
 * the same record. The result is returned by value and keeps no tie to the file.
 */
#include "settings/StoredSettings.h"

#include "doc/NumText.h"
#include "platform/IniFile.h"
#include "settings/Tourokuno.h"

#include <cstdint>

namespace {

// The index of a drop-down list with `count` items: -1 for none.
std::int32_t ListIndex(std::int32_t value, std::int32_t count) {
    // With a count of 3, the values 0 to 2 pass unchanged, while 3 or -5 become -1.
    return value >= 0 && value < count ? value : -1;
}

// The number goes through its display text and back, so the result has exactly the precision that
// OffsetText writes and no hidden further digits.
float Offset(const TSettingsReader& reader, SettingKey key) {
    return static_cast<float>(ParseReal(OffsetText(ParseReal(reader.Text(key)))));
}

} // namespace

TStoredSettings ReadStoredSettings(const TIniFile& ini,
                                   const TSettingsReader::ConversionReport& report) {
    using K = SettingKey;
    const TSettingsReader reader(ini, report);
    TStoredSettings stored;
    stored.Run = ReadRunOptions(reader);
    TOptionRec& options = stored.Options;
    TCompanyInfo& company = options.Company1;
    company.Meisyo = reader.Text(K::Meisyo);
    company.Adrs1 = reader.Text(K::Adrs1);
    company.Adrs2 = reader.Text(K::Adrs2);
    company.Telno = reader.Text(K::Telno);
    company.Furi1 = reader.Text(K::Furi1);
    company.Furi2 = reader.Text(K::Furi2);
    // This text is filtered before it is stored, unlike the other company texts, which are taken
    // as read.
    company.Tourokuno = UsableTourokuno(reader.Text(K::Tourokuno));
    options.Syohi = reader.Integer(K::Syohi);
    options.Syohi2 = reader.Integer(K::Syohi2);
    options.Hasu = ListIndex(reader.Integer(K::Hasu), 3);
    options.Gengo = reader.Text(K::Gengo);
    options.Keisyo = reader.Text(K::Keisyo);
    options.Skip1v = Offset(reader, K::Skip1v);
    options.Skip1h = Offset(reader, K::Skip1h);
    options.Skip21 = Offset(reader, K::Skip21);
    options.Skip22 = Offset(reader, K::Skip22);
    options.Meisai = ListIndex(reader.Integer(K::Meisai), 4);
    options.Goukei = ListIndex(reader.Integer(K::Goukei), 5);
    // The stored value is where the parts button stands after one step back
    // and one press, as on the page.
    options.PrnPos = NextPrnPos(
        static_cast<std::int32_t>(static_cast<std::uint32_t>(reader.Integer(K::PrnPos)) - 1u));
    options.Hikae = reader.Integer(K::Hikae);
    ReadCompany2(reader, options);
    stored.DataPath = DataPathFromDrive(reader.Text(K::Drive));
    return stored;
}

// The settings as the program holds them after start-up, read straight from
// the settings file. The options page loads through this reader too, so the
// start-up and work that runs without a window hold the same settings.
#pragma once

#include "core/settings/OptionRec.h"
#include "core/settings/SettingsFile.h"

#include <functional>
#include <map>
#include <string>

class TIniFile;

struct TStoredSettings {
    TOptionRec Options;
    TRunOptions Run;
    std::string DataPath; // no trailing slash, the root as ""
    TDatabaseSetting Database;
    // The texts of the page's text fields as the page shows them (code page
    // 932): stored texts unchanged, offsets to a tenth of a millimetre.
    std::map<SettingKey, std::string> Texts;
};

// Every key with the page's own rules, in the order the start-up reads them:
// offsets to a tenth of a millimetre, form types outside their lists as none,
// a registration number of the wrong form dropped. A stored number that does
// not convert goes to `report` and its default stands in. The database
// setting takes KESTRIN_DATABASE over the key (see ReadDatabaseSetting).
TStoredSettings ReadStoredSettings(const TIniFile& ini,
                                   const TSettingsReader::ConversionReport& report);

// The options held in the page's text fields, from their texts: the first
// company set, the tax rates, era, honorific and offsets.
void StoreOptionTexts(const std::function<std::string(SettingKey)>& text, TOptionRec& options);

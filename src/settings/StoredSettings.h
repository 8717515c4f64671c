// The settings as the program holds them after start-up, read straight from
// the settings file without the options page: for work that runs without a
// window.
#pragma once

#include "settings/OptionRec.h"
#include "settings/SettingsFile.h"

#include <string>

class TIniFile;

struct TStoredSettings {
    TOptionRec Options;
    TRunOptions Run;
    std::string DataPath; // no trailing slash, the root as ""
};

// Every key with the page's own rules: offsets to a tenth of a millimetre,
// form types outside their lists as none, a registration number of the wrong
// form dropped. A stored number that does not convert goes to `report` and
// its default stands in, as at start-up.
TStoredSettings ReadStoredSettings(const TIniFile& ini,
                                   const TSettingsReader::ConversionReport& report);

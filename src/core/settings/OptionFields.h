// The fields of the options page without their widgets: what the lists
// offer, what a tax rate may be, what Enter shows, what a save writes, the
// parts button and the notes the page shows.
#pragma once

#include "core/settings/OptionRec.h"
#include "core/settings/SettingsFile.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

// What a tax-rate field takes: two digits (today's rate is 10 %).
inline constexpr int kTaxRateDigits = 2;

// The items of the page's lists (UTF-8), in the order of their stored index.
std::span<const char* const> DetailSlipForms();   // 各種明細書, option Meisai
std::span<const char* const> TotalInvoiceForms(); // 合計請求書, option Goukei
std::span<const char* const> Honorifics();        // 宛名の敬称, typed freely too
std::span<const char* const> TaxRoundings();      // 消費税の端数, option Hasu
std::span<const char* const> PriceTaxes();        // 単価・金額の消費税, option Uchizei
// The index of a list's item: -1 (none) for a value outside its items.
std::int32_t ListItemIndex(std::int32_t value, std::span<const char* const> items);

// The keys of the page's text fields, in the order the start-up reads them.
std::span<const SettingKey> PageTextKeys();
bool IsPageTextKey(SettingKey key);
// The print offsets among them.
bool IsOffsetKey(SettingKey key);

// The text a field shows after Enter once the page is stored in `stored`: a
// tax rate as the whole number it holds, an offset to a tenth of a
// millimetre; nothing for a field Enter leaves as typed.
std::optional<std::string> TextAfterEnter(SettingKey key, const TOptionRec& stored);

// The text a save writes for a saved key of section Option: a text field's
// text as the page shows it (`pageText`), the list choices and the parts from
// `options`, the data directory as key Drive. Raises EWriteError for the
// settings file `iniPath` when code page 932 cannot hold the data directory.
std::string SavedOptionText(SettingKey key, const std::function<std::string(SettingKey)>& pageText,
                            const TOptionRec& options, const std::string& dataPath,
                            const std::string& iniPath);

// A print offset as shown on the page: "%4.1f".
std::string OffsetText(double millimetres);

// The parts button: the next value (0 after 2) and its caption, nothing for a
// value outside 0..2.
std::int32_t NextPrnPos(std::int32_t prnPos);
std::optional<std::string> PrnPosCaption(std::int32_t prnPos);
// The parts button serves the three-part forms, item 2 and above.
bool PrnPosEnabled(int goukeiIndex);

// The note shown when the tax rate was changed; nothing when it was not.
std::optional<std::string> TaxRateChangeMessage(std::int32_t newRate, std::int32_t lastRate);

// The warning after loading while no company name is set; nothing once one is.
std::optional<std::string> CompanyNameMissingMessage(const std::string& companyName);

/*
 * Moves printer set-up between the settings file, its text form and the device mode, and derives
 * paper choices from the form type. The print kind picks the settings section, so kinds of one
 * family share what is stored. Reading gives texts cut to their widths; they become numbers only
 * when applied to a device mode. The form type tables here also tell the dialog what to show and,
 * for the user-defined size, carry the measurements SetPaper reads.
 */
#include "core/print/PrnSetting.h"

#include "core/doc/NumText.h"
#include "core/platform/Cp932.h"
#include "core/platform/Errors.h"
#include "core/platform/Format.h"
#include "core/platform/IniFile.h"
#include "core/settings/SettingsFile.h"

#include <array>
#include <vector>

namespace {

// These three share the family's section but are not in kKeys, so WritePrnSetting passes no entry
// for them.
constexpr const char* kPdfFolderKey = "PdfDir";
constexpr const char* kTaxChoiceKey = "TaxIncluded";
constexpr const char* kCompanyKey = "Company";

// The keys in the order they are written.
constexpr std::array<const char*, 7> kKeys = {"DeviceName",  "PaperSize",   "PaperWidth",
                                              "PaperLength", "Orientation", "DefaultSource",
                                              "PrintQuality"};

// The order must match kKeys, since reading and writing pair the two arrays by index. The compiler
// checks only the count: swapping two fields would store them under each other's keys. The
// pointers are good while `s` lives.
std::array<std::string*, 7> Fields(TPrnSetting& s) {
    return {&s.DeviceName,  &s.PaperSize,     &s.PaperWidth,  &s.PaperLength,
            &s.Orientation, &s.DefaultSource, &s.PrintQuality};
}

std::array<const std::string*, 7> Fields(const TPrnSetting& s) {
    return {&s.DeviceName,  &s.PaperSize,     &s.PaperWidth,  &s.PaperLength,
            &s.Orientation, &s.DefaultSource, &s.PrintQuality};
}

// Field 0 is the device name, the one text among the numbers.
std::size_t WidthOf(std::size_t field) {
    return field == 0 ? TPrnSetting::kNameWidth : TPrnSetting::kNumberWidth;
}

void CutToWidths(TPrnSetting& s) {
    const auto fields = Fields(s);
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i] = cp932::Cut(*fields[i], WidthOf(i));
}

// Raises EConvertError for a text that is no integer. The widest number the four-byte width lets
// through, 9999, fits the 16 bits.
std::int16_t ToField(const std::string& text) {
    return static_cast<std::int16_t>(StrToInt(text));
}

std::string FromField(std::int16_t value) {
    return Format("%d", {int{value}});
}

bool IsTotalInvoice(PrintKind kind) {
    return FamilyOf(kind) == PrintFamily::Goukei;
}

} // namespace

TPrnSetting ReadPrnSetting(const TIniFile& ini, PrintKind kind) {
    const std::string section = PrnSection(kind);
    TPrnSetting setting;
    const auto fields = Fields(setting);
    // The name at index 0 defaults to empty, but the numbers need "0", because an empty text would
    // not convert in ApplyPrnSetting.
    for (std::size_t i = 0; i < fields.size(); ++i)
        *fields[i] = ini.ReadString(section, kKeys[i], i == 0 ? "" : "0");
    CutToWidths(setting);
    return setting;
}

void WritePrnSetting(TIniFile& ini, PrintKind kind, const TPrnSetting& setting) {
    const std::string section = PrnSection(kind);
    const auto fields = Fields(setting);
    // Gathered first so that the seven keys go to the file in one write.
    std::vector<TIniEntry> entries;
    for (std::size_t i = 0; i < fields.size(); ++i)
        entries.push_back({section, kKeys[i], *fields[i]});
    ini.WriteStrings(entries);
}

std::string ReadPdfFolder(const TIniFile& ini, PrintKind kind) {
    return PathFromSetting(ini.ReadString(PrnSection(kind), kPdfFolderKey, ""));
}

void WritePdfFolder(TIniFile& ini, PrintKind kind, const std::string& folder) {
    ini.WriteString(PrnSection(kind), kPdfFolderKey,
                    cp932::FromUtf8(folder).value_or(std::string()));
}

TStoredChoices ReadPrintChoices(const TIniFile& ini, PrintKind kind) {
    const std::string section = PrnSection(kind);
    const std::string tax = ini.ReadString(section, kTaxChoiceKey, "");
    const std::string company = ini.ReadString(section, kCompanyKey, "");
    TStoredChoices choices;
    // Only the values that differ from the opening choices are tested, so a missing or odd text
    // falls back to the defaults. Companies are stored from 1 but chosen from 0: "2" gives choice
    // 1.
    if (tax == "0")
        choices.TaxChoice = 0;
    if (company == "2")
        choices.CompanyChoice = 1;
    return choices;
}

void WritePrintChoices(TIniFile& ini, PrintKind kind, const TStoredChoices& choices) {
    // Missing keys read as the opening choices, so a first print with those choices writes
    // nothing.
    if (ReadPrintChoices(ini, kind) == choices)
        return;
    const std::string section = PrnSection(kind);
    const TIniEntry entries[] = {
        {section, kTaxChoiceKey, choices.TaxChoice == kTaxIncluded ? "1" : "0"},
        {section, kCompanyKey, choices.CompanyChoice == kFirstCompany ? "1" : "2"}};
    ini.WriteStrings(entries);
}

void ApplyPrnSetting(const TPrnSetting& setting, TDevMode& mode) {
    // The conversions work on a copy: if the fourth number raises, `mode` still holds its old
    // values and not a mixture.
    TDevMode changed = mode;
    changed.dmDeviceName = cp932::Cut(setting.DeviceName, TDevMode::kDeviceNameCapacity);
    changed.dmPaperSize = ToField(setting.PaperSize);
    changed.dmPaperWidth = ToField(setting.PaperWidth);
    changed.dmPaperLength = ToField(setting.PaperLength);
    changed.dmOrientation = ToField(setting.Orientation);
    changed.dmDefaultSource = ToField(setting.DefaultSource);
    changed.dmPrintQuality = ToField(setting.PrintQuality);
    changed.dmColor = kMonochrome;
    mode = changed;
}

TPrnSetting PrnSettingOf(const TDevMode& mode) {
    TPrnSetting setting;
    setting.DeviceName = mode.dmDeviceName;
    setting.PaperSize = FromField(mode.dmPaperSize);
    setting.PaperWidth = FromField(mode.dmPaperWidth);
    setting.PaperLength = FromField(mode.dmPaperLength);
    setting.Orientation = FromField(mode.dmOrientation);
    setting.DefaultSource = FromField(mode.dmDefaultSource);
    setting.PrintQuality = FromField(mode.dmPrintQuality);
    CutToWidths(setting);
    return setting;
}

// The order of the list decides between several matches. An empty name is the beginning of every
// name and so gives index 0, or -1 for an empty list.
int MatchPrinter(const std::vector<std::string>& printers, const std::string& deviceName) {
    for (std::size_t i = 0; i < printers.size(); ++i) {
        if (printers[i].compare(0, deviceName.size(), deviceName) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// The index is the form type setting itself, so the tables must keep the order that FormPaper
// assumes, and new entries belong at the end. They are converted once, on the first call.
std::optional<std::string> FormTypeText(PrintKind kind, const TOptionRec& options) {
    static const std::array<std::string, 4> meisai = {
        Sj("調整欄無：B5 (182mm×257mm)"), Sj("調整欄無：A4 (210mm×297mm)"),
        Sj("調整欄有：B5 (182mm×257mm)"), Sj("調整欄有：A4 (210mm×297mm)")};
    // SetPaper reads sizes by byte position. In the GB942 text the two spaces before the bracket
    // put the width 229 at byte 16, and the two-byte × puts the length at 23; removing one space
    // would shift both.
    static const std::array<std::string, 5> goukei = {
        Sj("ｵﾘｼﾞﾅﾙ Ａ４縦 (210mm×297mm)"), Sj("HISAGO GB942  (229mm×229mm)"),
        Sj("HISAGO GB1147 (210mm×297mm)"), Sj("HISAGO GB1188 (210mm×297mm)"),
        Sj("HISAGO GB1189 (210mm×297mm)")};
    const int value = IsTotalInvoice(kind) ? options.Goukei : options.Meisai;
    const std::size_t count = IsTotalInvoice(kind) ? goukei.size() : meisai.size();
    // Tested before indexing; the negative case comes first because the cast would turn it into a
    // huge number.
    if (value < 0 || static_cast<std::size_t>(value) >= count)
        return std::nullopt;
    return IsTotalInvoice(kind) ? goukei[value] : meisai[value];
}

std::string PrintStatusText(PrintKind kind) {
    return Sj(PrintKindName(kind)) + Sj("をプリンターに印字します。");
}

// Sizes are in tenths of a millimetre: 2100 is 210 mm. GB942 is the one form with the user-defined
// code, as its 229 mm square has no standard code here.
std::optional<TFormPaper> FormPaper(PrintKind kind, const TOptionRec& options) {
    const TFormPaper a4{papercode::A4, {2100, 2970}};
    const TFormPaper b5{papercode::JisB5, {1820, 2570}};
    const TFormPaper gb942{papercode::User, {2290, 2290}};
    if (IsTotalInvoice(kind)) {
        if (options.Goukei < 0 || options.Goukei > 4)
            return std::nullopt;
        return options.Goukei == 1 ? gb942 : a4;
    }
    if (options.Meisai < 0 || options.Meisai > 3)
        return std::nullopt;
    return options.Meisai == 0 || options.Meisai == 2 ? b5 : a4;
}

// Landscape swaps the sides of the paper but not of the form: A4 lying down is 2970 by 2100, too
// short for a B5 form of 2570. Equal sizes count as holding.
bool PaperHolds(const TPaperSize& paper, int orientation, const TPaperSize& form) {
    const bool landscape = orientation == kLandscape;
    const int width = landscape ? paper.Length : paper.Width;
    const int length = landscape ? paper.Width : paper.Length;
    return width >= form.Width && length >= form.Length;
}

// A form type outside the table falls back to A4.
int DefaultPaperCode(PrintKind kind, const TOptionRec& options) {
    const std::optional<TFormPaper> paper = FormPaper(kind, options);
    return paper ? paper->Code : papercode::A4;
}

void SetPaper(TDevMode& mode, int paper, int orientation, const std::string& formTypeText) {
    mode.dmColor = kMonochrome;
    mode.dmOrientation = static_cast<std::int16_t>(orientation);
    mode.dmPaperSize = static_cast<std::int16_t>(paper);
    // Standard codes name their own size, so width and length keep what the mode held before.
    if (paper != papercode::User)
        return;
    // The text gives whole millimetres and the mode takes tenths: "229" becomes 2290. Only a text
    // with its digits at these positions fits here, as GB942's does.
    mode.dmPaperWidth = static_cast<std::int16_t>(SubStrToInt(formTypeText, 16, 3) * 10);
    mode.dmPaperLength = static_cast<std::int16_t>(SubStrToInt(formTypeText, 23, 3) * 10);
}

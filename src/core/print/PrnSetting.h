// The printer set-up of one print family as the settings file keeps it, and
// the texts and paper choices of the print dialog that follow from the print
// kind and the form type.
#pragma once

#include "core/print/DevMode.h"
#include "core/print/PrintJob.h"
#include "core/print/PrintKind.h"
#include "core/settings/OptionRec.h"

#include <optional>
#include <string>
#include <vector>

class TIniFile;

// One text per settings key, each cut to its width.
struct TPrnSetting {
    static constexpr std::size_t kNameWidth = 128;
    static constexpr std::size_t kNumberWidth = 4;

    std::string DeviceName;
    std::string PaperSize;
    std::string PaperWidth;
    std::string PaperLength;
    std::string Orientation;
    std::string DefaultSource;
    std::string PrintQuality;

    friend bool operator==(const TPrnSetting&, const TPrnSetting&) = default;
};

// Reads the family's section (name default empty, numbers "0").
TPrnSetting ReadPrnSetting(const TIniFile& ini, PrintKind kind);
// Writes the seven keys in their order, replacing the file once.
void WritePrnSetting(TIniFile& ini, PrintKind kind, const TPrnSetting& setting);

// Key PdfDir of the family's section: the folder the family's last PDF was
// printed into (a file-system path, UTF-8), empty while none is stored.
std::string ReadPdfFolder(const TIniFile& ini, PrintKind kind);
// Stores `folder`; one whose name code page 932 cannot hold is stored empty.
void WritePdfFolder(TIniFile& ini, PrintKind kind, const std::string& folder);

// The tax and company choices of the family's last print from the dialog,
// as the job takes them: keys TaxIncluded (1 税込み, 0 税別) and Company (1 the
// first set, 2 the second). A key missing or of another value gives the
// dialog's opening choice, 税込み and the first set.
struct TStoredChoices {
    int TaxChoice = kTaxIncluded;
    int CompanyChoice = kFirstCompany;

    friend bool operator==(const TStoredChoices&, const TStoredChoices&) = default;
};
TStoredChoices ReadPrintChoices(const TIniFile& ini, PrintKind kind);
// Writes both keys, replacing the file once, where the stored ones (or the
// opening choice while none are stored) differ; the file stays as it is otherwise.
void WritePrintChoices(TIniFile& ini, PrintKind kind, const TStoredChoices& choices);

// The stored set-up put into a device mode: the name (cut to the field), the
// six numbers and monochrome. A number that is no integer raises EConvertError.
void ApplyPrnSetting(const TPrnSetting& setting, TDevMode& mode);
// The device mode as the texts to store.
TPrnSetting PrnSettingOf(const TDevMode& mode);

// The first printer whose name begins with `deviceName` (the list may hold
// longer names than the stored one); -1 when none does.
int MatchPrinter(const std::vector<std::string>& printers, const std::string& deviceName);

// The form type description for the dialog; nothing for a setting outside the table.
std::optional<std::string> FormTypeText(PrintKind kind, const TOptionRec& options);
// What the status bar says is about to be printed.
std::string PrintStatusText(PrintKind kind);
// The paper a form type is made for: its code and portrait size.
struct TFormPaper {
    int Code = papercode::A4;
    TPaperSize Size;

    friend bool operator==(const TFormPaper&, const TFormPaper&) = default;
};
// Nothing for a setting outside the table.
std::optional<TFormPaper> FormPaper(PrintKind kind, const TOptionRec& options);
// True when paper of `paper` in `orientation` holds the whole of a portrait
// form of `form`.
bool PaperHolds(const TPaperSize& paper, int orientation, const TPaperSize& form);
// The paper used while a family has no stored set-up.
int DefaultPaperCode(PrintKind kind, const TOptionRec& options);
// Paper, orientation and monochrome into the device mode. The user size is read
// from the form type text: millimetres at bytes 16-18 (width) and 23-25 (length).
void SetPaper(TDevMode& mode, int paper, int orientation, const std::string& formTypeText);

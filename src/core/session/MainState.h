// Everything the main window holds for the whole run: the document, the
// settings in memory, the data directory and current slot, the line clipboard
// and the print kind. No Qt here, so the core can be handed any part of it.
#pragma once

#include "core/doc/Document.h"
#include "core/print/Correction.h"
#include "core/print/PrintKind.h"
#include "core/print/SalePeriod.h"
#include "core/settings/OptionRec.h"
#include "core/settings/SettingsFile.h"
#include "core/store/DocumentStore.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

struct TMainState {
    TDocument Document;

    // Settings
    TOptionRec Options;
    TRunOptions Run;
    std::int32_t LastSyohi = 0;
    // The settings file exists but could not be read: the defaults are in
    // use, and the file is not written over at close.
    bool SettingsUnreadable = false;

    // Data files
    std::string DataPath;   // no trailing slash, the root as ""
    DocumentId CurFileNo;   // the stored document on the pages, or none
    std::string CurComment; // code page 932
    // The change of CurFileNo's document as this session last read or wrote
    // it, which a save over it expects to find (see IDocumentStore::Save).
    SlotChange CurChange = 0;
    // `[Database] Connection`: the server mode, or the local files.
    TDatabaseSetting Database;

    // Line editing: the item-line clipboard, kept for the whole run
    std::array<std::string, kLineCount> LineClip;
    std::int32_t LineClipCount = 0;

    // Printing
    PrintKind PrnKind = PrintKind::Mitsumori;
    // The original sale of the credit note on the pages, as made from an
    // issued invoice or last typed in the print dialog.
    TSalePeriod OriginalSale;
    // The issued record the document on the pages corrects, while it is a
    // correction not yet issued.
    std::optional<TCorrectionOf> Correction;
};

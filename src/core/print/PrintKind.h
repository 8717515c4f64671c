// The five kinds of paper the program prints and, once for all of them, what
// each is called and which printer set-up it uses.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The values are the print menu items' tags.
enum class PrintKind { Mitsumori = 1, Nouhin = 2, Seikyu = 3, Goukei = 4, Henkan = 5 };

// The detail slips (kinds 1-3) and the credit note (5) share one form type and printer set-up; the
// total invoice has its own.
enum class PrintFamily { Meisai, Goukei };

// The kind of a menu tag; nothing for a tag that names none.
std::optional<PrintKind> PrintKindOfTag(int tag);
int PrintKindTag(PrintKind kind);
// The kind named on the command line: mitsumori, nouhin, seikyu, goukei or henkan.
std::optional<PrintKind> PrintKindOfWord(std::string_view word);
// The name (UTF-8) the log and the PDF title give: 見積明細書, 納品明細書,
// 請求明細書, 合計請求書 or 返還請求書.
const char* PrintKindName(PrintKind kind);
PrintFamily FamilyOf(PrintKind kind);
// The settings section of the family's printer set-up: "Print1" for the
// detail slips, "Print2" for the total invoice.
std::string PrnSection(PrintKind kind);
// The settings key of the family's form type under [Option]: "Meisai" or "Goukei".
const char* FormTypeKey(PrintKind kind);

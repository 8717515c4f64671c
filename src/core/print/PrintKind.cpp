/*
 * Answers questions about a print kind from two constant tables, one row per kind and one per
 * family. A kind finds its row directly by its tag, and the row's family leads to the settings
 * names. Tags and words from outside are searched for instead, so an unknown one gives nothing.
 */
#include "core/print/PrintKind.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

struct TKindRow {
    PrintKind kind;
    const char* word;
    const char* name;
    PrintFamily family;
};

constexpr std::array<TKindRow, 5> kKinds = {{
    {PrintKind::Mitsumori, "mitsumori", "見積明細書", PrintFamily::Meisai},
    {PrintKind::Nouhin, "nouhin", "納品明細書", PrintFamily::Meisai},
    {PrintKind::Seikyu, "seikyu", "請求明細書", PrintFamily::Meisai},
    {PrintKind::Goukei, "goukei", "合計請求書", PrintFamily::Goukei},
    {PrintKind::Henkan, "henkan", "返還請求書", PrintFamily::Meisai},
}};

// Row n holds the kind of tag n + 1, so a kind finds its row by its tag.
constexpr bool RowsInTagOrder() {
    for (std::size_t i = 0; i < kKinds.size(); ++i)
        if (static_cast<std::size_t>(kKinds[i].kind) != i + 1)
            return false;
    return true;
}
// RowOf indexes without searching, so a row out of place would give a kind another's name and
// family; this stops the build instead.
static_assert(RowsInTagOrder());

struct TFamilyRow {
    const char* section;
    const char* formTypeKey;
};

// In the order of PrintFamily.
constexpr std::array<TFamilyRow, 2> kFamilies = {{
    {"Print1", "Meisai"},
    {"Print2", "Goukei"},
}};

// Seikyu has tag 3 and so row 2. The index is not checked: a number must become a kind through
// PrintKindOfTag, not by a cast.
const TKindRow& RowOf(PrintKind kind) {
    return kKinds[static_cast<std::size_t>(PrintKindTag(kind) - 1)];
}

const TFamilyRow& FamilyRowOf(PrintKind kind) {
    return kFamilies[static_cast<std::size_t>(FamilyOf(kind))];
}

template <typename Match> std::optional<PrintKind> FindKind(Match match) {
    const auto row = std::find_if(kKinds.begin(), kKinds.end(), match);
    return row == kKinds.end() ? std::nullopt : std::optional(row->kind);
}

} // namespace

// Compares with the tags in the table, so 0 or 6 is simply not found.
std::optional<PrintKind> PrintKindOfTag(int tag) {
    return FindKind([tag](const TKindRow& row) { return PrintKindTag(row.kind) == tag; });
}

int PrintKindTag(PrintKind kind) {
    return static_cast<int>(kind);
}

std::optional<PrintKind> PrintKindOfWord(std::string_view word) {
    // The string_view makes this a comparison of characters, not of pointers; it is exact, upper
    // and lower case included.
    return FindKind([word](const TKindRow& row) { return row.word == word; });
}

const char* PrintKindName(PrintKind kind) {
    return RowOf(kind).name;
}

PrintFamily FamilyOf(PrintKind kind) {
    return RowOf(kind).family;
}

std::string PrnSection(PrintKind kind) {
    return FamilyRowOf(kind).section;
}

const char* FormTypeKey(PrintKind kind) {
    return FamilyRowOf(kind).formTypeKey;
}

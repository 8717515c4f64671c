/*
 * Moves item data between the item store and a document line. ItemNamed finds the stored item a
 * line names, and WithLine overlays the line's values on an item passed by value, so the fields it
 * does not assign pass through unchanged.
 */
#include "core/usecases/ItemEntry.h"

#include "core/platform/PlainText.h"

#include <string>

namespace {

// Every item a name search may find: choosing by name looks at all of them.
constexpr std::size_t kEveryItem = 1u << 31;

std::string LineName(const TLineRec& line) {
    return std::string(TrimBlanks(line.Hinmei.str()));
}

} // namespace

std::vector<TItem> ItemChoices(IItemStore& items, std::string_view typed, std::size_t limit) {
    const std::string_view text = TrimBlanks(typed);
    if (text.empty())
        return {};
    return items.Search(text, limit);
}

void FillLine(TLineRec& line, const TItem& item) {
    line.Hinmei = item.Name;
    line.Tanka = item.Tanka;
    line.Keigen = item.Keigen;
}

std::optional<TItem> ItemNamed(IItemStore& items, const TLineRec& line) {
    const std::string name = LineName(line);
    if (name.empty())
        return std::nullopt;
    // Search also finds partial matches, so the whole trimmed name is compared here; the first
    // equal item in the store's order wins.
    for (TItem& item : items.Search(name, kEveryItem))
        if (TrimBlanks(item.Name) == name)
            return std::move(item);
    return std::nullopt;
}

TItem WithLine(TItem item, const TLineRec& line) {
    item.Name = LineName(line);
    item.Tanka = line.Tanka;
    item.Keigen = line.Keigen;
    return item;
}

// Items on the contents page: the items offered for what is typed into a 品名
// field, what choosing one fills in on its line, and a line stored as an item.
// Texts are code page 932.
#pragma once

#include "core/doc/DocRec.h"
#include "core/masters/MasterStore.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

// The most items the list under a 品名 field offers at a time.
inline constexpr std::size_t kItemChoices = 10;

// The items for the text typed, as the store finds them (code prefix, or
// reading or name containing it); none for a text of blanks only.
std::vector<TItem> ItemChoices(IItemStore& items, std::string_view typed,
                               std::size_t limit = kItemChoices);

// A chosen item on its line: its name, unit price and rate. The quantity is
// the user's and stays; the amount follows when the line is read.
void FillLine(TLineRec& line, const TItem& item);

// The stored item whose name is the line's name, blanks around either left
// out; nothing when there is none.
std::optional<TItem> ItemNamed(IItemStore& items, const TLineRec& line);

// What storing the line over `item` writes: the line's name, unit price and
// rate; its code, reading, memo and change count stay the item's.
TItem WithLine(TItem item, const TLineRec& line);

// The File menu's 得意先 and 商品: the customer or item list in its dialog,
// over the program's database.
#pragma once

#include "core/doc/DocRec.h"
#include "core/masters/MasterRec.h"

#include <optional>
#include <string>

class MasterCommandHost;

void ShowCustomers(MasterCommandHost& host);
void ShowItems(MasterCommandHost& host);

// The item list to pick an item from, its search started with `typed` (code
// page 932); nothing when the user picked none.
std::optional<TItem> PickItem(MasterCommandHost& host, const std::string& typed);
// 商品に登録: the line's name, unit price and rate stored as an item. An item
// of the same name, or of the code the user gives, is changed after asking;
// else the line is a new item of that code.
void StoreLineAsItem(MasterCommandHost& host, const TLineRec& line);

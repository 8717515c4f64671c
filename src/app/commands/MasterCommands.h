// The File menu's 得意先 and 商品: the customer or item list in its dialog,
// over the program's database; and the customer list on the address page.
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
// The customer code of the document was changed: a listed customer's
// addressee goes into the fields left empty, and, when the user agrees, over
// the text typed there. A code that is not listed, or a database that cannot
// be read, leaves the page as it is: the fill-in is an offer, not a need.
void FillAddressFromCustomer(MasterCommandHost& host);
// The customer list to choose from, its search started with the code typed;
// true when a customer was chosen, its code then in the document's header.
bool ChooseCustomer(MasterCommandHost& host);
// 得意先に登録: the addressee shown stored as a new customer, or over the
// listed one of its code when the user agrees.
void RegisterCustomer(MasterCommandHost& host);

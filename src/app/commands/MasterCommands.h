// The File menu's 得意先 and 商品: the customer or item list in its dialog,
// over the program's database.
#pragma once

class MasterCommandHost;

void ShowCustomers(MasterCommandHost& host);
void ShowItems(MasterCommandHost& host);

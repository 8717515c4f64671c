// The buyer of an e-invoice from the customer list: the record of the
// document's customer code, as the e-invoice states a party.
#pragma once

#include "core/einvoice/PintInvoice.h"
#include "core/masters/MasterStore.h"

#include <optional>

struct TDocument;

// The record of the document's customer code in `customers`; nothing for a
// document without a code or a code the list does not hold. Raises
// db::SqlError when the list cannot be read.
std::optional<TCustomer> DocumentCustomer(ICustomerStore& customers, const TDocument& doc);

// The buyer `customer` is (texts UTF-8): name, postal code, address lines and
// electronic address, the last empty unless it is of the form SCHEME:ID.
TPintParty PintBuyerOf(const TCustomer& customer);

// The buyer of `customer` where there is one: what BuildPintInvoice takes.
std::optional<TPintParty> PintBuyerOf(const std::optional<TCustomer>& customer);

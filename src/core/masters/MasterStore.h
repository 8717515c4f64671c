// Where the customer list and the item list are kept. Both modes keep them in
// the program's database; a store works on one connection.
#pragma once

#include "core/masters/MasterRec.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

enum class MasterSave {
    Saved,
    CodeTaken,        // adding: a record with that code is there
    ChangedByAnother, // changing: the record was changed since it was read
    Missing,          // changing: there is no record with that code (any more)
};

enum class MasterDelete {
    Deleted,
    Hidden, // a customer with issued documents: kept for them, no longer listed
    Missing,
};

// A list of records of one kind (TCustomer or TItem), by code. Codes and texts
// are code page 932; records are normalised and checked before they come here.
template <typename Record> class IMasterStore {
  public:
    virtual ~IMasterStore() = default;

    // The records whose code starts with `typed`, or whose reading or name
    // contains it (letters of either case), in the order of their readings
    // and codes, at most `limit` of them; every record for an empty text.
    virtual std::vector<Record> Search(std::string_view typed, std::size_t limit) = 0;
    virtual std::optional<Record> Get(std::string_view code) = 0;
    // Adds a record; `record.ChangeCount` becomes the stored one's.
    virtual MasterSave Add(Record& record) = 0;
    // Stores a record over the one of its code, when that is still as it was
    // read (`record.ChangeCount`); then the count goes on by one. To store it
    // over another's change, read the record's count again first.
    virtual MasterSave Change(Record& record) = 0;
    virtual MasterDelete Delete(std::string_view code) = 0;
    // Adds or replaces every record in one transaction: all of them or none
    // (the error passes on).
    virtual void Import(const std::vector<Record>& records) = 0;
};

using ICustomerStore = IMasterStore<TCustomer>;
using IItemStore = IMasterStore<TItem>;

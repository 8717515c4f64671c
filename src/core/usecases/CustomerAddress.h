// The customer list on the address page: a known code fills the addressee's
// fields, and the addressee shown is stored as a customer. Texts are code
// page 932, cut on a character to the widths of the address page's fields.
#pragma once

#include "core/masters/MasterStore.h"

#include <string>
#include <string_view>

struct THeadRec;

// What a customer fills on the address page, and what a customer is made of
// there: 客先ｺｰﾄﾞ, 〒, the two 宛名 lines and 氏名.
struct TAddressee {
    std::string Code;
    std::string Yubin;
    std::string Atena1;
    std::string Atena2;
    std::string Simei;

    friend bool operator==(const TAddressee&, const TAddressee&) = default;
};

TAddressee AddresseeOf(const THeadRec& head);
// Puts the addressee's fields (code included) into the document's header.
void SetAddressee(THeadRec& head, const TAddressee& addressee);

// The code a typed text names: without the blanks around it, cut on a
// character to the code field's bytes.
std::string CustomerCodeOf(std::string_view typed);

// What the customer of the code shown puts on the page. The name goes in as
// the record holds it: the honorific printed after it stays the setting's.
struct TAddressFill {
    bool Known = false;   // the code names a customer; nothing changes otherwise
    TAddressee Kept;      // the empty fields filled, text already there kept
    TAddressee Replaced;  // every field as the customer holds it
    std::string Question; // asks before replacing text there; empty when none would be
};

TAddressFill PlanAddressFill(ICustomerStore& customers, const TAddressee& shown);

// Storing the addressee shown as a customer: a new one for a code not yet
// listed, else the listed one with the addressee's fields changed (asked
// first) and everything else of it as it was.
enum class RegistrationStep {
    Refused, // `Message` says why (no code, a field too long)
    Add,
    Change, // `Message` asks whether to change the customer listed
    Same,   // the customer listed holds this addressee already
};

struct TRegistration {
    RegistrationStep Step = RegistrationStep::Refused;
    TCustomer Record; // what is stored, with the change count it was read with
    std::string Message;
};

TRegistration PlanRegistration(ICustomerStore& customers, const TAddressee& addressee);

// Stores a planned Add or Change. A customer another PC added or changed
// since the plan was read is not written over: the store's answer says so,
// and a new plan reads it again.
MasterSave StoreRegistration(ICustomerStore& customers, TRegistration& registration);

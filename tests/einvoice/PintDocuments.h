// Documents of the electronic invoice tests: each a document with its
// account worked out, the settings it is issued with and the print kind.
#pragma once

#include "core/doc/Document.h"
#include "core/einvoice/PintInvoice.h"
#include "core/masters/MasterRec.h"
#include "core/print/PrintJob.h"
#include "core/settings/OptionRec.h"

#include <ostream>
#include <string>
#include <vector>

inline constexpr char kTourokuno[] = "T7123456789012";

struct PintCase {
    std::string name;
    TDocument document;
    TOptionRec options;
    TRunOptions run;
    PrintKind prnKind = PrintKind::Seikyu;

    // The job the invoice is built from; points into this case.
    TPrintJob Job() const;
    // The buyer's address, and the seller's when it has no registration number.
    TPintAddresses Addresses() const;
};

void PrintTo(const PintCase& c, std::ostream* out);

// A parameterised test's name from a case's name: its letters and digits.
std::string TestNameOf(const std::string& name);

// A registered issuer at 10 % and 8 %, cut, and a document dated 令和8年1月20日.
PintCase BaseCase(const std::string& name, PrintKind prnKind = PrintKind::Seikyu);
// Works out the account of the case's document, as the main window does.
void Recalc(PintCase& c);

// The table the validation runs through: both rates, one rate, a discount
// on each rate, an adjustment, no registration number, a total invoice,
// tax-included prices (内税) rounded half up, the largest amounts, and more.
std::vector<PintCase> PintCases();

// The customer record of code "K042" as the customer list holds it: name,
// postal code, both address lines and an electronic address, each unlike
// the document's addressee; and the case's document of that customer.
inline constexpr char kMasterBuyerId[] = "9876543210987";
TCustomer MasterBuyer();
PintCase MasterBuyerCase();

// A document made from `seed`: 1 to 15 lines of goods, typed amounts,
// discounts and notes on either rate, an adjustment or none (put at either
// rate where a registered issuer's lines have both), each rounding,
// a detail slip or a total invoice with a carry-over, with or without a
// registration number, tax added or included (内税). The same seed makes the
// same document everywhere.
PintCase GeneratedCase(unsigned seed);

// False for a registered issuer's 内税 document with a rate whose tax, as the
// account has it, lies more than a yen's rounding away from its sales x rate:
// JP PINT cannot state it, so no invoice may be written.
bool StatableInPint(const PintCase& c);

// A 内税 document of one line of ¥109 at 10 %, cut: its tax of ¥9 is not
// ¥100 x 10 %, so it cannot go into an e-invoice.
PintCase UnstatableUchizeiCase();
// What the check says of it, in part (UTF-8): the ways out.
inline constexpr char kUchizeiWayOut[] =
    "オプションの消費税の端数を「四捨五入」にするか、この得意先には外税で請求して下さい。";

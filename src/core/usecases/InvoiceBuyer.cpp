/*
 * Looks up a document's customer by its code and turns the record into the buyer party of an
 * e-invoice, its texts changed from code page 932 to UTF-8.
 */
#include "core/usecases/InvoiceBuyer.h"

#include "core/doc/Document.h"
#include "core/platform/Cp932.h"
#include "core/platform/PlainText.h"

namespace {

std::string Text(std::string_view cp932) {
    // Blanks are trimmed while the text is still in code page 932.
    return cp932::ToUtf8(TrimBlanks(cp932));
}

} // namespace

std::optional<TCustomer> DocumentCustomer(ICustomerStore& customers, const TDocument& doc) {
    const std::string_view code = TrimBlanks(doc.Doc.Head.K_code.str());
    if (code.empty())
        return std::nullopt;
    return customers.Get(code);
}

TPintParty PintBuyerOf(const TCustomer& customer) {
    TPintParty buyer;
    buyer.Name = Text(customer.Simei);
    buyer.Street = Text(customer.Atena1);
    buyer.AdditionalStreet = Text(customer.Atena2);
    buyer.PostalZone = Text(customer.Yubin);
    // An address that does not parse leaves an empty endpoint instead of failing.
    buyer.Endpoint = ParsePintAddress(Text(customer.EAddress)).value_or(TPintAddress{});
    return buyer;
}

std::optional<TPintParty> PintBuyerOf(const std::optional<TCustomer>& customer) {
    if (!customer)
        return std::nullopt;
    return PintBuyerOf(*customer);
}

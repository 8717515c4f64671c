/*
 * Turns one invoice record into a UBL Invoice and returns it as bytes. PintXml opens the root
 * element and calls the section writers in turn; they share one UblWriter, whose stream appends to
 * the result. Apart from numbering the lines nothing is calculated: amounts, totals and taxes are
 * written as the record holds them. UBL fixes the order of elements, so the order of the calls
 * matters and a new element has to go in at its place in the schema. Each Open needs its own
 * Close.
 */
#include "ui/einvoice/PintXml.h"

#include <QString>
#include <QXmlStreamWriter>

namespace {

constexpr char kInvoiceNs[] = "urn:oasis:names:specification:ubl:schema:xsd:Invoice-2";
constexpr char kCacNs[] =
    "urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2";
constexpr char kCbcNs[] = "urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2";
// Used for both the document's currency and the currencyID of the amounts, which keeps the two in
// agreement.
constexpr char kCurrency[] = "JPY";
constexpr char kUnit[] = "H87"; // piece

// Strings of the record have to be UTF-8 already; text in code page 932 would be garbled here.
QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}

// Writes the elements of UBL's aggregate (cac) and basic (cbc) components.
class UblWriter final {
  public:
    // The stream keeps a pointer to `out`, so the array has to outlive the writer. Auto-formatting
    // puts line breaks and indentation between elements.
    explicit UblWriter(QByteArray& out) : m_xml(&out) { m_xml.setAutoFormatting(true); }

    QXmlStreamWriter& Xml() { return m_xml; }
    void Open(const char* name) { m_xml.writeStartElement(kCacNs, name); }
    // Takes no name: it ends whichever element was opened last, so a missing or extra call shifts
    // everything after it to the wrong level.
    void Close() { m_xml.writeEndElement(); }
    // The stream escapes characters such as & in the text, so callers pass it raw.
    void Text(const char* name, const QString& text) { m_xml.writeTextElement(kCbcNs, name, text); }
    void Text(const char* name, const std::string& text) { Text(name, Q(text)); }
    void Number(const char* name, std::int64_t value) { Text(name, QString::number(value)); }
    // Whole yen, written as plain digits: 1100 gives the text 1100 with currencyID JPY, without
    // decimals or separators.
    void Amount(const char* name, std::int64_t yen) {
        WithAttribute(name, "currencyID", kCurrency, yen);
    }
    void Quantity(const char* name, std::int64_t count) {
        WithAttribute(name, "unitCode", kUnit, count);
    }
    void SchemeId(const char* name, const TPintAddress& address) {
        m_xml.writeStartElement(kCbcNs, name);
        m_xml.writeAttribute("schemeID", Q(address.Scheme));
        m_xml.writeCharacters(Q(address.Id));
        m_xml.writeEndElement();
    }

  private:
    void WithAttribute(const char* name, const char* attribute, const char* value,
                       std::int64_t number) {
        // The attribute has to be written straight after the start of the element; once characters
        // are out, the start tag is closed.
        m_xml.writeStartElement(kCbcNs, name);
        m_xml.writeAttribute(attribute, value);
        m_xml.writeCharacters(QString::number(number));
        m_xml.writeEndElement();
    }

    QXmlStreamWriter m_xml;
};

void WriteTaxScheme(UblWriter& w) {
    w.Open("TaxScheme");
    w.Text("ID", QStringLiteral("VAT"));
    w.Close();
}

// A TaxCategory or ClassifiedTaxCategory: outside the tax states no rate.
void WriteTax(UblWriter& w, const char* element, const TPintTax& tax) {
    w.Open(element);
    w.Text("ID", QString::fromLatin1(CategoryCode(tax.Category)));
    // Percent belongs between ID and TaxScheme. A zero rate in another category is still written,
    // as 0.
    if (tax.Category != TPintCategory::OutOfScope)
        w.Number("Percent", tax.Percent);
    WriteTaxScheme(w);
    w.Close();
}

void WriteHead(UblWriter& w, const TPintInvoice& invoice) {
    // One flag picks both the customization and the type code below, so the two cannot disagree.
    const bool billing = invoice.Profile == TPintProfile::Billing;
    w.Text("CustomizationID",
           QString::fromLatin1(billing ? "urn:peppol:pint:billing-1@jp-1"
                                       : "urn:peppol:pint:nontaxinvoice-1@jp-1"));
    w.Text("ProfileID", QStringLiteral("urn:peppol:bis:billing"));
    w.Text("ID", invoice.Id);
    w.Text("IssueDate", invoice.IssueDate);
    w.Text("InvoiceTypeCode", QString::fromLatin1(billing ? "380" : "480"));
    // Optional texts are left out when empty, here and in WriteParty, instead of giving an empty
    // element.
    if (!invoice.Note.empty())
        w.Text("Note", invoice.Note);
    w.Text("DocumentCurrencyCode", QString::fromLatin1(kCurrency));
    w.Open("InvoicePeriod");
    w.Text("StartDate", invoice.PeriodStart);
    w.Text("EndDate", invoice.PeriodEnd);
    w.Close();
}

void WriteParty(UblWriter& w, const char* role, const TPintParty& party) {
    w.Open(role);
    w.Open("Party");
    w.SchemeId("EndpointID", party.Endpoint);
    // The same address then serves twice, as the endpoint and as the party's identification.
    if (party.IdentifiedByAddress) {
        w.Open("PartyIdentification");
        w.SchemeId("ID", party.Endpoint);
        w.Close();
    }
    w.Open("PostalAddress");
    if (!party.Street.empty())
        w.Text("StreetName", party.Street);
    if (!party.AdditionalStreet.empty())
        w.Text("AdditionalStreetName", party.AdditionalStreet);
    if (!party.PostalZone.empty())
        w.Text("PostalZone", party.PostalZone);
    // Written even when the street and postal code are empty, so PostalAddress has at least its
    // country.
    w.Open("Country");
    w.Text("IdentificationCode", QStringLiteral("JP"));
    w.Close();
    w.Close();
    // A party without a tax number gets no PartyTaxScheme at all.
    if (!party.TaxId.empty()) {
        w.Open("PartyTaxScheme");
        w.Text("CompanyID", party.TaxId);
        WriteTaxScheme(w);
        w.Close();
    }
    w.Open("PartyLegalEntity");
    w.Text("RegistrationName", party.Name);
    w.Close();
    w.Close();
    w.Close();
}

void WriteAllowanceCharge(UblWriter& w, const TPintAllowanceCharge& change) {
    w.Open("AllowanceCharge");
    // The indicator carries the direction: true adds to the invoice, false deducts. The amount is
    // written with the sign it has in the record.
    w.Text("ChargeIndicator", QString::fromLatin1(change.Charge ? "true" : "false"));
    w.Text("AllowanceChargeReason", change.Reason);
    w.Amount("Amount", change.Amount);
    WriteTax(w, "TaxCategory", change.Tax);
    w.Close();
}

void WriteTaxTotal(UblWriter& w, const TPintInvoice& invoice) {
    w.Open("TaxTotal");
    w.Amount("TaxAmount", invoice.TaxTotal);
    // The subtotals are not added up or compared with TaxTotal; the record has to arrive
    // consistent.
    for (const TPintSubtotal& subtotal : invoice.Subtotals) {
        w.Open("TaxSubtotal");
        w.Amount("TaxableAmount", subtotal.Taxable);
        w.Amount("TaxAmount", subtotal.TaxAmount);
        WriteTax(w, "TaxCategory", subtotal.Tax);
        w.Close();
    }
    w.Close();
}

void WriteMonetaryTotal(UblWriter& w, const TPintInvoice& invoice) {
    w.Open("LegalMonetaryTotal");
    // By UBL's definitions, lines of 10000 with an allowance of 500 and no charge give 9500 before
    // tax, and with 950 tax 10450 after it. Nothing here checks this.
    w.Amount("LineExtensionAmount", invoice.LineTotal);
    w.Amount("TaxExclusiveAmount", invoice.TaxExclusive);
    w.Amount("TaxInclusiveAmount", invoice.TaxInclusive);
    w.Amount("AllowanceTotalAmount", invoice.AllowanceTotal);
    w.Amount("ChargeTotalAmount", invoice.ChargeTotal);
    w.Amount("PayableAmount", invoice.Payable);
    w.Close();
}

void WriteLine(UblWriter& w, int number, const TPintLine& line) {
    w.Open("InvoiceLine");
    w.Number("ID", number);
    w.Quantity("InvoicedQuantity", line.Quantity);
    w.Amount("LineExtensionAmount", line.Amount);
    w.Open("Item");
    w.Text("Name", line.Name);
    WriteTax(w, "ClassifiedTaxCategory", line.Tax);
    w.Close();
    // The price is for BaseQuantity pieces: at 120 for 1, a quantity of 3 corresponds to a line
    // amount of 360.
    w.Open("Price");
    w.Amount("PriceAmount", line.Price);
    w.Quantity("BaseQuantity", line.BaseQuantity);
    w.Close();
    w.Close();
}

} // namespace

QByteArray PintXml(const TPintInvoice& invoice) {
    QByteArray out;
    UblWriter w(out);
    QXmlStreamWriter& xml = w.Xml();
    xml.writeStartDocument();
    // Declared before the root starts, the namespaces land on the root element, and the writer
    // uses these prefixes instead of making up its own.
    xml.writeDefaultNamespace(kInvoiceNs);
    xml.writeNamespace(kCacNs, "cac");
    xml.writeNamespace(kCbcNs, "cbc");
    xml.writeStartElement(kInvoiceNs, "Invoice");
    WriteHead(w, invoice);
    WriteParty(w, "AccountingSupplierParty", invoice.Seller);
    WriteParty(w, "AccountingCustomerParty", invoice.Buyer);
    for (const TPintAllowanceCharge& change : invoice.AllowanceCharges)
        WriteAllowanceCharge(w, change);
    WriteTaxTotal(w, invoice);
    WriteMonetaryTotal(w, invoice);
    // Raised before use, so the lines are numbered from 1 in the order of the record.
    int number = 0;
    for (const TPintLine& line : invoice.Lines)
        WriteLine(w, ++number, line);
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

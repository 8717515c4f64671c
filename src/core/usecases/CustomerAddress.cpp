/*
 * Moves a customer's address between the customer list and the address page, in both directions,
 * by planning first and leaving the decision to the caller. PlanAddressFill offers two finished
 * addressees and a question to choose between them; PlanRegistration says whether the addressee
 * would be added, changed, refused or is already there. Neither plan writes to the store:
 * StoreRegistration does that with the record the plan made. One table of fields drives both
 * plans, so they cover the same fields.
 */
#include "core/usecases/CustomerAddress.h"

#include "core/doc/DocRec.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/platform/PlainText.h"

namespace {

// A field a customer fills: its member in both records and its width.
struct TFilledField {
    std::string TAddressee::*shown;
    std::string TCustomer::*held;
    TMasterField field;
};

// The code is not in this table because it is the key of the lookup and is handled apart. The
// order here is also the order of the lines in both questions.
const TFilledField kFilledFields[] = {
    {&TAddressee::Yubin, &TCustomer::Yubin, masterfield::kYubin},
    {&TAddressee::Atena1, &TCustomer::Atena1, masterfield::kAtena1},
    {&TAddressee::Atena2, &TCustomer::Atena2, masterfield::kAtena2},
    {&TAddressee::Simei, &TCustomer::Simei, masterfield::kSimei},
};

bool IsBlank(std::string_view text) {
    return TrimBlanks(text).empty();
}

bool SameText(std::string_view a, std::string_view b) {
    return TrimBlanks(a) == TrimBlanks(b);
}

// "宛名1: before → after", for a question listing what it changes.
std::string ChangeLine(const TMasterField& field, std::string_view before, std::string_view after) {
    return Format(Sj("%s: %s → %s"),
                  {Sj(field.name), std::string(TrimBlanks(before)), std::string(after)});
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\r") + line;
    return text;
}

} // namespace

TAddressee AddresseeOf(const THeadRec& head) {
    return {head.K_code.str(), head.Yubin.str(), head.Atena1.str(), head.Atena2.str(),
            head.Simei.str()};
}

void SetAddressee(THeadRec& head, const TAddressee& addressee) {
    head.K_code = addressee.Code;
    head.Yubin = addressee.Yubin;
    head.Atena1 = addressee.Atena1;
    head.Atena2 = addressee.Atena2;
    head.Simei = addressee.Simei;
}

std::string CustomerCodeOf(std::string_view typed) {
    return cp932::Cut(TrimBlanks(typed), masterfield::kCustomerCode.bytes);
}

TAddressFill PlanAddressFill(ICustomerStore& customers, const TAddressee& shown) {
    const std::string code = CustomerCodeOf(shown.Code);
    // An empty code is not looked up; it gives the same answer as a code not in the list.
    const std::optional<TCustomer> customer = code.empty() ? std::nullopt : customers.Get(code);
    if (!customer)
        return {false, shown, shown, {}};
    TAddressFill fill{true, shown, shown, {}};
    // Both outcomes take the code as the customer record writes it, not as it was typed.
    fill.Kept.Code = fill.Replaced.Code = customer->Code;
    std::vector<std::string> changes;
    for (const TFilledField& filled : kFilledFields) {
        // Cut to the field's width before comparing, so the comparison and the question use the
        // text that would go into the field.
        const std::string held = cp932::Cut(*customer.*filled.held, filled.field.bytes);
        const std::string& there = shown.*filled.shown;
        fill.Replaced.*filled.shown = held;
        // A blank field is filled in both outcomes without a question. With 〒 blank and 宛名1 "A"
        // against a customer's "B", Kept gets the 〒 and stays at "A", Replaced gets both from the
        // customer, and the question lists only 宛名1. Texts that differ just in the blanks around
        // them are not listed.
        if (IsBlank(there))
            fill.Kept.*filled.shown = held;
        else if (!SameText(there, held))
            changes.push_back(ChangeLine(filled.field, there, held));
    }
    if (!changes.empty())
        fill.Question = Format(Sj("入力されている宛名を得意先「%s」の登録内容に置き換えますか？\r"),
                               {customer->Code}) +
                        Joined(changes) + Sj("\r(「いいえ」では空いている欄だけに入れます)");
    return fill;
}

TRegistration PlanRegistration(ICustomerStore& customers, const TAddressee& addressee) {
    TCustomer typed;
    typed.Code = addressee.Code;
    for (const TFilledField& filled : kFilledFields)
        typed.*filled.held = addressee.*filled.shown;
    // Normalised before the checks and the lookup, so the code searched for and the fields
    // compared are those that would be stored.
    typed = NormalisedCustomer(typed);
    if (const std::vector<std::string> problems = CustomerProblems(typed); !problems.empty())
        return {RegistrationStep::Refused, typed, Joined(problems)};
    const std::optional<TCustomer> listed = customers.Get(typed.Code);
    if (!listed)
        return {RegistrationStep::Add, typed, {}};
    // Starting from the listed customer keeps its change count and the fields the address page
    // does not show; only the fields of the table are written over.
    TCustomer record = *listed;
    std::vector<std::string> changes;
    for (const TFilledField& filled : kFilledFields) {
        record.*filled.held = typed.*filled.held;
        // Compared exactly here, unlike in PlanAddressFill, so a difference in blanks alone counts
        // as a change.
        if (record.*filled.held != *listed.*filled.held)
            changes.push_back(ChangeLine(filled.field, *listed.*filled.held, record.*filled.held));
    }
    if (changes.empty())
        return {RegistrationStep::Same, record,
                Format(Sj("得意先「%s」はこの宛名で登録されています。"), {record.Code})};
    return {RegistrationStep::Change, record,
            Format(Sj("得意先「%s」の登録内容を変更しますか？\r"), {record.Code}) +
                Joined(changes)};
}

// Call it for an Add or a Change only: the step is not checked, and whatever is not an Add goes to
// the store as a change.
MasterSave StoreRegistration(ICustomerStore& customers, TRegistration& registration) {
    return registration.Step == RegistrationStep::Add ? customers.Add(registration.Record)
                                                      : customers.Change(registration.Record);
}

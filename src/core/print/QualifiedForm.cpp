/*
 * Decides from a fixed table what a print carries, and from that whether it is a qualified
 * invoice, which registration number it shows and which notice goes with it. The checks go through
 * PrintedItems or TotalInvoiceFormItems, so a total invoice form outside the list yields no items,
 * no number and no notice.
 */
#include "core/print/QualifiedForm.h"

#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/print/LayoutText.h"
#include "core/settings/OptionFields.h"
#include "core/settings/OptionRec.h"

#include <array>

namespace {

// The one row of kFormItems with every item, so the notice recommends it.
constexpr int kPlainA4 = 0;

// In the order of the options page's list: plain A4, GB942, GB1147, GB1188,
// GB1189.
constexpr std::array<TFormItems, 5> kFormItems = {{
    {true, true, true},
    {false, false, false},
    {true, true, false},
    {true, true, false},
    {true, false, false},
}};

std::string FormName(int goukei) {
    return Sj(TotalInvoiceForms()[static_cast<std::size_t>(goukei)]);
}

// "税率ごとの合計・消費税額・登録番号": what the form leaves out.
std::string MissingItems(const TFormItems& items) {
    // The rate totals are named without a test because NotQualifiedNotice calls this only when
    // they are missing. GB1189, which has only the number, gives "税率ごとの合計・消費税額".
    std::string missing = Sj("税率ごとの合計");
    if (!items.Tax)
        missing += Sj("・消費税額");
    if (!items.Tourokuno)
        missing += Sj("・登録番号");
    return missing;
}

} // namespace

std::optional<TFormItems> TotalInvoiceFormItems(int goukei) {
    if (goukei < 0 || static_cast<std::size_t>(goukei) >= kFormItems.size())
        return std::nullopt;
    return kFormItems[static_cast<std::size_t>(goukei)];
}

std::optional<TFormItems> PrintedItems(PrintKind kind, const TOptionRec& options) {
    if (FamilyOf(kind) == PrintFamily::Meisai)
        return TFormItems{true, true, true};
    return TotalInvoiceFormItems(options.Goukei);
}

bool IsQualifiedInvoice(PrintKind kind, const TOptionRec& options, int companyChoice) {
    const std::optional<TFormItems> items = PrintedItems(kind, options);
    // An empty optional compares unequal to the full set, so a form outside the list fails here
    // without a separate test.
    return kind != PrintKind::Mitsumori && items == TFormItems{true, true, true} &&
           !ChosenCompany(options, companyChoice).Tourokuno.empty();
}

std::string PrintedTourokuno(PrintKind kind, const TOptionRec& options, int companyChoice) {
    const std::optional<TFormItems> items = PrintedItems(kind, options);
    if (!items || !items->Tourokuno)
        return {};
    return ChosenCompany(options, companyChoice).Tourokuno.str();
}

std::string NotQualifiedNotice(PrintKind kind, const TOptionRec& options, int companyChoice) {
    if (FamilyOf(kind) != PrintFamily::Goukei ||
        ChosenCompany(options, companyChoice).Tourokuno.empty())
        return {};
    const std::optional<TFormItems> items = TotalInvoiceFormItems(options.Goukei);
    if (!items || items->RateTotals)
        return {};
    // The index given to FormName is within the list here, since TotalInvoiceFormItems has already
    // refused other values.
    return Format(Sj("合計請求書の様式 %s は%sを印字しないため、適格請求書になりません。"
                     "適格請求書としては、様式「%s」の合計請求書を請求明細書と合わせて"
                     "お使い下さい。"),
                  {FormName(options.Goukei), MissingItems(*items), FormName(kPlainA4)});
}

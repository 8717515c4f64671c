#include "core/store/DocumentHistory.h"

#include "core/doc/Document.h"
#include "core/doc/NumText.h"
#include "core/platform/Cp932.h"
#include "core/platform/PlainText.h"
#include "core/print/IssueRecord.h"

namespace {

// What the search of the item names looks through: each named line's name.
std::string ItemNames(const TDocument& doc) {
    std::string names;
    for (const TLineRec& line : doc.Doc.Lines) {
        const std::string_view name = TrimBlanks(line.Hinmei.str());
        if (name.empty())
            continue;
        if (!names.empty())
            names += '\n';
        names += cp932::ToUtf8(std::string(name));
    }
    return names;
}

// The fields of an issued row that a saved version has too.
TIssueRow Figures(const TIssueRow& issued) {
    TIssueRow figures = issued;
    figures.IssuedAt.clear();
    figures.Kind.clear();
    figures.Form.clear();
    figures.TaxShown.clear();
    figures.Seiri.clear();
    figures.Slot.clear();
    figures.CopyFile.clear();
    return figures;
}

} // namespace

void WorkOutAccount(TDocument& doc, const TOptionRec& options) {
    const THeadRec& head = doc.Doc.Head;
    doc.TakeAccount(ComputeAccount(StripToInt(head.Zenkai.str()), StripToInt(head.Nyukin.str()),
                                   doc.Doc.Lines, TaxRuleOf(options, head), doc.Adjust,
                                   AdjustRateFor(doc, options, kFirstCompany)));
}

TDocumentVersion VersionOf(const TDocument& doc, const TOptionRec& options, std::string image,
                           DocumentId slot, const std::string& comment, std::time_t savedAt) {
    // A detail slip's figures: the headline amount, sales and adjustment.
    const TPrintJob job{&doc, &options, nullptr, PrintKind::Mitsumori};
    const TIssueRow issued = IssueRowOf(job, slot.Text(), savedAt);
    return TDocumentVersion{
        0, slot, comment, issued.IssuedAt, std::move(image), Figures(issued), ItemNames(doc)};
}

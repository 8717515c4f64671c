// One row of the log of issued documents: its fields in file order, as texts
// owned by the row to write or as views of the log as read.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// One issued document. Texts are UTF-8; amounts are plain integer texts, empty
// where the document has no such figure (a rate without lines).
template <typename Text> struct TIssueFields {
    Text IssuedAt;   // local time of issue, "2026-12-20 10:29:24"
    Text Kind;       // 見積明細書, 納品明細書, 請求明細書, 合計請求書
    Text Form;       // the form type, e.g. "HISAGO GB1147"
    Text TaxShown;   // the print dialog's choice: 税込み or 税別
    Text Seiri;      // document number
    Text DocDate;    // as printed: era, year, month, day
    Text DocDateIso; // the same day as "2026-12-20", empty for an unknown era
    Text K_code;     // customer code
    Text Atena1;     // addressee lines and name
    Text Atena2;
    Text Simei;
    Text TaxIncluded; // the amount invoiced with its tax
    Text TaxExcluded; // and without it
    Text HyojunRate;  // standard rate: percent, sales, tax
    Text HyojunUriage;
    Text HyojunSyohi;
    Text KeigenRate; // reduced rate: percent, sales, tax
    Text KeigenUriage;
    Text KeigenSyohi;
    Text Slot;     // "001".."100", empty for a document never saved
    Text CopyFile; // the kept copy (PDF or XML), relative to the Issued folder
    // Added later, at the end, so that readers by position keep working.
    Text Qualified; // "1" when the print is a qualified invoice, else "0"
    Text Company;   // the issuer's company set: "1" or "2"
    Text Tourokuno; // the issuer's registration number as printed
    // A correction or cancellation: the 記録ハッシュ of the record it
    // corrects or cancels and the reason the user gave; empty otherwise.
    Text Corrects;
    Text CorrectionReason;
    // The record's place in the chain of issued records (see IssueChain.h):
    // always the last column.
    Text RecordHash;

    friend bool operator==(const TIssueFields&, const TIssueFields&) = default;
};

// A row to write, and a row as read: views of the text of its log.
using TIssueRow = TIssueFields<std::string>;
using TIssueRowView = TIssueFields<std::string_view>;

constexpr std::size_t kIssueColumnCount = 27;

// The fields in file order.
template <typename Text>
constexpr std::array<Text TIssueFields<Text>::*, kIssueColumnCount> IssueFields() {
    using F = TIssueFields<Text>;
    return {&F::IssuedAt,     &F::Kind,
            &F::Form,         &F::TaxShown,
            &F::Seiri,        &F::DocDate,
            &F::DocDateIso,   &F::K_code,
            &F::Atena1,       &F::Atena2,
            &F::Simei,        &F::TaxIncluded,
            &F::TaxExcluded,  &F::HyojunRate,
            &F::HyojunUriage, &F::HyojunSyohi,
            &F::KeigenRate,   &F::KeigenUriage,
            &F::KeigenSyohi,  &F::Slot,
            &F::CopyFile,     &F::Qualified,
            &F::Company,      &F::Tourokuno,
            &F::Corrects,     &F::CorrectionReason,
            &F::RecordHash};
}

TIssueRowView ViewOf(const TIssueRow& row);
TIssueRow RowOf(const TIssueRowView& view);

// "税込み" and "税別", as the print dialog names them.
extern const char* const kTaxShownIncluded;
extern const char* const kTaxShownExcluded;
// The Kind of a record that cancels the one its Corrects names.
extern const char* const kKindCancellation;

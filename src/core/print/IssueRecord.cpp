/*
 * Turns a print job into the row of strings that the log of issued documents keeps. IssueRowOf
 * hands the job to WithIssuedDocument and builds the row from the job its callback receives, so
 * the figures and texts come from that one. Document and settings texts are converted from code
 * page 932 to UTF-8, while amounts come from the same helpers the layouts print with.
 */
#include "core/print/IssueRecord.h"

#include "core/doc/EraCalendar.h"
#include "core/platform/Cp932.h"
#include "core/platform/PlainText.h"
#include "core/print/LayoutText.h"
#include "core/print/PrnSetting.h"
#include "core/print/QualifiedForm.h"

#include <cstdio>

namespace {

std::string Utf8(const std::string& cp932) {
    return cp932::ToUtf8(cp932);
}

std::string Trim(const std::string& text) {
    return std::string(TrimBlanks(text));
}

// The form type as the options page names it: the dialog's description
// without its paper size.
std::string FormName(const TPrintJob& job) {
    const std::string text = Utf8(FormTypeText(job.PrnKind, *job.Options).value_or(""));
    // Without " (" the find gives npos and substr keeps the whole text; a form type without a
    // description ends up as an empty name.
    return Trim(text.substr(0, text.find(" (")));
}

std::string DocDate(const TPrintJob& job) {
    const THeadRec& head = job.Document->Doc.Head;
    const std::string yy = Trim(head.Date_yy), mm = Trim(head.Date_mm), dd = Trim(head.Date_dd);
    // Only a wholly blank date gives an empty text. With just the year 8 filled in, the row still
    // gets the era followed by "8年月日".
    if (yy.empty() && mm.empty() && dd.empty())
        return {};
    return Utf8(Trim(job.Options->Gengo)) + Utf8(yy) + "年" + Utf8(mm) + "月" + Utf8(dd) + "日";
}

void SetRate(const TRateTotal& total, std::string& rate, std::string& uriage, std::string& syohi) {
    rate = std::to_string(total.Rate);
    uriage = std::to_string(total.Uriage);
    syohi = std::to_string(total.Syohi);
}

// A document without reduced lines has the one rate of the settings and the
// account's sales and tax; one with them, each rate's own figures.
void SetRates(const TPrintJob& job, TIssueRow& row) {
    SetRate(HyojunTotal(job), row.HyojunRate, row.HyojunUriage, row.HyojunSyohi);
    // Without reduced lines the Keigen fields stay as the new row has them, instead of being
    // written as "0".
    if (job.Document->AccHasKeigen)
        SetRate(job.Document->AccKeigen, row.KeigenRate, row.KeigenUriage, row.KeigenSyohi);
}

// Whether the print is a qualified invoice, the company set printed with and
// the registration number it carries.
void SetIssuer(const TPrintJob& job, TIssueRow& row) {
    row.Qualified = IsQualifiedInvoice(job.PrnKind, *job.Options, job.CompanyChoice) ? "1" : "0";
    // The dialog's choice counts from 0 and the log from 1: choice 1 is logged as "2", any other
    // as "1", the same split ChosenCompany makes.
    row.Company = job.CompanyChoice == 1 ? "2" : "1";
    row.Tourokuno = Utf8(PrintedTourokuno(job.PrnKind, *job.Options, job.CompanyChoice));
}

TIssueRow IssuedRow(const TPrintJob& job, const std::string& slot, std::time_t issuedAt) {
    const THeadRec& head = job.Document->Doc.Head;
    TIssueRow row;
    row.IssuedAt = LocalTimeText(issuedAt);
    row.Kind = PrintKindName(job.PrnKind);
    row.Form = FormName(job);
    row.TaxShown = TaxIncluded(job) ? kTaxShownIncluded : kTaxShownExcluded;
    row.Seiri = Utf8(Trim(head.Seiri));
    row.DocDate = DocDate(job);
    // A date that yields no ISO day leaves this field empty; DocDate above still holds it as
    // entered.
    row.DocDateIso = EraDayIso(Utf8(job.Options->Gengo), Utf8(head.Date_yy), Utf8(head.Date_mm),
                               Utf8(head.Date_dd))
                         .value_or("");
    row.K_code = Utf8(Trim(head.K_code));
    row.Atena1 = Utf8(Trim(head.Atena1));
    row.Atena2 = Utf8(Trim(head.Atena2));
    row.Simei = Utf8(Trim(head.Simei));
    // Both amounts are logged whatever the tax choice was; TaxShown tells which of them the print
    // showed.
    const TInvoicedAmounts amounts = InvoicedAmounts(job);
    row.TaxIncluded = std::to_string(amounts.TaxIncluded);
    row.TaxExcluded = std::to_string(amounts.TaxExcluded);
    SetRates(job, row);
    row.Slot = slot;
    SetIssuer(job, row);
    if (job.Correction) {
        row.Corrects = job.Correction->RecordHash;
        row.CorrectionReason = job.Correction->Reason;
    }
    return row;
}

} // namespace

std::string LocalTimeText(std::time_t time) {
    std::tm local{};
    // localtime_r fills the caller's struct, so no static buffer is shared between calls.
    localtime_r(&time, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

TIssueRow IssueRowOf(const TPrintJob& job, const std::string& slot, std::time_t issuedAt) {
    return WithIssuedDocument(
        job, [&](const TPrintJob& issued) { return IssuedRow(issued, slot, issuedAt); });
}

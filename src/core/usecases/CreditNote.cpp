/*
 * Finds the document an issue record stands for and turns it into the session's new credit note.
 * FindIssuedDocument searches the versions of the record's slot first and reads the slot itself
 * only when no version agrees; both ways use Agree as the test. MakeCreditNote then takes the
 * document found and overwrites the session's document and the state kept beside it. The record
 * gives the slot, the time of issue and the figures to compare, so nothing can be looked up for a
 * record without a slot.
 */
#include "core/usecases/CreditNote.h"

#include "core/doc/EraCalendar.h"
#include "core/platform/Cp932.h"
#include "core/platform/Format.h"
#include "core/session/MainState.h"
#include "core/store/DocumentHistory.h"

#include <array>

namespace {

// The versions of a slot looked through for the one issued, newest first.
constexpr int kVersionsLooked = 50;

// The fields that tell one document from another and that neither the
// settings nor the print's choices change.
template <typename A, typename B> bool Agree(const A& record, const B& figures) {
    return record.K_code == figures.K_code && record.Atena1 == figures.Atena1 &&
           record.Simei == figures.Simei && record.DocDate == figures.DocDate &&
           record.HyojunUriage == figures.HyojunUriage &&
           record.KeigenUriage == figures.KeigenUriage;
}

// The search is limited to this slot and to saves up to the time of issue, so a document stored in
// the same slot later is not considered. The first version whose figures agree wins, even if older
// ones agree too.
std::optional<std::int64_t> IssuedVersion(const TIssueRowView& row, IDocumentHistory& history,
                                          DocumentId slot) {
    THistorySearch search;
    search.slot = slot;
    search.savedUntil = std::string(row.IssuedAt);
    for (const TDocumentVersion& version : history.Search(search, 0, kVersionsLooked))
        if (Agree(row, version.figures))
            return version.id;
    return std::nullopt;
}

bool SlotAgrees(const TIssueRowView& row, IDocumentStore& slots, DocumentId slot,
                const TOptionRec& options, TDocument& doc) {
    // Read into a local first, so that `doc` is assigned only once the figures have been found to
    // agree.
    TDocument read;
    if (slots.Load(slot, read).status != LoadStatus::Ok)
        return false;
    // The sales figures are part of the comparison, so the account is worked out under the present
    // options before the figures are taken from it.
    WorkOutAccount(read, options);
    if (!Agree(row, VersionOf(read, options, {}, slot, {}, 0).figures))
        return false;
    doc = read;
    return true;
}

std::string NotFound(const TIssueRowView& row) {
    return Sj("発行した書類の内容が見つかりません。\r保存場所の ") + std::string(row.Slot) +
           Sj(" 番にも書類の履歴にも、発行したときの内容が残っていません。"
              "新しい書類に入力して作成して下さい。");
}

std::string Digits2(int value) {
    return Format("%2d", {value});
}

// Today as the settings' era writes it; blanks for an era the calendar does
// not know or a day before it.
void SetDate(THeadRec& head, const std::string& gengo, const TNumberDay& today) {
    // The first year of an era counts as 1: with FirstYear 2019 and today in 2025, the year is
    // 2025 - 2019 + 1 = 7. Zero, negative and three-digit years blank all three fields together,
    // so a date is never half filled.
    const TEra* era = EraNamed(gengo);
    const int year = era ? today.Year - era->FirstYear + 1 : 0;
    const bool known = year >= 1 && year <= 99;
    head.Date_yy = known ? Digits2(year) : "  ";
    head.Date_mm = known ? Digits2(today.Month) : "  ";
    head.Date_dd = known ? Digits2(today.Day) : "  ";
}

} // namespace

std::string FoundWhere(const TIssueRowView& row, IssuedSource source) {
    switch (source) {
    case IssuedSource::History:
        return Sj("書類の履歴にある、発行したときの内容");
    case IssuedSource::Slot:
        return Sj("保存場所の ") + std::string(row.Slot) + Sj(" 番の内容");
    }
    return {};
}

bool IsInvoiceRecord(const TIssueRowView& row) {
    return row.Kind == "請求明細書" || row.Kind == "合計請求書";
}

TIssuedDocument FindIssuedDocument(const TIssueRowView& row, IDocumentHistory* history,
                                   IDocumentStore& slots, const TOptionRec& options,
                                   TDocument& doc) {
    const DocumentId slot = DocumentId::Parse(std::string(row.Slot));
    if (slot.IsNone())
        return {{LoadStatus::Missing, Sj("この書類は保存しないで発行されたため、内容を開けません。"
                                         "新しい書類に入力して作成して下さい。")}};
    // Once a version has been chosen, the result of its Load is returned as it is. A failed load
    // does not go on to the slot.
    if (history)
        if (const std::optional<std::int64_t> id = IssuedVersion(row, *history, slot))
            return {history->Load(*id, doc), IssuedSource::History};
    if (SlotAgrees(row, slots, slot, options, doc))
        return {{}, IssuedSource::Slot};
    return {{LoadStatus::Missing, NotFound(row)}};
}

void MakeCreditNote(TMainState& session, const TIssueRowView& row, const TDocument& issued,
                    const TNumberDay& today) {
    TDocument& doc = session.Document;
    // Only `Doc` is copied from the issued document. The members beside it, the adjustment and the
    // top line, are reset by hand below.
    doc.Doc = issued.Doc;
    THeadRec& head = doc.Doc.Head;
    head.Seiri = "";
    head.Zenkai = "0";
    head.Nyukin = "0";
    head.AdjustText = "";
    doc.Adjust = 0;
    SetDate(head, cp932::ToUtf8(session.Options.Gengo.str()), today);
    doc.TopLine = 0;
    session.CurFileNo = {};
    session.CurComment.clear();
    session.Correction.reset();
    // A record without an ISO document date falls back to the first ten characters of its issue
    // time, the day part of a time such as "2024-05-10 09:30:00".
    const std::string_view day =
        row.DocDateIso.empty() ? row.IssuedAt.substr(0, 10) : row.DocDateIso;
    session.OriginalSale = {std::string(day), {}};
}

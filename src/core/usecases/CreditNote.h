// A credit note made from an issued invoice: the document as it was issued,
// found again in the history or its slot, becomes the session's new document
// dated today, with the invoice's day as the original sale.
#pragma once

#include "core/files/IssueRow.h"
#include "core/store/DocumentStore.h"
#include "core/usecases/DocumentNumber.h"

class IDocumentHistory;
struct TMainState;
struct TOptionRec;

// True for the kinds a credit note is made from: 請求明細書 and 合計請求書.
bool IsInvoiceRecord(const TIssueRowView& row);

// Where the document of a record was found.
enum class IssuedSource { History, Slot };

struct TIssuedDocument {
    TLoadResult result; // the message (code page 932) when it was not found
    IssuedSource source = IssuedSource::History;
};

// Where the document was found, as the message after it names it (code page
// 932): "書類の履歴にある、発行したときの内容" or "保存場所の 001 番の内容".
std::string FoundWhere(const TIssueRowView& row, IssuedSource source);

// Reads into `doc` the document that `row` records. The record keeps its
// figures, not the document itself, so the document is the latest version of
// the record's slot saved at or before its issue whose customer, addressee,
// date and sales of each rate agree with the record's; without a history, or
// without such a version, the slot as it is now where it agrees. On failure
// `doc` is untouched. Raises db::SqlError where the history cannot be read.
TIssuedDocument FindIssuedDocument(const TIssueRowView& row, IDocumentHistory* history,
                                   IDocumentStore& slots, const TOptionRec& options,
                                   TDocument& doc);

// Makes `issued` (the document of `row`) the session's new document, as a
// credit note of it: no slot holds it, its number, previous invoice, payment
// and adjustment are empty, it is dated `today` in the settings' era, and the
// session's original sale is the day of the invoice. Its lines stay as
// issued, for the user to keep those returned or discounted.
void MakeCreditNote(TMainState& session, const TIssueRowView& row, const TDocument& issued,
                    const TNumberDay& today);

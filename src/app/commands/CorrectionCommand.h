// The commands of a row of 発行済み書類 over what was issued: 訂正して再発行
// (the document as issued becomes the pages' new document, a correction of
// the record), 取消 (a cancellation recorded with its reason) and 履歴 (the
// document's history, shown and printed).
#pragma once

#include "core/files/IssueRow.h"

#include <string>

class HikaeCommandHost;
class IIssueStore;
class QWidget;

namespace correctioncommand {

// Makes the document `row` records the session's correction of it, telling
// what stood in its way over `over`; on success `made` says where the
// document was found (code page 932). True when it is made.
bool Correct(HikaeCommandHost& host, IIssueStore& store, const TIssueRow& row, QWidget& over,
             std::string& made);
// Asks for a reason and, confirmed, records the cancellation of `row`. True
// when it is recorded.
bool Cancel(IIssueStore& store, const TIssueRow& row, QWidget* parent);
// Shows the history of the document of `row`.
void ShowHistory(IIssueStore& store, const TIssueRow& row, QWidget* parent);

} // namespace correctioncommand

// The File menu's commands over the running accounts: the payments received
// and the customers' balances.
#pragma once

#include <QDate>

class AccountCommandHost;
class QWidget;
struct TMainState;

// 入金の記録, its date field starting at `today`.
void ShowPayments(AccountCommandHost& host, const QDate& today = QDate::currentDate());
// 売掛金の残高, the days since each invoice counted to `today`.
void ShowBalances(AccountCommandHost& host, const QDate& today = QDate::currentDate());
// Gives the session's new document its number from the options' pattern,
// counted in the data directory's database on today's date; a database that
// cannot be opened or a counter that has outgrown its digits is told.
void ProposeNewDocumentNumber(TMainState& session, QWidget* parent,
                              const QDate& today = QDate::currentDate());
// The customer code of a new document was left: proposes its running
// account's figures. Only a book that exists is read, and one that cannot be
// is passed over in silence: a proposal is an offer, not a need.
void ProposeAccountForCustomer(AccountCommandHost& host);

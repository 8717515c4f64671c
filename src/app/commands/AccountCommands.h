// The File menu's commands over the running accounts: the payments received
// and the customers' balances.
#pragma once

#include <QDate>

#include <functional>
#include <memory>
#include <string>

class AccountCommandHost;
class QWidget;
class TAccountBook;
struct TMainState;

// Opens the running accounts of the mode; nothing when they cannot be, and
// `problem` then says why (code page 932).
using AccountsOpener = std::function<std::unique_ptr<TAccountBook>(std::string& problem)>;

// 入金の記録, its date field starting at `today`.
void ShowPayments(AccountCommandHost& host, const QDate& today = QDate::currentDate());
// 売掛金の残高, the days since each invoice counted to `today`.
void ShowBalances(AccountCommandHost& host, const QDate& today = QDate::currentDate());
// Gives the session's new document its number from the options' pattern,
// counted in the database `open` opens on today's date; a database that
// cannot be opened or a counter that has outgrown its digits is told.
void ProposeNewDocumentNumber(TMainState& session, const AccountsOpener& open, QWidget* parent,
                              const QDate& today = QDate::currentDate());
// The customer code of a new document was left: proposes its running
// account's figures. A book that cannot be read is passed over in silence:
// a proposal is an offer, not a need.
void ProposeAccountForCustomer(AccountCommandHost& host);

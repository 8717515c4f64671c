// The 台帳 menu's commands over the running accounts: the payments received
// and the customers' balances.
#pragma once

#include <QDate>

class AccountCommandHost;

// 入金の記録, its date field starting at `today`.
void ShowPayments(AccountCommandHost& host, const QDate& today = QDate::currentDate());
// 売掛金の残高, the days since each invoice counted to `today`.
void ShowBalances(AccountCommandHost& host, const QDate& today = QDate::currentDate());

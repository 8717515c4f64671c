// 電子インボイス(JP PINT) of the main window: the invoice in the window written
// as a JP PINT e-invoice through the same check and writer as kestrin --pint,
// asking for the electronic addresses no setting or customer record holds
// and for the file.
#pragma once

#include "core/print/PrintKind.h"

class IIssueStore;
class QWidget;
struct TMainState;
struct TPintParty;

// `kind` is 請求明細書 or 合計請求書, printed with the tax choice and company
// set of the dialog's last print of the family; the session's account is
// worked out already. The buyer is `listed`, as the customer list has the
// document's customer, where there is one; its electronic address is asked
// when the list gives none. What the check finds is shown and nothing is
// written; a file written is kept in `issues` as a print's copy is.
void WritePintFromWindow(const TMainState& state, PrintKind kind, const TPintParty* listed,
                         IIssueStore& issues, QWidget* parent);

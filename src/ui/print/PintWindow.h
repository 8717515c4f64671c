// 電子インボイス(JP PINT) of the main window: the invoice in the window written
// as a JP PINT e-invoice through the same check and writer as kestrin --pint,
// asking for the electronic addresses no setting holds and for the file.
#pragma once

#include "core/print/PrintKind.h"

class QWidget;
struct TMainState;

// `kind` is 請求明細書 or 合計請求書, printed with the tax choice and company
// set of the dialog's last print of the family; the session's account is
// worked out already. What the check finds is shown and nothing is written.
void WritePintFromWindow(const TMainState& state, PrintKind kind, QWidget* parent);

// The print commands of the main window: commit everything typed, then the
// print dialog for the kind in the menu item's Tag.
#include "app/Main.h"

#include "ui/doc/AddressPage.h"
#include "ui/doc/ContentsPage.h"
#include "ui/print/Inji.h"
#include "ui/settings/OptionsPage.h"

#include <QAction>

void TfmMain::PrintProcClick(QAction* sender) {
    Options()->O_syohiExit();
    // A registration number typed just before is checked as on leaving it;
    // one the user is to mend prints nothing yet.
    if (!Options()->O_tourokunoExit())
        return;
    Address()->ReadHeader();
    Contents()->ReadLines();
    Options()->StoreOptionPage();
    // A tax rate typed on the options page is in force only now: the account
    // is worked out again, so the slip prints the tax of the rate it shows.
    Contents()->Recalc();
    State().PrnKind = sender->data().toInt();
    TfmInji dialog(State(), this);
    PlaceOver(&dialog);
    dialog.exec();
}

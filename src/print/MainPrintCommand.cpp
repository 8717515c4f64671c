// The print commands of the main window: commit everything typed, then the
// print dialog for the kind in the menu item's Tag.
#include "app/Main.h"

#include "doc/AddressPage.h"
#include "doc/ContentsPage.h"
#include "print/Inji.h"
#include "settings/OptionsPage.h"

#include <QAction>

void TfmMain::PrintProcClick(QAction* sender) {
    Options()->O_syohiExit();
    Address()->ReadHeader();
    Contents()->ReadLines();
    Options()->StoreOptionPage();
    State().PrnKind = sender->data().toInt();
    TfmInji dialog(State(), this);
    PlaceOver(&dialog);
    dialog.exec();
}

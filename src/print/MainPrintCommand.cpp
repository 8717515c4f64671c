// The print commands of the main window: commit everything typed, then the
// print dialog for the kind in the menu item's Tag.
#include "app/Main.h"

#include "doc/AddressPage.h"
#include "doc/ContentsPage.h"
#include "print/Inji.h"
#include "settings/OptionsPage.h"

#include <QAction>

void TfmMain::PrintProcClick(QAction* sender) {
    m_options->O_syohiExit();
    m_address->ReadHeader();
    m_contents->ReadLines();
    m_options->StoreOptionPage();
    m_state.PrnKind = sender->data().toInt();
    TfmInji dialog(m_state, this);
    PlaceOver(&dialog);
    dialog.exec();
}

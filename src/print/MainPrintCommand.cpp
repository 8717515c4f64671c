// Placeholder until the print command lands.
#include "app/Main.h"

void TfmMain::PrintProcClick(QAction*) {}

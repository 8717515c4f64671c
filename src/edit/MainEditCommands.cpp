// Placeholder until the line editing commands land.
#include "app/Main.h"

void TfmMain::EditCopyClick(QAction*) {}
void TfmMain::EditReduceClick(QAction*) {}

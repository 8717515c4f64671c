// Prints where the help pages are for a program file at this probe's place:
// copied beside an installed program, it answers what that program finds.
#include "ui/platform/HelpWindow.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::puts(HelpDirectory().toLocal8Bit().constData());
    return 0;
}

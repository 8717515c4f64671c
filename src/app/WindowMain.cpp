// The window of the program, in the module the program loads to open it.
#include "app/Startup.h"
#include "ui/platform/KestrinApp.h"
#include "ui/print/PdfCommand.h"

#include <iostream>

namespace {

constexpr int kBadArguments = 2;

} // namespace

extern "C" __attribute__((visibility("default"))) int KestrinWindowMain(int argc, char** argv) {
    KestrinApp app(argc, argv);
    // Qt has taken its own options (-platform, -style, -session ...); the
    // window takes no others.
    if (const QStringList rest = QCoreApplication::arguments().mid(1); !rest.isEmpty()) {
        std::cerr << "kestrin: 使えない引数です: " << rest.front().toStdString() << "\n\n"
                  << pdfcommand::Usage();
        return kBadArguments;
    }
    return RunKestrin();
}

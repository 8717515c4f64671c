// Kestrin: estimates, delivery slips and invoices for a small business.
#include "app/Startup.h"
#include "platform/widgets/KestrinApp.h"
#include "print/PdfCommand.h"

#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>

namespace {

constexpr int kBadArguments = 2;

bool HasArgument(int argc, char** argv, std::string_view argument) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] == argument)
            return true;
    return false;
}

// The command needs no display: unless a platform is chosen, it draws
// offscreen, with or without a desktop session.
int RunPdfCommand(int argc, char** argv) {
    if (const char* platform = std::getenv("QT_QPA_PLATFORM"); !platform || !*platform)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const QGuiApplication app(argc, argv);
    UseDesktopDocumentsFolder();
    // Qt's own options are gone from the list by now.
    return pdfcommand::Run(QGuiApplication::arguments().mid(1), std::cerr);
}

} // namespace

int main(int argc, char** argv)
{
    if (HasArgument(argc, argv, "--help")) {
        std::fputs(pdfcommand::Usage().c_str(), stdout);
        return 0;
    }
    if (HasArgument(argc, argv, "--version")) {
        std::fputs("kestrin " KESTRIN_VERSION "\n", stdout);
        return 0;
    }
    if (HasArgument(argc, argv, "--pdf"))
        return RunPdfCommand(argc, argv);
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

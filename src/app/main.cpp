// Kestrin: estimates, delivery slips and invoices for a small business.
//
// The window is a module loaded only to open it, so that `kestrin --pdf`
// starts with Qt's GUI library alone: no widgets, no print system (Qt's
// printing, libcups and what libcups brings with it).
#include "ui/masters/MasterCommand.h"
#include "ui/platform/DocumentsFolder.h"
#include "ui/print/ArchiveCommands.h"
#include "ui/print/DatabaseCommands.h"
#include "ui/print/PdfCommand.h"
#include "ui/print/PintCommand.h"

#include <QGuiApplication>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

namespace {

bool HasArgument(int argc, char** argv, std::string_view argument) {
    for (int i = 1; i < argc; ++i)
        if (argv[i] == argument)
            return true;
    return false;
}

bool HasMasterOption(int argc, char** argv) {
    for (int i = 1; i < argc; ++i)
        if (mastercommand::IsMasterOption(QString::fromLocal8Bit(argv[i])))
            return true;
    return false;
}

using Command = int (*)(const QStringList&, std::ostream&);

// The commands need no display: unless a platform is chosen, they run
// offscreen, with or without a desktop session.
int RunCommand(int argc, char** argv, Command command) {
    if (const char* platform = std::getenv("QT_QPA_PLATFORM"); !platform || !*platform)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const QGuiApplication app(argc, argv);
    UseDesktopDocumentsFolder();
    // Qt's own options are gone from the list by now.
    return command(QGuiApplication::arguments().mid(1), std::cerr);
}

// The window module: in the library folder of an installed program, beside
// the program in the build tree.
std::filesystem::path WindowModule() {
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path();
    const std::filesystem::path installed = folder / KESTRIN_WINDOW_MODULE;
    return std::filesystem::exists(installed) ? installed : folder / "kestrin-window.so";
}

int RunWindow(int argc, char** argv) {
    const std::filesystem::path module = WindowModule();
    void* window = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Main = int (*)(int, char**);
    const auto run = window ? reinterpret_cast<Main>(dlsym(window, "KestrinWindowMain")) : nullptr;
    if (!run) {
        const char* why = dlerror();
        std::cerr << "kestrin: ウィンドウの部品を読み込めません: " << (why ? why : "") << '\n';
        return EXIT_FAILURE;
    }
    return run(argc, argv);
}

} // namespace

int main(int argc, char** argv) {
    if (HasArgument(argc, argv, "--help")) {
        std::fputs(pdfcommand::Usage().c_str(), stdout);
        return 0;
    }
    if (HasArgument(argc, argv, "--version")) {
        std::fputs("kestrin " KESTRIN_VERSION "\n", stdout);
        return 0;
    }
    if (HasArgument(argc, argv, "--pdf"))
        return RunCommand(argc, argv, pdfcommand::Run);
    if (HasArgument(argc, argv, "--pint"))
        return RunCommand(argc, argv, pintcommand::Run);
    for (int i = 1; i < argc; ++i)
        if (databasecommands::IsCommand(argv[i]))
            return RunCommand(argc, argv, databasecommands::Run);
    for (int i = 1; i < argc; ++i)
        if (archivecommands::IsCommand(argv[i]))
            return RunCommand(argc, argv, archivecommands::Run);
    if (HasMasterOption(argc, argv))
        return RunCommand(argc, argv, mastercommand::Run);
    return RunWindow(argc, argv);
}

#include "app/Startup.h"

#include "app/Main.h"
#include "platform/Cp932.h"
#include "platform/IniFile.h"
#include "platform/InstanceLock.h"
#include "platform/widgets/MessageBox.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

int RunKestrin()
{
    QApplication::setApplicationName(QStringLiteral("Norda"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kestrin.png")));
    QTranslator qtTranslation;
    if (qtTranslation.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"),
                           QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslation);

    // Only a lock held by another process means a running copy; a lock file
    // that cannot be made in the runtime folder goes beside the settings file,
    // and one that cannot be made at all does not keep the program from starting.
    const std::string settings = SettingsFilePath();
    const TInstanceLock running("Norda", settings.substr(0, settings.rfind('/')));
    if (!running.Acquired() && running.Error() == 0) {
        ShowMessage(Sj("このプログラムは二重起動できません。"), MsgIcon::None, MsgButtons::OK);
        return 0;
    }

    TfmMain main;
    main.show();
    const int exitCode = QApplication::exec();
    QApplication::removeTranslator(&qtTranslation);
    return exitCode;
}

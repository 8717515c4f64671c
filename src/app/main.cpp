// Kestrin: estimates, delivery slips and invoices for a small business.
#include "app/Main.h"
#include "platform/Cp932.h"
#include "platform/InstanceLock.h"
#include "platform/widgets/KestrinApp.h"
#include "platform/widgets/MessageBox.h"

#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv)
{
    KestrinApp app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Norda"));
    QTranslator qtTranslation;
    if (qtTranslation.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"),
                           QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslation);

    const TInstanceLock running("Norda");
    if (!running.Acquired()) {
        ShowMessage(Sj("このプログラムは二重起動できません。"), MsgIcon::None, MsgButtons::OK);
        return 0;
    }

    TfmMain main;
    main.show();
    return app.exec();
}

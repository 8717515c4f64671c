#include "app/Startup.h"

#include "app/EndSignals.h"
#include "app/Main.h"
#include "app/ProgramIcon.h"
#include "core/platform/Cp932.h"
#include "core/platform/IniFile.h"
#include "core/platform/InstanceLock.h"
#include "ui/platform/MessageBox.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLibraryInfo>
#include <QSessionManager>
#include <QTimer>
#include <QTranslator>

namespace {

// Handing the program's icon to the window system takes a while, so it is
// done once the main window has painted itself for the first time: the window
// shows sooner, and the icon follows at once.
class IconAfterFirstPaint final : public QObject {
  public:
    explicit IconAfterFirstPaint(QWidget* window) : QObject(window) {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                QApplication::setWindowIcon(ProgramIcon());
                deleteLater();
            });
        }
        return QObject::eventFilter(watched, event);
    }
};

// The session manager's save request, where the session has one: the usual
// change question when the user may be asked, else the recovery file.
void KeepWorkAtSessionEnd(TfmMain& main) {
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &main,
                     [&main](QSessionManager& manager) {
                         if (!main.CommitSessionData(manager.allowsInteraction()))
                             manager.cancel();
                         manager.release();
                     });
}

} // namespace

int RunKestrin() {
    QApplication::setApplicationName(QStringLiteral("Norda"));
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
    new IconAfterFirstPaint(&main);
    KeepWorkAtSessionEnd(main);
    // Ended by a signal, the program keeps the typed work and exits with the
    // status a shell gives a program the signal ended.
    const EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::Received, &main, [&main](int signalNumber) {
        main.KeepUnsavedWorkAtEnd();
        QApplication::exit(128 + signalNumber);
    });
    main.show();
    const int exitCode = QApplication::exec();
    QApplication::removeTranslator(&qtTranslation);
    return exitCode;
}

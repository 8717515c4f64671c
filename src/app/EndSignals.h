// SIGTERM and SIGHUP through the event loop: the session manager's logout,
// `systemctl poweroff` and a closed terminal end the program only once it has
// kept what the user typed. The handler only writes the signal number into a
// pipe; the loop reads it and reports it.
#pragma once

#include <QObject>

class QSocketNotifier;

class EndSignals final : public QObject {
    Q_OBJECT

  public:
    // Catches the signals for the lifetime of the object (one at a time);
    // without a pipe they keep their default action, which ends the program.
    explicit EndSignals(QObject* parent = nullptr);
    ~EndSignals() override;

  signals:
    void Received(int signalNumber);

  private:
    void ReadPipe();

    QSocketNotifier* m_notifier = nullptr;
};

#pragma once

// The signals with which the system or the operator asks the program to end (SIGTERM from a
// kill or a logout, SIGINT from Ctrl+C in a terminal, SIGHUP from a closed terminal) arrive as
// a Qt signal on the user-interface thread. The handler itself only writes the signal's number
// into a pipe that a socket notifier reads.

#include <QObject>

class QSocketNotifier;

class SignalWatcher : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; one watcher at a time.
    explicit SignalWatcher(QObject* parent = nullptr);
    // Gives the signals back their default actions.
    ~SignalWatcher() override;

    // Puts the handlers back in front of any that a library installed since (the database
    // engine installs its own when it first attaches).
    static void reinstall();

signals:
    void received(int signal);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};

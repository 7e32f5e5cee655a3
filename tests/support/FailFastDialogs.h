#pragma once

// What a test run does with a box nobody scripted: the test fails at once and the box is
// answered as harmlessly as possible, instead of a real box waiting for a click until the
// time-out.
//
// FailFastDialogs is the Dialogs every test program with windows starts with; a test that
// expects boxes installs a ScriptedDialogs over it for its own lifetime. ModalWatchdog catches
// what bypasses Dialogs: a message, file or input box of Qt's own run with exec() is closed
// within a second, any other modal window left running for about a second likewise; windows
// that ScriptedDialogs is showing are left alone.

#include "platform/Dialogs.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class FailFastDialogs : public Dialogs {
public:
    MessageButton message(const MessageRequest& request) override;
    int runModal(QDialog* window) override;
    QString openFile(const FileRequest& request) override;
    QString saveFile(const FileRequest& request) override;
};

class ModalWatchdog : public QObject {
public:
    explicit ModalWatchdog(QObject* parent = nullptr);

private:
    void check();

    QTimer m_timer;
    QPointer<QWidget> m_seen;
    int m_ticks = 0;
};

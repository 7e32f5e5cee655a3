#pragma once

// The Dialogs of tests: every request is answered from a script of answers queued beforehand
// and recorded for the test to inspect. Requests without a scripted answer are answered as
// harmlessly as possible (a message by its first button, a modal window by Rejected, a file
// dialog by cancelling) and recorded all the same.

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>

class ScriptedDialogs : public Dialogs {
public:
    // Works in the shown window (types, clicks, inspects) and returns the window's result;
    // `return window->result();` passes on what the window's own buttons decided.
    using ModalScript = std::function<int(QDialog* window)>;

    struct Message {
        MessageRequest request;
        MessageButton answer = MessageButton::Ok;
        bool scripted = false;
    };

    struct Modal {
        QString windowName; // object name of the window
        int result = 0;
        bool scripted = false;
    };

    struct File {
        FileRequest request;
        bool save = false;
        QString answer;
        bool scripted = false;
    };

    ScriptedDialogs() = default;
    // Installs itself as dialogs() for its lifetime, restoring the previous one afterwards.
    explicit ScriptedDialogs(bool install);
    ~ScriptedDialogs() override;

    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    void answerMessage(MessageButton button);
    void answerModal(ModalScript script);
    void answerFile(const QString& fileName); // empty: the dialog is cancelled

    MessageButton message(const MessageRequest& request) override;
    int runModal(QDialog* window) override;
    QString openFile(const FileRequest& request) override;
    QString saveFile(const FileRequest& request) override;

    const QList<Message>& messages() const { return m_messages; }
    const QList<Modal>& modals() const { return m_modals; }
    const QList<File>& files() const { return m_files; }

    QStringList messageTexts() const;
    // Whether window is being shown to a script right now (a test run's watchdog for boxes
    // nobody scripted leaves it alone).
    static bool isShowing(const QWidget* window);
    // Scripted answers not yet used, of every kind.
    qsizetype pendingAnswers() const;
    void clear();

private:
    QString askFile(const FileRequest& request, bool save);

    QQueue<MessageButton> m_messageAnswers;
    QQueue<ModalScript> m_modalScripts;
    QQueue<QString> m_fileAnswers;
    QList<Message> m_messages;
    QList<Modal> m_modals;
    QList<File> m_files;
    bool m_installed = false;
    Dialogs* m_previous = nullptr;
};

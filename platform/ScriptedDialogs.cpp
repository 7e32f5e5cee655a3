/*
 * Answers each Dialogs request from queues the test fills beforehand, first in first out for each
 * kind. Every request is appended to a record list whether or not a scripted answer existed for
 * it. A modal script works in the real window, which is shown and marked with a property so that
 * isShowing recognises it until the window is hidden again.
 */
#include "platform/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDialog>

namespace {

const char* const ShowingProperty = "scriptedDialogsShowing";

} // namespace

// Remembers whatever dialogs() returned at construction, which may be its default RealDialogs, and
// the destructor restores it, so installs nest when they are destroyed in reverse order.
ScriptedDialogs::ScriptedDialogs(bool install) : m_installed(install) {
    if (m_installed) {
        m_previous = &dialogs();
        setDialogs(this);
    }
}

ScriptedDialogs::~ScriptedDialogs() {
    if (m_installed) setDialogs(m_previous);
}

void ScriptedDialogs::answerMessage(MessageButton button) {
    m_messageAnswers.enqueue(button);
}

void ScriptedDialogs::answerModal(ModalScript script) {
    m_modalScripts.enqueue(std::move(script));
}

void ScriptedDialogs::answerFile(const QString& fileName) {
    m_fileAnswers.enqueue(fileName);
}

MessageButton ScriptedDialogs::message(const MessageRequest& request) {
    Message record;
    record.request = request;
    if (!m_messageAnswers.isEmpty()) {
        record.answer = m_messageAnswers.dequeue();
        record.scripted = true;
    } else {
        // Without a scripted answer the first button answers, and an empty button list answers Ok.
        record.answer = request.buttons.isEmpty() ? MessageButton::Ok : request.buttons.first();
    }
    m_messages << record;
    return record.answer;
}

int ScriptedDialogs::runModal(QDialog* window) {
    Modal record;
    record.windowName = window->objectName();
    if (!m_modalScripts.isEmpty()) {
        const ModalScript script = m_modalScripts.dequeue();
        record.scripted = true;
        // Starting the result at 0, which is QDialog::Rejected, keeps a script that returns
        // window->result() from seeing a value left over from an earlier run.
        window->setResult(0);
        window->setProperty(ShowingProperty, true);
        window->show();
        // Processing events lets the window appear and lay itself out before the script works in
        // it.
        QCoreApplication::processEvents();
        // The window is hidden again however the script ends.
        struct Hide {
            QDialog* window;
            ~Hide() {
                window->hide();
                window->setProperty(ShowingProperty, false);
            }
        } hide{window};
        // If the script throws, Hide still hides and unmarks the window, and no record is
        // appended.
        record.result = script(window);
    } else {
        // A window with no script is never shown.
        record.result = QDialog::Rejected;
    }
    m_modals << record;
    return record.result;
}

QString ScriptedDialogs::openFile(const FileRequest& request) {
    return askFile(request, false);
}

QString ScriptedDialogs::saveFile(const FileRequest& request) {
    return askFile(request, true);
}

QString ScriptedDialogs::askFile(const FileRequest& request, bool save) {
    File record;
    record.request = request;
    record.save = save;
    // Without a scripted answer the answer stays empty, which callers read as a cancelled dialog.
    if (!m_fileAnswers.isEmpty()) {
        record.answer = m_fileAnswers.dequeue();
        record.scripted = true;
    }
    m_files << record;
    return record.answer;
}

bool ScriptedDialogs::isShowing(const QWidget* window) {
    return window && window->property(ShowingProperty).toBool();
}

QStringList ScriptedDialogs::messageTexts() const {
    QStringList texts;
    for (const Message& message : m_messages)
        texts << message.request.text;
    return texts;
}

qsizetype ScriptedDialogs::pendingAnswers() const {
    return m_messageAnswers.size() + m_modalScripts.size() + m_fileAnswers.size();
}

void ScriptedDialogs::clear() {
    m_messageAnswers.clear();
    m_modalScripts.clear();
    m_fileAnswers.clear();
    m_messages.clear();
    m_modals.clear();
    m_files.clear();
}

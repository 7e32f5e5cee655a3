#include "app/ProgramEnd.h"

#include "app/TFMain.h"
#include "data/TFData.h"
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QThread>
#include <QTimer>

namespace {

// How long the end waits for open windows and the commands that opened them to unwind before it
// ends the event loops all the same.
constexpr int RetryMs = 20;
constexpr int MaxAttempts = 150;

} // namespace

ProgramEnd::ProgramEnd(QObject* parent) : QObject(parent) {}

void ProgramEnd::setProgram(TFMain* main, TFData* data) {
    m_main = main;
    m_data = data;
}

void ProgramEnd::request() {
    if (m_requested) return;
    m_requested = true;
    setProgramEnding(true);
    if (m_main)
        QTimer::singleShot(0, this, &ProgramEnd::finish);
    else
        leaveOpenWindows(); // a prompt of the start-up
}

// Closes the innermost menu or modal window; true when one was open.
bool ProgramEnd::leaveOpenWindows() {
    if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
        return true;
    }
    if (QWidget* modal = QApplication::activeModalWidget()) {
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->done(QDialog::Rejected);
        else
            modal->close();
        return true;
    }
    return false;
}

void ProgramEnd::finish() {
    // A window left returns to the command that opened it, which finishes in its own event loop.
    const bool unwinding = leaveOpenWindows() || QThread::currentThread()->loopLevel() > 1;
    if (unwinding && ++m_attempts < MaxAttempts) {
        QTimer::singleShot(RetryMs, this, &ProgramEnd::finish);
        return;
    }
    if (m_data) {
        const QList<Dataset*> tables = m_data->datasetsInOpenOrder();
        for (auto it = tables.rbegin(); it != tables.rend(); ++it) {
            try {
                if ((*it)->isEditing()) (*it)->cancel();
            } catch (const std::exception&) {
                // Ending goes on: what was posted is committed, and this edit is lost either way.
            }
        }
    }
    if (m_main) m_main->closeWithoutQuestion();
    QCoreApplication::exit(0);
}

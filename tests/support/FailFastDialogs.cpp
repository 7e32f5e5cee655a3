/*
 * Fails the running test whenever a dialog appears that no test scripted, then answers it so the
 * code under test can go on. FailFastDialogs handles the boxes asked for through Dialogs: it
 * reports each one with ADD_FAILURE and returns a cancel-like answer. ModalWatchdog polls every
 * 250 ms for a modal widget shown outside Dialogs, counting consecutive ticks on the same widget.
 * Qt's standard boxes are reported and closed on the first tick they are seen. Other modal windows
 * are reported and closed on the fourth tick, about a second.
 */
#include "tests/support/FailFastDialogs.h"

#include "platform/ScriptedDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QInputDialog>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

constexpr int TickMs = 250;
// Ticks a window of the program's own may stay modal in a running event loop.
constexpr int ModalTicks = 4;

std::string text(const QString& s) {
    return s.toStdString();
}

bool isQtBox(QWidget* w) {
    return qobject_cast<QMessageBox*>(w) || qobject_cast<QFileDialog*>(w) ||
           qobject_cast<QInputDialog*>(w) || qobject_cast<QColorDialog*>(w) ||
           qobject_cast<QFontDialog*>(w);
}

} // namespace

MessageButton FailFastDialogs::message(const MessageRequest& request) {
    ADD_FAILURE() << "a message box nobody scripted: \"" << text(request.caption) << "\" \""
                  << text(request.text) << '"';
    // Answers as Escape would: a box offering Ok and Cancel with Cancel as its escape button gets
    // Cancel. If the escape button is not among the buttons, the answer is Closed.
    return request.buttons.contains(request.escapeButton) ? request.escapeButton
                                                          : MessageButton::Closed;
}

int FailFastDialogs::runModal(QDialog* window) {
    ADD_FAILURE() << "a modal window nobody scripted: " << text(window->objectName()) << " \""
                  << text(window->windowTitle()) << '"';
    // Returns Rejected without showing the window, the same result as the operator dismissing it.
    return QDialog::Rejected;
}

QString FailFastDialogs::openFile(const FileRequest& request) {
    ADD_FAILURE() << "a file dialog nobody scripted: \"" << text(request.caption) << '"';
    // An empty path is the answer a cancelled file dialog gives.
    return {};
}

QString FailFastDialogs::saveFile(const FileRequest& request) {
    ADD_FAILURE() << "a file dialog nobody scripted: \"" << text(request.caption) << '"';
    return {};
}

ModalWatchdog::ModalWatchdog(QObject* parent) : QObject(parent) {
    connect(&m_timer, &QTimer::timeout, this, [this] { check(); });
    m_timer.start(TickMs);
}

void ModalWatchdog::check() {
    QWidget* w = QApplication::activeModalWidget();
    // With no modal widget, or one that ScriptedDialogs is showing, the count is reset so that
    // timing starts afresh.
    if (!w || ScriptedDialogs::isShowing(w)) {
        m_seen = nullptr;
        m_ticks = 0;
        return;
    }
    // The same widget on four ticks in a row gives counts 1, 2, 3, 4, and on 4 it is reported. A
    // different widget starts again at 1.
    m_ticks = w == m_seen ? m_ticks + 1 : 1;
    m_seen = w;
    if (!isQtBox(w) && m_ticks < ModalTicks) return;

    QString shown = w->windowTitle();
    // For a message box the report also carries its text after the title.
    if (auto* box = qobject_cast<QMessageBox*>(w)) shown += QStringLiteral("\" \"") + box->text();
    ADD_FAILURE() << "a modal window nobody scripted, run outside Dialogs: "
                  << w->metaObject()->className() << ' ' << text(w->objectName()) << " \""
                  << text(shown) << '"';
    // The counters are reset before closing, so the next modal window is timed from scratch.
    m_seen = nullptr;
    m_ticks = 0;
    // reject() ends a running exec() with Rejected. A modal widget that is not a QDialog is simply
    // closed.
    if (auto* dialog = qobject_cast<QDialog*>(w))
        dialog->reject();
    else
        w->close();
}

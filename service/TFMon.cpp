/*
 * Runs a modeless, always-on-top window that lists the connection's trace events. Showing the
 * window installs a trace sink on TFData's Conn1 that appends each event's text to the read-only
 * memo. Hiding or destroying the window removes that sink. A double-click in the memo clears it.
 */
#include "service/TFMon.h"

#include "data/TFData.h"
#include "service/CodeMemo.h"

#include <QEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

TFMon::TFMon(TFData* data, QWidget* parent) : QDialog(parent), m_data(data) {
    setObjectName("FMon");
    setWindowTitle("Монитор");
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setModal(false);
    resize(640, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Memo1 = makeCodeMemo(this, "Memo1", "Монитор");
    Memo1->setReadOnly(true);
    // A plain text edit receives its mouse events on the viewport, so the filter has to sit there.
    Memo1->viewport()->installEventFilter(this);
    layout->addWidget(Memo1);
}

TFMon::~TFMon() {
    setTracing(false);
}

void TFMon::Mon1SQL(const QString& text) {
    Memo1->appendPlainText(text);
}

void TFMon::Memo1DblClick() {
    Memo1->clear();
}

void TFMon::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    setTracing(true);
}

void TFMon::hideEvent(QHideEvent* event) {
    setTracing(false);
    QDialog::hideEvent(event);
}

bool TFMon::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Memo1->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        Memo1DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFMon::setTracing(bool on) {
    // The m_tracing check keeps repeated show and hide events from reinstalling the sink. With no
    // TFData nothing happens and m_tracing stays false.
    if (!m_data || on == m_tracing) return;
    m_tracing = on;
    if (on)
        m_data->Conn1.setTraceSink(
            [this](const fb::TraceEvent& event) { Mon1SQL(event.toText()); });
    else
        m_data->Conn1.setTraceSink(nullptr);
}

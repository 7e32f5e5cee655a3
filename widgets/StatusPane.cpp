/*
 * Shows labelled, sunken panes for a status bar, and a clock pane that shows the date and weekday.
 * The clock checks the time each second and changes its text only when the text differs.
 */
#include "widgets/StatusPane.h"

#include <QDateTime>
#include <QLocale>

StatusPane::StatusPane(const QString& name, int width, const QString& hint, QWidget* parent) : QLabel(parent) {
    setObjectName(name);
    setToolTip(hint);
    // The accessible name is the hint's first line; a hint with no line break is used whole.
    setAccessibleName(hint.section('\n', 0, 0));
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setContentsMargins(2, 0, 2, 0);
    // A width of zero or less leaves the pane free to grow, down to 40 pixels.
    if (width > 0) setFixedWidth(width);
    else setMinimumWidth(40);
}

ClockPane::ClockPane(const QString& name, int width, const QString& hint, QWidget* parent)
    : StatusPane(name, width, hint, parent) {
    setAlignment(Qt::AlignCenter);
    // Filled once before the timer starts, so the date shows at once rather than a second later.
    tick();
    connect(&m_timer, &QTimer::timeout, this, &ClockPane::tick);
    m_timer.start(1000);
}

QString ClockPane::textFor(const QDateTime& moment) {
    // The weekday is named by the Russian locale whatever the system locale is; it is built once
    // and then reused.
    static const QLocale russian(QLocale::Russian, QLocale::Russia);
    return moment.date().toString("dd.MM.yyyy") + "  " + russian.dayName(moment.date().dayOfWeek(), QLocale::LongFormat);
}

void ClockPane::tick() {
    const QString text = textFor(QDateTime::currentDateTime());
    if (text != this->text()) setText(text);
}

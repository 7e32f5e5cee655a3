/*
 * Sets up the date drop-down's calendar with Monday-first weeks and grid lines, adds a today
 * button to the widget's own layout, and makes that button select today and emit clicked exactly
 * as a date click would.
 */
#include "widgets/DropDownCalendar.h"

#include <QLayout>
#include <QToolButton>

DropDownCalendar::DropDownCalendar(QWidget* parent) : QCalendarWidget(parent) {
    setObjectName("Calendar");
    setFirstDayOfWeek(Qt::Monday);
    setGridVisible(true);
    m_today = new QToolButton(this);
    m_today->setObjectName("TodayButton");
    m_today->setText("Сегодня");
    m_today->setAccessibleName("Сегодня");
    layout()->addWidget(m_today);
    connect(m_today, &QToolButton::clicked, this, &DropDownCalendar::chooseToday);
}

void DropDownCalendar::chooseToday() {
    const QDate today = QDate::currentDate();
    setSelectedDate(today);
    emit clicked(today);
}

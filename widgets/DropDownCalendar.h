#pragma once

// The month calendar of every date drop-down: weeks start on Monday, and a "Сегодня" button
// below the month chooses today's date as if the operator had clicked it.

#include <QCalendarWidget>

class QToolButton;

class DropDownCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit DropDownCalendar(QWidget* parent = nullptr);

    QToolButton* todayButton() const { return m_today; }
    // Chooses today: selects it and sends clicked(today).
    void chooseToday();

private:
    QToolButton* m_today;
};

// The date range dialog's drop-down calendars: the program's shared calendar, built on the
// first click.

#include "app/SFDates.h"
#include "widgets/DropDownCalendar.h"

#include <QDateEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

TEST(SFDatesTest, CalendarStartsOnMondayAndGoesBackToToday) {
    SFDates dates(QDate(2026, 3, 31));
    dates.show();
    // The dialog is expected to open one month before the date it is given; February 2026 has no
    // 31st, so the day falls to 28.
    EXPECT_EQ(dates.E_D1->date(), QDate(2026, 2, 28));
    // The click lands 5 px inside the right edge, on the drop-down arrow, so it is this click that
    // builds the calendar.
    QTest::mouseClick(dates.E_D1, Qt::LeftButton, {},
                      QPoint(dates.E_D1->width() - 5, dates.E_D1->height() / 2));
    auto* calendar = qobject_cast<DropDownCalendar*>(dates.E_D1->calendarWidget());
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->firstDayOfWeek(), Qt::Monday);
    calendar->todayButton()->click();
    EXPECT_EQ(dates.E_D1->date(), QDate::currentDate());
    EXPECT_FALSE(calendar->isVisible()) << "choosing today closes the calendar";
}

#include "app/SFDates.h"

#include "platform/Dialogs.h"
#include "widgets/DropDownCalendar.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A date edit whose drop-down calendar is built on the first press of the mouse rather than with
// the dialog: two calendars take longer to build than the rest of the main window, and most
// sessions never open them. The calendar is in place before it is first positioned and shown.
class DateEdit : public QDateEdit {
public:
    DateEdit(const QDate& date, QWidget* parent) : QDateEdit(date, parent) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (!m_calendar) {
            m_calendar = new DropDownCalendar;
            setCalendarWidget(m_calendar);
        }
        QDateEdit::mousePressEvent(event);
    }

private:
    DropDownCalendar* m_calendar = nullptr;
};

QDateEdit* makeDateEdit(const char* name, const QDate& date, QWidget* parent) {
    auto* edit = new DateEdit(date, parent);
    edit->setObjectName(name);
    edit->setDisplayFormat("dd.MM.yyyy");
    edit->setCalendarPopup(true);
    return edit;
}

} // namespace

SFDates::SFDates(const QDate& today, QWidget* parent) : QDialog(parent) {
    setObjectName("SFDates");
    setWindowTitle("Диапазон дат");
    auto* grid = new QGridLayout(this);
    E_D1 = makeDateEdit("E_D1", today.addMonths(-1), this); // a shorter month gives its last day
    E_D2 = makeDateEdit("E_D2", today, this);
    auto* l1 = new QLabel("Дата с", this);
    auto* l2 = new QLabel("Дата по", this);
    l1->setBuddy(E_D1);
    l2->setBuddy(E_D2);
    E_D1->setAccessibleName("Дата с");
    E_D2->setAccessibleName("Дата по");
    B_Post = new QPushButton("Выбрать", this);
    B_Post->setObjectName("B_Post");
    B_Post->setToolTip("Записать изменения");
    B_Post->setAccessibleName("Выбрать");
    B_Post->setDefault(true);
    grid->addWidget(l1, 0, 0);
    grid->addWidget(E_D1, 0, 1);
    grid->addWidget(l2, 1, 0);
    grid->addWidget(E_D2, 1, 1);
    grid->addWidget(B_Post, 2, 1, Qt::AlignRight);
    setFixedSize(sizeHint());
    connect(B_Post, &QPushButton::clicked, this, &SFDates::B_PostClick);
}

QDate SFDates::from() const {
    return E_D1->date();
}

QDate SFDates::to() const {
    return E_D2->date();
}

void SFDates::B_PostClick() {
    if (from() > to()) {
        dialogs().error("Неверный диапазон", "Ошибка");
        reject();
        return;
    }
    accept();
}

QString SFDates::condition(const QDate& from, const QDate& to) {
    return "DATES<=CAST('" + to.toString("yyyy-MM-dd") + "' AS DATE) AND DATES>=CAST('" +
           from.toString("yyyy-MM-dd") + "' AS DATE)";
}

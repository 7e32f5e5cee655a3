#pragma once

// The date-range dialog of the order list. Its two dates are kept for the whole run.

#include <QDate>
#include <QDialog>

class QDateEdit;
class QPushButton;

class SFDates : public QDialog {
    Q_OBJECT
public:
    // today: the date the window is created on; "from" starts one month earlier.
    explicit SFDates(const QDate& today = QDate::currentDate(), QWidget* parent = nullptr);

    QDate from() const;
    QDate to() const;
    // Accepted when the range is usable; the dialog closes either way.
    void B_PostClick();

    // "DATES<=CAST('to' AS DATE) AND DATES>=CAST('from' AS DATE)"
    static QString condition(const QDate& from, const QDate& to);

    QDateEdit* E_D1;
    QDateEdit* E_D2;
    QPushButton* B_Post;
};

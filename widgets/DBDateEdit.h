#pragma once

// The date edit of a field: dates typed as "dd.mm.yyyy" (digits and points only) or chosen in
// a drop-down calendar (the button at the right end, F4 or Alt+Down), whose weeks start on
// Monday and which has a "Сегодня" button. A chosen date goes into the field at once; a typed
// one as in every edit, and a text that is no date is refused with the focus kept.

#include "widgets/DBEdit.h"

class DropDownCalendar;
class QFrame;

class DBDateEdit : public DBEdit {
    Q_OBJECT
public:
    explicit DBDateEdit(QWidget* parent = nullptr);
    DBDateEdit(const QString& name, DataSource* source, const QString& fieldName,
               QWidget* parent = nullptr);

    // Opens the calendar on the date shown (today when none); nothing when typing is refused.
    void dropDown();
    // The calendar, once it was first dropped down; null before.
    DropDownCalendar* calendar() const { return m_calendar; }
    bool isDroppedDown() const;

signals:
    // The calendar closed, with or without a choice.
    void closeUp();

protected:
    bool acceptsCharacter(QChar c) const override;
    int textLimit() const override { return 10; }
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(const QDate& date);
    void popupHidden();

    QFrame* m_popup = nullptr;
    DropDownCalendar* m_calendar = nullptr;
};

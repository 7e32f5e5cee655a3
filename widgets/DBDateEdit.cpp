/*
 * Adds a drop-down calendar to DBEdit's date typing. The trailing button, F4 or Alt+Down all call
 * dropDown, which builds the popup frame and calendar on first use and reuses them after that. The
 * calendar opens on the date parsed from the text, or on today. A click or activation writes the
 * date through operatorText and then hides the popup. The popup's hideEvent emits closeUp, so a
 * close by Esc or an outside click also emits it.
 */
#include "widgets/DBDateEdit.h"

#include "data/DisplayFormat.h"
#include "widgets/DropDownCalendar.h"

#include <QAction>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The drop-down frame: a popup that tells its edit when it goes away.
class CalendarPopup : public QFrame {
public:
    CalendarPopup(QWidget* owner, std::function<void()> hidden)
        : QFrame(owner, Qt::Popup), m_hidden(std::move(hidden)) {
        setFrameShape(QFrame::Box);
    }

protected:
    void hideEvent(QHideEvent* event) override {
        QFrame::hideEvent(event);
        m_hidden();
    }

private:
    std::function<void()> m_hidden;
};

} // namespace

// bind is called only by the other constructor, once this object is fully built.
DBDateEdit::DBDateEdit(QWidget* parent) : DBEdit(Unbound{}, parent) {
    QAction* button =
        addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    button->setObjectName("DropDown");
    button->setToolTip("Календарь");
    connect(button, &QAction::triggered, this, &DBDateEdit::dropDown);
}

DBDateEdit::DBDateEdit(const QString& name, DataSource* source, const QString& fieldName,
                       QWidget* parent)
    : DBDateEdit(parent) {
    setObjectName(name);
    bind(source, fieldName);
}

bool DBDateEdit::acceptsCharacter(QChar c) const {
    return (c >= '0' && c <= '9') || c == '.';
}

bool DBDateEdit::isDroppedDown() const {
    // False until the first drop-down, while m_popup is still null.
    return m_popup && m_popup->isVisible();
}

void DBDateEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F4 ||
        (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        dropDown();
        event->accept();
        return;
    }
    DBEdit::keyPressEvent(event);
}

void DBDateEdit::dropDown() {
    // Refused while the link may not modify, as typing is.
    if (!m_link.canModify()) return;
    if (!m_popup) {
        // A Qt::Popup frame hides itself on a click outside it, which runs the callback.
        m_popup = new CalendarPopup(this, [this] { popupHidden(); });
        auto* layout = new QVBoxLayout(m_popup);
        layout->setContentsMargins(0, 0, 0, 0);
        m_calendar = new DropDownCalendar(m_popup);
        layout->addWidget(m_calendar);
        connect(m_calendar, &QCalendarWidget::clicked, this, &DBDateEdit::choose);
        connect(m_calendar, &QCalendarWidget::activated, this, &DBDateEdit::choose);
    }
    // Text that is no date parses invalid, so the calendar opens on today.
    const QDate shown = DisplayFormat::parseDate(text());
    m_calendar->setSelectedDate(shown.isValid() ? shown : QDate::currentDate());
    m_popup->adjustSize();
    // Placed just below the edit's bottom-left corner, in screen coordinates.
    m_popup->move(mapToGlobal(QPoint(0, height())));
    m_popup->show();
    // The focus leaves with PopupFocusReason, which DBEdit's focusOutEvent treats as no leaving of
    // the control, so nothing is committed here.
    m_calendar->setFocus(Qt::PopupFocusReason);
}

void DBDateEdit::choose(const QDate& date) {
    // The field has the date before the close-up is told.
    operatorText(DisplayFormat::formatDate(date));
    // Hidden even when operatorText wrote nothing because edit() was refused.
    m_popup->hide();
}

void DBDateEdit::popupHidden() {
    emit closeUp();
}

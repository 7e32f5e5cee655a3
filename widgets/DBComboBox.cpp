/*
 * Keeps the combo's selected item in step with a bound field through m_link. The link calls
 * showField whenever the field must be shown again. showField selects the item whose code matches
 * the field's value, or no item with the value shown greyed, and emits changed only when the value
 * differs from the last one shown. An operator's activation goes through choose, which puts the
 * dataset into edit and writes the code, and re-shows the field when either step fails. m_poppedUp
 * and m_closeUpPending let closeUp be emitted once for each popup this class opened, whether or
 * not a choice was made.
 */
#include "widgets/DBComboBox.h"

#include "data/Field.h"
#include "platform/Dialogs.h"

#include <QKeyEvent>
#include <QWheelEvent>

DBComboBox::DBComboBox(QWidget* parent) : QComboBox(parent), m_link(this) {
    m_link.onShow = [this] { showField(); };
    connect(this, &QComboBox::activated, this, &DBComboBox::activatedByOperator);
}

DBComboBox::DBComboBox(const QString& name, DataSource* source, const QString& fieldName,
                       const QList<Item>& items, QWidget* parent)
    : DBComboBox(parent) {
    setObjectName(name);
    setItems(items);
    bind(source, fieldName);
}

void DBComboBox::setItems(const QList<Item>& items) {
    {
        // Blocked so that clearing and refilling emit no index signals; showField then selects the
        // field's item again.
        const QSignalBlocker quiet(this);
        clear();
        for (const Item& item : items)
            addItem(item.text, item.code);
    }
    showField();
}

int DBComboBox::indexOfValue(const QVariant& value) const {
    const Field* f = field();
    if (!f || !value.isValid() || value.isNull()) return -1;
    for (int i = 0; i < count(); ++i)
        if (f->coerce(itemData(i)) == value) return i;
    return -1;
}

void DBComboBox::showField() {
    // Unbound, the value is an invalid QVariant, so indexOfValue gives -1 and no item is selected.
    const QVariant value = m_link.hasField() ? field()->value() : QVariant();
    const int index = indexOfValue(value);
    // A value that is no item's is shown all the same, greyed.
    setPlaceholderText(index < 0 && m_link.hasField() ? field()->displayText() : QString());
    // An index of -1 clears the selection.
    if (currentIndex() != index) {
        const QSignalBlocker quiet(this);
        setCurrentIndex(index);
    }
    // The first show always emits changed, even for an invalid value.
    const bool differs = !m_shownOnce || value != m_shownValue;
    m_shownValue = value;
    m_shownOnce = true;
    fieldShown();
    if (differs) emit changed();
}

void DBComboBox::choose(int index) {
    if (index < 0 || index >= count()) return;
    const QVariant code = itemData(index);
    // Choosing the item already shown writes nothing: with 10 shown, choosing the item coded 10
    // returns here.
    if (index == indexOfValue(m_shownValue)) return;
    // When edit() is refused or the field rejects the code, the selection goes back to the field's
    // actual value.
    if (!m_link.edit() || !guarded([&] { field()->setValue(code); })) {
        showField();
        return;
    }
    showField();
    emit edited();
}

void DBComboBox::showPopup() {
    // A control that may not modify opens no list.
    if (!m_link.canModify()) return;
    m_poppedUp = true;
    QComboBox::showPopup();
}

void DBComboBox::hidePopup() {
    QComboBox::hidePopup();
    // Skips a hide that did not follow this class's showPopup.
    if (!m_poppedUp) return;
    m_poppedUp = false;
    // The list goes away before the item chosen in it is activated: the activation tells the
    // close-up after writing the choice. Closed without a choice (Esc, a click elsewhere),
    // the close-up is told once the closing event is over.
    m_closeUpPending = true;
    QMetaObject::invokeMethod(this, &DBComboBox::tellCloseUp, Qt::QueuedConnection);
}

void DBComboBox::activatedByOperator(int index) {
    choose(index);
    // Emits closeUp only when hidePopup marked it pending; the queued call then finds the flag
    // cleared and does nothing.
    tellCloseUp();
}

void DBComboBox::tellCloseUp() {
    if (!m_closeUpPending) return;
    m_closeUpPending = false;
    emit closeUp();
}

void DBComboBox::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_enterMovesFocus) {
        focusNextChild();
        event->accept();
        return;
    }
    // Ignored, so the key goes to the parent instead of changing the item.
    if (!m_link.canModify()) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DBComboBox::wheelEvent(QWheelEvent* event) {
    if (!m_link.canModify()) {
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

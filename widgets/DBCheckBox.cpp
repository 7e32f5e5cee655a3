/*
 * A check box bound to one field through FieldDataLink. The link's onShow calls showField, which
 * ticks the box only when the field is not null and equals m_checked coerced to the field's type;
 * every other value shows cleared. A click by the operator goes through nextCheckState: it puts
 * the dataset into edit, writes the mapped value, then shows the field again and emits edited.
 * QCheckBox::toggled is forwarded as changed, so shown values and clicks both raise it.
 */
#include "widgets/DBCheckBox.h"

#include "data/Field.h"
#include "platform/Dialogs.h"
#include "widgets/FormLabels.h"

DBCheckBox::DBCheckBox(const QString& caption, QWidget* parent)
    : QCheckBox(caption, parent), m_link(this) {
    nameByCaption(this);
    m_link.onShow = [this] { showField(); };
    connect(this, &QCheckBox::toggled, this, &DBCheckBox::changed);
}

DBCheckBox::DBCheckBox(const QString& name, const QString& caption, DataSource* source,
                       const QString& fieldName, QWidget* parent)
    : DBCheckBox(caption, parent) {
    setObjectName(name);
    bind(source, fieldName);
}

// Shows the field again at once, so a box already bound re-reads its state against the new pair.
void DBCheckBox::setValues(const QVariant& checked, const QVariant& unchecked) {
    m_checked = checked;
    m_unchecked = unchecked;
    showField();
}

void DBCheckBox::showField() {
    bool ticked = false;
    if (m_link.hasField() && !field()->isNull())
        ticked = field()->value() == field()->coerce(m_checked);
    setChecked(ticked);
}

void DBCheckBox::nextCheckState() {
    // The box follows the field: it changes only when the field took the new value.
    if (!m_link.edit()) return;
    const bool ticked = !isChecked();
    // When guarded reports failure, the box is not re-shown and edited is not emitted, so the box
    // keeps its old state.
    if (!guarded([&] { field()->setValue(ticked ? m_checked : m_unchecked); })) return;
    showField();
    emit edited(ticked);
}

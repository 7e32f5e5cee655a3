/*
 * Binds a QSpinBox to an integer field whose value changes only by steps. showField copies the
 * field into the spin box under a signal blocker, widening the box's range to take in a stored
 * value outside the step range. stepEnabled and stepBy keep stepping within m_minimum to m_maximum
 * and write each step straight into the field.
 */
#include "widgets/DBSpinEdit.h"

#include "data/Field.h"
#include "platform/Dialogs.h"

#include <QLineEdit>

#include <algorithm>

DBSpinEdit::DBSpinEdit(const QString& name, DataSource* source, const QString& fieldName,
                       QWidget* parent)
    : QSpinBox(parent), m_link(this) {
    setObjectName(name);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Stepped, never typed.
    lineEdit()->setReadOnly(true);
    m_link.onShow = [this] { showField(); };
    // A change of the link's state repaints, so the arrows follow the new stepEnabled.
    m_link.onStateChange = [this] { update(); };
    m_link.bind(source, fieldName);
}

void DBSpinEdit::setStepRange(int minimum, int maximum) {
    m_minimum = minimum;
    m_maximum = maximum;
    showField();
}

void DBSpinEdit::showField() {
    const QVariant value = m_link.hasField() ? field()->value() : QVariant();
    // A null field, or no field bound, shows m_minimum.
    const int number = m_link.hasField() && !field()->isNull() ? field()->asInteger() : m_minimum;
    {
        const QSignalBlocker quiet(this);
        // Example: with a step range of 0 to 100 and 150 stored, the box's range becomes 0 to 150,
        // so 150 is shown as it is.
        setRange(std::min(m_minimum, number), std::max(m_maximum, number));
        setValue(number);
    }
    // The raw variant is compared, so a null field and a stored value equal to m_minimum count as
    // different, though both show the same number.
    const bool differs = !m_shownOnce || value != m_shownValue;
    m_shownValue = value;
    m_shownOnce = true;
    if (differs) emit changed();
}

QAbstractSpinBox::StepEnabled DBSpinEdit::stepEnabled() const {
    if (!m_link.canModify()) return StepNone;
    StepEnabled enabled = StepNone;
    // A value beyond the range steps to the nearer bound, whichever way.
    if (value() != m_minimum) enabled |= StepDownEnabled;
    if (value() != m_maximum) enabled |= StepUpEnabled;
    return enabled;
}

void DBSpinEdit::stepBy(int steps) {
    // Example: with 150 stored and a range of 0 to 100, one step down gives 100, and so does one
    // step up.
    const int stepped = std::clamp(value() + steps, m_minimum, m_maximum);
    // Nothing is written when the clamp leaves the value as it was or when the dataset cannot
    // enter edit.
    if (stepped == value() || !m_link.edit()) return;
    if (!guarded([&] { field()->setValue(stepped); })) return;
    showField();
    emit edited();
}

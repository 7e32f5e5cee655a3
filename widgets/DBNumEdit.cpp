/*
 * Specialises the one-line DBEdit for numbers. fieldText renders the field through a display
 * format. normalized turns typed text back into a plain number. writeText clamps that number to an
 * optional range before storing it in the field as text.
 */
#include "widgets/DBNumEdit.h"

#include "data/DisplayFormat.h"
#include "data/Field.h"

#include <algorithm>

DBNumEdit::DBNumEdit(QWidget* parent) : DBEdit(Unbound{}, parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

DBNumEdit::DBNumEdit(const QString& name, DataSource* source, const QString& fieldName,
                     QWidget* parent)
    : DBNumEdit(parent) {
    setObjectName(name);
    bind(source, fieldName);
}

void DBNumEdit::setDisplayFormat(const QString& format) {
    m_format = format;
    // A text the operator typed but has not yet written is not overwritten by the new format.
    if (!m_link.isModified()) showField();
}

QString DBNumEdit::displayFormat() const {
    // The control's own format wins; with none and no field bound, the empty format is returned.
    if (!m_format.isEmpty() || !field()) return m_format;
    return field()->displayFormat();
}

QString DBNumEdit::fieldText(bool editing) const {
    const Field* f = field();
    if (f->isNull()) return QString();
    // A non-numeric field falls back to its own edit or display text.
    if (!f->isNumeric()) return editing ? f->editText() : f->displayText();
    QString format = displayFormat();
    if (editing) {
        // The edit form: no grouping, the positive section's decimals.
        format.remove(',');
        // Example: ",0.00;(,0.00)" becomes "0.00" for editing, losing the grouping and the
        // negative section.
        const qsizetype semicolon = format.indexOf(';');
        if (semicolon >= 0) format.truncate(semicolon);
    }
    return DisplayFormat::formatNumber(f->asFloat(), format);
}

QString DBNumEdit::normalized(const QString& text) {
    QString t = text.trimmed();
    t.remove(DisplayFormat::ThousandsSeparator).remove(' ');
    // Example: " (1 234) " is trimmed and loses its blank, giving "(1234)", and then becomes
    // "-1234".
    if (t.size() >= 2 && t.front() == '(' && t.back() == ')') t = '-' + t.mid(1, t.size() - 2);
    if (t.startsWith('+')) t.remove(0, 1);
    return t;
}

void DBNumEdit::setRange(double minimum, double maximum) {
    m_bounded = true;
    m_minimum = minimum;
    m_maximum = maximum;
}

void DBNumEdit::writeText(const QString& text) {
    QString number = normalized(text);
    bool ok = false;
    const double typed = number.toDouble(&ok);
    // Example: with a range of 0 to 100, a typed "150" is stored as "100". The 'g' format with 15
    // digits writes the bound without stray trailing digits. A text that is no number skips the
    // clamp.
    if (ok && m_bounded && (typed < m_minimum || typed > m_maximum))
        number = QString::number(std::clamp(typed, m_minimum, m_maximum), 'g', 15);
    field()->setText(number);
}

double DBNumEdit::value() const {
    bool ok = false;
    const double number = normalized(text()).toDouble(&ok);
    return ok ? number : 0.0;
}

bool DBNumEdit::acceptsCharacter(QChar c) const {
    return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '(' || c == ')';
}

/*
 * Shows a field as plain label text; the link is read-only and calls showField on each change.
 * Without a format of its own the label takes the field's display text. Otherwise the number or
 * value is formatted with m_format, and a null shows empty.
 */
#include "widgets/DBText.h"

#include "data/DisplayFormat.h"
#include "data/Field.h"

DBText::DBText(QWidget* parent) : QLabel(parent), m_link(this) {
    // Plain text keeps field content that looks like markup from being rendered as rich text.
    setTextFormat(Qt::PlainText);
    m_link.setReadOnly(true);
    m_link.onShow = [this] { showField(); };
}

DBText::DBText(const QString& name, DataSource* source, const QString& fieldName, QWidget* parent)
    : DBText(parent) {
    setObjectName(name);
    bind(source, fieldName);
    // Alignment is chosen once, from the field bound at construction.
    if (field() && field()->isNumeric()) setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void DBText::setDisplayFormat(const QString& format) {
    m_format = format;
    showField();
}

void DBText::showField() {
    if (!m_link.hasField()) {
        setText(QString());
        return;
    }
    const Field* f = field();
    if (m_format.isEmpty()) {
        setText(f->displayText());
        return;
    }
    if (f->isNull())
        setText(QString());
    else if (f->isNumeric())
        setText(DisplayFormat::formatNumber(f->asFloat(), m_format));
    else
        setText(DisplayFormat::formatValue(f->value(), m_format));
}
